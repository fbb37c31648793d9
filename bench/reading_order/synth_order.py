#!/usr/bin/python3
"""Writes seeded documents whose reading order is known, as PDF, with the words in that order beside each.

Usage: synth_order.py --out DIR [--seed N] [--count N] [--keep-odt] [--kinds new]

Each document is drawn as a flat OpenDocument text (.fodt) and turned into PDF by LibreOffice headless. Beside each
<name>.pdf stand <name>.txt, the document's blocks in the order a reader reads them (one block a line: page header,
then the page's text column by column, then its footnotes and footer), and <name>.json: the document's settings and,
for each line of the .txt, its kind, its page and whether it is scored ("scored": false for line-number columns,
which a reader does not read as text). The kinds of document, one in turn:
- transcript: 25 numbered lines a page (the numbers printed beside each line), a caption whose parties stand left of a
  ":" or "|" or ")" column with the docket number right of it, speaker labels in capitals, Q./A. turns indented by
  tabs, a page header and footer;
- filing: 25 or 28 numbered lines a page with an attorney block, a court title, a caption, headings and paragraphs
  double spaced, rules left of the text, a footer with the filing's title and page; from seed 7 on, half of them
  numbered on every fifth line only (5, 10, 15, ...);
- columns: a title spanning two or three columns of unequal widths, paragraphs set justified, a boxed note inside a
  column, a figure with its caption, a sidebar beside the columns (left or right), footnotes at the page's foot, a
  running header and footer;
- register: three narrow columns with rules between them, bold headings and labels, a running header with the page
  number;
- bulletin: boxes of results (precinct, ballots, contests, candidates with votes and percents) in three or four
  columns, read box by box;
- rtl: paragraphs in Hebrew or Arabic, right to left, with Latin words and figures inside, and a paragraph in English
  now and then; in one column, or in two set right to left (the right one read first).
Fonts (serif, sans, fixed pitch), sizes, page sizes and margins vary with the seed; the same seed writes the same
documents. Each page's text is what its page holds, by text widths measured in the fonts, and each page starts with
a page break, so every block's page is known (within a page the text flows from column to column in the order
written, which is the reading order). After the conversion each page's words (as pdftotext reads them, in any order)
are checked against the truth's words of that page, and a document whose pages do not hold what was meant for them
is drawn again with less text.
"""
import argparse, base64, collections, functools, io, json, os, random, shutil, subprocess, sys, tempfile
from xml.sax.saxutils import escape

from PIL import Image, ImageDraw, ImageFont

from synth_order_score import words

PAGES = {"letter": (8.5, 11.0), "a4": (8.27, 11.69), "legal": (8.5, 14.0)}
SERIF = ["Liberation Serif", "DejaVu Serif", "Nimbus Roman"]
SANS = ["Liberation Sans", "DejaVu Sans", "Nimbus Sans"]
MONO = ["Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"]
KINDS = ["transcript", "columns", "register", "bulletin", "filing", "rtl"]
# Kinds added later, written only when asked for (--kinds new), so that every seed keeps the documents it had.
NEW_KINDS = ["newsletter"]
PT = 72.0
# Seeds from this one on may draw the variants added after seeds 1 to 6 were first written (filings numbered every
# fifth line); the earlier seeds keep their documents.
FIRST_VARIANT_SEED = 7

WORDS = """the of and to in a is that for it as was with be by on not he this are or his from at which but have an
they you were her she there been one all we their has would when who will more no if out so said what up its about
into than them can only other new some could time these two may then do first any my now such like our over man me
even most made after also did many before must through back years where much your way well down should because each
just those people how too little state good very make world still own see men work long get here between both life
being under never day same another know while last might us great old year off come since against go came right used
take three states himself few house use during without again place american around however home small found thought
went say part once general high upon school every does got united left number course war until always away something
fact though water less public put think almost hand enough far took head yet government system better set told
nothing night end why called didn't eyes find going look asked later knew point next program city business give group
toward young days let room president side social given present several order national possible rather second face per
among form important often things looked early white case john become large big need four within felt along children
saw best church ever least power development light seemed family interest want members mind country area others done
turned although open god service certain kind problem began different door thus help sense means whole matter perhaps
itself york times law human line above name example action company hands local show whether five history gave today
either act feet across taken past quite anything having seen death experience body word half really week free car
field word court evidence witness counsel motion record hearing statute clause section agency rule notice comment
petition review appeal district county precinct ballot measure report survey method result figure table model sample
analysis effect growth rate value average total annual period region market policy budget revenue program
data""".split()
SURNAMES = ["Halvorsen", "Okafor", "Lindqvist", "Brennan", "Castellano", "Whitfield", "Nakamura", "Delacroix",
            "Petrovic", "Ashworth", "Moreau", "Galloway", "Kowalski", "Ferreira", "Thornbury", "Mbeki", "Sorensen",
            "Quintero", "Harrow", "Vasquez", "Abernathy", "Osei", "Lund", "Marchetti"]
GIVEN = ["Anna", "Robert", "Maria", "David", "Helen", "Samuel", "Grace", "Thomas", "Ruth", "Daniel", "Alice",
         "Peter", "Laura", "Michael", "Irene", "George"]
PLACES = ["Elm Grove", "Cedar Falls", "North Ridge", "Lakeview", "Millbrook", "Oak Hollow", "Riverside", "Fairmont",
          "Brookfield", "Pine Hill", "Westgate", "Stony Point", "Maple Bend", "Harbor View", "Clearwater", "Ashford"]
STATES = ["Ohio", "Oregon", "Nevada", "Vermont", "Kansas", "Montana", "Delaware", "Georgia", "Iowa", "Utah"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
DAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday"]
HEBREW = """של את על לא זה הוא היא עם כל גם אבל או אם כי יש אין היה היו בית ספר עיר ארץ עולם משפט חוק דין שופט
ועדה ממשלה מדינה שנה יום לילה זמן עבודה מים אור דרך שלום תודה חדש גדול קטן טוב רע ראשון שני שלושה ארבעה הרבה מעט
כאן שם אחרי לפני בין תחת מעל כדי אשר מה מי איך למה הזה הזאת האלה אנשים ילדים מורים תלמידים החלטה הצעה דוח מחקר
תוצאות נתונים שיטה מערכת חברה שוק מחיר כסף תקציב בחירות קלפי מועמד קולות""".split()
# Words with a lam-alef ligature are left out: LibreOffice's PDF maps its glyph back to the two letters in visual
# order, which no reader of the PDF can undo.
ARABIC = """في من على إلى عن مع هذا هذه ذلك التي الذي كان كانت يكون لا لم لن قد كل بعض بين بعد قبل عند حتى أو ثم
لكن إذا أن إن هو هي هم نحن أنت كتاب بيت مدينة دولة حكومة قانون محكمة قاض لجنة تقرير دراسة نتائج بيانات طريقة
نظام شركة سوق سعر مال ميزانية انتخابات مرشح أصوات عام يوم ليلة وقت عمل ماء نور طريق سلام جديد كبير صغير جيد أول
ثاني ثلاثة أربعة كثير قليل هنا هناك الناس الأطفال المعلمون الطلاب قرار اقتراح""".split()
ARABIC = [w for w in ARABIC if not any(l in w for l in ("\u0644\u0627", "\u0644\u0623", "\u0644\u0625",
                                                        "\u0644\u0622"))]
LATIN_IN_RTL = ["UNESCO", "OECD", "Microsoft Word", "GDP", "COVID-19", "Jerusalem Post", "PDF", "iPhone",
                "New York", "Oxford University Press", "ISO 9001", "World Bank", "Internet"]


# --- Fonts: widths measured in the fonts LibreOffice will use.

@functools.lru_cache(maxsize=None)
def font_file(family, bold=False):
    return subprocess.run(["fc-match", "-f", "%{file}", family + (":bold" if bold else "")], capture_output=True,
                          text=True, check=True).stdout


@functools.lru_cache(maxsize=None)
def pil_font(family, bold):
    return ImageFont.truetype(font_file(family, bold), 100)


def width(text, family, size, bold=False):
    """The text's advance width in points."""
    return pil_font(family, bold).getlength(text) * size / 100.0


def wrap(text, measure, family, size, bold=False, first=0.0):
    """Greedy line breaking at spaces, as a word processor breaks without hyphenation; measure and first in points."""
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word) if line else word
        room = measure - (first if not lines else 0.0)
        if line and width(trial, family, size, bold) > room:
            lines.append(line)
            line = word
        else:
            line = trial
    if line or not lines:
        lines.append(line)
    return lines


