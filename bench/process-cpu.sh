#!/usr/bin/env bash
# The whole program as a user runs it: the Release build on a private X server (1920×1080, so the
# strip is 1920×150) with a window manager and a compositor, an empty troupe and a home of its own
# (a temporary folder, so nothing it saves lands in the real one). Prints, for three starts with an
# empty troupe, the time from exec to the strip on screen and to its first repaint (from the X
# server's own reports, with the median of the first repaints) and the longest gap between two of
# its repaints in the 25 seconds after that; then, for the last of them, the CPU as a share of one
# core left alone for the first 30 seconds, left alone after that, typed at (about ten keys a
# second), and with the X screen saver on; beside each, the share the X server and the compositor
# spend over the same stretch (putting the strip's changed places into its window and composing
# them onto the screen); the strip's repaints per second in each stretch, counted from the X
# server's damage reports; how soon the strip repaints once the saver ends; and the resident
# memory at the end. Then it starts the program again over a troupe log of a million events
# (written by troupe_log_writer beside the benchmarks) and prints the time to the strip, the
# strip's repaints and its longest gap between two repaints in the 25 seconds after its first
# repaint (while the log is read and folded), and the most memory the process held. Last, where
# sway is installed, it starts the program on a private headless sway (the strip a layer surface),
# on XWayland and as a native Wayland client, and prints its CPU share over a stretch with the
# strip shown and over one with a fullscreen window covering it (sway then shows the strip no
# more, as with its output off, which its headless outputs cannot be), and how soon the strip's
# stage rests and runs again as the window goes fullscreen and leaves it (from the program's own
# debug lines).
#   bench/process-cpu.sh [program] [seconds] [frame rate] [sway seconds]
set -euo pipefail
program="${1:-build/release/src/app/tinkertent}"
seconds="${2:-60}"
fps="${3:-60}"
swaySeconds="${4:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
writer="$(dirname "$program")/../../bench/troupe_log_writer"
work="$(mktemp -d)"
swayRun=""
pid=""
trap 'kill $(jobs -p) 2>/dev/null || true; [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
      rm -rf "$work"; [ -z "$swayRun" ] || rm -rf "$swayRun"' EXIT

probe="$work/fps-probe"
gcc -O2 "$here/fps-probe.c" -o "$probe" -lX11 -lXdamage
startProbe="$work/start-probe"
gcc -O2 "$here/start-probe.c" -o "$startProbe" -lX11 -lXdamage

# The long log first, before anything is measured.
longLog=""
if [ -x "$writer" ]; then
  "$writer" "$work/long/data/tinkertent" 1000000 && longLog="$work/long"
  sync  # its 270 MB on disk before the starts are timed, not written out beneath them
else
  echo "(no $writer: the start over a long log is left out; build the benchmarks first)"
fi

exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
openbox >/dev/null 2>&1 &
xcompmgr >/dev/null 2>&1 &
compositor=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

