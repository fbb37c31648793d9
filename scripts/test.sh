#!/bin/sh
# Runs every test of the build made by scripts/build.sh (NF_JOBS tests at
# once, default: all cores).
set -eu
cd "$(dirname "$0")/../build"
ctest --output-on-failure --parallel "${NF_JOBS:-$(nproc)}" --timeout 600 "$@"