# --- Words.

def sentence(rng, n=None, caps=False):
    n = n or rng.randint(6, 20)
    words = [rng.choice(WORDS) for _ in range(n)]
    if rng.random() < 0.25:
        words[rng.randrange(n)] = rng.choice([str(rng.randint(2, 99)), str(rng.randint(1900, 2024)),
                                              "$" + "{:,}".format(rng.randint(100, 99999)),
                                              "{:.1f}".format(rng.uniform(0, 100)) + "%"])
    if rng.random() < 0.2:
        words[rng.randrange(n)] = rng.choice(SURNAMES)
    if rng.random() < 0.3 and n > 8:
        words[rng.randrange(2, n - 2)] += ","
    text = " ".join(words)
    text = text.upper() if caps else text[0].upper() + text[1:]
    return text + rng.choice([".", ".", ".", "?", ";"] if not caps else ["."])


def paragraph(rng, lo=2, hi=5):
    return " ".join(sentence(rng) for _ in range(rng.randint(lo, hi)))


def person(rng):
    return "%s %s" % (rng.choice(GIVEN), rng.choice(SURNAMES))


def date(rng):
    return "%s, %s %d, %d" % (rng.choice(DAYS), rng.choice(MONTHS), rng.randint(1, 28), rng.randint(2019, 2025))


def rtl_sentence(rng, vocabulary):
    n = rng.randint(7, 16)
    words = [rng.choice(vocabulary) for _ in range(n)]
    if rng.random() < 0.6:
        words[rng.randrange(1, n)] = rng.choice(LATIN_IN_RTL)
    if rng.random() < 0.4:
        words[rng.randrange(1, n)] = str(rng.randint(2, 2024))
    return " ".join(words) + "."


# --- Images for figures: plots without words.

def figure_png(rng, w_px, h_px):
    img = Image.new("RGB", (w_px, h_px), "white")
    d = ImageDraw.Draw(img)
    d.line([(20, 10), (20, h_px - 20), (w_px - 10, h_px - 20)], fill="black", width=2)
    if rng.random() < 0.5:
        n = rng.randint(4, 10)
        step = (w_px - 40) / n
        for i in range(n):
            top = rng.randint(20, h_px - 40)
            d.rectangle([30 + i * step, top, 30 + i * step + step * 0.6, h_px - 21], fill=(70, 90, 150))
    else:
        for colour in ((200, 60, 40), (40, 120, 60)):
            pts = [(20 + i * (w_px - 30) / 12, rng.randint(20, h_px - 30)) for i in range(13)]
            d.line(pts, fill=colour, width=3)
    out = io.BytesIO()
    img.save(out, "PNG")
    return base64.b64encode(out.getvalue()).decode("ascii")


# --- The document being written.

