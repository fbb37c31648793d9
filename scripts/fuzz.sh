#!/bin/sh
# Builds the fuzz targets (tests/fuzz/) with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, then runs
# them side by side, each for NF_FUZZ_SECONDS (default 45) on its seeds: the
# committed ones (tests/fuzz/seeds/), the saved regressions
# (tests/data/fuzz/<target>/), and for the PDF targets the corpus PDFs under
# 64 KiB. What a run finds is copied into tests/data/fuzz/<target>/, where
# the test fuzz_replay_<target> of every build replays it: commit it with
# the fix. Arguments choose the targets; none runs all. The mutations follow
# a fixed seed (NF_FUZZ_SEED, default 1), so that a CI run explores what the
# previous one did and a finding comes from the change, not the draw; set
# another seed to explore further. Leaks in system libraries are suppressed
# as in the sanitizer builds (scripts/lsan.supp).
set -eu
cd "$(dirname "$0")/.."
. scripts/stage.sh
seconds=${NF_FUZZ_SECONDS:-45}
seed=${NF_FUZZ_SEED:-1}
targets=${*:-repair document_walk page_walk page_range pdf_date text_codecs xml_tree}
work=build-fuzz/runs

build() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNF_WERROR=ON -DNF_FUZZ=ON \
    -DNF_SANITIZE=address,undefined
  cmake --build build-fuzz --parallel "$JOBS" --target nf_fuzzers
}

# The corpus PDFs small enough for many runs a second, numbered: names repeat
# across the corpus folders.
pdf_seeds() {
  shared=$(sed -n 's/^NF_SHARED_DIR:PATH=//p' build-fuzz/CMakeCache.txt)
  rm -rf "$work/seeds-pdf"
  mkdir -p "$work/seeds-pdf"
  find "$shared/corpus" -name '*.pdf' -size -65k | sort | {
    n=0
    while read -r file; do
      n=$((n + 1))
      cp "$file" "$work/seeds-pdf/$n.pdf"
    done
  }
}

run() {
  pdf_seeds
  for target in $targets; do
    case $target in
      repair | document_walk | page_walk) seeds="tests/fuzz/seeds/pdf $work/seeds-pdf" ;;
      *) seeds=tests/fuzz/seeds/$target ;;
    esac
    mkdir -p "$work/corpus/$target" "$work/found/$target" tests/data/fuzz/$target
    rm -f "$work/found/$target"/*
    (
      set +e
      ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp \
        "build-fuzz/tests/fuzz/nf_fuzz_$target" -seed="$seed" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/found/$target/" \
        "$work/corpus/$target" $seeds "tests/data/fuzz/$target" > "$work/$target.log" 2>&1
      echo $? > "$work/$target.status"
    ) &
  done
  wait
  failed=0
  for target in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    if [ "$(cat "$work/$target.status")" = 0 ]; then
      echo "$target: ${runs:-?} runs, nothing found"
    else
      failed=1
      echo "$target: FAILED (log $work/$target.log); saved into tests/data/fuzz/$target/:"
      for found in "$work/found/$target"/*; do
        [ -f "$found" ] && cp "$found" tests/data/fuzz/$target/ && echo "  $(basename "$found")"
      done
      grep -E "ERROR|SUMMARY|check failed|#[0-9]+ 0x" "$work/$target.log" | head -30
    fi
  done
  return $failed
}

stage "fuzz targets build (clang)" build
stage "fuzz runs, ${seconds} s each" run
