#!/bin/sh
# Every program, Python module, font and language the tests use to judge
# the library's output is on the machine. The tests that need one skip
# without it, so that a hand-made build still runs the rest; on a machine
# set up by scripts/build.sh a missing judge is a fault of the package list
# (scripts/packages.txt), and this test names it.
. "$(dirname "$0")/check_common.sh"
lack() {
  fail "missing: $1 (add its package to scripts/packages.txt)"
}

for program in qpdf pdftotext pdftoppm pdfinfo pdffonts pdfimages soffice python3 unzip exiftool pngcheck \
  tiffinfo sqlite3 timeout gs ocrmypdf valgrind fc-list; do
  command -v "$program" >/dev/null 2>&1 || lack "program $program"
done

# Debian's own Python, which the Python packages of the list serve.
for module in docx openpyxl xlrd olefile pdfminer sqlite3; do
  /usr/bin/python3 -c "import $module" >/dev/null 2>&1 || lack "Python module $module"
done

# The families the fixtures are set in (an office suite that draws their
# text in another face measures other widths), and the standard fonts'
# stand-ins.
for family in "DejaVu Sans" "DejaVu Serif" "Liberation Serif" "Liberation Sans" OpenSymbol "Nimbus Sans" \
  "Nimbus Roman"; do
  fc-list ":family=$family" family | grep -q . || lack "font family $family"
done

tessdata=${TESSDATA_PREFIX:-/usr/share/tesseract-ocr/5/tessdata}
for language in eng osd ell deu; do
  [ -f "$tessdata/$language.traineddata" ] || lack "tesseract language $language ($tessdata)"
done

[ -f /usr/include/valgrind/callgrind.h ] || lack "header valgrind/callgrind.h"

exit $failed
