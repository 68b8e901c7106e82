#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in ./build-fuzz and runs each for SECONDS
# (default 60), one after the other.
#
#     scripts/fuzz.sh [SECONDS]
#
# Each target starts from its seeds (tests/fuzz/corpus/<name>) copied into a working corpus
# (build-fuzz/fuzz-work/<name>/corpus) that keeps growing from run to run; the committed seeds
# stay as they are. A crash leaves its input in build-fuzz/fuzz-work/<name>/ and makes the
# script end with status 1. To keep a fixed crash fixed, add its input to the target's seeds:
# the normal build's tests replay every seed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

# The longest input each target is given: a little above its largest seed, enough for the
# structures its reader knows.
declare -A max_len=(
  [container]=4096
  [lzf_stream]=4096
  [log_document]=8192
  [start_tag]=512
  [binary_log]=4096
  [frames]=4096
  [tool_reply]=4096
  [log_download]=16384
  [live_packets]=4096
  [vehicle_file]=8192
  [key_file]=1024
  [gauge_layout]=8192
  [update_reply]=2048
)
targets=(container lzf_stream log_document start_tag binary_log frames tool_reply log_download live_packets vehicle_file key_file
  gauge_layout update_reply)

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null
cmake --build build-fuzz --target velmora_fuzzers

work="$PWD/build-fuzz/fuzz-work"
# The targets write (and the savers sync) a file per input: their temporary folders go to
# memory where a tmpfs is at hand.
scratch_root="$work"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_root=/dev/shm; fi
mkdir -p "$work"
scratch=$(mktemp -d -p "$scratch_root" velmora-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
status=0
summary=()
for name in "${targets[@]}"; do
  folder="$work/$name"
  mkdir -p "$folder/corpus" "$folder/home" "$scratch/$name"
  cp -f tests/fuzz/corpus/"$name"/* "$folder/corpus/"
  echo "== fuzz_$name for ${seconds} s (max_len ${max_len[$name]})"
  set +e
  # The target's home and temporary folders are its own: it never touches the user's files.
  env -u XDG_DOCUMENTS_DIR HOME="$folder/home" TMPDIR="$scratch/$name" XDG_CONFIG_HOME="$folder/home/.config" \
    build-fuzz/tests/fuzz/fuzz_"$name" "$folder/corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$folder/" >"$folder/run.log" 2>&1
  result=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$folder/run.log" | grep -o '[0-9]*$' || true)
  found=$(grep -o 'Test unit written to .*' "$folder/run.log" | sed 's/Test unit written to //' || true)
  if [ "$result" -eq 0 ]; then
    summary+=("fuzz_$name: ${runs:-?} executions, nothing found")
  else
    status=1
    summary+=("fuzz_$name: ${runs:-?} executions, FAILED (exit $result): ${found:-see $folder/run.log}")
    grep -m1 -A12 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|ERROR: libFuzzer' "$folder/run.log" || true
  fi
done

echo
echo "Summary (logs in $work/<target>/run.log):"
printf '  %s\n' "${summary[@]}"
exit "$status"