# Starts the program with its home under $1 and waits for the strip on screen: sets pid, strip,
# mapped and first (the milliseconds from exec to the strip mapped and to its first repaint).
# Variables of launchEnv ("NAME=value") go to the program besides.
launchEnv=()
launch() {
  local home="$1"
  mkdir -p "$home/run" "$home/home" && chmod 700 "$home/run"
  env "${launchEnv[@]}" HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/run" XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=xcb TINKERTENT_TARGET_FPS="$fps" \
    "$startProbe" "$home/pid" "$home/out" 60 "$program" >"$home/start" || { echo "the strip never showed"; exit 1; }
  pid=$(cat "$home/pid")
  strip=$(awk '{print $6}' "$home/start")
  mapped=$(awk '{print $2}' "$home/start")
  first=$(awk '{print $4}' "$home/start")
}
quit() {
  kill -TERM "$pid"
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
}
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Three starts with an empty troupe, each watched for 25 s after its first repaint (in the
# background: the last start goes on to be measured at rest meanwhile).
firsts=()
mappeds=()
for n in 1 2 3; do
  launch "$work/empty$n"
  firsts+=("$first")
  mappeds+=("$mapped")
  "$probe" "$strip" 25 >"$work/gaps$n" &
  starting=$!
  if [ "$n" -lt 3 ]; then
    wait "$starting"
    quit
  fi
done
sleep 2  # past start-up work

ticks() { awk '{print $14 + $15}' "/proc/${1:-$pid}/stat"; }
hz=$(getconf CLK_TCK)
share() { awk -v t="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f%%", 100 * t / hz / s }'; }
# Runs the command given for `span` seconds while counting the strip's repaints (the probe runs
# the words in $probeRuns as it starts); prints "<cpu share> of one core, <fps>, <the X server's
# and the compositor's share>".
probeRuns=()
measure() {
  local span="$1"; shift
  local start; start=$(ticks)
  local serverStart; serverStart=$(ticks "$server")
  local compositorStart; compositorStart=$(ticks "$compositor")
  "$probe" "$strip" "$span" "${probeRuns[@]}" >"$work/fps" &
  local counting=$!
  "$@"
  wait "$counting"
  local serverTicks=$(( $(ticks "$server") - serverStart ))
  local compositorTicks=$(( $(ticks "$compositor") - compositorStart ))
  echo "$(share $(( $(ticks) - start )) "$span") of one core over ${span}s, $(awk '{print $2}' "$work/fps") fps;" \
    "X server + compositor $(share $(( serverTicks + compositorTicks )) "$span")" \
    "($(share "$serverTicks" "$span") + $(share "$compositorTicks" "$span"))"
}
typing() {
  timeout "$seconds" bash -c 'while :; do xdotool type --delay 100 "the quick brown fox jumps over the lazy dog "; done' || true
}

rested="$(measure 28 sleep 28)"
wait "$starting"
gaps=()
# Each with when it ended, in seconds after the first repaint.
for n in 1 2 3; do gaps+=("$(awk '{printf "%s (%.1f s)", $4, $10 / 1000}' "$work/gaps$n")"); done
echo "start:  an empty troupe, three starts: ${mappeds[*]} ms from exec to the strip on screen, ${firsts[*]} ms" \
  "to its first repaint (median $(median "${firsts[@]}") ms); longest gap between repaints in the 25 s after it" \
  "${gaps[*]}, in ms (target ${fps} fps)"
echo "rest:   $rested (the first 30 s)"
echo "rest:   $(measure "$seconds" sleep "$seconds") (after 30 s)"
echo "typing: $(measure "$seconds" typing) (about ten keys a second)"
# The X screen saver on (its timeout set, so that it runs until reset), then off again: the last
# repaint after the saver starts says how soon the frames stop, the first after it ends how soon
# they come back (both counted from issuing the xset command).
xset s "$((seconds * 10))" "$((seconds * 10))"
probeRuns=(xset s activate)
echo "saver:  $(measure "$seconds" sleep "$seconds") (the X screen saver on;" \
  "the last repaint $(awk '{print $8}' "$work/fps") ms after it started)"
probeRuns=()
"$probe" "$strip" 3 xset s reset >"$work/back"
echo "back:   the strip repaints $(awk '{print $6}' "$work/back") ms after the saver is reset"
echo "memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status") resident"
quit

if [ -n "$longLog" ]; then
  launch "$longLog"
  "$probe" "$strip" 25 >"$work/fps"
  echo "long:   over a troupe log of a million events: $mapped ms from exec to the strip on screen, $first ms" \
    "to its first repaint; in the 25 s after it $(awk '{print $2}' "$work/fps") fps, longest gap between repaints" \
    "$(awk '{printf "%s ms (%.1f s after it)", $4, $10 / 1000}' "$work/fps"); at most $(awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$pid/status") resident"
  quit
