#!/usr/bin/env bash
# Start-up benchmark. Alternating them, in an order that turns each round, starts a bare Qt Widgets window of the main
# window's size (546x606), the same window holding one label and one push button (the
# anchor: fonts load as in any program that shows text) and Zendolyn, times each from
# exec to its window being mapped on the display, reads its resident memory two
# seconds later, and prints the medians and the ratios to the anchor.
#
# A second table times the first navigation: in Zendolyn, from the click on the main
# window's browser button (then, as a user does, "file://" and a local page's path
# typed into the mini browser's address box, and Enter) to the page painted on the
# screen; against a minimal program that starts, creates a QWebEngineView and shows
# the same page, timed over its whole run, exec to the page painted. The page is one
# colour all over; "painted" is the middle of the browser showing that colour.
#
#   bench/startup.sh [ZENDOLYN_EXECUTABLE [RUNS]]
#
# Runs on an X display with the XTEST extension; without a display it starts itself
# under Xvfb. Without an executable it builds build/Zendolyn/zendolyn (Release) and
# times that. Each start runs from a copy of the executable's folder, so the
# program's own files (the run marker, the work folder) are not left in the build.
# The load average is printed with the figures: other work on the machine slows
# every start.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."

# -noreset: left to itself, Xvfb resets whenever its last client goes, which happens
# between any two runs here, and refuses connections while it does.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$script" "$@"
fi

program=${1:-}
runs=${2:-15}
[ "$runs" -ge 9 ] || echo "note: medians of fewer than 9 runs are rough" >&2
if [ -z "$program" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target zendolyn -j"$(nproc)" >/dev/null
  program=build/Zendolyn/zendolyn
fi
program=$(readlink -f "$program")

cmake -S bench/startup -B build-startup >/dev/null
cmake --build build-startup -j"$(nproc)" >/dev/null
watch=build-startup/startwatch
navwatch=build-startup/navwatch
bare=build-startup/bare_window
webpage=build-startup/web_page

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$program")" "$work/run"
copy="$work/run/$(basename "$program")"

export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"
# The browser engine refuses to run as root with its sandbox.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
colour=1e7a4c
page="$work/page.html"
printf '<!DOCTYPE html><html><head><style>html, body { margin: 0; height: 100%%; background: #%s; }</style></head><body></body></html>\n' \
  "$colour" >"$page"
# One start with the watcher given; its line ("<ms> <kB> ...") is appended to the file
# named.
run() {
  local into=$1; shift
  # A run that fails (a display that resets refuses connections for a moment) is
  # tried again, so that every median is over the runs asked for.
  local try
  for try in 1 2 3; do
    if "$@" >>"$into"; then
      break
    fi
    echo "a run failed (try $try of 3): $*" >&2
  done
  # A killed run leaves its run marker; the next start must not find it.
  find "$work/run" -name 'zendolyn-running.lock' -delete
  settle
}
# The browser engine's processes of a navigation run go on ending for a while after
# it, the files a run wrote are still being written out, and the display frees the
# windows of any run; a start timed meanwhile shares the processors and the disk with
# them. Waits (up to 5 s) until those processes are gone, has the files written, then
# waits a moment.
settle() {
  local wait
  for ((wait = 0; wait < 50; wait++)); do
    pgrep -f QtWebEngineProcess >/dev/null || break
    sleep 0.1
  done
  sync
  sleep 0.2
}
start() {
  local into=$1; shift
  run "$into" "$watch" "$@"
}
# The engine's own messages are left out; the watcher's are kept.
watch_navigation() {
  "$navwatch" "$colour" "$@" 2> >(grep "^navwatch:" >&2)
}
navigate() {
  local into=$1; shift
  run "$into" watch_navigation "$@"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One run of each first, so that all find their libraries in the page cache.
start /dev/null "$bare"
start /dev/null "$bare" --label-button
start /dev/null "$copy"
navigate /dev/null run "$webpage" "$page"
navigate /dev/null zendolyn "$page" "$copy"
# The order of the three starts turns each round: a start right after another
# program's (or after the navigations, whose browser processes are still ending) is
# a few milliseconds slower than one after a small program, so a fixed order would
# favour whichever always comes second.
start_one() {
  case $1 in
    0) start "$work/bare.txt" "$bare" ;;
    1) start "$work/text.txt" "$bare" --label-button ;;
    2) start "$work/zendolyn.txt" "$copy" ;;
  esac
}
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < 3; k++)); do
    start_one $(((i + k) % 3))
  done
  navigate "$work/webpage.txt" run "$webpage" "$page"
  navigate "$work/first_nav.txt" zendolyn "$page" "$copy"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# median FILE COLUMN
median() {
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
sorted() { cut -d' ' -f1 "$1" | sort -n | tr '\n' ' '; }
window() { cut -d' ' -f3 "$1" | sort -u | head -1; }

text_ms=$(median "$work/text.txt" 1)
ours_ms=$(median "$work/zendolyn.txt" 1)
ours_kb=$(median "$work/zendolyn.txt" 2)
page_ms=$(median "$work/webpage.txt" 1)
nav_ms=$(median "$work/first_nav.txt" 1)

printf 'Start to visible window, resident memory 2 s later: medians of %d alternating runs each\n' "$runs"
printf '%-14s %-9s %12s %10s %10s\n' "program" "window" "start (ms)" "RSS (MB)" "start/anchor"
for row in "bare:bare" "label+button:text" "zendolyn:zendolyn"; do
  file="$work/${row#*:}.txt"
  printf '%-14s %-9s %12.1f %10s %10s\n' "${row%%:*}" "$(window "$file")" "$(median "$file" 1)" \
    "$(mb "$(median "$file" 2)")" "$(ratio "$(median "$file" 1)" "$text_ms")"
done
printf 'zendolyn/label+button: start %s (goal 1.25 or less), RSS %s MB (goal: under 40 MB)\n' \
  "$(ratio "$ours_ms" "$text_ms")" "$(mb "$ours_kb")"
printf 'start (ms), fastest to slowest: bare %s| label+button %s| zendolyn %s\n' \
  "$(sorted "$work/bare.txt")" "$(sorted "$work/text.txt")" "$(sorted "$work/zendolyn.txt")"
echo
printf 'First navigation to a local page, to the page painted: medians of %d alternating runs each\n' "$runs"
printf '%-40s %12s %10s\n' "" "time (ms)" "RSS (MB)"
printf '%-40s %12.1f %10s\n' "QWebEngineView program, exec to painted" "$page_ms" \
  "$(mb "$(median "$work/webpage.txt" 2)")"
printf '%-40s %12.1f %10s\n' "zendolyn, browser button to painted" "$nav_ms" \
  "$(mb "$(median "$work/first_nav.txt" 2)")"
printf 'zendolyn/QWebEngineView program: first navigation %s (goal 1.2 or less)\n' "$(ratio "$nav_ms" "$page_ms")"
printf 'time (ms), fastest to slowest: QWebEngineView program %s| zendolyn %s\n' \
  "$(sorted "$work/webpage.txt")" "$(sorted "$work/first_nav.txt")"
echo
printf 'load average (1, 5, 15 min): before %s, after %s, on %s cores\n' \
  "$load_before" "$load_after" "$(nproc)"
printf 'program: %s\n' "$program"