class Doc:
    """The ODT body being written, its styles, its master pages (one a page) and its truth blocks in reading order."""

    def __init__(self, rng, name, kind):
        self.rng, self.name, self.kind = rng, name, kind
        self.body, self.blocks, self.masters, self.graphics, self.sections = [], [], [], [], []
        self.pstyles = {}
        self.line_numbers = None  # (family, size, offset in inches) when lines are numbered
        self.line_increment = 1  # every line numbered, or every fifth
        # Variants added after seeds 1 to 6 were first written draw from a generator of their own, so that those
        # seeds keep their documents.
        self.variant_rng = None
        self.rtl = False
        self.features = {"kind": kind}
        self.pending_master = None
        self.fill = 1.0  # less on a second drawing, when the first did not fit its pages

    def setup(self, page, margins, family, size):
        self.page, self.margins, self.family, self.size = page, margins, family, size
        self.features.update(page=page, margins=margins, font=family, size=size,
                             face="mono" if family in MONO else "serif" if family in SERIF else "sans")

    def page_size(self):
        return PAGES[self.page]

    def text_width(self):
        return (self.page_size()[0] - self.margins[2] - self.margins[3]) * PT

    # Truth.
    def truth(self, kind, text, scored=True):
        text = " ".join(text.split())
        if text:
            self.blocks.append({"kind": kind, "page": len(self.masters), "text": text, "scored": scored})

    # Paragraph styles are made on demand and named by what they hold.
    def style(self, **props):
        key = tuple(sorted(props.items()))
        if key not in self.pstyles:
            self.pstyles[key] = "P%d" % len(self.pstyles)
        return self.pstyles[key]

    def p(self, runs, **props):
        """runs: a text, or (text, "b"/"i"/"sup"/None) pairs and "\t" for tabs; the first paragraph of a page takes
        that page's master."""
        if self.pending_master:
            props["master"] = self.pending_master
            self.pending_master = None
        props.setdefault("number", False)
        if isinstance(runs, str):
            runs = [(runs, None)]
        xml = ""
        for text, look in runs:
            if look == "raw":
                xml += text
                continue
            body = "<text:tab/>".join(escape(part) for part in text.split("\t"))
            xml += ('<text:span text:style-name="%s">%s</text:span>' % (look, body)) if look else body
        self.body.append('<text:p text:style-name="%s">%s</text:p>' % (self.style(**props), xml))

    def start_page(self, header=(), footer=(), header_look=None, footer_look=None):
        """Opens page n+1: header and footer are lists of (text, align) lines, drawn on that page alone."""
        self.end_page()
        self.masters.append({"header": list(header), "footer": list(footer), "footnotes": [],
                             "header_look": header_look or {}, "footer_look": footer_look or {}})
        self.pending_master = "M%d" % len(self.masters)
        for text, _ in header:
            self.truth("header", text)

    def footnote(self, text):
        """A footnote on the current page: its mark, printed at the page's foot."""
        page = self.masters[-1]
        mark = str(sum(len(m["footnotes"]) for m in self.masters) + 1)
        page["footnotes"].append(mark + " " + text)
        return mark

    def end_page(self):
        if not self.masters or self.masters[-1].get("closed"):
            return
        page = self.masters[-1]
        for text in page["footnotes"]:
            self.truth("footnote", text)
        for text, _ in page["footer"]:
            self.truth("footer", text)
        page["closed"] = True

    def section(self, widths, gap, rule=False, margin_left=0.0, margin_right=0.0, balance=False):
        """Opens a section of columns (relative widths); close with end_section."""
        name = "S%d" % len(self.sections)
        cols = ""
        for i, w in enumerate(widths):
            cols += '<style:column style:rel-width="%d*" fo:start-indent="%.3fin" fo:end-indent="%.3fin"/>' % (
                int(w * 1000), gap / 2 if i else 0, gap / 2 if i + 1 < len(widths) else 0)
        sep = '<style:column-sep style:width="0.5pt" style:color="#000000" style:height="100%"/>' if rule else ""
        self.sections.append('<style:style style:name="%s" style:family="section"><style:section-properties '
                             'fo:margin-left="%.3fin" fo:margin-right="%.3fin" text:dont-balance-text-columns="%s"%s>'
                             '<style:columns fo:column-count="%d">%s%s</style:columns></style:section-properties>'
                             '</style:style>' % (name, margin_left, margin_right, "false" if balance else "true",
                                                 ' style:writing-mode="rl-tb"' if self.rtl else "", len(widths), sep,
                                                 cols))
        self.body.append('<text:section text:style-name="%s" text:name="%s">' % (name, name))

    def end_section(self):
        self.body.append("</text:section>")

    def frame(self, paragraphs, x, w):
        """The XML of a text frame to put in a paragraph: at page position x (inches), its top at that paragraph's,
        w wide; paragraphs: (runs, props) in the frame's order."""
        name = "G%d" % len(self.graphics)
        self.graphics.append('<style:style style:name="%s" style:family="graphic"><style:graphic-properties '
                             'style:wrap="run-through" style:run-through="foreground" style:vertical-pos="top" '
                             'style:vertical-rel="paragraph" style:horizontal-pos="from-left" '
                             'style:horizontal-rel="page" fo:padding="0.06in" fo:border="0.5pt solid #000000" '
                             'fo:background-color="#eeeeee" draw:fill="solid" draw:fill-color="#eeeeee" '
                             'style:flow-with-text="false"/></style:style>' % name)
        saved, self.body, master, self.pending_master = self.body, [], self.pending_master, None
        for runs, props in paragraphs:
            self.p(runs, **props)
        inner, self.body, self.pending_master = "".join(self.body), saved, master
        return ('<draw:frame draw:style-name="%s" draw:name="Frame%s" text:anchor-type="paragraph" svg:x="%.3fin" '
                'svg:y="0in" svg:width="%.3fin" draw:z-index="%d"><draw:text-box fo:min-height="0.3in">%s'
                '</draw:text-box></draw:frame>' % (name, name, x, w, len(self.graphics), inner))

    def image(self, w_in, h_in):
        name = "G%d" % len(self.graphics)
        self.graphics.append('<style:style style:name="%s" style:family="graphic"><style:graphic-properties '
                             'style:vertical-pos="top" style:vertical-rel="baseline"/></style:style>' % name)
        data = figure_png(self.rng, int(w_in * 100), int(h_in * 100))
        return ('<draw:frame draw:style-name="%s" draw:name="Image%s" text:anchor-type="as-char" svg:width="%.3fin" '
                'svg:height="%.3fin" draw:z-index="0"><draw:image><office:binary-data>%s</office:binary-data>'
                '</draw:image></draw:frame>' % (name, name, w_in, h_in, data))

    # The document's XML.
    def paragraph_styles(self):
        out = []
        for key, name in self.pstyles.items():
            k = dict(key)
            para = ' fo:text-align="%s" fo:margin-left="%.3fin" fo:margin-right="%.3fin" fo:text-indent="%.3fin"' \
                   ' fo:margin-top="%.3fin" fo:margin-bottom="%.3fin"' % (
                       k.get("align", "start"), k.get("indent", 0), k.get("right", 0), k.get("first", 0),
                       k.get("above", 0), k.get("below", 0))
            if k.get("line"):
                para += ' fo:line-height="%.3fin"' % k["line"]
            for side in ("top", "bottom", "left", "right"):
                if k.get("border_" + side):
                    para += ' fo:border-%s="%s" fo:padding-%s="0.05in"' % (side, k["border_" + side], side)
            if k.get("box"):
                para += ' fo:border="0.5pt solid #000000" fo:padding="0.05in" fo:background-color="%s"' % k["box"]
            if k.get("keep"):
                para += ' fo:keep-with-next="always"'
            para += ' text:number-lines="%s"' % ("true" if k.get("number") else "false")
            if k.get("rtl") or (self.rtl and k.get("rtl") is None):
                para += ' style:writing-mode="rl-tb"'
            elif self.rtl:
                para += ' style:writing-mode="lr-tb"'
            tabs = ""
            if k.get("tabs"):
                tabs = "<style:tab-stops>%s</style:tab-stops>" % "".join(
                    '<style:tab-stop style:position="%.3fin"%s/>' % (at, ' style:type="right"' if kind == "r" else "")
                    for at, kind in k["tabs"])
            family = k.get("font", self.family)
            size = k.get("size", self.size)
            text = ' style:font-name="%s" fo:font-size="%gpt" fo:font-weight="%s" fo:font-style="%s"' \
                   ' style:font-name-complex="%s" style:font-size-complex="%gpt" style:font-weight-complex="%s"' % (
                       family, size, "bold" if k.get("bold") else "normal", "italic" if k.get("italic") else "normal",
                       family, size, "bold" if k.get("bold") else "normal")
            master = ' style:master-page-name="%s"' % k["master"] if k.get("master") else ""
            out.append('<style:style style:name="%s" style:family="paragraph"%s><style:paragraph-properties%s>%s'
                       '</style:paragraph-properties><style:text-properties%s fo:hyphenate="false"/></style:style>' % (
                           name, master, para, tabs, text))
        for look, props in (("b", 'fo:font-weight="bold" style:font-weight-complex="bold"'),
                            ("i", 'fo:font-style="italic"'), ("sup", 'style:text-position="super 58%"')):
            out.append('<style:style style:name="%s" style:family="text"><style:text-properties %s/></style:style>' % (
                look, props))
        return "\n".join(out)

    def master_pages(self):
        layouts, masters = [], []
        w, h = self.page_size()
        top, bottom, left, right = self.margins
        for i, page in enumerate(self.masters):
            n = i + 1
            layouts.append('<style:page-layout style:name="L%d"><style:page-layout-properties fo:page-width="%.2fin" '
                           'fo:page-height="%.2fin" fo:margin-top="%.2fin" fo:margin-bottom="%.2fin" '
                           'fo:margin-left="%.2fin" fo:margin-right="%.2fin"%s/>'
                           '<style:header-style><style:header-footer-properties fo:min-height="0in" '
                           'fo:margin-bottom="0.12in"/></style:header-style><style:footer-style>'
                           '<style:header-footer-properties fo:min-height="0in" fo:margin-top="0.12in"/>'
                           '</style:footer-style></style:page-layout>' % (
                               n, w, h, top, bottom, left, right,
                               ' style:writing-mode="rl-tb"' if self.rtl else ""))
            header = "".join(self.hf_para(text, align, page["header_look"]) for text, align in page["header"])
            footer = ""
            if page["footnotes"]:
                # A short rule over the notes: the bottom border of an empty paragraph a third of the width.
                footer += self.hf_para("", "start", {"size": 2, "border_bottom": "0.5pt solid #000000",
                                                     "right": 0.66 * (w - left - right), "below": 0.03})
                footer += "".join(self.hf_para(t, "start", {"size": max(6, self.size - 2)}) for t in page["footnotes"])
            footer += "".join(self.hf_para(text, align, page["footer_look"]) for text, align in page["footer"])
            masters.append('<style:master-page style:name="M%d" style:page-layout-name="L%d">%s%s</style:master-page>'
                           % (n, n, "<style:header>%s</style:header>" % header if header else "",
                              "<style:footer>%s</style:footer>" % footer if footer else ""))
        return "\n".join(layouts), "\n".join(masters)

    def hf_para(self, text, align, look):
        props = dict(look)
        props["align"] = align
        parts = text.split("\t")
        if len(parts) == 3 and not parts[1]:
            # Left and right parts alone: one right tab, so that a long left part does not push the right one over.
            parts = [parts[0], parts[2]]
        if len(parts) > 1:
            props["tabs"] = ((self.text_width() / PT - 0.01, "r"),)
        return '<text:p text:style-name="%s">%s</text:p>' % (self.style(**props),
                                                             "<text:tab/>".join(escape(x) for x in parts))

    def xml(self):
        self.end_page()
        layouts, masters = self.master_pages()
        families = sorted(set(SERIF + SANS + MONO))
        fonts = "".join('<style:font-face style:name="%s" svg:font-family="\'%s\'"/>' % (f, f) for f in families)
        numbering = ""
        if self.line_numbers:
            family, size, offset = self.line_numbers
            numbering = ('<style:style style:name="LN" style:family="text"><style:text-properties style:font-name="%s"'
                         ' fo:font-size="%gpt"/></style:style><text:linenumbering-configuration text:style-name="LN" '
                         'text:number-lines="true" text:offset="%.2fin" style:num-format="1" text:number-position='
                         '"left" text:increment="%d" text:restart-on-page="true" text:count-empty-lines="true"/>' % (
                             family, size, offset, self.line_increment))
        return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>%s</office:font-face-decls>
