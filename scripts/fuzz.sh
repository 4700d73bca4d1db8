#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for the given number of seconds:
#   bash scripts/fuzz.sh TARGET SECONDS
# Targets: jpeg, bmp, picture, page_document, page_text, skin, project_file, area_line,
# html_area_line, web_page, map_outputs
# (tests/fuzz/FuzzTargets.h).
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/
# (installing clang and its fuzzer runtime when missing), starts from the seed
# corpus tests/fuzz/corpus/TARGET, the inputs earlier runs found
# (tests/fuzz/found/TARGET, kept by scripts/fuzz-keep.sh) and the regression
# files, keeps the inputs that reach new code in build-fuzz/corpus/TARGET, and
# writes any input that crashes, hangs or runs out of memory to
# build-fuzz/findings/TARGET/ (copy it to tests/fuzz/regressions/TARGET/ once
# fixed). The log is build-fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
[ -d "tests/fuzz/corpus/$target" ] || { echo "unknown fuzz target: $target" >&2; exit 2; }

bash scripts/deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DZENDOLYN_FUZZ=ON -DZENDOLYN_BUILD_TESTS=ON >/dev/null
mkdir -p build-fuzz/logs
cmake --build build-fuzz --target "fuzz_$target" -j"$(nproc)" >build-fuzz/logs/build.log 2>&1 ||
  { tail -50 build-fuzz/logs/build.log >&2; exit 1; }

# Longest input tried: large enough for every seed, small enough that the largest
# picture a file of this size may claim decodes in about a second under the sanitizers.
case "$target" in
  page_document | web_page) max_len=65536 ;;
  bmp | skin) max_len=16384 ;;
  *) max_len=4096 ;;
esac

corpus=build-fuzz/corpus/$target
findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings" build-fuzz/logs
inputs=("$corpus" "tests/fuzz/corpus/$target")
for kept in found regressions; do
  if [ -d "tests/fuzz/$kept/$target" ]; then inputs+=("tests/fuzz/$kept/$target"); fi
done
log=build-fuzz/logs/$target.log
echo "Fuzzing $target for $seconds s; log in $log"
status=0
UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/tests/fuzz/fuzz_$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len="$max_len" \
  -artifact_prefix="$findings/" -print_final_stats=1 "${inputs[@]}" >"$log" 2>&1 || status=$?
grep -E "^#[0-9]+ +(INITED|DONE)|^stat::|ERROR|SUMMARY|Test unit written" "$log" || true
exit "$status"
