#!/usr/bin/python3
"""Judges a PDF that a reader printed from a converted file against what it
should show, page by page.

  judge_pdf_pages.py SOURCE.pdf OUTPUT.pdf [TOLERANCE]
      The output's pages against the source's, as "name value" lines:
      pages.source, pages.output; text_similarity (the whole text, pages
      joined by "\\n", whitespace runs collapsed; the measure of
      judge_docx.py); page_similarity.min (the worst page); words.matched
      (source words found, in order, on the same page of the output) and
      positions.kept (of those, the share whose box lies within TOLERANCE
      points, 4 unless given, of the source's: left edge and bottom).

  judge_pdf_pages.py --text EXPECTED.txt OUTPUT.pdf
      text_similarity of the output's text and the expected text.
"""

import html
import os
import re
import subprocess
import sys
from difflib import SequenceMatcher

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judge_docx import normalise, similarity  # noqa: E402

_PAGE = re.compile(r"<page[^>]*>(.*?)</page>", re.S)
_WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', re.S)


# The bullets of the Symbol and Wingdings fonts, which a PDF keeps at
# their private-use code points, as the characters a reader prints.
_BULLETS = str.maketrans({"\uf0b7": "\u2022", "\uf0a7": "\u25aa", "\uf06f": "o"})


def pages_of(pdf):
    """Each page's words as (text, left, bottom)."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return [[(html.unescape(m.group(5)).translate(_BULLETS), float(m.group(1)), float(m.group(4))) for m in _WORD.finditer(page)]
            for page in _PAGE.findall(out)]


def text_of(pdf):
    return subprocess.run(["pdftotext", pdf, "-"], check=True, capture_output=True, text=True).stdout


def main(argv):
    if argv[1] == "--text":
        with open(argv[2], encoding="utf-8") as f:
            expected = normalise(f.read())
        print("text_similarity %.4f" % similarity(expected, normalise(text_of(argv[3]))))
        return 0
    tolerance = float(argv[3]) if len(argv) > 3 else 4.0
    source, output = pages_of(argv[1]), pages_of(argv[2])
    print("pages.source %d" % len(source))
    print("pages.output %d" % len(output))
    whole = ["\n".join(normalise(" ".join(w[0] for w in page)) for page in pages) for pages in (source, output)]
    print("text_similarity %.4f" % similarity(whole[0], whole[1]))
    worst, words, matched, kept = 1.0, 0, 0, 0
    for number, page in enumerate(source):
        other = output[number] if number < len(output) else []
        worst = min(worst, similarity(normalise(" ".join(w[0] for w in page)), normalise(" ".join(w[0] for w in other))))
        words += len(page)
        blocks = SequenceMatcher(None, [w[0] for w in page], [w[0] for w in other], autojunk=False).get_matching_blocks()
        for block in blocks:
            for k in range(block.size):
                a, b = page[block.a + k], other[block.b + k]
                matched += 1
                if abs(a[1] - b[1]) <= tolerance and abs(a[2] - b[2]) <= tolerance:
                    kept += 1
    print("page_similarity.min %.4f" % worst)
    print("words.matched %.4f" % (matched / words if words else 1.0))
    print("positions.kept %.4f" % (kept / matched if matched else 1.0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