<office:styles>%s</office:styles>
<office:automatic-styles>
%s
%s
%s
%s
</office:automatic-styles>
<office:master-styles>%s</office:master-styles>
<office:body><office:text>
%s
</office:text></office:body></office:document>
""" % (fonts, numbering, layouts, self.paragraph_styles(), "\n".join(self.sections), "\n".join(self.graphics),
       masters, "\n".join(self.body))


# --- Numbered lines: transcripts and filings.

def numbered_pages(doc, lines, per_page, header, footer, line_look):
    """lines: (kind, runs, props) one a printed line; header(n), footer(n): page n's lines; line_look: the props
    of every line. Each page's numbers are a block of their own, unscored."""
    pages = [lines[i:i + per_page] for i in range(0, len(lines), per_page)]
    for n, page in enumerate(pages, 1):
        doc.start_page(header(n), footer(n))
        doc.truth("line-numbers", " ".join(str(i) for i in range(doc.line_increment, len(page) + 1,
                                                                  doc.line_increment)), scored=False)
        block_kind, block = None, []
        for kind, runs, props in page:
            text = plain(runs)
            # A block is a run of lines of one kind: a speaker's turn, the caption, a paragraph.
            if kind.endswith("!") or kind != block_kind:
                if block:
                    doc.truth(block_kind, " ".join(block))
                block_kind, block = kind.rstrip("!"), []
            block.append(text)
            all_props = dict(line_look)
            all_props.update(props)
            doc.p(runs, number=True, **all_props)
        if block:
            doc.truth(block_kind, " ".join(block))
    doc.end_page()
    return len(pages)


def wrapped_lines(doc, kind, text, measure, first_text="", first_tab=0.0, look=None):
    """A text broken into printed lines: the first after first_text and a tab (at first_tab points), the others
    from the margin; a new block starts with its first line ("!" marks a block's start)."""
    lines = wrap(text, measure * 0.92 * doc.fill, doc.family, doc.size, bold=look == "b", first=first_tab)
    out = []
    for i, line in enumerate(lines):
        runs = [(first_text, None), (line, look)] if i == 0 and first_text else [(line, look)]
        out.append((kind + ("!" if i == 0 else ""), runs, {}))
    return out


def build_transcript(doc):
    rng = doc.rng
    family = rng.choice(MONO + MONO + SERIF)
    doc.setup("letter", (0.6, 0.6, rng.choice([1.1, 1.25, 1.5]), rng.choice([0.8, 1.0])), family,
              rng.choice([11, 12]))
    per_page = 25
    bar = rng.choice([":", "|", ")"])
    rule = rng.random() < 0.6
    doc.features.update(lines_per_page=per_page, caption_column=bar, rule_left=rule)
    doc.line_numbers = (family, doc.size, 0.25)
    measure = doc.text_width() - (10 if rule else 0)
    body_h = (PAGES["letter"][1] - 1.2) * PT - 2 * (doc.size * 1.3 + 9)
    line = min(0.36, body_h / PT / (per_page + 1.2))
    look = {"line": round(line, 3)}
    if rule:
        look["border_left"] = "1.1pt double #000000"
    court = "IN THE SUPREME COURT OF THE STATE OF %s" % rng.choice(STATES).upper()
    p1, p2 = person(rng).upper(), rng.choice(["CITY OF ", "COUNTY OF ", "STATE OF "]) + rng.choice(PLACES).upper()
    docket = "No. %d-%d" % (rng.randint(18, 25), rng.randint(100, 9999))
    dashes = "- " * 14 + "x"
    col = "\t" + bar
    lines = [("caption!", [(court, None)], {"align": "center"}),
             ("caption", [(dashes, None)], {}),
             ("caption", [(p1 + ",", None), (col, None)], {"tabs": ((4.0, "l"),)}),
             ("caption", [("\tPetitioner,", None), (col, None)], {"tabs": ((1.2, "l"), (4.0, "l"))}),
             ("caption", [("\tv.", None), (col + "\t" + docket, None)], {"tabs": ((0.8, "l"), (4.0, "l"), (4.4, "l"))}),
             ("caption", [(p2 + ",", None), (col, None)], {"tabs": ((4.0, "l"),)}),
             ("caption", [("\tRespondent.", None), (col, None)], {"tabs": ((1.2, "l"), (4.0, "l"))}),
             ("caption", [(dashes, None)], {}),
             ("caption", [("\t" + rng.choice(PLACES) + ", " + rng.choice(STATES), None)], {"tabs": ((2.0, "l"),)}),
             ("caption", [("\t" + date(rng), None)], {"tabs": ((2.0, "l"),)}),
             ("blank!", [("", None)], {})]
    lines += wrapped_lines(doc, "caption", "The above-entitled matter came on for oral argument before the Court "
                           "at %d:%02d a.m." % (rng.randint(9, 11), rng.randint(0, 59)), measure, "\t", 36)
    lines.append(("caption!", [("APPEARANCES:", None)], {}))
    for side in ("Petitioner", "Respondent"):
        lines += wrapped_lines(doc, "appearance", "%s, ESQ., %s, %s; on behalf of the %s." % (
            person(rng).upper(), rng.choice(PLACES), rng.choice(STATES), side), measure, "\t", 36)
    while len(lines) % per_page:
        lines.append(("blank!", [("", None)], {}))
    speakers = ["THE COURT", "MR. " + rng.choice(SURNAMES).upper(), "MS. " + rng.choice(SURNAMES).upper(),
                "JUSTICE " + rng.choice(SURNAMES).upper()]
    qa = rng.random() < 0.5
    doc.features["turns"] = "questions and answers" if qa else "speakers"
    target = per_page * rng.randint(3, 4)
    while len(lines) < target:
        if qa and rng.random() < 0.8:
            label = rng.choice(["Q.", "A."])
            lines += wrapped_lines(doc, "answer" if label == "A." else "question", " ".join(
                sentence(rng) for _ in range(rng.randint(1, 3))), measure, "\t" + label + "\t", 72)
        else:
            who = rng.choice(speakers)
            text = " ".join(sentence(rng) for _ in range(rng.randint(1, 4)))
            if rng.random() < 0.1:
                text = "(Whereupon, a short recess was taken.)"
            lines += wrapped_lines(doc, "turn", text, measure, "\t" + who + ":  ", 36 + width(
                who + ":  ", doc.family, doc.size))
    lines = lines[:target]
    reporter = rng.choice(["Heritage Court Reporting, Inc.", "Northgate Reporting Company",
                           "Official Reporters of the Court"])
    where = rng.choice(["right", "center"])
    doc.features["page_number"] = where
    look["tabs"] = ((0.5, "l"), (1.0, "l"))
    return numbered_pages(
        doc, lines, per_page,
        lambda n: [("Official - Subject to Final Review", "center")] + (
            [(str(n), "end")] if where == "right" else []),
        lambda n: [(reporter, "center")] + ([("%d" % n, "center")] if where == "center" else []), look)


