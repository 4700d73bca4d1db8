#!/usr/bin/env bash
# Times "zendolyn --publish" of a project with 1,000 areas and an 880x440 picture as
# a whole process, alternating with the floor (bench/PublishFloor.cpp: a minimal
# QGuiApplication on the offscreen platform that reads the same JPEG, writes it with
# QImage::save at quality 100 and exits), and prints the medians and the ratio
# zendolyn/floor (goal: 1.3 or less).
#
#   bench/publish.sh [RUNS]     (9 runs of each unless told)
#
# Builds in build-bench/ (Release). Wall time from start to exit of each process, as
# measured by the shell; the load average is printed with the figures, since other
# work on the machine slows both.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
runs=${1:-9}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZENDOLYN_BUILD_BENCH=ON -DZENDOLYN_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target zendolyn make_publish_project publish_floor -j"$(nproc)" >/dev/null
zendolyn=$(readlink -f build-bench/Zendolyn/zendolyn)
floor=$(readlink -f build-bench/bench/publish_floor)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bench/make_publish_project "$work/project"
mkdir -p "$work/out"
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"

# The wall time of one run of the command, in ms, appended to the file named.
timed() {
  local into=$1; shift
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f\n", (e - s) * 1000 }' >>"$into"
}
ours() { timed "$1" "$zendolyn" --publish "$work/project/site.zdlp" --output "$work/out"; }
theirs() { timed "$1" "$floor" "$work/project/photo.jpg" "$work/out/floor.jpg"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One run of each first, so that both find their libraries in the page cache.
ours /dev/null
theirs /dev/null
for ((i = 0; i < runs; i++)); do
  ours "$work/zendolyn.txt"
  theirs "$work/floor.txt"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ours_ms=$(median "$work/zendolyn.txt")
floor_ms=$(median "$work/floor.txt")
printf 'Publishing a project of %s areas and an 880x440 picture, whole process: medians of %d alternating runs\n' \
  "$(grep -c '<AREA' "$work/out/photo.html" || true)" "$runs"
printf '%-40s %10s\n' "program" "time (ms)"
printf '%-40s %10.1f\n' "zendolyn --publish" "$ours_ms"
printf '%-40s %10.1f\n' "floor (QGuiApplication, QImage::save)" "$floor_ms"
printf 'ratio zendolyn/floor: %.2f (goal 1.3 or less)\n' "$(awk -v a="$ours_ms" -v b="$floor_ms" 'BEGIN { print a / b }')"
printf 'runs (ms), fastest to slowest: zendolyn %s| floor %s\n' \
  "$(sort -n "$work/zendolyn.txt" | tr '\n' ' ')" "$(sort -n "$work/floor.txt" | tr '\n' ' ')"
printf 'load average (1, 5, 15 min): before %s, after %s, on %s cores\n' "$load_before" "$load_after" "$(nproc)"
