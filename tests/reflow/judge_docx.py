#!/usr/bin/python3
"""How faithfully a converted .docx gives back the document it was printed from.

    judge_docx.py [--flat] source.docx output.docx

Prints one JSON object (--flat: one "name value" line per number, nested
names joined by dots, for programs that read no JSON). Every score is a
fraction in [0, 1]; a kind the source does not have scores 1 (nothing to
lose), its count says so.
  text_similarity  1 - Levenshtein(source, output) / max length, over the
                   body's paragraphs (table cells included) joined by "\\n",
                   whitespace runs collapsed; paragraphs of a table of
                   contents are left out (a field its reader rebuilds from
                   the headings) and counted apart: toc.source, toc.output
  paragraph_order  longest common subsequence of the source's paragraphs
                   found, in order, among the output's / source paragraphs
  headings         source "Heading N" paragraphs whose text comes back in a
                   paragraph of style "Heading N" or outline level N-1
  list_items       source list paragraphs whose text comes back as a list
                   paragraph (numbering, or a list style)
  bold, italic     source characters set bold (italic) by their runs that are
                   bold (italic) in the output paragraph of the same text
  tables           count each side; cells_exact: per source table the best
                   output table, grid cells whose texts are equal
  images           count each side; size_kept: source pictures with an
                   output picture within 5% of both their width and height
  alignment        source paragraphs aligned on purpose (centred, right,
                   justified) that come back with that alignment
  footnotes        source footnotes whose text is an output footnote's
  headers_footers  source header and footer paragraphs that come back in an
                   output header or footer (digits left out: page numbers
                   are fields whose shown value differs from page to page)
"""
import json
import re
import sys

from docx import Document
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml import parse_xml
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph
from docx.text.run import Run

_SPACES = re.compile(r"\s+")


def normalise(text):
    return _SPACES.sub(" ", text).strip()


def levenshtein(a, b):
    """Edit distance by bit vectors (one machine word per 64 pattern
    characters, here a Python integer): O(len(a) * len(b) / 64)."""
    if len(a) < len(b):
        a, b = b, a
    m = len(b)
    if m == 0:
        return len(a)
    peq = {}
    for i, c in enumerate(b):
        peq[c] = peq.get(c, 0) | (1 << i)
    mask = (1 << m) - 1
    top = 1 << (m - 1)
    pv, mv, score = mask, 0, m
    for c in a:
        eq = peq.get(c, 0)
        xv = eq | mv
        xh = (((eq & pv) + pv) ^ pv) | eq
        ph = mv | (~(xh | pv) & mask)
        mh = pv & xh
        if ph & top:
            score += 1
        elif mh & top:
            score -= 1
        ph = ((ph << 1) | 1) & mask
        mh = (mh << 1) & mask
        pv = mh | (~(xv | ph) & mask)
        mv = ph & xv
    return score


def similarity(a, b):
    longest = max(len(a), len(b))
    return 1.0 if longest == 0 else 1.0 - levenshtein(a, b) / longest


def lcs_length(a, b):
    """Longest common subsequence of two lists, by rows of one DP table."""
    if not a or not b:
        return 0
    previous = [0] * (len(b) + 1)
    for x in a:
        current = [0]
        for j, y in enumerate(b):
            current.append(previous[j] + 1 if x == y else max(previous[j + 1], current[j]))
        previous = current
    return previous[-1]


def runs(paragraph):
    """The paragraph's own runs, those inside hyperlinks, fields and
    insertions included (python-docx sees only its direct children); runs of
    text boxes anchored in it belong to their own paragraphs."""
    p = paragraph._p
    found = []
    for r in p.iter(qn("w:r")):
        parent = r.getparent()
        while parent is not None and parent.tag != qn("w:p"):
            parent = parent.getparent()
        if parent is p:
            found.append(Run(r, paragraph))
    return found


def text_of(paragraph):
    return "".join(run.text for run in runs(paragraph))


def blocks(document):
    """The body's paragraphs and tables in document order."""
    body = document.element.body
    for child in body.iterchildren():
        if child.tag == qn("w:p"):
            yield Paragraph(child, document)
        elif child.tag == qn("w:tbl"):
            yield Table(child, document)


def body_paragraphs(document):
    """Every body paragraph in order, those inside table cells included."""
    for block in blocks(document):
        if isinstance(block, Paragraph):
            yield block
        else:
            for tc in block._tbl.iter(qn("w:tc")):
                for p in tc.iterchildren(qn("w:p")):
                    yield Paragraph(p, block)


def style_chain(style):
    while style is not None:
        yield style
        style = style.base_style


def style_has(paragraph, predicate):
    try:
        style = paragraph.style
    except (KeyError, ValueError):
        return False
    return any(predicate(s) for s in style_chain(style))


