#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), times Zendolyn's JPEG writer,
# reader (full and half scale) and resize on an 880x440 and a 24-megapixel picture,
# times libjpeg-turbo's cjpeg and djpeg on the same pixels in the same run, and
# prints each ratio ours/theirs (goal: 1.1 or less). It also times one emboss pass
# on the 880x440 picture beside its floor, copying that picture twice, and reads a
# 24-megapixel PNG and WebP through our reading function beside Qt's reader alone.
#
# saveasjpg is the encoder with the safe write (temporary file, flushed to disk,
# renamed over the target); saveasjpg_encode is the encoder alone, into memory.
# Both sides give the fastest of several runs, which is the figure least disturbed
# by other work on the machine, and beside it the median of the same runs: ours of
# Google Benchmark's repetitions, theirs of the wall times of repeated runs of the
# command (process start included, output to /dev/null for djpeg). The resize has no counterpart of its own: theirs is cjpeg on the already
# stretched 880x440 picture followed by djpeg -scale 1/2.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in cjpeg djpeg; do
  command -v "$tool" >/dev/null || { echo "$tool not found: install libjpeg-turbo-progs" >&2; exit 1; }
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZENDOLYN_BUILD_BENCH=ON -DZENDOLYN_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target zendolyn_bench zendolyn_document_bench -j"$(nproc)" >/dev/null
bench=build-bench/bench/zendolyn_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-fixtures "$work"

echo "Running Zendolyn's benchmarks..."
# Repetitions of the benchmarks are interleaved, so that a change of the machine's load
# during the run does not fall on one side of a comparison (readPictureFile beside
# QImageReader_read).
"$bench" --fixtures="$work" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_format=csv 2>/dev/null >"$work/ours.csv"

# ours NAME [INDEX]: "FASTEST MEDIAN" of the repetitions' mean real times in ms of
# BM_NAME/INDEX (of BM_NAME without an index).
ours() {
  local want="BM_$1/real_time"
  if [ $# -gt 1 ]; then want="BM_$1/$2/real_time"; fi
  awk -F, -v want="$want" '{ gsub(/"/, "", $1) } $1 == want { print $3 + 0 }' "$work/ours.csv" |
    fastest_median
}

# fastest_median: the smallest and the median of the numbers read, one a line.
fastest_median() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f", v[1], m }'
}

# theirs RUNS COMMAND...: "FASTEST MEDIAN" wall time in ms of RUNS runs of the command.
theirs() {
  local runs=$1; shift
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(( end - start ))")
  done
  printf '%s\n' "${times[@]}" | awk '{ print $1 / 1e6 }' | fastest_median
}

resize_theirs() {
  cjpeg -quality 100 -outfile "$work/theirs_temp.jpg" "$1" && djpeg -scale 1/2 -outfile /dev/null "$work/theirs_temp.jpg"
}

# A tool's process start is part of its time; the last column leaves it out.
start=$(theirs 51 djpeg -version | cut -d' ' -f1)
printf '\n%-20s %-8s %21s %21s %13s %15s\n' "" "" "ours (ms)" "theirs (ms)" "ratio" ""
printf '%-20s %-8s %10s %10s %10s %10s %6s %6s %15s\n' "operation" "picture" "fastest" "median" \
  "fastest" "median" "fast." "median" "ratio w/o start"
index=0
for size in 880x440 24MP; do
  if [ "$size" = 880x440 ]; then runs=101; else runs=9; fi
  ppm="$work/$size.ppm"
  jpg="$work/$size.jpg"
  encode=$(theirs $runs cjpeg -quality 100 -outfile "$work/theirs.jpg" "$ppm")
  rows=(
    "saveasjpg|cjpeg -quality 100|$encode"
    "saveasjpg_encode|cjpeg -quality 100|$encode"
    "OpenJpegFile_full|djpeg|$(theirs $runs djpeg -ppm -outfile /dev/null "$jpg")"
    "OpenJpegFile_half|djpeg -scale 1/2|$(theirs $runs djpeg -ppm -scale 1/2 -outfile /dev/null "$jpg")"
    "resize_jpg|cjpeg + djpeg 1/2|$(theirs $runs resize_theirs "$work/page_$size.ppm")"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r name _ their <<<"$row"
    read -r our our_median <<<"$(ours "$name" "$index")"
    read -r their their_median <<<"$their"
    starts=1
    [ "$name" = resize_jpg ] && starts=2
    printf '%-20s %-8s %10.3f %10.3f %10.3f %10.3f %6.2f %6.2f %15.2f\n' "$name" "$size" \
      "$our" "$our_median" "$their" "$their_median" \
      "$(awk -v a="$our" -v b="$their" 'BEGIN { print a / b }')" \
      "$(awk -v a="$our_median" -v b="$their_median" 'BEGIN { print a / b }')" \
      "$(awk -v a="$our" -v b="$their" -v s="$start" -v n="$starts" 'BEGIN { print a / (b - n * s) }')"
  done
  index=$((index + 1))
done
printf '\nProcess start of a tool (fastest djpeg -version): %s ms\n' "$start"

# The emboss pass has no outside counterpart; its floor is copying the picture twice.
printf '\n%-20s %-8s %10s\n' "emboss" "picture" "ours (ms)"
printf '%-20s %-8s %10.3f\n' "imprint_pass" 880x440 "$(ours imprint_pass | cut -d' ' -f1)"
printf '%-20s %-8s %10.3f\n' "copy_picture_twice" 880x440 "$(ours copy_picture_twice | cut -d' ' -f1)"

# Pictures of other kinds: our reading function (the judged header, Qt's reader, the
# picture made 24-bit and opaque) beside Qt's reader alone (QImageReader::read) on the
# same 24-megapixel file.
printf '\n%-20s %-8s %21s %21s %13s\n' "" "" "ours (ms)" "Qt alone (ms)" "ratio"
printf '%-20s %-8s %10s %10s %10s %10s %6s %6s\n' "operation" "picture" "fastest" "median" \
  "fastest" "median" "fast." "median"
for kind in 0 1; do
  if [ "$kind" = 0 ]; then file=24MP.png; else file=24MP.webp; fi
  read -r our our_median <<<"$(ours readPictureFile "$kind")"
  read -r qt qt_median <<<"$(ours QImageReader_read "$kind")"
  printf '%-20s %-8s %10.3f %10.3f %10.3f %10.3f %6.2f %6.2f\n' "readPictureFile" "$file" \
    "$our" "$our_median" "$qt" "$qt_median" \
    "$(awk -v a="$our" -v b="$qt" 'BEGIN { print a / b }')" \
    "$(awk -v a="$our_median" -v b="$qt_median" 'BEGIN { print a / b }')"
done

# The page document at scale: time per area written ("Write HTML") and time to publish.
echo
echo "Page document: 1,000 and 10,000 areas written one after another, and published"
build-bench/bench/zendolyn_document_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E '_(median|min)' || true
