#!/bin/sh
# The library shows only its exports: every defined dynamic symbol must be a
# name of the export lists, and the library carries its SONAME.
set -eu
lib="$1"
lists="$2"
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
case "$soname" in
  libNorvaFrameworkNative.so.*) ;;
  *) echo "missing or wrong SONAME: '$soname'"; exit 1 ;;
esac
have=$(mktemp)
known=$(mktemp)
trap 'rm -f "$have" "$known"' EXIT
# Defined symbols that other objects can bind to (a local entry of the
# dynamic table is not visible to anyone).
readelf --dyn-syms -W "$lib" | awk '$5 != "LOCAL" && $7 != "UND" && $7 != "Ndx" && NF >= 8 {print $8}' | sed 's/@.*//' | sort -u > "$have"
if ls "$lists"/piece-*.txt >/dev/null 2>&1; then
  cat "$lists"/piece-*.txt | sort -u > "$known"
  extra=$(comm -23 "$have" "$known")
else
  # Without the export lists, check the shape of the names alone.
  extra=$(grep -Ev '^(NorvaFramework_|delete_NorvaFramework_|new_NorvaFramework_|SWIG|Register|Push|Pop|Converter_)' "$have" || true)
  : > "$known"
fi
if [ -n "$extra" ]; then
  echo "symbols visible that are no exports:"
  echo "$extra"
  exit 1
fi
echo "$(wc -l < "$have") exports, $(comm -13 "$have" "$known" | wc -l) of the lists not built yet"