def build_filing(doc):
    rng = doc.rng
    doc.setup("letter", (0.6, 0.6, rng.choice([1.25, 1.5]), rng.choice([0.6, 0.8])), rng.choice(SERIF),
              rng.choice([12, 12, 11]))
    per_page = rng.choice([25, 28])
    doc.features["lines_per_page"] = per_page
    doc.line_numbers = (doc.family, doc.size, 0.3)
    if doc.variant_rng and doc.variant_rng.random() < 0.5:
        # Many filings print a number on every fifth line only.
        doc.line_increment = 5
        doc.features["numbered_every"] = 5
    measure = doc.text_width() - 20
    body_h = (PAGES["letter"][1] - 1.2) * PT - 3 * (doc.size * 1.3) - 16
    look = {"line": round(min(0.34, body_h / PT / (per_page + 1.2)), 3),
            "border_left": "1.1pt double #000000", "border_right": "0.5pt solid #000000"}
    attorney = person(rng)
    title = rng.choice(["DEFENDANT'S MOTION TO DISMISS", "PLAINTIFF'S OPPOSITION TO MOTION FOR SUMMARY JUDGMENT",
                        "MEMORANDUM OF POINTS AND AUTHORITIES", "JOINT CASE MANAGEMENT STATEMENT"])
    case = "Case No. %d:%02d-cv-%05d" % (rng.randint(1, 5), rng.randint(19, 25), rng.randint(100, 99999))
    lines = []
    for text in ("%s (Bar No. %d)" % (attorney, rng.randint(100000, 399999)),
                 "%s & %s LLP" % (rng.choice(SURNAMES), rng.choice(SURNAMES)),
                 "%d %s Street, Suite %d" % (rng.randint(10, 999), rng.choice(PLACES), rng.randint(100, 900)),
                 "%s, %s %05d" % (rng.choice(PLACES), rng.choice(STATES), rng.randint(10000, 99999)),
                 "Telephone: (%03d) %03d-%04d" % (rng.randint(200, 999), rng.randint(200, 999), rng.randint(0, 9999)),
                 "Attorneys for %s" % rng.choice(["Plaintiff", "Defendant"])):
        lines.append(("attorney", [(text, None)], {}))
    lines.append(("blank!", [("", None)], {}))
    lines.append(("court!", [("UNITED STATES DISTRICT COURT", None)], {"align": "center"}))
    lines.append(("court", [("DISTRICT OF %s" % rng.choice(STATES).upper(), None)], {"align": "center"}))
    lines.append(("blank!", [("", None)], {}))
    bar = rng.choice([")", ":"])
    doc.features["caption_column"] = bar
    tabs = {"tabs": ((3.0, "l"), (3.3, "l"))}
    left = [person(rng).upper() + ",", "\tPlaintiff,", "v.", "%s, INC.," % rng.choice(SURNAMES).upper(),
            "\tDefendant."]
    right = [case, "", title, "", "Hearing: %s %d, %d" % (rng.choice(MONTHS), rng.randint(1, 28),
                                                          rng.randint(2020, 2025))]
    for i, (l, r) in enumerate(zip(left, right)):
        lines.append(("caption" + ("!" if i == 0 else ""), [(l.replace("\t", "    ") + "\t" + bar + "\t" + r, None)],
                      tabs))
    lines.append(("blank!", [("", None)], {}))
    heads = ["INTRODUCTION", "STATEMENT OF FACTS", "LEGAL STANDARD", "ARGUMENT", "CONCLUSION"]
    target = per_page * rng.randint(3, 4)
    h = 0
    while len(lines) < target:
        if h < len(heads) and (h == 0 or rng.random() < 0.4):
            lines.append(("heading!", [("%s. %s" % ("I II III IV V".split()[h], heads[h]), "b")], {"align": "center"}))
            h += 1
        lines += wrapped_lines(doc, "paragraph", paragraph(rng, 2, 4), measure, "\t", 36)
    lines = lines[:target]
    return numbered_pages(doc, lines, per_page, lambda n: [],
                          lambda n: [("%s - %d" % (title, n), "center"), (case, "center")],
                          dict(look, tabs=((0.5, "l"),)))


# --- Columns: the flow of a page.

def plain(runs):
    """The words of a paragraph's runs as printed (tabs as spaces, drawings left out)."""
    if isinstance(runs, str):
        return runs.replace("\t", " ")
    return "".join(t for t, look in runs if look != "raw").replace("\t", " ")


class Item:
    """A block of the page's flow: its paragraphs (runs, props) and what it adds to the truth."""

    def __init__(self, kind, paras, extra=0.0, keep=False):
        self.kind, self.paras, self.extra, self.keep = kind, paras, extra, keep
        self.text = " ".join(plain(runs) for runs, _ in paras)

    def height(self, doc, measure):
        h = self.extra
        for runs, props in self.paras:
            size = props.get("size", doc.size)
            inner = measure - 72 * (props.get("indent", 0) + props.get("right", 0)) - (12 if props.get("box") else 0)
            # A line set by tab stops fills its line.
            n = 1 if "\t" in str(runs) else len(wrap(plain(runs), inner, props.get("font", doc.family), size,
                                                      bool(props.get("bold")), 72 * props.get("first", 0)))
            h += n * size * 1.2 + 72 * (props.get("above", 0) + props.get("below", 0))
        return h

    def write(self, doc):
        for i, (runs, props) in enumerate(self.paras):
            props = dict(props)
            if self.keep and i + 1 < len(self.paras):
                props["keep"] = True
            doc.p(runs, **props)
        if self.paras[-1][1].get("box"):
            # LibreOffice draws one box round neighbouring paragraphs bordered alike: a gap ends this one.
            doc.p("", size=3)
        doc.truth(self.kind, self.text)


def fill_columns(doc, widths, gap, items, height, fill, rule=False, margins=(0.0, 0.0), frame=None, balance=False):
    """Sets items from the front of `items` into a section of columns on this page, as many as fill `fill` of its
    columns' height (points), and removes them from the list; the text flows from column to column as LibreOffice
    breaks it. frame: a frame's XML, anchored at the section's first paragraph."""
    section_w = doc.text_width() - 72 * (margins[0] + margins[1])
    total = sum(widths)
    measures = [section_w * w / total - 72 * gap * (0.5 if i in (0, len(widths) - 1) else 1.0)
                for i, w in enumerate(widths)]
    measure = sum(measures) / len(measures)
    room = height * fill * doc.fill * len(widths)
    if doc.pending_master:
        # LibreOffice starts no page at a section's first paragraph: a tiny empty one opens it.
        doc.p("", size=1, line=0.02)
    doc.section(widths, gap, rule, *margins, balance=balance)
    used, written = 0.0, 0
    while items:
        h = items[0].height(doc, measure)
        if used + h > room and written:
            break
        start = len(doc.body)
        items.pop(0).write(doc)
        if frame and not written:
            opening = doc.body[start].index(">") + 1
            doc.body[start] = doc.body[start][:opening] + frame + doc.body[start][opening:]
        used += h
        written += 1
    doc.end_section()


