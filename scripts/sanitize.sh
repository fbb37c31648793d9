#!/bin/sh
# The sanitizer builds, each in a folder of its own, with warnings as errors:
#   asan: AddressSanitizer with LeakSanitizer and UndefinedBehaviorSanitizer
#         (build-asan/), the whole suite;
#   tsan: ThreadSanitizer (build-tsan/), the tests that run threads (names
#         with "Concurrency" or "Thread").
# Both build without optimisation past -O1 so that reports point at lines.
# Debug information is -g1: line tables and functions, enough for every
# report's stack; full variable tracking doubles what gcc takes to compile
# these builds and no report reads it.
# Arguments choose the steps; none runs both.
set -eu
cd "$(dirname "$0")/.."
. scripts/stage.sh

# The suppressions name functions of system libraries that ship without
# debugging symbols, which only llvm-symbolizer can name from their dynamic
# symbols (the fallback, addr2line, leaves them unnamed and the suppressions
# then match nothing). clang brings a versioned one.
SYMBOLIZER=$(command -v llvm-symbolizer || ls /usr/bin/llvm-symbolizer-* 2>/dev/null | sort -V | tail -n 1 || true)
SYMBOLIZER_OPTION=${SYMBOLIZER:+:external_symbolizer_path=$SYMBOLIZER}

configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DNF_WERROR=ON -DNF_SANITIZE="$2" -DNF_BENCH=OFF
}

asan() {
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1$SYMBOLIZER_OPTION
  export LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1$SYMBOLIZER_OPTION
  configure build-asan address,undefined
  cmake --build build-asan --parallel "$JOBS"
  # The crash filter's tests fault on purpose and check what the filter's own
  # handlers do: there the sanitizer leaves the signals alone.
  (cd build-asan && ctest --output-on-failure --parallel "$JOBS" --timeout 900 -E '^CrashFilter[.]')
  (cd build-asan && ASAN_OPTIONS=$ASAN_OPTIONS:handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:handle_sigfpe=0 \
    ctest --output-on-failure --parallel "$JOBS" --timeout 900 -R '^CrashFilter[.]')
}

tsan() {
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp$SYMBOLIZER_OPTION
  configure build-tsan thread
  cmake --build build-tsan --parallel "$JOBS" --target nf_unit_tests nf_abi_tests
  for program in nf_unit_tests nf_abi_tests; do
    build-tsan/tests/$program --gtest_filter='*Concurrency*:*Thread*'
  done
}

for step in ${@:-asan tsan}; do
  case $step in
    asan) stage "AddressSanitizer and UndefinedBehaviorSanitizer build and tests" asan ;;
    tsan) stage "ThreadSanitizer build and thread tests" tsan ;;
    *) echo "unknown step $step (asan, tsan)" >&2; exit 2 ;;
  esac
done
