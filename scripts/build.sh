#!/bin/sh
# Installs the build dependencies from Debian packages, then configures and
# builds everything (library, engines, tests, benchmarks) into build/, with
# warnings as errors. NF_JOBS sets the build's parallelism (default: all
# cores).
set -eu
cd "$(dirname "$0")/.."

if [ "${NF_SKIP_INSTALL:-0}" != 1 ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $(grep -v '^#' scripts/packages.txt)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${NF_BUILD_TYPE:-RelWithDebInfo}" -DNF_WERROR=ON
cmake --build build --parallel "${NF_JOBS:-$(nproc)}"
