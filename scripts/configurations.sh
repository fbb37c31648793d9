#!/bin/sh
# The build configurations beside the normal one, with warnings as errors:
# a GCC Release build (-O3, whose optimiser warns where the others do not)
# into build-release/, and a clang build into build-clang/ whose tests run
# too. Arguments choose the steps (release, clang); none runs both.
# The Release build compiles what is shipped (the library, its engines and
# the example front end) and no test, which it would not run; neither
# builds the benchmarks, which the normal build compiles and nobody runs
# here.
set -eu
cd "$(dirname "$0")/.."
. scripts/stage.sh

release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DNF_WERROR=ON -DNF_BENCH=OFF
  cmake --build build-release --parallel "$JOBS" --target NorvaFrameworkNative nf_engine_archivon nf_ocr_norva \
    convert_to_docx
}

clang_build() {
  CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNF_WERROR=ON -DNF_BENCH=OFF
  cmake --build build-clang --parallel "$JOBS"
  (cd build-clang && ctest --output-on-failure --parallel "$JOBS" --timeout 600)
}

for step in ${@:-release clang}; do
  case $step in
    release) stage "GCC Release build" release ;;
    clang) stage "clang build and tests" clang_build ;;
    *) echo "unknown step $step (release, clang)" >&2; exit 2 ;;
  esac
done