fi

# Fonts fontconfig has not read yet: 16,000 newly installed (links, each under a name of its own,
# to the DejaVu files), in a configuration of the bench's own that keeps their cache in the start's
# folder, so that each of three starts reads them afresh. Once they are read (their cache written)
# and the windows' fonts made ready, the Colony is brought up by a second launch, a flea's details
# by a click on its row and the chat by a click on "Chat with Pip": the strip's longest gap between
# two repaints as each first opens.
fonts="$work/fonts"
python3 - "$(dirname "$(fc-match -f '%{file}' 'DejaVu Sans')")" "$fonts/installed" <<'PY'
import glob, os, sys
files = sorted(glob.glob(os.path.join(sys.argv[1], "*.ttf")))
os.makedirs(sys.argv[2])
for i in range(16000):
    os.symlink(files[i % len(files)], os.path.join(sys.argv[2], f"font-{i}.ttf"))
PY
pip='[{"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Pip","bodyColorIndex":2,"hatKind":"topHat",'
pip+='"discoveredAct":"cannon","createdAt":757382400,"customTraits":[],"voicePitchSemitones":0,"voiceTempo":1,'
pip+='"voiceTexture":0.4,"superstitions":[],"xp":0,"unlockedNodeIDs":[]}]'
xset s off
# Clicks `x` `y` points into the window titled $1 once it shows; prints the strip's repaints.
clickInto() {
  local at
  at=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" getwindowgeometry | awk '/Position/ {print $2}')
  # In the background: the probe reads the strip's repaints once its command has ended.
  "$probe" "$strip" 3 sh -c "xdotool mousemove $(( ${at%,*} + $2 )) $(( ${at#*,} + $3 )) click 1 &"
}
# The gap of the probe's words $2, or "none" where no window titled $1 came.
gapIf() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || { echo none; return; }
  awk '{print $4}' <<<"$2"
}
colonies=(); details=(); chats=(); reads=()
for n in 1 2 3; do
  home="$work/fonts$n"
  mkdir -p "$home/config/tinkertent" "$home/fontcache"
  printf '{"tt_custom_fleas":{"$bytes":"%s"}}' "$(printf '%s' "$pip" | base64 -w0)" \
    >"$home/config/tinkertent/preferences.json"
  cat >"$home/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts/installed</dir>
  <cachedir>$home/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
  launchEnv=(FONTCONFIG_FILE="$home/fonts.conf")
  started=$(date +%s%N)
  launch "$home"
  for _ in $(seq 1200); do compgen -G "$home/fontcache/*.cache-[0-9]" >/dev/null && break; sleep 0.1; done
  reads+=("$(( ($(date +%s%N) - started) / 100000000 ))")
  sleep 3  # the windows' fonts made ready, one a frame
  again="env FONTCONFIG_FILE=$home/fonts.conf HOME=$home/home XDG_CONFIG_HOME=$home/config"
  again+=" XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb"
  colony=$("$probe" "$strip" 3 sh -c "$again $program >/dev/null 2>&1 &")
  colonies+=("$(gapIf 'Tinkertent Colony' "$colony")")
  details+=("$(gapIf 'Tinkertent Colony' "$(clickInto 'Tinkertent Colony' 80 59)")")
  chats+=("$(gapIf 'Chat with Pip' "$(clickInto 'Tinkertent Colony' 350 568)")")
  quit
  launchEnv=()
done
tenths() { for t in "$@"; do printf '%s.%s s ' "$(( t / 10 ))" "$(( t % 10 ))"; done; }
echo "fonts:  16,000 not read yet, three starts: read $(tenths "${reads[@]}")after the start; the strip's" \
  "longest gap between repaints as the Colony first opens ${colonies[*]} ms, a flea's details" \
  "${details[*]} ms, the chat ${chats[*]} ms"

command -v sway >/dev/null || exit 0

