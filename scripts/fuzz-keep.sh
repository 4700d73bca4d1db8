#!/usr/bin/env bash
# Keeps what a fuzzing run found: merges the corpus libFuzzer grew in
# build-fuzz/corpus/TARGET into tests/fuzz/found/TARGET, adding only the inputs that
# reach code (edges, not hit counts) the seeds and the files already kept do not.
# The ordinary test suite replays them, and later fuzzing runs start from them.
#   bash scripts/fuzz-keep.sh TARGET
# Run scripts/fuzz.sh TARGET SECONDS first; this uses the binary it built.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz-keep.sh TARGET}
fuzzer=build-fuzz/tests/fuzz/fuzz_$target
grown=build-fuzz/corpus/$target
[ -x "$fuzzer" ] && [ -d "$grown" ] || { echo "run scripts/fuzz.sh $target SECONDS first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/merged" "tests/fuzz/found/$target"
# The merge adds to its first folder only inputs with new coverage, so it starts
# from everything already committed.
cp tests/fuzz/corpus/"$target"/* "$work/merged/"
cp tests/fuzz/found/"$target"/* "$work/merged/" 2>/dev/null || true
"$fuzzer" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2560 "$work/merged" "$grown" \
  >"$work/merge.log" 2>&1 || { tail -20 "$work/merge.log" >&2; exit 1; }
added=0
for f in "$work/merged"/*; do
  name=$(basename "$f")
  if [ ! -e "tests/fuzz/corpus/$target/$name" ] && [ ! -e "tests/fuzz/found/$target/$name" ]; then
    cp "$f" "tests/fuzz/found/$target/"
    added=$((added + 1))
  fi
done
echo "$target: $added inputs added to tests/fuzz/found/$target"