def heading_level(paragraph):
    """1-based heading level from the style name or an outline level; 0 for none."""
    try:
        style = paragraph.style
    except (KeyError, ValueError):
        style = None
    match = re.match(r"(?i)heading\s*(\d)", (style.name or "") if style is not None else "")
    if match:
        return int(match.group(1))
    for element in [paragraph._p] + [s.element for s in style_chain(style)]:
        level = element.find("./" + qn("w:pPr") + "/" + qn("w:outlineLvl"))
        if level is not None:
            value = int(level.get(qn("w:val"), "9"))
            return value + 1 if value < 9 else 0
    return 0


def is_toc(paragraph):
    return style_has(paragraph, lambda s: re.match(r"(?i)toc(\s*\d| heading)", s.name or "") is not None)


def is_list_item(paragraph):
    if paragraph._p.find("./" + qn("w:pPr") + "/" + qn("w:numPr")) is not None:
        return True

    def listed(style):
        return (style.name or "").lower().startswith("list") or style.element.find(
            ".//" + qn("w:numPr")) is not None

    return style_has(paragraph, listed)


def run_flag(run, paragraph, attribute, inherited):
    value = getattr(run.font, attribute)
    if value is not None:
        return bool(value)
    if not inherited:
        return False
    try:
        if run.style is not None and any(getattr(s.font, attribute) for s in style_chain(run.style)):
            return True
    except (KeyError, ValueError):
        pass
    return style_has(paragraph, lambda s: bool(getattr(s.font, attribute, None)))


def flagged_text(paragraph, attribute, inherited):
    """The paragraph's normalised text and, per character, whether it is set."""
    text, flags = [], []
    for run in runs(paragraph):
        flag = run_flag(run, paragraph, attribute, inherited)
        for c in run.text:
            if c.isspace():
                if text and text[-1] != " ":
                    text.append(" ")
                    flags.append(flag)
            else:
                text.append(c)
                flags.append(flag)
    while text and text[-1] == " ":
        text.pop()
        flags.pop()
    return "".join(text), flags


def paragraphs_by_text(paragraphs):
    found = {}
    for p in paragraphs:
        found.setdefault(normalise(text_of(p)), []).append(p)
    return found


def recognised(source, output_by_text, accept):
    """Fraction of `source` paragraphs with an output paragraph of the same text that `accept`s."""
    if not source:
        return 1.0
    hits = sum(1 for p in source if any(accept(p, q) for q in output_by_text.get(normalise(text_of(p)), [])))
    return hits / len(source)


def style_coverage(source, output_by_text, attribute):
    """Characters set by the source's runs that are set in the output too."""
    total = kept = 0
    for p in source:
        text, flags = flagged_text(p, attribute, inherited=False)
        marked = sum(flags)
        if not marked:
            continue
        total += marked
        best = 0
        for q in output_by_text.get(text, []):
            other_text, other = flagged_text(q, attribute, inherited=True)
            if other_text == text:
                best = max(best, sum(1 for f, g in zip(flags, other) if f and g))
        kept += best
    return (1.0 if total == 0 else kept / total), total


def table_grid(table):
    try:
        return [[normalise(cell.text) for cell in row.cells] for row in table.rows]
    except (IndexError, ValueError):
        return [[normalise(tc.xpath("string(.)")) for tc in tr.iter(qn("w:tc"))] for tr in table._tbl.iter(qn("w:tr"))]


def cells_exact(source_tables, output_tables):
    total = exact = 0
    output_grids = [table_grid(t) for t in output_tables]
    for table in source_tables:
        grid = table_grid(table)
        size = sum(len(row) for row in grid)
        total += size
        best = 0
        for other in output_grids:
            same = sum(1 for r, row in enumerate(grid) for c, text in enumerate(row)
                       if r < len(other) and c < len(other[r]) and other[r][c] == text)
            best = max(best, same)
        exact += best
    return 1.0 if total == 0 else exact / total


def picture_sizes(document):
    """Displayed sizes (EMU) of the body's pictures; shapes and text boxes are no pictures."""
    sizes = []
    for tag in ("wp:inline", "wp:anchor"):
        for frame in document.element.body.iter(qn(tag)):
            extent = frame.find(qn("wp:extent"))
            if extent is not None and next(frame.iter(qn("pic:pic")), None) is not None:
                sizes.append((int(extent.get("cx", "0")), int(extent.get("cy", "0"))))
    return sizes


def sizes_kept(source, output):
    if not source:
        return 1.0
    unused = list(output)
    kept = 0
    for cx, cy in source:
        for i, (ox, oy) in enumerate(unused):
            if abs(ox - cx) <= 0.05 * cx and abs(oy - cy) <= 0.05 * cy:
                kept += 1
                del unused[i]
                break
    return kept / len(source)