def body_paragraphs(doc, n):
    rng = doc.rng
    items, section = [], 1
    for i in range(n):
        if i % rng.randint(3, 6) == 0:
            items.append(Item("heading", [([("%d %s" % (section, sentence(rng, rng.randint(2, 5))[:-1].title()), "b")],
                                           {"above": 0.06, "below": 0.03, "keep": True})]))
            section += 1
        items.append(Item("paragraph", [(paragraph(rng), {"align": "justify", "first": rng.choice([0, 0.15])})]))
    return items


def with_footnote(doc, item):
    """Puts a footnote mark after a word of the item's paragraph, and the note at the current page's foot."""
    runs, props = item.paras[0]
    words = runs.split(" ")
    k = doc.rng.randrange(3, len(words) - 1)
    mark = doc.footnote(sentence(doc.rng, doc.rng.randint(6, 14)))
    before, after = " ".join(words[:k]), " " + " ".join(words[k:])
    item.paras[0] = ([(before, None), (mark, "sup"), (after, None)], props)
    item.text = before + mark + after


def build_columns(doc):
    rng = doc.rng
    doc.setup(rng.choice(["letter", "a4"]), tuple(rng.choice([0.6, 0.75, 1.0]) for _ in range(4)),
              rng.choice(SERIF + SANS), rng.choice([9, 9.5, 10, 10.5, 11]))
    ncols = rng.choice([2, 3])
    widths = [rng.choice([1.0, 1.0, 1.3, 1.6]) for _ in range(ncols)]
    if len(set(widths)) == 1:
        widths[rng.randrange(ncols)] += 0.4
    gap = rng.choice([0.2, 0.25, 0.3])
    rule = rng.random() < 0.3
    balance = rng.random() < 0.4
    sidebar = rng.choice([None, "right", "left"])
    boxed, figure, notes = rng.random() < 0.6, rng.random() < 0.6, rng.random() < 0.6
    pages = rng.randint(1, 3)
    doc.features.update(columns=ncols, widths=widths, rule=rule, sidebar=sidebar, boxed_note=boxed, figure=figure,
                        footnotes=notes, pages=pages, balanced=balance)
    journal = rng.choice(["Journal of Applied Regional Studies", "Review of Public Finance", "Quarterly Field Notes",
                          "Bulletin of the Survey Society"])
    volume = "Vol. %d, No. %d (%d)" % (rng.randint(3, 60), rng.randint(1, 4), rng.randint(2010, 2025))
    items = body_paragraphs(doc, 25 * pages * ncols)
    w, h = doc.page_size()
    top, bottom, left, right = doc.margins
    for n in range(1, pages + 1):
        header = [(journal + "\t\t" + volume, "start")] if n > 1 or rng.random() < 0.5 else []
        footer = [(str(n), rng.choice(["center", "end"]))]
        doc.start_page(header, footer, header_look={"italic": True, "size": doc.size - 1},
                       footer_look={"size": doc.size - 1})
        height = (h - top - bottom) * PT - (len(header) + len(footer)) * (doc.size * 1.2 + 9)
        if n == 1:
            title = sentence(rng, rng.randint(5, 10))[:-1].title()
            size = doc.size + rng.choice([6, 8, 10])
            doc.p([(title, "b")], size=size, align="center", below=0.08)
            doc.truth("title", title)
            authors = ", ".join(person(rng) for _ in range(rng.randint(1, 4)))
            doc.p(authors, align="center", italic=True, below=0.12)
            doc.truth("authors", authors)
            height -= Item("", [(title, {"size": size, "bold": True})]).height(doc, doc.text_width()) + 6
            height -= doc.size * 1.2 + 9
            if rng.random() < 0.5:
                abstract = "Abstract. " + paragraph(rng, 3, 5)
                props = {"align": "justify", "indent": 0.4, "right": 0.4, "below": 0.15, "size": doc.size - 0.5}
                doc.p(abstract, **props)
                doc.truth("abstract", abstract)
                height -= Item("", [(abstract, props)]).height(doc, doc.text_width())
        if boxed and (n == 1 or rng.random() < 0.4):
            note = [([("Note. ", "b"), (paragraph(rng, 1, 3), None)], {"box": "#e8e8e8", "size": doc.size - 0.5})]
            items.insert(rng.randint(1, 3), Item("boxed note", note, extra=12))
        if figure and (n == 1 or rng.random() < 0.5):
            fw = rng.choice([1.4, 1.6, 1.8])
            items.insert(rng.randint(2, 4), Item("caption", [
                ([(doc.image(fw, fw * 0.55), "raw")], {"align": "center", "keep": True}),
                ("Figure %d. %s" % (n, sentence(rng, rng.randint(6, 14))),
                 {"size": doc.size - 1, "italic": True, "below": 0.1})], extra=fw * 0.55 * PT))
        if notes:
            # The page's first paragraphs are always set on it, so their notes belong to its foot.
            for item in [x for x in items[:4] if x.kind == "paragraph"][:rng.randint(1, 2)]:
                with_footnote(doc, item)
            height -= sum(len(wrap(t, doc.text_width(), doc.family, doc.size - 2)) * (doc.size - 2) * 1.25 + 4
                          for t in doc.masters[-1]["footnotes"]) + 12
        margins, frame, side = (0.0, 0.0), None, None
        if sidebar:
            sw = rng.choice([1.4, 1.6, 1.8])
            paras = [([("In brief", "b")], {"size": doc.size - 0.5})]
            paras += [(paragraph(rng, 1, 2), {"size": doc.size - 1, "below": 0.05}) for _ in range(rng.randint(2, 3))]
            while Item("sidebar", paras).height(doc, sw * PT - 10) > height * 0.8 and len(paras) > 2:
                paras.pop()
            side = Item("sidebar", paras)
            frame = doc.frame(paras, left if sidebar == "left" else w - right - sw, sw)
            margins = (sw + 0.25, 0.0) if sidebar == "left" else (0.0, sw + 0.25)
        # A sidebar is read as a column of its own: before the columns on the left, after them on the right.
        if sidebar == "left":
            doc.truth("sidebar", side.text)
        fill_columns(doc, widths, gap, items, height, 0.86, rule, margins, frame, balance)
        if sidebar == "right":
            doc.truth("sidebar", side.text)
    return pages


