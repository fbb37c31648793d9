#!/bin/sh
# The C front end of examples/ run as a new user runs it: a PDF converts to
# a Word document that unzip can list, and a file that is not there is
# reported through the callbacks with a failure status, nothing written.
# Usage: check_example.sh PROGRAM CORPUS_PDF
. "$(dirname "$0")/check_common.sh"
program=$1
pdf=$2

# case | input | exit status | what stderr must hold ("" for nothing)
while IFS='|' read -r name input status message; do
  out="$work/$name.docx"
  "$program" "$input" "$out" > "$work/$name.out" 2> "$work/$name.err"
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status ($(cat "$work/$name.err"))"
  if [ -n "$message" ]; then
    grep -qF -- "$message" "$work/$name.err" || fail "$name: stderr lacks '$message': $(cat "$work/$name.err")"
  elif [ -s "$work/$name.err" ]; then
    fail "$name: unexpected stderr: $(cat "$work/$name.err")"
  fi
  if [ "$status" = 0 ]; then
    unzip -l "$out" 2>/dev/null | grep -q 'word/document.xml' || fail "$name: $out is no Word document"
  elif [ -e "$out" ]; then
    fail "$name: a failed conversion left $out"
  fi
done <<CASES
converts|$pdf|0|
missing source|$work/no-such.pdf|1|failed: file not found: $work/no-such.pdf
CASES
exit $failed
