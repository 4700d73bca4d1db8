#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), times Zendolyn's JPEG writer,
# reader (full and half scale) and resize on an 880x440 and a 24-megapixel picture,
# times libjpeg-turbo's cjpeg and djpeg on the same pixels in the same run, and
# prints each ratio ours/theirs (goal: 1.1 or less). It also times one emboss pass
# on the 880x440 picture beside its floor (one copy of the picture and one pass over
# the pixels under the text mask) and prints their ratio.
#
# saveasjpg is the encoder with the safe write (temporary file, flushed to disk,
# renamed over the target); saveasjpg_encode is the encoder alone, into memory.
# Both sides give the fastest of several runs, which is the figure least disturbed
# by other work on the machine, and beside it the median of the same runs: ours are
# Google Benchmark's aggregates "min" and "median" of its repetitions, theirs are of
# the wall times of repeated runs of the command (process start included, output to
# /dev/null for djpeg). The resize has no counterpart of its own: theirs is cjpeg on
# the already stretched 880x440 picture followed by djpeg -scale 1/2.
#
# Any failure stops the script with a message: a fixture not written, a benchmark
# program failing or reporting an error, a figure missing from its output, a tool
# that fails.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

die() {
  echo "bench.sh: $*" >&2
  exit 1
}

for tool in cjpeg djpeg; do
  command -v "$tool" >/dev/null || die "$tool not found: install libjpeg-turbo-progs"
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZENDOLYN_BUILD_BENCH=ON -DZENDOLYN_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target zendolyn_bench zendolyn_document_bench -j"$(nproc)" >/dev/null
bench=build-bench/bench/zendolyn_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-fixtures "$work" || die "the benchmark fixtures could not be written"

# run_bench NAME PROGRAM [ARGUMENTS...]: runs a benchmark program with its
# aggregates as CSV into $work/NAME.csv. Stops the script when the program fails or
# any benchmark reports an error (Google Benchmark goes on after one).
run_bench() {
  local name=$1
  shift
  local status=0
  "$@" --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/$name.csv" \
    2>"$work/$name.err" || status=$?
  local errors
  errors=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "error_occurred") column = i; next }
                    column && $column == "true" { print }' "$work/$name.csv")
  if [ "$status" -ne 0 ] || [ -n "$errors" ]; then
    cat "$work/$name.err" >&2
    [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    die "$name failed (exit status $status)"
  fi
}

# aggregate FILE BENCHMARK STATISTIC: the real time in ms of one aggregate row, e.g.
# aggregate ours BM_saveasjpg/0 median. Stops the script when the row is missing.
aggregate() {
  local value
  value=$(awk -F, -v want="$2/real_time_$3" '{ gsub(/"/, "", $1) } $1 == want { print $3 + 0; exit }' \
    "$work/$1.csv")
  [ -n "$value" ] || die "no $3 of $2 in the output of $1"
  echo "$value"
}

# ours BENCHMARK: "FASTEST MEDIAN" in ms of a benchmark's repetitions.
ours() {
  local fastest median
  fastest=$(aggregate ours "$1" min)
  median=$(aggregate ours "$1" median)
  echo "$fastest $median"
}

# fastest_median: the smallest and the median of the numbers read, one a line.
fastest_median() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit 1
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f", v[1], m }'
}

# theirs RUNS COMMAND...: "FASTEST MEDIAN" wall time in ms of RUNS runs of the command.
theirs() {
  local runs=$1
  shift
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>"$work/theirs.err" || { cat "$work/theirs.err" >&2; die "'$*' failed"; }
    end=$(date +%s%N)
    times+=("$((end - start))")
  done
  printf '%s\n' "${times[@]}" | awk '{ print $1 / 1e6 }' | fastest_median
}

resize_theirs() {
  cjpeg -quality 100 -outfile "$work/theirs_temp.jpg" "$1" && djpeg -scale 1/2 -outfile /dev/null "$work/theirs_temp.jpg"
}

echo "Running Zendolyn's benchmarks..."
run_bench ours "$bench" --fixtures="$work" --benchmark_repetitions=7

# A tool's process start is part of its time; the last column leaves it out.
start_times=$(theirs 51 djpeg -version)
start=${start_times%% *}
printf '\n%-20s %-8s %21s %21s %13s %15s\n' "" "" "ours (ms)" "theirs (ms)" "ratio" ""
printf '%-20s %-8s %10s %10s %10s %10s %6s %6s %15s\n' "operation" "picture" "fastest" "median" \
  "fastest" "median" "fast." "median" "ratio w/o start"
index=0
for size in 880x440 24MP; do
  if [ "$size" = 880x440 ]; then runs=101; else runs=9; fi
  ppm="$work/$size.ppm"
  jpg="$work/$size.jpg"
  encode=$(theirs $runs cjpeg -quality 100 -outfile "$work/theirs.jpg" "$ppm")
  decode_full=$(theirs $runs djpeg -ppm -outfile /dev/null "$jpg")
  decode_half=$(theirs $runs djpeg -ppm -scale 1/2 -outfile /dev/null "$jpg")
  resize=$(theirs $runs resize_theirs "$work/page_$size.ppm")
  rows=(
    "saveasjpg|$encode"
    "saveasjpg_encode|$encode"
    "OpenJpegFile_full|$decode_full"
    "OpenJpegFile_half|$decode_half"
    "resize_jpg|$resize"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r name their <<<"$row"
    our_times=$(ours "BM_$name/$index")
    read -r our our_median <<<"$our_times"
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

# The emboss pass has no outside counterpart. Its floor is the least a pass on a
# working copy can do: copy the picture once, then change the pixels under the text
# mask in one pass. The pass itself also draws the text mask.
pass_times=$(ours BM_imprint_pass)
floor_times=$(ours BM_emboss_floor)
read -r pass pass_median <<<"$pass_times"
read -r floor floor_median <<<"$floor_times"
printf '\n%-20s %-8s %10s %10s\n' "emboss" "picture" "fastest" "median"
printf '%-20s %-8s %10.3f %10.3f\n' "imprint_pass" 880x440 "$pass" "$pass_median"
printf '%-20s %-8s %10.3f %10.3f\n' "floor: copy + pass" 880x440 "$floor" "$floor_median"
printf '%-20s %-8s %10.2f %10.2f\n' "ratio pass/floor" "" \
  "$(awk -v a="$pass" -v b="$floor" 'BEGIN { print a / b }')" \
  "$(awk -v a="$pass_median" -v b="$floor_median" 'BEGIN { print a / b }')"

# The page document at scale: time per area written ("Write HTML") and time to publish.
echo
echo "Page document: 1,000 and 10,000 areas written one after another, and published (ms)"
run_bench document build-bench/bench/zendolyn_document_bench --benchmark_repetitions=5
printf '%-20s %10s %10s %15s\n' "operation" "fastest" "median" "us/area (med.)"
for benchmark in BM_WriteAreas/1000 BM_WriteAreas/10000 BM_Publish/1000 BM_Publish/10000; do
  fastest=$(aggregate document "$benchmark" min)
  median=$(aggregate document "$benchmark" median)
  areas=${benchmark##*/}
  printf '%-20s %10.3f %10.3f %15.3f\n' "${benchmark#BM_}" "$fastest" "$median" \
    "$(awk -v m="$median" -v n="$areas" 'BEGIN { print m * 1000 / n }')"
done
