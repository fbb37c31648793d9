#!/usr/bin/python3
"""Writes seeded documents laid out by an office suite, as PDF, with their words in reading order; scores them.

Usage: office_order.py --out DIR [--seed N] [--count N] [--keep-odt] [--lib path/to/libNorvaFrameworkNative.so]

synth_order.py places every page's text itself (a master page a page, a page break before each). The documents here
are written as a writer writes: one flat OpenDocument text (.fodt) whose text flows from page to page as LibreOffice
breaks it: a title over a section of two or three columns (balanced on the last page, or filled one after the
other), headings, justified paragraphs with kerning on, footnotes (real notes, their marks in the text and their
text at the foot of the page the mark falls on), a numbered or bulleted list, a table inside a column, a framed
sidebar anchored to the first page with the columns running beside it, and one running header and a footer with a
page-number field on every page. All the batch's documents are printed to PDF by one LibreOffice process.

The truth is the document's text in reading order, per page: the running header, the sidebar when it stands left of
the columns, the text in its flow (title, then column by column), the sidebar when it stands on their right, the
page's footnotes, the footer. Where the pages break is read back from the PDF: each page's word count (as pdftotext
reads it) less its header, footer and sidebar is taken from the flow, with the notes whose marks fall in it; a
paragraph cut by a page break is two blocks. Each page's words (in any order) are then checked against the truth's
for that page, and the pages that do not match are named. Beside each <name>.pdf stand <name>.txt and <name>.json
as synth_order.py writes them, so that synth_order_score.py scores them; with --lib this script runs that scoring.
"""
import argparse, json, os, random, shutil, sys, tempfile
from xml.sax.saxutils import escape

from synth_order import PAGES, SANS, SERIF, check, convert, page_words, paragraph, person, sentence
from synth_order_score import words

KINDS = ["article", "newsletter", "report"]
ODF = "urn:oasis:names:tc:opendocument:xmlns:"
NAMESPACES = [("office", "office:1.0"), ("style", "style:1.0"), ("text", "text:1.0"), ("table", "table:1.0"),
              ("fo", "xsl-fo-compatible:1.0"), ("draw", "drawing:1.0"), ("xlink", "http://www.w3.org/1999/xlink"),
              ("svg", "svg-compatible:1.0")]
PLACES = ["Ashford", "Brookvale", "Carrow", "Dunmore", "Eastleigh", "Fenwick", "Glenholm", "Harwood", "Ivybridge"]


class Flow:
    """A block of the text's flow: its kind, its printed text, its XML and the footnotes marked in it (the note's
    text, after which of the block's words its mark stands)."""

    def __init__(self, kind, text, xml, notes=()):
        self.kind, self.text, self.xml, self.notes = kind, " ".join(text.split()), xml, list(notes)


