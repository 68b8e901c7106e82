#!/bin/bash
# Takes the README's picture of a recording in progress: the program connected to the emulated
# tuner (velmora-toolsim on a pseudo-terminal), four parameters ticked in the tree, recording,
# on a virtual X server.
# Usage: scripts/screenshot-live.sh [OUT.png]   (default docs/live-recording.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/live-recording.png}

scripts/install-deps.sh
packages=(xvfb x11-apps imagemagick xdotool)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
scripts/build.sh

home=$(mktemp -d)
tuner_pid=""
cleanup() {
  [ -n "$tuner_pid" ] && kill "$tuner_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$(dirname "$out")"
export HOME=$home

# The emulated tuner shares the program's link secret and prints the port it listens on.
build/tests/toolsim/velmora-toolsim build/src/velmora.keys > "$home/toolsim.out" &
tuner_pid=$!
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/^Emulated tuner on //p' "$home/toolsim.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "The emulated tuner did not start." >&2; exit 1; }

# The tuner's port as an extra serial device; no default dashboard, so the ticked parameters
# go to a chart tab of their own.
mkdir -p "$home/.config/Quorvex"
printf '[Settings]\nExtra%%20Serial%%20Devices=%s\nLoad%%20Default%%20Dashboard%%20Auto=0\n' "$port" \
  > "$home/.config/Quorvex/Velmora.conf"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build/src/velmora &
  program=$!
  window=""
  for _ in $(seq 50); do
    window=$(xdotool search --name "Untitled - Velmora" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.2
  done
  xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0
  sleep 1
  xdotool windowfocus --sync "$window"
  # File, Reconnect to Tool; then File, Real Time Data Mode once the vehicle is known.
  xdotool key alt+f; sleep 0.5; xdotool key t
  sleep 5
  xdotool key alt+f; sleep 0.5; xdotool key d
  sleep 2
  # Open the tree'"'"'s Engine and Air sections and tick RPM, ECT, MAF and TPS.
  xdotool mousemove 31 191 click 1; sleep 0.5
  xdotool mousemove 31 134 click 1; sleep 0.5
  for row in 379 311 203 237; do
    xdotool mousemove 71 $row click 1; sleep 0.5
  done
  # Record, and let the stream run.
  xdotool mousemove 337 38 click 1
  xdotool mousemove 640 790
  sleep 12
  xwd -root -silent | convert xwd:- -crop 1280x800+0+0 "'"$out"'"
  kill "$program"
'
echo "Wrote $out"