def build_register(doc):
    rng = doc.rng
    doc.setup("letter", (0.5, 0.5, rng.choice([0.5, 0.6, 0.7]), rng.choice([0.5, 0.6, 0.7])), rng.choice(SERIF),
              rng.choice([8, 8.5, 9]))
    pages = rng.randint(2, 3)
    vol, no = rng.randint(70, 90), rng.randint(1, 250)
    day = "%s, %s %d, %d" % (rng.choice(DAYS), rng.choice(MONTHS), rng.randint(1, 28), rng.randint(2020, 2025))
    kind = rng.choice(["Rules and Regulations", "Proposed Rules", "Notices"])
    first_page = rng.randint(10000, 60000)
    doc.features.update(columns=3, rule=True, pages=pages)
    items = []
    for _ in range(3):
        agency = "DEPARTMENT OF %s" % rng.choice(["TRANSPORTATION", "AGRICULTURE", "COMMERCE", "ENERGY", "LABOR"])
        items.append(Item("heading", [([(agency, "b")], {"above": 0.08, "keep": True})]))
        items.append(Item("heading", [("%s Administration" % rng.choice(PLACES), {"keep": True})]))
        items.append(Item("heading", [("%d CFR Part %d" % (rng.randint(5, 50), rng.randint(1, 999)), {"keep": True})]))
        items.append(Item("heading", [("[Docket No. %s-%d-%04d]" % (rng.choice(["ASA", "NRA", "PWA"]),
                                                                    rng.randint(2020, 2025), rng.randint(1, 9999)),
                                       {"keep": True})]))
        items.append(Item("heading", [([(sentence(rng, rng.randint(4, 9))[:-1].title(), "b")],
                                       {"below": 0.04, "keep": True})]))
        for label in ["AGENCY:", "ACTION:", "SUMMARY:", "DATES:", "ADDRESSES:", "FOR FURTHER INFORMATION CONTACT:",
                      "SUPPLEMENTARY INFORMATION:"]:
            text = paragraph(rng, 1, 4) if label in ("SUMMARY:", "ADDRESSES:", "DATES:") else sentence(rng)
            items.append(Item("labelled paragraph", [([(label, "b"), (" " + text, None)],
                                                      {"align": "justify", "first": 0.12})]))
        for s in range(rng.randint(2, 4)):
            items.append(Item("heading", [([("%s. %s" % ("I II III IV V".split()[s],
                                                          sentence(rng, rng.randint(2, 4))[:-1].title()), "b")],
                                           {"above": 0.05, "keep": True})]))
            for _ in range(rng.randint(2, 4)):
                items.append(Item("paragraph", [(paragraph(rng, 2, 5), {"align": "justify", "first": 0.12})]))
    w, h = doc.page_size()
    for n in range(1, pages + 1):
        folio = str(first_page + n - 1)
        line = "National Register / Vol. %d, No. %d / %s / %s" % (vol, no, day, kind)
        header = [(folio + "\t\t" + line, "start") if n % 2 == 0 else (line + "\t\t" + folio, "start")]
        doc.start_page(header, [], header_look={"size": doc.size, "border_bottom": "0.5pt solid #000000"})
        height = (h - 1.0) * PT - (doc.size * 1.2 + 20)
        fill_columns(doc, [1, 1, 1], 0.2, items, height, 0.9, rule=True)
        if not items:
            break
    return len(doc.masters)