class OfficeDoc:
    def __init__(self, rng, name, kind):
        self.rng, self.name, self.kind = rng, name, kind
        self.flow = []
        self.sidebar = None  # the text of a sidebar left of the first page's columns
        self.features = {"kind": kind}
        self.notes = 0

    def setup(self):
        rng = self.rng
        self.page = rng.choice(["letter", "a4"])
        self.margins = tuple(rng.choice([0.7, 0.8, 1.0]) for _ in range(4))
        self.family = rng.choice(SERIF + SANS)
        self.size = rng.choice([9, 10, 10.5, 11])
        self.features.update(page=self.page, margins=self.margins, font=self.family, size=self.size,
                             face="serif" if self.family in SERIF else "sans")

    def text_width(self):
        return PAGES[self.page][0] - self.margins[2] - self.margins[3]

    # Blocks of the flow.
    def para(self, kind, text, style="Body", note=False):
        """A paragraph; note: a footnote marked after one of its words."""
        tokens = text.split()
        if not note or len(tokens) < 6:
            self.flow.append(Flow(kind, text, '<text:p text:style-name="%s">%s</text:p>' % (style, escape(text))))
            return
        self.notes += 1
        k = self.rng.randrange(2, len(tokens) - 2)
        note_text = sentence(self.rng, self.rng.randint(6, 14))
        mark = str(self.notes)
        xml = ('<text:p text:style-name="%s">%s<text:note text:id="ftn%d" text:note-class="footnote"><text:note-'
               'citation>%s</text:note-citation><text:note-body><text:p text:style-name="Footnote">%s</text:p>'
               '</text:note-body></text:note> %s</text:p>' % (style, escape(" ".join(tokens[:k + 1])), self.notes, mark,
                                                              escape(note_text), escape(" ".join(tokens[k + 1:]))))
        # The mark is set raised after its word, apart from it by more than the word's letters are: a word of its own.
        tokens.insert(k + 1, mark)
        self.flow.append(Flow(kind, " ".join(tokens), xml, [(k + 1, mark + " " + note_text)]))

    def heading(self, text):
        self.flow.append(Flow("heading", text, '<text:h text:style-name="Heading" text:outline-level="2">%s</text:h>'
                              % escape(text)))

    def listing(self, items, numbered):
        xml = "".join('<text:list-item><text:p text:style-name="ListItem">%s</text:p></text:list-item>' % escape(t)
                      for t in items)
        self.flow.append(Flow("list", " ".join(("%d. " % (i + 1) if numbered else "\u2022 ") + t
                                               for i, t in enumerate(items)),
                              '<text:list text:style-name="%s">%s</text:list>' % ("LNum" if numbered else "LBul",
                                                                                   xml)))

    def table(self):
        """A small table of places and figures, read row by row."""
        rng = self.rng
        cols = rng.choice([2, 3])
        head = ["Place", "Residents", "Change"][:cols]
        rows = [head]
        for place in rng.sample(PLACES, rng.randint(3, 6)):
            rows.append([place, "{:,}".format(rng.randint(800, 90000)), "%.1f%%" % rng.uniform(-9, 9)][:cols])
        xml = '<table:table table:name="T%d" table:style-name="Tab"><table:table-column table:number-columns-' \
              'repeated="%d"/>' % (len(self.flow), cols)
        for i, row in enumerate(rows):
            xml += "<table:table-row>" + "".join(
                '<table:table-cell table:style-name="Cell" office:value-type="string"><text:p text:style-name='
                '"%s">%s</text:p></table:table-cell>' % ("CellHead" if i == 0 else "CellText", escape(c))
                for c in row) + "</table:table-row>"
        self.flow.append(Flow("table", " ".join(" ".join(r) for r in rows), xml + "</table:table>"))

    # The document.
    def build(self):
        rng = self.rng
        self.setup()
        ncols = rng.choice([2, 3]) if self.kind != "newsletter" else 3
        self.ncols, self.balance = ncols, rng.random() < 0.5
        self.gap = rng.choice([0.2, 0.25, 0.3])
        self.journal = rng.choice(["Regional Planning Letters", "The County Gazette", "Field Survey Notes",
                                   "Quarterly Report of the Water Board"])
        self.volume = "Vol. %d, No. %d" % (rng.randint(2, 40), rng.randint(1, 12))
        self.footer = rng.choice(["Page %d", "%d", "p. %d"])
        self.footer_align = rng.choice(["center", "end"])
        notes = self.kind != "newsletter" or rng.random() < 0.5
        want_table = self.kind == "report" or rng.random() < 0.3
        want_list = self.kind != "report" or rng.random() < 0.5
        sidebar = "left" if self.kind == "newsletter" or rng.random() < 0.25 else None
        paragraphs = rng.randint(10, 16) * ncols // 2
        self.features.update(columns=ncols, balanced=self.balance, footnotes=notes, sidebar=sidebar,
                             table=want_table, list=want_list)
        self.title = sentence(rng, rng.randint(4, 9))[:-1].title()
        self.authors = ", ".join(person(rng) for _ in range(rng.randint(1, 3)))
        at_table = rng.randint(2, paragraphs - 2) if want_table else -1
        at_list = rng.randint(1, paragraphs - 1) if want_list else -1
        section = 1
        for i in range(paragraphs):
            if i % rng.randint(3, 5) == 0:
                self.heading("%d %s" % (section, sentence(rng, rng.randint(2, 5))[:-1].title()))
                section += 1
            self.para("paragraph", paragraph(rng, 2, 4), note=notes and rng.random() < 0.3)
            if i == at_table:
                self.para("caption", "Table %d. %s" % (section, sentence(rng, rng.randint(4, 8))), "Caption")
                self.table()
            if i == at_list:
                self.listing([sentence(rng, rng.randint(3, 12)) for _ in range(rng.randint(3, 5))],
                             rng.random() < 0.5)
        if sidebar:
            paras = [paragraph(rng, 1, 2) for _ in range(rng.randint(2, 3))]
            inner = '<text:p text:style-name="SideHead">In brief</text:p>' + "".join(
                '<text:p text:style-name="Side">%s</text:p>' % escape(p) for p in paras)
            # The first column's whole width, its top at the columns' top: the first column's text runs on below it.
            w = self.text_width() / ncols - self.gap / 2
            frame = ('<draw:frame draw:style-name="Side" draw:name="Sidebar" text:anchor-type="paragraph" svg:x='
                     '"%.3fin" svg:y="0in" svg:width="%.3fin" draw:z-index="0"><draw:text-box fo:min-height="0.5in">%s'
                     '</draw:text-box></draw:frame>' % (self.margins[2], w, inner))
            first = self.flow[0]
            opening = first.xml.index(">") + 1
            first.xml = first.xml[:opening] + frame + first.xml[opening:]
            self.sidebar = "In brief " + " ".join(paras)

    def styles(self):
        f, s = self.family, self.size
        tw = self.text_width()

        def pstyle(name, size=None, bold=False, italic=False, align="start", above=0.0, below=0.04, extra="",
                   inner=""):
            size = size or s
            return ('<style:style style:name="%s" style:family="paragraph"><style:paragraph-properties fo:text-align='
                    '"%s" fo:margin-top="%.2fin" fo:margin-bottom="%.2fin"%s>%s</style:paragraph-properties>'
                    '<style:text-properties style:font-name="%s" fo:font-size="%gpt" fo:font-weight="%s" '
                    'fo:font-style="%s" style:letter-kerning="true" fo:hyphenate="false"/></style:style>' % (
                        name, align, above, below, extra, inner, f, size, "bold" if bold else "normal",
                        "italic" if italic else "normal"))

        # The header's parts stand at its two ends: a right tab at the text's width.
        tabs = '<style:tab-stops><style:tab-stop style:position="%.2fin" style:type="right"/></style:tab-stops>' % (
            tw - 0.01)
        out = [pstyle("Body", align="justify", extra=' fo:text-indent="%.2fin"' % self.rng.choice([0, 0.15])),
               pstyle("Title", s + 8, bold=True, align="center", below=0.08),
               pstyle("Authors", italic=True, align="center", below=0.15),
               pstyle("Heading", s + 1, bold=True, above=0.08, extra=' fo:keep-with-next="always"'),
               pstyle("Caption", s - 1, italic=True, above=0.05, extra=' fo:keep-with-next="always"'),
               pstyle("ListItem", below=0.02),
               pstyle("CellHead", s - 1, bold=True, below=0.0), pstyle("CellText", s - 1, below=0.0),
               pstyle("Footnote", max(7, s - 2), below=0.0, extra=' fo:margin-left="0.2in" fo:text-indent="-0.2in"'),
               pstyle("SideHead", s - 0.5, bold=True), pstyle("Side", s - 1, below=0.05),
               pstyle("Header", s - 1, italic=True, inner=tabs),
               pstyle("Footer", s - 1, align=self.footer_align)]
        for name, number in (("LNum", True), ("LBul", False)):
            level = ('<text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">'
                     if number else '<text:list-level-style-bullet text:level="1" text:bullet-char="\u2022">')
            out.append('<text:list-style style:name="%s">%s<style:list-level-properties text:list-level-position-and-'
                       'space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" '
                       'text:list-tab-stop-position="0.25in" fo:text-indent="-0.2in" fo:margin-left="0.25in"/>'
                       '</style:list-level-properties>%s</text:list-style>' % (
                           name, level, "</text:list-level-style-number>" if number else
                           "</text:list-level-style-bullet>"))
        return "\n".join(out)

    def automatic_styles(self):
        cols = "".join('<style:column style:rel-width="1000*" fo:start-indent="%.2fin" fo:end-indent="%.2fin"/>' % (
            self.gap / 2 if i else 0, self.gap / 2 if i + 1 < self.ncols else 0) for i in range(self.ncols))
        out = ['<style:style style:name="Sect" style:family="section"><style:section-properties text:dont-balance-'
               'text-columns="%s"><style:columns fo:column-count="%d">%s</style:columns></style:section-properties>'
               '</style:style>' % ("false" if self.balance else "true", self.ncols, cols),
               '<style:style style:name="Tab" style:family="table"><style:table-properties style:width="%.2fin" '
               'table:align="margins" fo:margin-top="0.04in" fo:margin-bottom="0.08in"/></style:style>' % 1.0,
               '<style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:padding='
               '"0.03in" fo:border="0.5pt solid #000000"/></style:style>']
        out.append('<style:style style:name="Side" style:family="graphic"><style:graphic-properties style:wrap="right" '
                   'style:vertical-pos="top" style:vertical-rel="paragraph" style:horizontal-pos="from-left" '
                   'style:horizontal-rel="page" fo:margin-right="%.3fin" fo:margin-bottom="0.1in" fo:padding="0.06in" '
                   'fo:border="0.5pt solid #000000" fo:background-color="#eeeeee" draw:fill="solid" '
                   'draw:fill-color="#eeeeee"/></style:style>' % (self.gap / 2))
        w, h = PAGES[self.page]
        top, bottom, left, right = self.margins
        out.append('<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="%.2fin" '
                   'fo:page-height="%.2fin" fo:margin-top="%.2fin" fo:margin-bottom="%.2fin" fo:margin-left="%.2fin" '
                   'fo:margin-right="%.2fin"><style:footnote-sep style:width="0.01in" style:rel-width="25%%" '
                   'style:color="#000000" style:adjustment="left" style:distance-before-sep="0.04in" '
                   'style:distance-after-sep="0.04in"/></style:page-layout-properties><style:header-style>'
                   '<style:header-footer-properties fo:min-height="0in" fo:margin-bottom="0.15in"/></style:header-style>'
                   '<style:footer-style><style:header-footer-properties fo:min-height="0in" fo:margin-top="0.15in"/>'
                   '</style:footer-style></style:page-layout>' % (w, h, top, bottom, left, right))
        return "\n".join(out)

    def xml(self):
        fonts = "".join('<style:font-face style:name="%s" svg:font-family="\'%s\'"/>' % (f, f) for f in SERIF + SANS)
        before, after = self.footer.split("%d")
        footer = '<text:p text:style-name="Footer">%s<text:page-number text:select-page="current">1</text:page-number>' \
                 '%s</text:p>' % (escape(before), escape(after))
        header = '<text:p text:style-name="Header">%s<text:tab/>%s</text:p>' % (escape(self.journal),
                                                                                  escape(self.volume))
        body = '<text:p text:style-name="Title">%s</text:p>' % escape(self.title)
        body += '<text:p text:style-name="Authors">%s</text:p>' % escape(self.authors)
        body += '<text:section text:style-name="Sect" text:name="Columns">%s</text:section>' % "".join(
            b.xml for b in self.flow)
        spaces = " ".join('xmlns:%s="%s"' % (k, ODF + v if v.endswith(":1.0") else v) for k, v in NAMESPACES)
        master = ('<style:master-page style:name="Standard" style:page-layout-name="PL"><style:header>%s</style:header>'
                  '<style:footer>%s</style:footer></style:master-page>' % (header, footer))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" office:mimetype='
                '"application/vnd.oasis.opendocument.text"><office:font-face-decls>%s</office:font-face-decls>'
                '<office:styles>%s</office:styles><office:automatic-styles>%s</office:automatic-styles>'
                '<office:master-styles>%s</office:master-styles><office:body><office:text>%s</office:text>'
                '</office:body></office:document>\n' % (spaces, fonts, self.styles(), self.automatic_styles(), master,
                                                         body))

    # The truth, once the PDF shows where the pages break.
    def truth(self, pdf, pages):
        blocks = []

        def add(kind, page, text):
            text = " ".join(text.split())
            if text:
                blocks.append({"kind": kind, "page": page, "text": text, "scored": True})

        header = "%s %s" % (self.journal, self.volume)
        # The flow as tokens, each with its block, its word count and the note whose mark it carries.
        stream = [("title", self.title, None), ("authors", self.authors, None)]
        # A note's mark is printed against its word: whether a reading sees the two as one word or two depends on
        # the font's gap there, so the truth takes it as the PDF's words show it.
        printed = set(w for page in range(1, pages + 1) for w in page_words(pdf, page))
        for b in self.flow:
            marks = dict(b.notes)
            tokens = b.text.split()
            for k, t in enumerate(tokens):
                if k + 1 in marks and words(t + tokens[k + 1]) and words(t + tokens[k + 1])[-1] in printed:
                    stream.append((b.kind, t + tokens[k + 1], marks[k + 1]))
                elif k not in marks or not stream or stream[-1][1] != tokens[k - 1] + t:
                    stream.append((b.kind, t, marks.get(k)))
        at = 0
        for page in range(1, pages + 1):
            footer = self.footer % page
            side = self.sidebar if self.sidebar and page == 1 else ""
            room = len(page_words(pdf, page)) - len(words(header)) - len(words(footer)) - len(words(side))
            taken, notes, used = [], [], 0
            while at < len(stream) and (used < room or page == pages):
                kind, token, note = stream[at]
                used += len(words(token)) + (len(words(note)) if note else 0)
                taken.append((kind, token))
                if note:
                    notes.append(note)
                at += 1
            add("header", page, header)
            run = []
            for i, (kind, token) in enumerate(taken):
                if side and kind not in ("title", "authors"):
                    # The sidebar heads the first column, under the title that spans the columns.
                    add("sidebar", page, side)
                    side = ""
                run.append(token)
                if i + 1 == len(taken) or taken[i + 1][0] != kind or kind in ("title", "authors"):
                    add(kind, page, " ".join(run))
                    run = []
            for note in notes:
                add("footnote", page, note)
            add("footer", page, footer)
        self.blocks = blocks


