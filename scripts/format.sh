#!/bin/sh
# The code's layout is the one .clang-format describes, as clang-format 14
# (Debian 12's) lays it out; other versions break lines differently, so the
# check refuses to run with another.
#   scripts/format.sh          checks the files changed since BASE (default:
#                              the first parent of HEAD) and lists those
#                              clang-format would change;
#   scripts/format.sh --all    checks every C++ file of the tree;
#   scripts/format.sh --fix F  formats the files F in place.
set -eu
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || echo clang-format)}
version=$("$FORMAT" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "format.sh: clang-format 14 is needed, found: $("$FORMAT" --version)" >&2
  exit 2
fi
case "${1:-}" in
  --fix) shift; exec "$FORMAT" -i "$@" ;;
  --all)
    # A checkout without git's records (an export) is walked instead, build
    # trees aside.
    files=$(git ls-files '*.cpp' '*.h' 2>/dev/null ||
      find . \( -name 'build*' -o -name '.?*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print) ;;
  *) files=$(git diff --name-only --diff-filter=d "${BASE:-HEAD~1}" -- '*.cpp' '*.h') ;;
esac
bad=0
for f in $files; do
  if ! "$FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (scripts/format.sh --fix $f)"
    bad=1
  fi
done
exit $bad
