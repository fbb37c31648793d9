#!/usr/bin/python3
"""Writes the conversion fixtures: each a .docx (the truth) and the PDF that
LibreOffice prints from it, side by side in this folder.

    tests/data/reflow/make_fixtures.py [--only NAME] [--outdir DIR]

Re-runnable: the documents are built from fixed text and fixed pictures, so
only LibreOffice's own changes alter the PDFs. "long" (100 pages of
headings and paragraphs) is the benchmark's document.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from docx import Document
from docx.enum.section import WD_SECTION
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, Inches

HERE = os.path.dirname(os.path.abspath(__file__))

WORDS = ("the engine reads every page and recovers paragraphs headings lists tables "
         "pictures notes links and columns from what was printed into the file so that "
         "a reader finds the document again as it was written before printing").split()


def sentence(seed, length=14):
    """A deterministic sentence: no two seeds give the same text."""
    words = [WORDS[(seed * 7 + i * 3) % len(WORDS)] for i in range(length)]
    return "Item %d: " % seed + " ".join(words).capitalize() + "."


def paragraph_text(seed, sentences=4):
    return " ".join(sentence(seed * 10 + i) for i in range(sentences))


# --- pictures drawn here: a PNG through zlib, a baseline JPEG by hand ---------

def png_bytes(width, height):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(((x * 255) // max(1, width - 1), (y * 255) // max(1, height - 1), 128))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


_ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
           7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
           39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
_DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
_DC_VALS = list(range(12))
_AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
_AC_VALS = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA]


def _huffman_codes(bits, values):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def jpeg_bytes(width, height):
    """A greyscale baseline JPEG of a diagonal ramp: every quantiser 1 except
    what the DC and first AC terms need, which keeps the encoder tiny."""
    import math
    quant = [8] * 64
    dc_codes, ac_codes = _huffman_codes(_DC_BITS, _DC_VALS), _huffman_codes(_AC_BITS, _AC_VALS)
    cos = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    out_bits = []

    def put(code, length):
        out_bits.append((code, length))

    def magnitude(v):
        size = abs(v).bit_length()
        return size, (v if v >= 0 else v + (1 << size) - 1)

    previous_dc = 0
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            block = [[(((min(bx + x, width - 1) + min(by + y, height - 1)) * 255) // max(1, width + height - 2)) - 128
                      for x in range(8)] for y in range(8)]
            coeffs = [0] * 64
            for v in range(8):
                for u in range(8):
                    s = sum(block[y][x] * cos[u][x] * cos[v][y] for y in range(8) for x in range(8))
                    cu = 1 / math.sqrt(2) if u == 0 else 1
                    cv = 1 / math.sqrt(2) if v == 0 else 1
                    coeffs[v * 8 + u] = int(round(0.25 * cu * cv * s / quant[v * 8 + u]))
            zz = [coeffs[_ZIGZAG[i]] for i in range(64)]
            size, bits = magnitude(zz[0] - previous_dc)
            previous_dc = zz[0]
            put(*dc_codes[size])
            if size:
                put(bits, size)
            run = 0
            for value in zz[1:]:
                if value == 0:
                    run += 1
                    continue
                while run > 15:
                    put(*ac_codes[0xF0])
                    run -= 16
                size, bits = magnitude(value)
                put(*ac_codes[(run << 4) | size])
                put(bits, size)
                run = 0
            if run:
                put(*ac_codes[0x00])
    scan = bytearray()
    acc, count = 0, 0
    for code, length in out_bits:
        acc = (acc << length) | code
        count += length
        while count >= 8:
            byte = (acc >> (count - 8)) & 0xFF
            scan.append(byte)
            if byte == 0xFF:
                scan.append(0)
            count -= 8
    if count:
        byte = ((acc << (8 - count)) | ((1 << (8 - count)) - 1)) & 0xFF
        scan.append(byte)
        if byte == 0xFF:
            scan.append(0)

    def segment(marker, data):
        return struct.pack(">BBH", 0xFF, marker, len(data) + 2) + data

    return (b"\xff\xd8" + segment(0xE0, b"JFIF\x00\x01\x01\x01\x00\x60\x00\x60\x00\x00")
            + segment(0xDB, bytes([0]) + bytes(quant[_ZIGZAG[i]] for i in range(64)))
            + segment(0xC0, struct.pack(">BHHBBBB", 8, height, width, 1, 1, 0x11, 0))
            + segment(0xC4, bytes([0x00] + _DC_BITS + _DC_VALS))
            + segment(0xC4, bytes([0x10] + _AC_BITS + _AC_VALS))
            + segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0])) + bytes(scan) + b"\xff\xd9")


# --- small OOXML helpers python-docx lacks ------------------------------------

def shade(cell, fill):
    properties = cell._tc.get_or_add_tcPr()
    shading = OxmlElement("w:shd")
    shading.set(qn("w:val"), "clear")
    shading.set(qn("w:color"), "auto")
    shading.set(qn("w:fill"), fill)
    properties.append(shading)


def set_columns(section, count, space=720):
    """Sets the section in `count` columns, `space` twentieths of a point apart."""
    cols = section._sectPr.xpath("./w:cols")
    element = cols[0] if cols else OxmlElement("w:cols")
    element.set(qn("w:num"), str(count))
    element.set(qn("w:space"), str(space))
    if not cols:
        section._sectPr.append(element)


def add_field(paragraph, instruction):
    run = paragraph.add_run()
    for kind in ("begin", None, "separate", "end"):
        if kind is None:
            text = OxmlElement("w:instrText")
            text.set(qn("xml:space"), "preserve")
            text.text = instruction
            run._r.append(text)
            continue
        if kind == "end":
            shown = OxmlElement("w:t")
            shown.text = "1"
            run._r.append(shown)
        char = OxmlElement("w:fldChar")
        char.set(qn("w:fldCharType"), kind)
        run._r.append(char)


def add_hyperlink(paragraph, text, url=None, anchor=None):
    link = OxmlElement("w:hyperlink")
    if url is not None:
        link.set(qn("r:id"), paragraph.part.relate_to(
            url, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink", is_external=True))
    else:
        link.set(qn("w:anchor"), anchor)
    run = OxmlElement("w:r")
    properties = OxmlElement("w:rPr")
    for tag, value in (("w:color", "0563C1"), ("w:u", "single")):
        element = OxmlElement(tag)
        element.set(qn("w:val"), value)
        properties.append(element)
    run.append(properties)
    shown = OxmlElement("w:t")
    shown.set(qn("xml:space"), "preserve")
    shown.text = text
    run.append(shown)
    link.append(run)
    paragraph._p.append(link)


def add_bookmark(paragraph, name, ident):
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), str(ident))
    start.set(qn("w:name"), name)
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), str(ident))
    paragraph._p.insert(0, start)
    paragraph._p.append(end)


def add_footnote_reference(paragraph, ident):
    run = OxmlElement("w:r")
    properties = OxmlElement("w:rPr")
    align = OxmlElement("w:vertAlign")
    align.set(qn("w:val"), "superscript")
    properties.append(align)
    run.append(properties)
    reference = OxmlElement("w:footnoteReference")
    reference.set(qn("w:id"), str(ident))
    run.append(reference)
    paragraph._p.append(run)


FOOTNOTES_XML = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<w:footnotes xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
    '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
    '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
    '</w:footnote>{notes}</w:footnotes>')
FOOTNOTE_XML = ('<w:footnote w:id="{ident}"><w:p><w:pPr><w:pStyle w:val="FootnoteText"/></w:pPr>'
                '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
                '<w:r><w:t xml:space="preserve"> {text}</w:t></w:r></w:p></w:footnote>')


def add_footnotes_part(path, notes):
    """python-docx writes no footnotes part: add one to the saved package."""
    with zipfile.ZipFile(path) as package:
        entries = {name: package.read(name) for name in package.namelist()}
    entries["word/footnotes.xml"] = FOOTNOTES_XML.format(
        notes="".join(FOOTNOTE_XML.format(ident=i, text=t) for i, t in notes)).encode()
    types = entries["[Content_Types].xml"].decode()
    types = types.replace("</Types>", '<Override PartName="/word/footnotes.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/></Types>')
    entries["[Content_Types].xml"] = types.encode()
    rels = entries["word/_rels/document.xml.rels"].decode()
    rels = rels.replace("</Relationships>", '<Relationship Id="rIdFootnotes" Type="http://schemas.openxmlformats.org'
                        '/officeDocument/2006/relationships/footnotes" Target="footnotes.xml"/></Relationships>')
    entries["word/_rels/document.xml.rels"] = rels.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in entries.items():
            package.writestr(name, data)


def new_document():
    document = Document()
    style = document.styles["Normal"]
    style.font.name = "Liberation Serif"
    style.font.size = Pt(11)
    for name in ("Heading 1", "Heading 2", "Heading 3", "Title"):
        document.styles[name].font.name = "Liberation Sans"
    return document


# --- the fixtures ---------------------------------------------------------------

def prose(document):
    """Headings of three levels, bold and italic runs, justified and centred text."""
    seed = 1
    for chapter in range(1, 4):
        document.add_heading("Chapter %d of the report" % chapter, level=1)
        for section in range(1, 3):
            document.add_heading("Section %d.%d on the findings" % (chapter, section), level=2)
            for _ in range(2):
                paragraph = document.add_paragraph()
                paragraph.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
                paragraph.add_run(paragraph_text(seed, 3) + " ")
                paragraph.add_run("These words are set in bold type.").bold = True
                paragraph.add_run(" " + sentence(seed + 500) + " ")
                paragraph.add_run("And these words are in italics.").italic = True
                paragraph.add_run(" " + sentence(seed + 900))
                seed += 1
            document.add_heading("Detail %d.%d.1 in brief" % (chapter, section), level=3)
            centred = document.add_paragraph(sentence(seed + 2000, 8))
            centred.alignment = WD_ALIGN_PARAGRAPH.CENTER
            seed += 1


def lists(document):
    """Bulleted and numbered lists, nested two levels, one running over a page break."""
    document.add_heading("Lists of several kinds", level=1)
    document.add_paragraph(paragraph_text(1, 2))
    for i in range(1, 5):
        document.add_paragraph("Bullet point number %d of the first list" % i, style="List Bullet")
        if i % 2 == 0:
            for j in range(1, 3):
                document.add_paragraph("Nested bullet %d under point %d" % (j, i), style="List Bullet 2")
    document.add_paragraph(paragraph_text(2, 2))
    for i in range(1, 5):
        document.add_paragraph("Numbered step %d of the procedure" % i, style="List Number")
        if i == 2:
            for j in range(1, 3):
                document.add_paragraph("Nested numbered step %d of step %d" % (j, i), style="List Number 2")
    document.add_heading("A long list", level=2)
    document.add_paragraph(paragraph_text(3, 3))
    for i in range(1, 46):
        document.add_paragraph("Long list entry %d that runs across the page break" % i, style="List Bullet")
    document.add_paragraph(paragraph_text(4, 2))


def tables(document):
    """A ruled grid with a header row, merged and shaded cells, a table over a
    page break and a borderless aligned table."""
    document.add_heading("Tables", level=1)
    document.add_paragraph("A ruled grid with a header row and merged cells follows.")
    grid = document.add_table(rows=5, cols=4)
    grid.style = "Table Grid"
    for c, title in enumerate(("Region", "Quarter one", "Quarter two", "Total")):
        cell = grid.cell(0, c)
        cell.text = title
        cell.paragraphs[0].runs[0].bold = True
        shade(cell, "D9D9D9")
    for r in range(1, 5):
        for c in range(4):
            grid.cell(r, c).text = ("Region %d" % r) if c == 0 else str(100 * r + c)
    spanned = grid.cell(3, 1).merge(grid.cell(3, 2))
    spanned.text = "Spans two columns"
    tall = grid.cell(1, 3).merge(grid.cell(2, 3))
    tall.text = "Spans two rows"
    shade(grid.cell(4, 0), "FFF2CC")
    document.add_paragraph(paragraph_text(5, 3))
    document.add_paragraph("A long table continues on the next page.")
    long_table = document.add_table(rows=1, cols=3)
    long_table.style = "Table Grid"
    for c, title in enumerate(("Code", "Description", "Amount")):
        long_table.cell(0, c).text = title
    for r in range(1, 41):
        row = long_table.add_row().cells
        row[0].text = "C%03d" % r
        row[1].text = "Entry %d of the long table" % r
        row[2].text = "%d.%02d" % (r * 13, r % 100)
    document.add_paragraph(paragraph_text(6, 2))
    document.add_paragraph("A borderless table with aligned columns:")
    plain = document.add_table(rows=4, cols=3)
    plain.alignment = WD_TABLE_ALIGNMENT.CENTER
    for r in range(4):
        for c in range(3):
            plain.cell(r, c).text = ("Name %d" % r, "Value %d" % (r * 7), "Note %d" % (r + 1))[c]
            if c > 0:
                plain.cell(r, c).paragraphs[0].alignment = WD_ALIGN_PARAGRAPH.RIGHT
    document.add_paragraph(paragraph_text(7, 2))


def images(document, folder):
    """Inline pictures of known sizes, one PNG and one JPEG."""
    document.add_heading("Pictures", level=1)
    document.add_paragraph(paragraph_text(8, 2))
    png = os.path.join(folder, "ramp.png")
    with open(png, "wb") as f:
        f.write(png_bytes(120, 80))
    document.add_picture(png, width=Inches(3), height=Inches(2))
    document.add_paragraph("The picture above is three inches wide and two inches high.")
    jpeg = os.path.join(folder, "ramp.jpg")
    with open(jpeg, "wb") as f:
        f.write(jpeg_bytes(64, 48))
    document.add_paragraph(paragraph_text(9, 2))
    document.add_picture(jpeg, width=Inches(2), height=Inches(1.5))
    document.add_paragraph("The picture above is two inches wide and an inch and a half high.")


def notes(document):
    """A header and a footer with page numbers, footnotes, external and internal links.

    LibreOffice 7.4 prints the two hyperlinks as plain text (only the
    footnotes' links become link annotations): the PDF's links are those."""
    section = document.sections[0]
    section.header.paragraphs[0].text = "Quarterly notes"
    footer = section.footer.paragraphs[0]
    footer.alignment = WD_ALIGN_PARAGRAPH.CENTER
    footer.add_run("Page ")
    add_field(footer, "PAGE")
    target = document.add_heading("Notes and links", level=1)
    add_bookmark(target, "notes_top", 1)
    for i in range(1, 13):
        paragraph = document.add_paragraph(paragraph_text(10 + i, 3))
        if i in (1, 10):
            add_footnote_reference(paragraph, 1 if i == 1 else 2)
        if i == 2:
            paragraph = document.add_paragraph("Read more at ")
            add_hyperlink(paragraph, "the example site", url="https://www.example.com/reports")
            paragraph.add_run(" or write to us.")
        if i == 11:
            paragraph = document.add_paragraph("Go back to ")
            add_hyperlink(paragraph, "the top of the notes", anchor="notes_top")
            paragraph.add_run(".")
    return [(1, "The first footnote explains the first paragraph."),
            (2, "The second footnote gives the source of the figures.")]


def columns(document):
    """A one-column introduction, then a section set in two columns."""
    document.add_heading("Two columns", level=1)
    document.add_paragraph(paragraph_text(20, 2))
    set_columns(document.add_section(WD_SECTION.CONTINUOUS), 2)
    for i in range(8):
        document.add_paragraph(paragraph_text(21 + i, 3)).alignment = WD_ALIGN_PARAGRAPH.JUSTIFY


def long_document(document):
    """About 100 pages of headings and paragraphs."""
    seed = 1
    for chapter in range(1, 51):
        document.add_heading("Chapter %d" % chapter, level=1)
        for section in range(1, 5):
            document.add_heading("Section %d.%d" % (chapter, section), level=2)
            for _ in range(3):
                document.add_paragraph(paragraph_text(seed, 5))
                seed += 1
        document.paragraphs[-1].add_run().add_break(WD_BREAK.PAGE)


FIXTURES = {
    "prose": prose,
    "lists": lists,
    "tables": tables,
    "images": images,
    "notes": notes,
    "columns": columns,
    "long": long_document,
}


def to_pdf(docx_path, outdir):
    profile = tempfile.mkdtemp(prefix="lo_fixtures_")
    try:
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile, "--convert-to", "pdf",
                        "--outdir", outdir, docx_path], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def build(name, outdir):
    document = new_document()
    with tempfile.TemporaryDirectory() as scratch:
        if name == "images":
            footnotes = images(document, scratch)
        else:
            footnotes = FIXTURES[name](document)
        path = os.path.join(outdir, name + ".docx")
        document.core_properties.author = "Fixtures"
        document.core_properties.title = name.capitalize()
        document.save(path)
    if footnotes:
        add_footnotes_part(path, footnotes)
    to_pdf(path, outdir)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", action="append", choices=sorted(FIXTURES))
    parser.add_argument("--outdir", default=HERE)
    args = parser.parse_args()
    names = args.only or list(FIXTURES)
    os.makedirs(args.outdir, exist_ok=True)
    for name in names:
        print(build(name, args.outdir))


if __name__ == "__main__":
    sys.exit(main())