def pdf_pages(pdf):
    page = 1
    while page_words(pdf, page + 1):
        page += 1
    return page


def main():
    ap = argparse.ArgumentParser(description="Writes seeded documents laid out by an office suite.")
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=12, help="how many documents, the kinds in turn")
    ap.add_argument("--keep-odt", action="store_true")
    ap.add_argument("--lib", help="score the documents with synth_order_score.py through this library")
    ap.add_argument("--show", type=int, default=6)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="office-order-")
    docs = []
    for i in range(a.count):
        doc = OfficeDoc(random.Random("office %d %d" % (a.seed, i)), "office-%03d" % (i + 1), KINDS[i % len(KINDS)])
        doc.build()
        docs.append(doc)
    convert(docs, work, a.out)
    faults = []
    for doc in docs:
        pdf = os.path.join(a.out, doc.name + ".pdf")
        if not os.path.exists(pdf):
            faults.append((doc.name, 0, ["not converted"], []))
            continue
        doc.features["pages"] = pdf_pages(pdf)
        doc.truth(pdf, doc.features["pages"])
        faults += [(doc.name,) + f for f in check(doc, pdf)]
        # The files synth_order.py writes beside each PDF, so that its scoring reads these.
        meta = dict(doc.features, blocks=[{k: b[k] for k in ("kind", "page", "scored")} for b in doc.blocks])
        for suffix, content in ((".txt", "".join(b["text"] + "\n" for b in doc.blocks)),
                                (".json", json.dumps(meta, indent=1, ensure_ascii=False))):
            with open(os.path.join(a.out, doc.name + suffix), "w", encoding="utf-8") as f:
                f.write(content)
        if a.keep_odt:
            shutil.copy(os.path.join(work, doc.name + ".fodt"), a.out)
    shutil.rmtree(work)
    for name, page, missing, extra in faults:
        print("%s page %d does not hold what its truth says: missing %s, extra %s" % (name, page, missing, extra))
    print("%d documents in %s" % (len(docs), a.out))
    if a.lib:
        import synth_order_score
        sys.argv = [synth_order_score.__file__, "--lib", a.lib, "--show", str(a.show), a.out]
        synth_order_score.main()
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
