#!/usr/bin/python3
"""Writes the slide fixture: annotated.pdf, two landscape pages of text, the
first carrying a sticky-note (Text) annotation, the kind a presentation can
take as speaker notes.

    tests/data/reflow_slides/make_fixtures.py

Re-runnable: the file is written byte for byte from fixed content.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def page_stream(title, lines):
    ops = ["BT", "/F1 36 Tf", "72 500 Td", "(%s) Tj" % title, "/F1 20 Tf"]
    for line in lines:
        ops += ["0 -40 Td", "(%s) Tj" % line]
    ops.append("ET")
    return "\n".join(ops).encode()


def build():
    pages = [
        ("Quarterly review", ["Revenue rose in every region", "Costs stayed flat", "Two new offices opened"]),
        ("Next steps", ["Hire four engineers", "Ship the second release", "Review again in June"]),
    ]
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        2: b"<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        7: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        8: (b"<< /Type /Annot /Subtype /Text /Rect [700 500 724 524] /Contents (Speak about the new offices) "
            b"/T (Presenter) /Name /Note /Open false >>"),
    }
    for index, (title, lines) in enumerate(pages):
        page, content = 3 + 2 * index, 4 + 2 * index
        annots = b" /Annots [8 0 R]" if index == 0 else b""
        objects[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 612] /Resources << /Font << /F1 7 0 R >> >>"
                         b" /Contents %d 0 R%s >>" % (content, annots))
        stream = page_stream(title, lines)
        objects[content] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream)
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n%s\nendobj\n" % (number, objects[number])
    xref = len(out)
    count = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref)
    with open(os.path.join(HERE, "annotated.pdf"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    build()
