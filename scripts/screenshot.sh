#!/bin/bash
# Takes the README's screenshots: the program on the sample drive, playing, on a virtual X server;
# the chart tab, or with --gauges the gauge tab on a taller screen.
# Usage: scripts/screenshot.sh [--gauges] [OUT.png]
#   (default docs/screenshot.png, with --gauges docs/gauges.png)
set -euo pipefail
cd "$(dirname "$0")/.."
gauges=0
if [ "${1:-}" = "--gauges" ]; then
  gauges=1
  shift
fi
if [ "$gauges" -eq 1 ]; then
  out=${1:-docs/gauges.png}
  height=1024
else
  out=${1:-docs/screenshot.png}
  height=800
fi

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
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$out")"
export HOME=$home OUT=$out HEIGHT=$height GAUGES=$gauges
# The notes of the sample drive would cover the chart.
mkdir -p "$home/.config/Quorvex"
printf '[Settings]\nShow%%20Log%%20Notes%%20On%%20Open=0\n' > "$home/.config/Quorvex/Velmora.conf"
xvfb-run -a -s "-screen 0 1280x${height}x24" bash -c '
  build/src/velmora build/src/samples/Sample_Drive.log &
  program=$!
  window=""
  for _ in $(seq 50); do
    window=$(xdotool search --name "Sample_Drive.log - Velmora" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.2
  done
  xdotool windowsize "$window" 1280 "$HEIGHT" windowmove "$window" 0 0
  sleep 1
  xdotool windowfocus --sync "$window"
  # The drive opens on its chart tab; the gauge tab is the next one.
  if [ "$GAUGES" -eq 1 ]; then
    xdotool key ctrl+Tab
    sleep 0.5
  fi
  # Play (P), then at double speed (F), into the first acceleration of the drive.
  xdotool key p
  sleep 0.5
  xdotool key f
  sleep 20
  xwd -root -silent | convert xwd:- -crop "1280x${HEIGHT}+0+0" "$OUT"
  kill "$program"
'
echo "Wrote $out"