def alignment(paragraph):
    """The paragraph's own alignment, else its styles'; None for the default (left)."""
    if paragraph.paragraph_format.alignment is not None:
        return paragraph.paragraph_format.alignment
    try:
        chain = list(style_chain(paragraph.style))
    except (KeyError, ValueError):
        chain = []
    for style in chain:
        if style.paragraph_format.alignment is not None:
            return style.paragraph_format.alignment
    return None


def part_texts(document, kinds, drop=None):
    """Normalised paragraph texts of the main part's related parts of these
    kinds ("footnotes", "header", "footer"), as a set."""
    texts = set()
    for rel in document.part.rels.values():
        if rel.is_external or rel.reltype.rsplit("/", 1)[-1] not in kinds:
            continue
        root = parse_xml(rel.target_part.blob)
        for p in root.iter(qn("w:p")):
            text = "".join(t.text or "" for t in p.iter(qn("w:t")))
            text = normalise(drop.sub("", text) if drop else text)
            if text:
                texts.add(text)
    return texts


def kept(source, output):
    return 1.0 if not source else len(source & output) / len(source)


_DIGITS = re.compile(r"\d+")


def judge(source_path, output_path):
    source, output = Document(source_path), Document(output_path)
    source_all = [p for p in body_paragraphs(source) if normalise(text_of(p))]
    output_all = [p for p in body_paragraphs(output) if normalise(text_of(p))]
    source_paragraphs = [p for p in source_all if not is_toc(p)]
    output_paragraphs = [p for p in output_all if not is_toc(p)]
    output_by_text = paragraphs_by_text(output_paragraphs)
    source_texts = [normalise(text_of(p)) for p in source_paragraphs]
    output_texts = [normalise(text_of(p)) for p in output_paragraphs]

    headings = [p for p in source_paragraphs if heading_level(p)]
    items = [p for p in source_paragraphs if is_list_item(p)]
    aligned = [p for p in source_paragraphs if p.paragraph_format.alignment not in (None, WD_ALIGN_PARAGRAPH.LEFT)]
    bold, bold_chars = style_coverage(source_paragraphs, output_by_text, "bold")
    italic, italic_chars = style_coverage(source_paragraphs, output_by_text, "italic")
    source_tables = list(source.tables)
    output_tables = list(output.tables)
    source_pictures, output_pictures = picture_sizes(source), picture_sizes(output)
    source_notes, output_notes = part_texts(source, {"footnotes"}), part_texts(output, {"footnotes"})
    margins = {"header", "footer"}
    source_margins, output_margins = part_texts(source, margins, _DIGITS), part_texts(output, margins, _DIGITS)
    return {
        "text_similarity": round(similarity("\n".join(source_texts), "\n".join(output_texts)), 4),
        "paragraphs": {"source": len(source_texts), "output": len(output_texts)},
        "toc": {"source": len(source_all) - len(source_texts), "output": len(output_all) - len(output_texts)},
        "paragraph_order": round(lcs_length(source_texts, output_texts) / len(source_texts), 4)
        if source_texts else 1.0,
        "headings": {"source": len(headings), "recognised": round(recognised(
            headings, output_by_text, lambda p, q: heading_level(q) == heading_level(p)), 4)},
        "list_items": {"source": len(items), "recognised": round(recognised(
            items, output_by_text, lambda p, q: is_list_item(q)), 4)},
        "alignment": {"source": len(aligned), "kept": round(recognised(
            aligned, output_by_text, lambda p, q: alignment(q) == alignment(p)), 4)},
        "bold": {"source_chars": bold_chars, "kept": round(bold, 4)},
        "italic": {"source_chars": italic_chars, "kept": round(italic, 4)},
        "tables": {"source": len(source_tables), "output": len(output_tables),
                   "cells_exact": round(cells_exact(source_tables, output_tables), 4)},
        "images": {"source": len(source_pictures), "output": len(output_pictures),
                   "size_kept": round(sizes_kept(source_pictures, output_pictures), 4)},
        "footnotes": {"source": len(source_notes), "kept": round(kept(source_notes, output_notes), 4)},
        "headers_footers": {"source": len(source_margins),
                            "kept": round(kept(source_margins, output_margins), 4)},
    }


def flat_lines(verdict, prefix=""):
    for key, value in verdict.items():
        if isinstance(value, dict):
            yield from flat_lines(value, prefix + key + ".")
        else:
            yield "%s%s %s" % (prefix, key, value)


def main(argv):
    flat = "--flat" in argv
    paths = [a for a in argv[1:] if a != "--flat"]
    if len(paths) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        verdict = judge(paths[0], paths[1])
    except Exception as error:  # a damaged output is a verdict, not a crash
        print(json.dumps({"error": "%s: %s" % (type(error).__name__, error)}))
        return 1
    print("\n".join(flat_lines(verdict)) if flat else json.dumps(verdict, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
