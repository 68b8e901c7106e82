#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora. Arguments go to the program; without
# any it opens the sample drive that the build writes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --program
if [ $# -eq 0 ]; then
  set -- build/src/samples/Sample_Drive.log
fi
exec build/src/velmora "$@"