# A private headless sway with XWayland; sway refuses to run as root, so as root it runs as
# nobody in a runtime folder of its own and root is let onto its XWayland.
swayRun="$(mktemp -d /tmp/sway-XXXXXX)"  # short: a socket's path has room for about 100 characters
asNobody=()
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$swayRun"
  asNobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cat >"$swayRun/config" <<'EOF'
xwayland force
output HEADLESS-1 resolution 1920x1080 bg #204060 solid_color
default_border none
exec sh -c 'echo "$DISPLAY" > "$XDG_RUNTIME_DIR/display.tmp" && mv "$XDG_RUNTIME_DIR/display.tmp" "$XDG_RUNTIME_DIR/display"'
EOF
env -i XDG_RUNTIME_DIR="$swayRun" HOME="$swayRun" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman PATH=/usr/bin:/bin "${asNobody[@]}" sway -c "$swayRun/config" >"$swayRun/log" 2>&1 &
for _ in $(seq 600); do [ -s "$swayRun/display" ] && ls "$swayRun"/sway-ipc* >/dev/null 2>&1 && break; sleep 0.1; done
[ -s "$swayRun/display" ] || { echo "sway: did not start"; cat "$swayRun/log"; exit 1; }
swayWayland="$(ls "$swayRun"/wayland-? | head -1)"
export SWAYSOCK; SWAYSOCK="$(ls "$swayRun"/sway-ipc* | head -1)"
swayDisplay="$(cat "$swayRun/display")"
if [ "$(id -u)" = 0 ]; then
  for _ in $(seq 100); do
    DISPLAY="$swayDisplay" "${asNobody[@]}" xhost +si:localuser:root >/dev/null 2>&1 && break; sleep 0.1
  done
fi

now() { echo $(( $(date +%s%N) / 1000000 )); }
# Waits for the program's output to say $2 for the $1th time; prints the milliseconds since $3.
said() {
  for _ in $(seq 3000); do
    [ "$(grep -c "$2" "$out")" -ge "$1" ] && { echo $(( $(now) - $3 )); return 0; }
    sleep 0.01
  done
  echo "never"
}
cover='[title="^Event Tester$"]'
for platform in xcb wayland; do
  home="$work/sway-$platform"
  out="$home/out"
  mkdir -p "$home/run" "$home/home" && chmod 700 "$home/run"
  HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    XDG_CACHE_HOME="$home/cache" WAYLAND_DISPLAY="$swayWayland" DISPLAY="$swayDisplay" QT_QPA_PLATFORM="$platform" \
    TINKERTENT_DEBUG=1 TINKERTENT_TARGET_FPS="$fps" "$program" >"$out" 2>&1 &
  pid=$!
  [ "$(said 1 "layer surface" "$(now)")" != never ] || { echo "sway: the strip never showed"; exit 1; }
  sleep 5  # past start-up work
  start=$(ticks); sleep "$swaySeconds"; shown=$(share $(( $(ticks) - start )) "$swaySeconds")
  swaymsg exec xev >/dev/null
  for _ in $(seq 300); do swaymsg -t get_tree | grep -q '"name": "Event Tester"' && break; sleep 0.1; done
  t=$(now); swaymsg "$cover fullscreen enable" >/dev/null; rests=$(said 1 "shows the stage no more" "$t")
  start=$(ticks); sleep "$swaySeconds"; covered=$(share $(( $(ticks) - start )) "$swaySeconds")
  t=$(now); swaymsg "$cover fullscreen disable" >/dev/null; back=$(said 1 "shows the stage again" "$t")
  swaymsg "$cover kill" >/dev/null
  [ "$platform" = xcb ] && label="XWayland:      " || label="native Wayland:"
  echo "sway, $label $shown of one core over ${swaySeconds}s shown, $covered covered by a fullscreen window;" \
    "rests ${rests} ms after it covers, runs again ${back} ms after it leaves"
  quit
done
