#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora. Extra arguments go to the program
# (for example a log file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/src/velmora "$@"
