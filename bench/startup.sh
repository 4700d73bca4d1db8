#!/usr/bin/env bash
# Start-up benchmark: alternating the two, starts a bare Qt Widgets window of the main
# window's size (546x606) and Zendolyn, times each from exec to its window being
# mapped on the display, reads its resident memory two seconds later, and prints the
# medians and the ratios Zendolyn/bare. Runs on an X display; without one it starts
# itself under Xvfb.
#
#   bench/startup.sh [ZENDOLYN_EXECUTABLE [RUNS]]
#
# A third row is the bare window with shared GL contexts asked for before its
# application object (as Zendolyn must, for the engine it loads later): Qt then sets
# up GL at start, which is part of any such program's start.
#
# Without an executable it builds build/Zendolyn/zendolyn (Release) and times that.
# Each start runs from a copy of the executable's folder, so the program's own files
# (the run marker, the work folder) are not left in the build. The load average is
# printed with the figures: other work on the machine slows every start.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$script" "$@"
fi

program=${1:-}
runs=${2:-15}
if [ -z "$program" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target zendolyn -j"$(nproc)" >/dev/null
  program=build/Zendolyn/zendolyn
fi
program=$(readlink -f "$program")

cmake -S bench/startup -B build-startup >/dev/null
cmake --build build-startup -j"$(nproc)" >/dev/null
watch=build-startup/startwatch
bare=build-startup/bare_window

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$program")" "$work/run"
copy="$work/run/$(basename "$program")"

export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"
# One start of either; a line "<ms> <kB> <size>" is appended to the file named.
start() {
  local into=$1; shift
  "$watch" "$@" >>"$into"
  # A killed run leaves its run marker; the next start must not find it.
  find "$work/run" -name 'zendolyn-running.lock' -delete
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One start of each first, so that both find their libraries in the page cache.
start /dev/null "$bare"
start /dev/null "$bare" --share-gl
start /dev/null "$copy"
for ((i = 0; i < runs; i++)); do
  start "$work/bare.txt" "$bare"
  start "$work/bare_gl.txt" "$bare" --share-gl
  start "$work/zendolyn.txt" "$copy"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# median FILE COLUMN
median() {
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_ms=$(median "$work/bare.txt" 1)
bare_kb=$(median "$work/bare.txt" 2)
gl_ms=$(median "$work/bare_gl.txt" 1)
gl_kb=$(median "$work/bare_gl.txt" 2)
ours_ms=$(median "$work/zendolyn.txt" 1)
ours_kb=$(median "$work/zendolyn.txt" 2)

printf 'Start to visible window, resident memory 2 s later: medians of %d runs each\n' "$runs"
printf '%-10s %-9s %12s %10s\n' "program" "window" "start (ms)" "RSS (MB)"
printf '%-10s %-9s %12.1f %10.1f\n' "bare" "$(cut -d' ' -f3 "$work/bare.txt" | sort -u | head -1)" \
  "$bare_ms" "$(awk -v k="$bare_kb" 'BEGIN { print k / 1024 }')"
printf '%-10s %-9s %12.1f %10.1f\n' "bare+GL" "$(cut -d' ' -f3 "$work/bare_gl.txt" | sort -u | head -1)" \
  "$gl_ms" "$(awk -v k="$gl_kb" 'BEGIN { print k / 1024 }')"
printf '%-10s %-9s %12.1f %10.1f\n' "zendolyn" "$(cut -d' ' -f3 "$work/zendolyn.txt" | sort -u | head -1)" \
  "$ours_ms" "$(awk -v k="$ours_kb" 'BEGIN { print k / 1024 }')"
printf 'ratio zendolyn/bare: start %.2f (goal 2.2 or less), RSS %.2f (goal: under 85 MB)\n' \
  "$(awk -v a="$ours_ms" -v b="$bare_ms" 'BEGIN { print a / b }')" \
  "$(awk -v a="$ours_kb" -v b="$bare_kb" 'BEGIN { print a / b }')"
printf 'ratio bare+GL/bare: start %.2f\n' "$(awk -v a="$gl_ms" -v b="$bare_ms" 'BEGIN { print a / b }')"
printf 'start (ms), fastest to slowest: bare %s| bare+GL %s| zendolyn %s\n' \
  "$(cut -d' ' -f1 "$work/bare.txt" | sort -n | tr '\n' ' ')" \
  "$(cut -d' ' -f1 "$work/bare_gl.txt" | sort -n | tr '\n' ' ')" \
  "$(cut -d' ' -f1 "$work/zendolyn.txt" | sort -n | tr '\n' ' ')"
printf 'load average (1, 5, 15 min): before %s, after %s, on %s cores\n' \
  "$load_before" "$load_after" "$(nproc)"
printf 'program: %s\n' "$program"