def build_bulletin(doc):
    rng = doc.rng
    doc.setup(rng.choice(["letter", "legal"]), tuple(rng.choice([0.4, 0.5, 0.6]) for _ in range(4)),
              rng.choice(SANS + SERIF), rng.choice([7, 7.5, 8, 8.5]))
    ncols = rng.choice([3, 3, 4])
    pages = rng.randint(1, 2)
    county = rng.choice(PLACES) + " County"
    doc.features.update(columns=ncols, rule=rng.random() < 0.5, pages=pages)
    contests = [("PRESIDENT AND VICE PRESIDENT", 3), ("UNITED STATES SENATOR", 2), ("MEMBER OF CONGRESS", 2),
                ("STATE SENATOR", 2), ("COUNTY COMMISSIONER", 3), ("SCHOOL BOARD MEMBER", 4),
                ("MEASURE A - PARKS BOND", 0)]
    candidates = {c: [(person(rng).upper(), rng.choice(["DEM", "REP", "LIB", "GRN", "NP"])) for _ in range(k)]
                  for c, k in contests}
    # The narrowest column's text (a middle one: gaps on both sides), inside the box's padding.
    col_w = doc.text_width() / PT / ncols - 0.15 - 0.12
    # Narrow columns print the votes alone, wider ones their percent too.
    percents = col_w > 2.0
    tabs = ((col_w - 0.6, "r"), (col_w - 0.05, "r")) if percents else ((col_w - 0.05, "r"),)
    items = []
    for number in range(rng.randint(18, 30)):
        name = "%04d %s" % (rng.randint(100, 9999), rng.choice(PLACES).upper())
        box = {"box": "#ffffff", "tabs": tabs}
        registered = rng.randint(400, 5000)
        cast = rng.randint(100, registered)
        paras = [([(name, "b")], box),
                 ("Registered Voters\t%s" % "{:,}".format(registered), box),
                 ("Ballots Cast\t%s" % "{:,}".format(cast) + ("\t%.2f%%" % (100.0 * cast / registered)
                                                              if percents else ""), box)]
        for contest, k in rng.sample(contests, rng.randint(1, 3)):
            paras.append(([(contest, "b")], box))
            choices = candidates[contest] if k else [("YES", ""), ("NO", "")]
            votes = [rng.randint(0, cast // 2) for _ in choices]
            for (who, party), v in zip(choices, votes):
                label = who.split()[-1] + (" (%s)" % party if party else "")
                line = "%s\t%s" % (label, "{:,}".format(v))
                if percents:
                    line += "\t%.2f%%" % (100.0 * v / max(1, sum(votes)))
                paras.append((line, box))
        items.append(Item("results box", paras, extra=10, keep=True))
    w, h = doc.page_size()
    top, bottom = doc.margins[:2]
    for n in range(1, pages + 1):
        header = [("%s - Precinct Results\t\tPage %d" % (county, n), "start")]
        footer = [("Run Date: %02d/%02d/%d %d:%02d PM" % (rng.randint(1, 12), rng.randint(1, 28),
                                                        rng.randint(2020, 2025), rng.randint(1, 11),
                                                        rng.randint(0, 59)), "start")]
        doc.start_page(header, footer, header_look={"size": doc.size}, footer_look={"size": doc.size - 1})
        height = (h - top - bottom) * PT - 2 * (doc.size * 1.2 + 12)
        if n == 1:
            for text, size in (("OFFICIAL RESULTS - GENERAL ELECTION", doc.size + 6),
                               ("%s, %s" % (county, date(rng)), doc.size + 2)):
                doc.p([(text, "b")], size=size, align="center", below=0.05)
                doc.truth("title", text)
            height -= (doc.size + 8) * 2.6 + 10
        fill_columns(doc, [1] * ncols, 0.15, items, height, 0.86, doc.features["rule"])
        if not items:
            break
    return len(doc.masters)


def build_rtl(doc):
    rng = doc.rng
    doc.setup(rng.choice(["a4", "letter"]), tuple(rng.choice([0.8, 1.0]) for _ in range(4)), "DejaVu Sans",
              rng.choice([10, 11, 12]))
    language = rng.choice(["hebrew", "arabic"])
    vocabulary = HEBREW if language == "hebrew" else ARABIC
    doc.rtl = True
    # Two columns set right to left: the right one is read first, and LibreOffice flows the text into it first.
    columns = rng.choice([1, 1, 2])
    pages = rng.randint(1, 2)
    doc.features.update(language=language, columns=columns, pages=pages)
    items = []
    for _ in range(40 * pages):
        english = rng.random() < 0.15
        text = paragraph(rng, 2, 4) if english else " ".join(rtl_sentence(rng, vocabulary)
                                                             for _ in range(rng.randint(2, 5)))
        props = {"align": "start", "below": 0.08, "rtl": not english}
        items.append(Item("paragraph" if english else "rtl paragraph", [(text, props)], extra=3))
    w, h = doc.page_size()
    top, bottom = doc.margins[:2]
    for n in range(1, pages + 1):
        doc.start_page([], [(str(n), "center")], footer_look={"rtl": False})
        height = (h - top - bottom) * PT - 30
        if n == 1:
            title = " ".join(rng.choice(vocabulary) for _ in range(rng.randint(3, 6)))
            doc.p([(title, "b")], size=doc.size + 6, below=0.12)
            doc.truth("title", title)
            height -= (doc.size + 6) * 1.3 + 10
        fill_columns(doc, [1] * columns, 0.3, items, height, 0.8)
    return pages


def build_newsletter(doc):
    """Pages of two or three columns of unequal widths cut across by a block the width of the page (a pull quote
    between rules, or a figure with its caption under it), the columns going on under it; figures with captions
    inside the columns; the last page balanced, its columns short."""
    rng = doc.rng
    doc.setup(rng.choice(["letter", "a4"]), tuple(rng.choice([0.6, 0.75, 0.9]) for _ in range(4)),
              rng.choice(SERIF + SANS), rng.choice([9, 9.5, 10, 10.5]))
    ncols = rng.choice([2, 3, 3])
    widths = [rng.choice([1.0, 1.2, 1.5]) for _ in range(ncols)]
    if len(set(widths)) == 1:
        widths[rng.randrange(ncols)] += 0.5
    gap = rng.choice([0.2, 0.25, 0.3])
    rule = rng.random() < 0.3
    pages = rng.randint(2, 3)
    across = [rng.choice(["pull quote", "figure"]) for _ in range(pages)]
    doc.features.update(columns=ncols, widths=widths, rule=rule, pages=pages, across=across, balanced=True)
    name = rng.choice(["The Millbrook Neighbour", "Harbor View Newsletter", "Friends of the Library News",
                       "The Westgate Courier"])
    issue = "%s %d - Issue %d" % (rng.choice(MONTHS), rng.randint(2015, 2025), rng.randint(1, 40))
    items = body_paragraphs(doc, 16 * pages * ncols)
    for k in range(pages):
        fw = rng.choice([1.0, 1.2])
        items.insert(rng.randint(3, 6) + k * 14 * ncols, Item("caption", [
            ([(doc.image(fw, fw * 0.6), "raw")], {"align": "center", "keep": True}),
            ("Photo %d. %s" % (k + 1, sentence(rng, rng.randint(5, 10))), {"size": doc.size - 1, "italic": True,
                                                                         "below": 0.08})], extra=fw * 0.6 * PT))
    w, h = doc.page_size()
    top, bottom = doc.margins[:2]
    for n in range(1, pages + 1):
        header = [(name + "\t\t" + issue, "start")] if n > 1 else []
        doc.start_page(header, [("Page %d" % n, "center")], header_look={"size": doc.size - 1},
                       footer_look={"size": doc.size - 1})
        height = (h - top - bottom) * PT - (len(header) + 1) * (doc.size * 1.2 + 9)
        if n == 1:
            doc.p([(name, "b")], size=doc.size + 12, align="center", below=0.04)
            doc.truth("title", name)
            doc.p(issue, align="center", italic=True, below=0.12)
            doc.truth("title", issue)
            height -= (doc.size + 12) * 1.3 + doc.size * 1.2 + 14
        # The block across the page stands a third to a half of the way down.
        if across[n - 1] == "pull quote":
            quote = "\u201c%s\u201d" % sentence(rng, rng.randint(10, 18))[:-1]
            props = {"size": doc.size + 4, "italic": True, "align": "center", "indent": 0.5, "right": 0.5,
                     "above": 0.08, "below": 0.1, "border_top": "1pt solid #000000",
                     "border_bottom": "1pt solid #000000"}
            block = Item("pull quote", [(quote, props)], extra=14)
        else:
            fw = min(doc.text_width() / PT - 1.0, rng.choice([4.0, 4.5, 5.0]))
            block = Item("caption", [
                ([(doc.image(fw, fw * 0.4), "raw")], {"align": "center", "keep": True, "above": 0.06}),
                ("Figure %d. %s" % (n, sentence(rng, rng.randint(8, 16))),
                 {"size": doc.size - 1, "italic": True, "align": "center", "below": 0.12})], extra=fw * 0.4 * PT)
        middle = block.height(doc, doc.text_width())
        upper = (height - middle) * rng.choice([0.35, 0.45, 0.5])
        fill_columns(doc, widths, gap, items, upper, 0.85, rule, balance=True)
        block.write(doc)
        last = n == pages
        fill_columns(doc, widths, gap, items, (height - middle - upper) * (rng.choice([0.5, 0.6]) if last else 1),
                     0.8, rule, balance=True)
    return pages


BUILDERS = {"transcript": build_transcript, "filing": build_filing, "columns": build_columns,
            "register": build_register, "bulletin": build_bulletin, "rtl": build_rtl,
            "newsletter": build_newsletter}


def build(seed, index, fill, kinds=KINDS):
    rng = random.Random(seed * 1000 + index)
    kind = kinds[index % len(kinds)]
    doc = Doc(rng, "order-%03d" % (index + 1), kind)
    if seed >= FIRST_VARIANT_SEED:
        doc.variant_rng = random.Random("variants %d %d" % (seed, index))
    doc.fill = fill
    doc.features["pages"] = BUILDERS[kind](doc)
    return doc


def page_words(pdf, page):
    text = subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", "-f", str(page), "-l", str(page), pdf, "-"],
                          capture_output=True, text=True).stdout
    return words(text, controls_break=True)


def check(doc, pdf):
    """Pages whose printed words (as a bag) are not those the truth puts there: [(page, missing, extra)]."""
    faults = []
    pages = max(b["page"] for b in doc.blocks)
    for page in range(1, pages + 2):
        want = collections.Counter(w for b in doc.blocks if b["page"] == page for w in words(b["text"]))
        got = collections.Counter(page_words(pdf, page))
        missing, extra = want - got, got - want
        if sum(missing.values()) + sum(extra.values()) > 0.01 * max(1, sum(want.values())):
            faults.append((page, sorted(missing)[:6], sorted(extra)[:6]))
    return faults


def convert(docs, work, out):
    for doc in docs:
        with open(os.path.join(work, doc.name + ".fodt"), "w", encoding="utf-8") as f:
            f.write(doc.xml())
    profile = tempfile.mkdtemp(prefix="synth-order-lo-")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", out] + [os.path.join(work, d.name + ".fodt") for d in docs],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
    shutil.rmtree(profile, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description="Writes seeded documents whose reading order is known.")
    ap.add_argument("--out", required=True, help="the folder to write the PDFs and their truth into")
    ap.add_argument("--seed", type=int, default=1, help="the same seed writes the same documents")
    ap.add_argument("--count", type=int, default=24, help="how many documents, the kinds in turn")
    ap.add_argument("--keep-odt", action="store_true", help="keep the .fodt each PDF was made from beside it")
    ap.add_argument("--kinds", choices=["old", "new"], default="old",
                    help="the kinds first written (the default), or those added later")
    a = ap.parse_args()
    kinds = NEW_KINDS if a.kinds == "new" else KINDS
    todo, done, failed = list(range(a.count)), {}, []
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="synth-order-")
    for fill in (1.0, 0.8, 0.6):
        if not todo:
            break
        docs = [build(a.seed, i, fill, kinds) for i in todo]
        convert(docs, work, a.out)
        todo = []
        for i, doc in zip([int(d.name[-3:]) - 1 for d in docs], docs):
            pdf = os.path.join(a.out, doc.name + ".pdf")
            faults = check(doc, pdf) if os.path.exists(pdf) else [(0, ["not converted"], [])]
            if faults and fill != 0.6:
                todo.append(i)
            else:
                done[i] = doc
                if faults:
                    failed.append((doc.name, faults))
                doc.features["drawn_at_fill"] = fill
    for i, doc in sorted(done.items()):
        with open(os.path.join(a.out, doc.name + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(b["text"] + "\n" for b in doc.blocks))
        meta = dict(doc.features, blocks=[{k: b[k] for k in ("kind", "page", "scored")} for b in doc.blocks])
        with open(os.path.join(a.out, doc.name + ".json"), "w", encoding="utf-8") as f:
            json.dump(meta, f, indent=1, ensure_ascii=False)
        if a.keep_odt:
            shutil.copy(os.path.join(work, doc.name + ".fodt"), a.out)
    shutil.rmtree(work)
    for name, faults in failed:
        for page, missing, extra in faults:
            print("%s page %d does not hold what its truth says: missing %s, extra %s" % (name, page, missing, extra))
    print("%d documents in %s" % (len(done), a.out))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
