#!/bin/sh
# `cmake --install` puts what a front end loads into a prefix: the library
# under its soname links, the engines bound at run time in the support
# folder beside it, nothing that points back into the build tree. The
# example front end, installed beside it, then converts a file through the
# installed copy.
# Usage: check_install.sh BUILD_DIR CORPUS_PDF
. "$(dirname "$0")/check_common.sh"
build=$1
pdf=$2
prefix=$work

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || fail "install: $(cat "$prefix/install.log")"
cmake --install "$build" --prefix "$prefix" --component examples >> "$prefix/install.log" 2>&1 ||
  fail "example install: $(cat "$prefix/install.log")"

lib=$prefix/lib
# entry | what it must be (a link's target, or "file")
while IFS='|' read -r entry kind; do
  if [ "$kind" = file ]; then
    [ -f "$lib/$entry" ] && [ ! -L "$lib/$entry" ] || fail "$entry is not a file in $lib"
  else
    [ "$(readlink "$lib/$entry")" = "$kind" ] || fail "$entry does not link to $kind"
  fi
done <<ENTRIES
libNorvaFrameworkNative.so|libNorvaFrameworkNative.so.1
libNorvaFrameworkNative.so.1|libNorvaFrameworkNative.so.1.0.0
libNorvaFrameworkNative.so.1.0.0|file
support/libArchivon.so|file
support/libocr_norva.so|file
ENTRIES

for binary in "$lib/libNorvaFrameworkNative.so.1.0.0" "$lib/support/libArchivon.so" "$lib/support/libocr_norva.so" \
  "$prefix/bin/convert_to_docx"; do
  [ -f "$binary" ] || continue
  readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -qF "$(cd "$build" && pwd)" && fail "$binary points into the build"
done

# The dynamic loader's own account of what it loaded.
LD_DEBUG=libs "$prefix/bin/convert_to_docx" "$pdf" "$prefix/out.docx" > "$prefix/run.log" 2>&1 ||
  fail "conversion through the installed copy: $(grep -v '^ *[0-9]*:' "$prefix/run.log")"
loaded=$(sed -n 's/.*calling init: \(.*libNorvaFrameworkNative\.so\.1\)$/\1/p' "$prefix/run.log" | head -n 1)
[ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$lib/libNorvaFrameworkNative.so.1")" ] ||
  fail "the installed library was not the one loaded (${loaded:-none})"
unzip -l "$prefix/out.docx" 2>/dev/null | grep -q 'word/document.xml' || fail "no Word document written"
exit $failed
