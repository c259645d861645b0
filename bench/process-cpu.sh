#!/usr/bin/env bash
# The whole program as a user runs it: the Release build on a private X server (1920×1080, so the
# strip is 1920×150) with a window manager and a compositor, an empty troupe and a home of its own
# (a temporary folder, so nothing it saves lands in the real one). Prints the time from exec to the
# strip on screen; the CPU as a share of one core left alone for the first 30 seconds, left alone
# after that, and typed at (about ten keys a second); beside each, the share the X server and the
# compositor spend over the same stretch (putting the strip's changed places into its window and
# composing them onto the screen); the strip's repaints per second in each stretch, counted from
# the X server's damage reports; and the resident memory at the end.
#   bench/process-cpu.sh [program] [seconds] [frame rate]
set -euo pipefail
program="${1:-build/release/src/app/tinkertent}"
seconds="${2:-60}"
fps="${3:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

probe="$work/fps-probe"
gcc -O2 "$here/fps-probe.c" -o "$probe" -lX11 -lXdamage

exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
openbox >/dev/null 2>&1 &
xcompmgr >/dev/null 2>&1 &
compositor=$!
mkdir -p "$work/run" "$work/home" && chmod 700 "$work/run"
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
launched=$(date +%s%N)
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
  XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=xcb \
  TINKERTENT_TARGET_FPS="$fps" "$program" >"$work/out" 2>&1 &
pid=$!
shown=""
strip=""
for _ in $(seq 2000); do
  for w in $(xdotool search --name '^Tinkertent$' 2>/dev/null); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable'; then shown=$(date +%s%N); strip=$w; break 2; fi
  done
  sleep 0.005
done
[ -n "$shown" ] || { echo "the strip never showed"; exit 1; }
echo "start:  $(( (shown - launched) / 1000000 )) ms from exec to the strip on screen (target ${fps} fps)"
sleep 2  # past start-up work

ticks() { awk '{print $14 + $15}' "/proc/${1:-$pid}/stat"; }
hz=$(getconf CLK_TCK)
share() { awk -v t="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f%%", 100 * t / hz / s }'; }
# Runs the command given for `span` seconds while counting the strip's repaints; prints
# "<cpu share> of one core, <fps>, <the X server's and the compositor's share>".
measure() {
  local span="$1"; shift
  local start; start=$(ticks)
  local serverStart; serverStart=$(ticks "$server")
  local compositorStart; compositorStart=$(ticks "$compositor")
  "$probe" "$strip" "$span" >"$work/fps" &
  local counting=$!
  "$@"
  wait "$counting"
  local serverTicks=$(( $(ticks "$server") - serverStart ))
  local compositorTicks=$(( $(ticks "$compositor") - compositorStart ))
  echo "$(share $(( $(ticks) - start )) "$span") of one core over ${span}s, $(sed 's/^fps //' "$work/fps") fps;" \
    "X server + compositor $(share $(( serverTicks + compositorTicks )) "$span")" \
    "($(share "$serverTicks" "$span") + $(share "$compositorTicks" "$span"))"
}
typing() {
  timeout "$seconds" bash -c 'while :; do xdotool type --delay 100 "the quick brown fox jumps over the lazy dog "; done' || true
}

echo "rest:   $(measure 28 sleep 28) (the first 30 s)"
echo "rest:   $(measure "$seconds" sleep "$seconds") (after 30 s)"
echo "typing: $(measure "$seconds" typing) (about ten keys a second)"
echo "memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status") resident"
kill -TERM "$pid"; wait "$pid" || true
