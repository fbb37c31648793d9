#!/bin/sh
# Runs every test of the build made by scripts/build.sh.
set -eu
cd "$(dirname "$0")/../build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
