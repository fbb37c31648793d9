#!/bin/sh
# Every export of the library can be found from its name: the build's index
# (name, file:line of its row) holds exactly the library's exports, so a
# name that no source spells out (a family made from one row) still leads
# to its row.
set -eu
lib="$1"
index="$2"
have=$(mktemp)
listed=$(mktemp)
trap 'rm -f "$have" "$listed"' EXIT
readelf --dyn-syms -W "$lib" | awk '$5 != "LOCAL" && $7 != "UND" && $7 != "Ndx" && NF >= 8 {print $8}' | sed 's/@.*//' | sort -u > "$have"
awk '{print $1}' "$index" | sort > "$listed"
status=0
unlisted=$(comm -23 "$have" "$listed")
if [ -n "$unlisted" ]; then
  echo "exports the index does not list:"
  echo "$unlisted"
  status=1
fi
stale=$(comm -13 "$have" "$listed")
if [ -n "$stale" ]; then
  echo "index rows that are no export of the library:"
  echo "$stale"
  status=1
fi
duplicated=$(uniq -d "$listed")
if [ -n "$duplicated" ]; then
  echo "names listed twice:"
  echo "$duplicated"
  status=1
fi
# Each row's file and line exist.
while read -r name where; do
  file=${where%:*}
  line=${where##*:}
  if ! sed -n "${line}p" "$(dirname "$0")/../$file" | grep -q .; then
    echo "$name: no row at $where"
    status=1
  fi
done < "$index"
[ "$status" -eq 0 ] && echo "$(wc -l < "$listed") exports indexed"
exit "$status"
