#!/bin/bash
# Times opening a log as a user sees it: from the start of the program with the log on its command
# line until its window is titled with the log, on a virtual X server, against xmllint streaming
# through the log's XML text. Runs both RUNS times in turn and prints each time and the medians
# (of the times, and of each run's ratio to the xmllint run after it) and the fastest of each,
# with the program's processor time (every thread's) and peak memory at the title beside xmllint's.
# Usage: scripts/time-open.sh LOG XML [RUNS] [PROGRAM]
#   LOG     the log the program opens (a container or plain XML)
#   XML     the same log's text as plain XML, for xmllint (the same file for a plain XML log)
#   PROGRAM default build-release/src/velmora (README, "Performance with big logs")
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(realpath "$1")
xml=$(realpath "$2")
runs=${3:-5}
program=$(realpath "${4:-build-release/src/velmora}")

missing=()
for package in xvfb x11-utils xdotool libxml2-utils bc time; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The notes would come up over the log once it is open; the settings are a home of their own.
mkdir -p "$home/.config/Quorvex"
printf '[Settings]\nShow%%20Log%%20Notes%%20On%%20Open=0\n' > "$home/.config/Quorvex/Velmora.conf"
export HOME=$home LOG=$log XML=$xml RUNS=$runs PROGRAM=$program
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  now() { date +%s.%N; }
  title="$(basename "$LOG") - Velmora"
  # Windows are watched as the server maps them, so that waiting costs the program nothing.
  coproc WATCH { exec stdbuf -oL xev -root -event substructure; }
  sleep 0.5
  ticks=$(getconf CLK_TCK)
  opens=(); parses=(); cpus=(); peaks=(); xcpus=(); xpeaks=()
  for run in $(seq "$RUNS"); do
    start=$(now)
    "$PROGRAM" "$LOG" >/dev/null 2>&1 &
    program=$!
    while read -r line <&"${WATCH[0]}"; do
      case "$line" in
        "event "*", window "*", override"*)
          window=${line#*, window }
          window=${window%%,*}
          [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ] && break ;;
      esac
    done
    opens+=("$(echo "$(now) - $start" | bc)")
    # The user and system time of all threads so far, and the largest resident size, read at the
    # title before the program goes.
    read -r -a stat < "/proc/$program/stat"
    cpus+=("$(echo "scale=3; (${stat[13]} + ${stat[14]}) / $ticks" | bc)")
    peaks+=("$(awk "/^VmHWM:/ { printf \"%d\", \$2 / 1024 }" "/proc/$program/status")")
    kill -KILL "$program"
    wait "$program" 2>/dev/null || true
    start=$(now)
    # --huge: the notes of a log may hold more than the 10 MB of text xmllint takes otherwise.
    usage=$(/usr/bin/time -f "%U %S %M" xmllint --huge --stream --noout "$XML" 2>&1 >/dev/null | tail -n 1)
    parses+=("$(echo "$(now) - $start" | bc)")
    read -r user system kilobytes <<< "$usage"
    xcpus+=("$(echo "$user + $system" | bc)")
    xpeaks+=("$((kilobytes / 1024))")
    echo "run $run: open ${opens[-1]} s (cpu ${cpus[-1]} s, peak ${peaks[-1]} MiB)," \
      "xmllint ${parses[-1]} s (cpu ${xcpus[-1]} s, peak ${xpeaks[-1]} MiB)"
  done
  kill "$WATCH_PID"
  median() { printf "%s\n" "$@" | sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }"; }
  open=$(median "${opens[@]}")
  parse=$(median "${parses[@]}")
  ratios=()
  for i in "${!opens[@]}"; do ratios+=("$(echo "scale=3; ${opens[$i]} / ${parses[$i]}" | bc)"); done
  echo "median: open $open s, xmllint --huge --stream $parse s, ratio $(echo "scale=2; $open / $parse" | bc)"
  # Each run beside the xmllint run right after it: a ratio that holds when the machine speed drifts.
  echo "median of the runs ratios: $(median "${ratios[@]}")"
  # The fastest of each: the runs the machine disturbed least.
  fastest() { printf "%s\n" "$@" | sort -n | head -n 1; }
  echo "fastest: open $(fastest "${opens[@]}") s, xmllint $(fastest "${parses[@]}") s," \
    "ratio $(echo "scale=2; $(fastest "${opens[@]}") / $(fastest "${parses[@]}")" | bc)"
  echo "median cpu: open $(median "${cpus[@]}") s, xmllint $(median "${xcpus[@]}") s;" \
    "peak memory: open $(median "${peaks[@]}") MiB, xmllint $(median "${xpeaks[@]}") MiB"
'
