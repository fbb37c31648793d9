#!/bin/sh
# The compile cost of the exports: compiles every export file one after the
# other with the library's flags and reports the time per 100 exports (the
# count from the build's index of exports).
#   export_compile_time.sh <index> <compiler> <flags...> -- <export files...>
set -eu
index="$1"; shift
compiler="$1"; shift
flags=""
while [ "$1" != "--" ]; do flags="$flags $1"; shift; done
shift
exports=$(wc -l < "$index")
start=$(date +%s.%N)
for source in "$@"; do
  # shellcheck disable=SC2086
  "$compiler" $flags -c "$source" -o /dev/null
done
end=$(date +%s.%N)
echo "$# export files, $exports exports"
awk -v s="$start" -v e="$end" -v n="$exports" \
  'BEGIN { printf "compile: %.1f s in all, %.2f s per 100 exports\n", e - s, (e - s) * 100 / n }'
