#!/usr/bin/python3
"""Writes seeded statistical-table documents as PDF, with their cell structure beside each.

Usage: synth_tables.py --out DIR [--seed N] [--count N] [--keep-odt] [--kinds new|KIND,...]

Each document is drawn as a flat OpenDocument text (.fodt), turned into PDF by LibreOffice headless, and its truth is
written as <name>-str.xml in the table competition's structure format (table, region, cell with start-row,
start-col, end-row, end-col and content), so that table_score.py and synth_score.py read it as they read the
competition's files. <name>.json lists what the document is made of.

The tables are of the kind statistical agencies print, mostly without ruling lines: whitespace columns, a rule
under the head only or rules above and below, indented stub labels, dot leaders, head cells spanning columns with a
rule under them, units rows, footnote marks, cells such as "(NA)", "(X)", "-", "—", "Z", blank rows and group
labels, notes and a source under the table, two tables on a page, and tables that run onto the next page with their
head repeated. Fonts (serif or sans), sizes, column counts, alignment, page sizes and orientation vary by document;
about a third set the table as lines of text by tab stops instead of a table object.

--kinds writes documents of the kinds in NEW_KINDS instead (hierarchies of row heads, marks on figures, signs and
symbols in cells, a report page with prose, wrapped row heads, three-level heads, a table continued on the next
page, stacked tables, shaded rows), one after another; without it a seed writes the documents it always wrote.
The kinds in MORE_KINDS (budget summaries) are written only when named.
"""
import argparse, json, os, random, shutil, subprocess, sys, tempfile
from xml.sax.saxutils import escape

PAGES = {"letter": (8.5, 11.0), "a4": (8.27, 11.69), "legal": (8.5, 14.0)}
FONTS = ["Liberation Serif", "Liberation Sans", "DejaVu Serif", "DejaVu Sans", "Nimbus Roman", "Nimbus Sans"]
STATES = ["Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut", "Delaware",
          "District of Columbia", "Florida", "Georgia", "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa", "Kansas",
          "Kentucky", "Louisiana", "Maine", "Maryland", "Massachusetts", "Michigan", "Minnesota", "Mississippi",
          "Missouri", "Montana", "Nebraska", "Nevada", "New Hampshire", "New Jersey", "New Mexico", "New York",
          "North Carolina", "North Dakota", "Ohio", "Oklahoma", "Oregon", "Pennsylvania", "Rhode Island",
          "South Carolina", "South Dakota", "Tennessee", "Texas", "Utah", "Vermont", "Virginia", "Washington",
          "West Virginia", "Wisconsin", "Wyoming"]
GROUPS = {
    "Age": ["Under 18 years", "18 to 24 years", "25 to 34 years", "35 to 44 years", "45 to 54 years",
            "55 to 64 years", "65 years and over"],
    "Sex": ["Male", "Female"],
    "Race": ["White alone", "Black alone", "Asian alone", "Two or more races"],
    "Region": ["Northeast", "Midwest", "South", "West"],
    "Industry": ["Agriculture", "Mining", "Construction", "Manufacturing", "Wholesale trade", "Retail trade",
                 "Transportation", "Information", "Finance and insurance", "Health care"],
    "Education": ["Less than high school", "High school graduate", "Some college", "Bachelor's degree",
                  "Advanced degree"],
}
HEAD_WORDS = ["Total", "Employed", "Unemployed", "Number", "Percent", "Median income", "Households", "Population",
              "Rate", "Change", "Mean", "Standard error", "Owner", "Renter", "Receipts", "Payroll",
              "Establishments", "Outlays", "Margin of error"]
SPAN_HEADS = ["Civilian labor force", "Not in labor force", "Income in 2022", "Percent distribution",
              "Change, 2020-2022", "Employment status", "Housing units"]
SPECIAL = ["(NA)", "(X)", "-", "\u2014", "Z", "(D)", "(S)"]
UNITS = ["Number", "Percent", "Dollars", "(1,000)", "Rate"]
# The kinds only --kinds draws: each shapes its documents after one thing real statistical tables have.
NEW_KINDS = ["hierarchy", "marks", "symbols", "report", "wrapped", "span3", "continued", "stacked", "shaded"]
# Kinds --kinds draws only when named (so that "new" writes the documents it always wrote).
MORE_KINDS = ["budget"]
# A budget summary: parts ("Outlays:") over groups of items ("Mandatory programs:") and items standing alone, each
# group closed by its subtotal, each part by its total.
BUDGET = [
    ("Outlays:", [("Appropriated (\u201cdiscretionary\u201d) programs:", ["Defense", "Non-defense", "Homeland security"]),
                  ("Mandatory programs:", ["Social Security", "Medicare", "Medicaid", "Income security",
                                           "Other mandatory programs"]),
                  (None, ["Net interest", "Adjustments for disaster costs", "Joint Committee enforcement"])],
     "Total outlays"),
    ("Receipts:", [(None, ["Individual income taxes", "Corporation income taxes"]),
                   ("Social insurance and retirement receipts:", ["Social Security payroll taxes",
                                                                  "Medicare payroll taxes", "Unemployment insurance",
                                                                  "Other retirement"]),
                   (None, ["Excise taxes", "Estate and gift taxes", "Customs duties", "Miscellaneous receipts"])],
     "Total receipts"),
]
HIERARCHY = [
    ("Goods-producing", [("Natural resources and mining", ["Agriculture", "Mining and logging"]),
                         ("Construction", []), ("Manufacturing", ["Durable goods", "Nondurable goods"])]),
    ("Service-providing", [("Trade, transportation, and utilities", ["Wholesale trade", "Retail trade",
                                                                     "Transportation and warehousing", "Utilities"]),
                           ("Information", []), ("Financial activities", ["Finance and insurance", "Real estate"]),
                           ("Education and health services", ["Educational services", "Health care"])]),
    ("Government", [("Federal", []), ("State government", ["Education", "Excluding education"]),
                    ("Local government", [])]),
    ("Households by type", [("Family households", ["Married couple", "Other family"]),
                            ("Nonfamily households", ["Living alone", "Not living alone"])]),
]
WRAPPED_LABELS = ["Agriculture, forestry, fishing and hunting", "Mining, quarrying, and oil and gas extraction",
                  "Utilities", "Construction", "Manufacturing", "Wholesale trade", "Retail trade",
                  "Transportation and warehousing", "Finance and insurance, and real estate and rental and leasing",
                  "Professional, scientific, and technical services", "Management of companies and enterprises",
                  "Administrative and support and waste management and remediation services",
                  "Educational services", "Health care and social assistance", "Arts, entertainment, and recreation",
                  "Accommodation and food services", "Other services (except public administration)",
                  "Persons with a disability living in the community"]
TOP_HEADS = ["All persons", "Persons in households", "Total receipts", "Labor force status", "Both sexes"]


def figure(rng, style, first=False):
    """A printed figure: grouped integers, one or two decimals, signed changes or percents; money with a dollar
    sign (on every row, or on the first and the total row only, as financial statements print it), losses in
    parentheses, percents with their sign."""
    if style in ("usd", "usd-first"):
        v = "{:,}".format(rng.randint(10, 999999))
        return "$" + v if style == "usd" or first else v
    if style == "neg":
        v = "{:,}".format(rng.randint(1, 99999))
        return "(%s)" % v if rng.random() < 0.4 else v
    if style == "pctsign":
        return "{:.1f}%".format(rng.uniform(0, 100))
    if style == "int":
        v = rng.randint(0, 9999999) if rng.random() < 0.5 else rng.randint(10, 99999)
        return "{:,}".format(v)
    if style == "dec1":
        return "{:,.1f}".format(rng.uniform(0, 99999) if rng.random() < 0.3 else rng.uniform(0, 999))
    if style == "dec2":
        return "{:.2f}".format(rng.uniform(0, 99))
    if style == "pct":
        return "{:.1f}".format(rng.uniform(0, 100))
    v = rng.uniform(-50, 50)
    return "{:.1f}".format(v)


class Doc:
    """One document: its settings, the ODT body being written, and the truth of its tables."""

    def __init__(self, rng, name):
        self.rng = rng
        self.name = name
        self.font = rng.choice(FONTS)
        self.size = rng.choice([7, 7.5, 8, 8.5, 9, 10])
        self.page = rng.choice(list(PAGES))
        self.landscape = rng.random() < 0.3
        self.margin = rng.choice([0.5, 0.75, 1.0])
        self.body = []
        self.tables = []  # each: list of (r0, r1, c0, c1, text)
        self.features = {"font": self.font, "size": self.size, "page": self.page, "landscape": self.landscape}
        self.cell_styles = {}
        self.para_styles = {}

    def width(self):
        w, h = PAGES[self.page]
        return (h if self.landscape else w) - 2 * self.margin

    # Styles are made on demand and named by what they hold.
    def cell_style(self, top=None, bottom=None, left=None, right=None, fill=None, valign=None):
        key = (top, bottom, left, right) + ((fill, valign) if fill or valign else ())
        if key not in self.cell_styles:
            self.cell_styles[key] = "ce%d" % len(self.cell_styles)
        return self.cell_styles[key]

    def para_style(self, align="start", indent=0.0, bold=False, italic=False, leader=None, size=None, tabs=(),
                   rules=(None, None), fill=None, break_before=False, space_below=0.0):
        """leader: a dotted right tab there; tabs: (inches, "right"/"center", dotted); rules: top, bottom weights;
        fill: a background colour; break_before: the paragraph starts a page; space_below in inches."""
        if leader:
            tabs = ((leader, "right", True),) + tuple(tabs)
        key = (align, indent, bold, italic, tuple(tabs), size, rules)
        if fill or break_before or space_below:
            key += ((fill, break_before, space_below),)
        if key not in self.para_styles:
            self.para_styles[key] = "pa%d" % len(self.para_styles)
        return self.para_styles[key]

    def para(self, text, **kw):
        self.body.append('<text:p text:style-name="%s">%s</text:p>' % (self.para_style(**kw), escape(text)))

    def styles_xml(self):
        out = []
        for key, name in self.cell_styles.items():
            top, bottom, left, right = key[:4]
            b = ""
            for side, w in (("top", top), ("bottom", bottom), ("left", left), ("right", right)):
                b += ' fo:border-%s="%s"' % (side, ("%.2fpt solid #000000" % w) if w else "none")
            if len(key) > 4:
                fill, valign = key[4:]
                b += (' fo:background-color="%s"' % fill if fill else "") + (
                    ' style:vertical-align="%s"' % valign if valign else "")
            out.append('<style:style style:name="%s" style:family="table-cell"><style:table-cell-properties '
                       'fo:padding-top="0.01in" fo:padding-bottom="0.01in" fo:padding-left="0.03in" '
                       'fo:padding-right="0.03in"%s/></style:style>' % (name, b))
        for key, name in self.para_styles.items():
            align, indent, bold, italic, stops, size, (top, bottom) = key[:7]
            tabs = ""
            if stops:
                tabs = "<style:tab-stops>%s</style:tab-stops>" % "".join(
                    '<style:tab-stop style:position="%.3fin" style:type="%s"%s/>' % (
                        at, kind, ' style:leader-style="dotted" style:leader-text="."' if dotted else "")
                    for at, kind, dotted in stops)
            rules_xml = "".join(' fo:border-%s="%.2fpt solid #000000" fo:padding-%s="0.02in"' % (side, w, side)
                                for side, w in (("top", top), ("bottom", bottom)) if w)
            below = "0in"
            if len(key) > 7:
                fill, break_before, space_below = key[7]
                rules_xml += (' fo:background-color="%s"' % fill if fill else "") + (
                    ' fo:break-before="page"' if break_before else "")
                below = "%.3fin" % space_below
            out.append('<style:style style:name="%s" style:family="paragraph"><style:paragraph-properties '
                       'fo:text-align="%s" fo:margin-left="%.3fin" fo:margin-top="0in" fo:margin-bottom="%s"%s>%s'
                       '</style:paragraph-properties><style:text-properties style:font-name="%s" fo:font-size="%gpt" '
                       'fo:font-weight="%s" fo:font-style="%s"/></style:style>' % (
                           name, align, indent, below, rules_xml, tabs, self.font, size or self.size, "bold" if bold else "normal",
                           "italic" if italic else "normal"))
        out.append('<style:style style:name="sup" style:family="text"><style:text-properties '
                   'style:text-position="super 58%"/></style:style>')
        return "\n".join(out)

    def xml(self):
        w, h = PAGES[self.page]
        if self.landscape:
            w, h = h, w
        font_decls = "".join('<style:font-face style:name="%s" svg:font-family="\'%s\'"/>' % (f, f) for f in FONTS)
        return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>%s</office:font-face-decls>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="%.2fin" fo:page-height="%.2fin"
 style:print-orientation="%s" fo:margin-top="%.2fin" fo:margin-bottom="%.2fin" fo:margin-left="%.2fin" fo:margin-right="%.2fin"/></style:page-layout>
%s
%s
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>
%s
</office:text></office:body></office:document>
""" % (font_decls, w, h, "landscape" if self.landscape else "portrait", self.margin, self.margin, self.margin,
       self.margin, self.table_styles(), self.styles_xml(), "\n".join(self.body))

    def table_styles(self):
        return "\n".join(self._table_styles)

    _table_styles = None


def new_stub(rng, kind):
    """Stub rows (text, level, has figures) of the new kinds that set their own stub."""
    if kind == "hierarchy":
        stub = []
        total_first = rng.random() < 0.5
        if total_first:
            stub.append((rng.choice(["Total, all industries", "All items", "Total nonfarm"]), 0, True))
        for top, subs in rng.sample(HIERARCHY, rng.randint(2, 3)):
            # A top group prints figures (a subtotal) or none (a label over its items).
            stub.append((top, 0, rng.random() < 0.5))
            for sub, items in subs:
                stub.append((sub, 1, not items or rng.random() < 0.5))
                stub += [(item, 2, True) for item in items]
        if not total_first:
            stub.append(("Total", 0, True))
        return stub
    if kind == "wrapped":
        return [(label, 0, True) for label in rng.sample(WRAPPED_LABELS, rng.randint(7, 12))]
    if kind == "budget":
        stub = []
        for part, groups, total in BUDGET:
            stub.append((part, 0, False))
            for group, items in groups:
                chosen = [i for i in items if rng.random() < 0.75] or items[:1]
                if group is None:
                    stub += [(item, 1, True) for item in chosen]
                    continue
                stub.append((group, 1, False))
                stub += [(item, 2, True) for item in chosen]
                if len(chosen) > 1:
                    stub.append(("Subtotal, " + group.rstrip(":").lower(), 3, True))
            stub.append((total, 2, True))
        return stub
    if kind == "continued":
        start = rng.randint(0, 10)
        return [("United States", 0, True)] + [(s, 0, True) for s in STATES[start:start + rng.randint(34, 40)]]
    return None


def marked(rng, text):
    """A figure with a footnote mark as such tables print them: a superscript digit or a revised or preliminary
    mark after it."""
    return text + rng.choice(["\u00b9", "\u00b2", "\u00b3", "(r)", "(p)", "r"])


def make_table(doc, index, rows_hint=None, long=False, kind=None, ncols_hint=None, notes=None):
    """Appends one table (title, units line, head, body, notes) to the document; returns its truth cells.

    kind names one of the new kinds (NEW_KINDS) that shapes the table; without it the table is drawn as the first
    seeds drew theirs, so that they write the same documents."""
    rng = doc.rng
    feats = {}
    ncols = rng.randint(3, 9 if doc.landscape else 7)
    ncols = min(ncols, int((doc.width() - 1.5) / 0.8) + 1)  # figures columns no narrower than their words
    stub_kind = rng.choice(["states", "groups", "groups", "years"])
    span_head = ncols >= 4 and rng.random() < 0.5
    rules = rng.choice(["none", "head", "head", "frame", "head-and-bottom"])
    leaders = stub_kind != "years" and rng.random() < 0.35
    indent = stub_kind == "groups" and rng.random() < 0.7
    blank_rows = rng.random() < 0.4
    marks = rng.random() < 0.4
    specials = rng.random() < 0.6
    units_row = rng.random() < 0.3
    align = rng.choice(["end", "end", "center"])
    span_levels = 2 if span_head else 1
    special_rate = 0.08
    valign = fill = None
    fig_marks = head_marks = False
    if kind:
        if ncols_hint:
            ncols = ncols_hint
        if kind in ("hierarchy", "wrapped", "continued", "budget"):
            stub_kind = kind
        if kind in ("hierarchy", "budget"):
            indent = True
        if kind == "budget":
            # Years over the figures, no name over the stub; labels in the body's weight, a long one over two
            # lines with its figures on the last.
            span_head = units_row = blank_rows = False
            valign = "bottom"
        if kind == "marks":
            marks = fig_marks = head_marks = True
        if kind == "symbols":
            specials, special_rate = True, 0.15
        if kind == "wrapped":
            valign = rng.choice(["bottom", "top"])
            leaders = leaders and valign == "bottom"
        if kind == "span3":
            ncols = max(ncols, min(6, int((doc.width() - 1.5) / 0.8) + 1))
            span_head, span_levels = True, 3
        if kind == "shaded":
            rules = rng.choice(["none", "none", "head"])
            fill = rng.choice(["#e6e6e6", "#dde7f0", "#eeeeee"])
        leaders = leaders and stub_kind != "years"
    feats.update(columns=ncols, stub=stub_kind, span_head=span_head, rules=rules, leaders=leaders, indent=indent,
                 blank_rows=blank_rows, marks=marks, specials=specials, units_row=units_row, align=align)
    if kind:
        feats.update(span_levels=span_levels, valign=valign, fill=fill)

    # Stub labels: (text, level); level 0 with no figures is a group label.
    stub = []
    own = new_stub(rng, kind) if kind else None
    if own:
        stub = own
    elif long:
        # Two years of every state: more rows than a page holds.
        y = rng.randint(2000, 2020)
        for year in (y, y + 1):
            stub.append((str(year), 0, False))
            stub += [(s, 1 if indent else 0, True) for s in STATES]
    elif stub_kind == "states":
        n = rows_hint or rng.randint(8, 20)
        start = rng.randint(0, len(STATES) - n) if n < len(STATES) else 0
        stub = [("United States", 0, True)] + [(s, 1 if indent else 0, True) for s in STATES[start:start + n]]
    elif stub_kind == "years":
        y = rng.randint(1980, 2010)
        n = rows_hint or rng.randint(6, 15)
        stub = [(str(y + i), 0, True) for i in range(n)]
    else:
        stub = [("Total", 0, True)]
        for g in rng.sample(list(GROUPS), rng.randint(2, 4) if not rows_hint else len(GROUPS)):
            if blank_rows:
                stub.append(("", 0, False))
            stub.append((g, 0, False))
            for label in GROUPS[g]:
                stub.append((label, 1 if indent else 0, True))
        if rows_hint:
            stub = stub[:rows_hint]
    styles = [rng.choice(["int", "dec1", "dec2", "pct", "chg"]) for _ in range(ncols - 1)]
    if kind == "symbols":
        styles = [rng.choice(["usd", "usd-first", "neg", "neg", "pctsign", "int", "dec1"]) for _ in range(ncols - 1)]

    # Head: one row, or a spanning row over its sub-heads (two levels of them for three-level heads).
    heads = rng.sample(HEAD_WORDS, ncols - 1)
    stub_head = rng.choice(["Characteristic", "State", "Year", "Item", "Area"])
    if kind == "budget":
        first_year = rng.randint(2005, 2020)
        heads = [str(first_year + k) for k in range(ncols - 1)]
        stub_head = ""
    truth = []
    head_rows = []  # rows of (text, colspan, rule_below, rowspan)
    if span_levels == 3:
        head_rows = three_level_head(rng, ncols, heads, stub_head)
    elif span_head:
        spans, c = [], 1
        while c < ncols:
            w = min(ncols - c, rng.choice([1, 2, 2, 3]))
            spans.append((c, w))
            c += w
        top = [(stub_head, 1, False, 2)]
        for c0, w in spans:
            top.append((rng.choice(SPAN_HEADS) if w > 1 else heads[c0 - 1], w, w > 1, 1 if w > 1 else 2))
        head_rows.append(top)
        sub = []
        for c0, w in spans:
            if w > 1:
                sub += [(heads[c0 - 1 + k], 1, False, 1) for k in range(w)]
        head_rows.append(sub)
    else:
        head_rows.append([(stub_head, 1, False, 1)] + [(h, 1, False, 1) for h in heads])
    if units_row:
        head_rows.append([("", 1, False, 1)] + [(rng.choice(UNITS), 1, False, 1) for _ in range(ncols - 1)])
    head_marked = set()
    if head_marks:
        cells = [(hi, k) for hi, hrow in enumerate(head_rows) for k, cell in enumerate(hrow) if cell[0]]
        head_marked = set(rng.sample(cells, min(2, len(cells))))

    # Truth rows and ODT rows together.
    frame = 0.5 if rules == "frame" else None
    thick = rng.choice([0.5, 0.75, 1.0])
    col_w = doc.width()
    stub_w = min(col_w * 0.38, max(1.3, col_w / ncols * 1.6))
    if kind == "wrapped":
        stub_w = rng.choice([1.2, 1.35, 1.5])
    fig_w = (col_w - stub_w) / (ncols - 1)
    out = ['<table:table table:name="T%d">' % index, '<table:table-column table:number-columns-repeated="%d"/>' % ncols]
    doc._table_styles.append(
        '<style:style style:name="T%d" style:family="table"><style:table-properties style:width="%.3fin" '
        'table:align="left"/></style:style>' % (index, col_w))
    for c in range(ncols):
        doc._table_styles.append(
            '<style:style style:name="T%d.C%d" style:family="table-column"><style:table-column-properties '
            'style:column-width="%.3fin"/></style:style>' % (index, c, stub_w if c == 0 else fig_w))
    out[1] = "".join('<table:table-column table:style-name="T%d.C%d"/>' % (index, c) for c in range(ncols))
    out[0] = '<table:table table:name="T%d" table:style-name="T%d">' % (index, index)
    out.append("<table:table-header-rows>" if long else "")
    r = 0
    nhead = len(head_rows)
    covered = set()
    tab_head, tab_body = [], []  # the same rows for a layout by tab stops
    for hi, hrow in enumerate(head_rows):
        out.append("<table:table-row>")
        tab_head.append([])
        c = 0
        for k, (text, w, rule_below, rspan) in enumerate(hrow):
            while (r, c) in covered:
                out.append('<table:covered-table-cell/>')
                c += 1
            last_head = hi + rspan >= nhead
            bottom = thick if (rules != "none" and last_head) else (0.5 if rule_below else None)
            top = thick if (hi == 0 and rules in ("frame", "head-and-bottom", "head") and rules != "head") else None
            if hi == 0 and rules == "head" and rng.random() < 0.5:
                top = thick
            st = doc.cell_style(top=top or frame, bottom=bottom or frame, left=frame, right=frame)
            attrs = ""
            if w > 1:
                attrs += ' table:number-columns-spanned="%d"' % w
            if rspan > 1:
                attrs += ' table:number-rows-spanned="%d"' % rspan
                for k2 in range(1, rspan):
                    covered.add((r + k2, c))
            ps = doc.para_style(align="start" if c == 0 else "center", bold=doc.features.get("bold_head", False))
            text_xml = escape(text)
            if (hi, k) in head_marked:
                m = str(rng.randint(1, 4))
                text_xml += '<text:span text:style-name="sup">%s</text:span>' % m
                text += m
            out.append('<table:table-cell table:style-name="%s"%s><text:p text:style-name="%s">%s</text:p>'
                       '</table:table-cell>' % (st, attrs, ps, text_xml))
            for k2 in range(1, w):
                out.append('<table:covered-table-cell/>')
            if text:
                truth.append((r, r + rspan - 1, c, c + w - 1, text))
                tab_head[-1].append((c, w, text_xml))
            c += w
        while c < ncols:
            out.append('<table:covered-table-cell/>')
            c += 1
        out.append("</table:table-row>")
        r += 1
    if long:
        out.append("</table:table-header-rows>")
    head_end = len(out)
    row_at = []  # where each body row starts in out
    mark_rows = set(rng.sample(range(len(stub)), min(3, len(stub)))) if marks else set()
    for si, (label, level, has_figs) in enumerate(stub):
        row_at.append(len(out))
        last = si == len(stub) - 1
        bottom = thick if last and rules in ("frame", "head-and-bottom") else None
        out.append("<table:table-row>")
        lab = label
        label_xml = escape(label)
        if si in mark_rows and label:
            m = str(rng.randint(1, 4))
            label_xml += '<text:span text:style-name="sup">%s</text:span>' % m
            lab = label + m
        shade = fill if fill and si % 2 == 1 else None
        tab_body.append((label_xml, level, has_figs, [], shade))
        if leaders and has_figs and label:
            label_xml += "<text:tab/>"
        ps = doc.para_style(align="start", indent=0.12 * level, bold=(not has_figs and bool(label) and kind != "budget"),
                            leader=(stub_w - 0.08 - 0.12 * level) if leaders and has_figs else None)
        st = doc.cell_style(top=frame, bottom=bottom or frame, left=frame, right=frame, fill=shade, valign=valign)
        out.append('<table:table-cell table:style-name="%s"><text:p text:style-name="%s">%s</text:p>'
                   '</table:table-cell>' % (st, ps, label_xml))
        if lab:
            truth.append((r, r, 0, 0, lab))
        for c in range(1, ncols):
            text = ""
            if has_figs:
                text = (rng.choice(SPECIAL) if specials and rng.random() < special_rate else
                        figure(rng, styles[c - 1], first=si == 0 or last))
                if fig_marks and text[-1].isdigit() and rng.random() < 0.1:
                    text = marked(rng, text)
            ps = doc.para_style(align=align)
            out.append('<table:table-cell table:style-name="%s"><text:p text:style-name="%s">%s</text:p>'
                       '</table:table-cell>' % (st, ps, escape(text)))
            if text:
                truth.append((r, r, c, c, text))
                tab_body[-1][3].append((c, text))
        out.append("</table:table-row>")
        r += 1
    out.append("</table:table>")

    title = "Table %d. %s by %s: %d" % (index + 1, rng.choice(["Employment", "Households", "Population", "Income",
                                                               "Receipts", "Enrollment"]),
                                         rng.choice(["State", "Selected Characteristics", "Year", "Industry"]),
                                         rng.randint(2000, 2023))
    doc.para(title, bold=True, size=doc.size + 1)
    if rng.random() < 0.6:
        doc.para(rng.choice(["[In thousands, except as indicated]", "[Numbers in thousands. For meaning of "
                             "symbols, see headnote]", "(Dollars in millions)"]), align="center")
    doc.para("")
    if kind == "continued":
        # The rows part over two pages; the second part has its title marked as continued and the head again.
        split = len(stub) // 2 + rng.randint(-3, 3)
        heading = rng.choice([title + "\u2014Continued", title + " (continued)"])
        if doc.tabbed:
            doc.body.append(tabbed(doc, tab_head, tab_body[:split], stub_w, fig_w, rules, thick, leaders, align))
            doc.body.append('<text:p text:style-name="%s">%s</text:p>' % (
                doc.para_style(bold=True, size=doc.size + 1, break_before=True), escape(heading)))
            doc.para("")
            doc.body.append(tabbed(doc, tab_head, tab_body[split:], stub_w, fig_w, rules, thick, leaders, align))
        else:
            doc.body.append("".join(out[:row_at[split]]) + "</table:table>")
            doc.body.append('<text:p text:style-name="%s">%s</text:p>' % (
                doc.para_style(bold=True, size=doc.size + 1, break_before=True), escape(heading)))
            doc.para("")
            second = out[0].replace('table:name="T%d"' % index, 'table:name="T%dc"' % index)
            doc.body.append(second + "".join(out[1:head_end] + out[row_at[split]:]))
        feats["split_row"] = split
    elif doc.tabbed:
        doc.body.append(tabbed(doc, tab_head, tab_body, stub_w, fig_w, rules, thick, leaders, align, valign))
    else:
        doc.body.append("".join(out))
    if notes is None:
        notes = rng.random() < 0.7
    if notes:
        doc.para("")
        doc.para("NA Not available. X Not applicable. Z Less than 0.5 unit. - Represents zero.",
                 size=max(6, doc.size - 1))
        doc.para("1 Includes persons who reported more than one category.", size=max(6, doc.size - 1))
        if fig_marks:
            doc.para("2 Data for this item were revised after the first release; figures marked r are revised and "
                     "figures marked p are preliminary. 3 Excludes persons in institutions, for whom the survey "
                     "collects no figures in the years shown.", size=max(6, doc.size - 1))
        doc.para("Source: U.S. Bureau of Statistics, Current Survey, annual averages.", size=max(6, doc.size - 1))
    feats["rows"] = r
    doc.tables.append(truth)
    return feats


def three_level_head(rng, ncols, heads, stub_head):
    """A head of three rows: groups over groups of columns over the columns' own names; a column outside a group
    has its name over all three rows, a column in a group without a middle head over the lower two."""
    top, mid, low = [(stub_head, 1, False, 3)], [], []
    c = 1
    while c < ncols:
        w = min(ncols - c, rng.choice([1, 2, 3, 4, 4]))
        if w == 1:
            top.append((heads[c - 1], 1, False, 3))
            c += 1
            continue
        top.append((rng.choice(TOP_HEADS), w, True, 1))
        end = c + w
        while c < end:
            m = min(end - c, rng.choice([1, 2, 2]))
            if m == 1:
                mid.append((heads[c - 1], 1, False, 2))
            else:
                mid.append((rng.choice(SPAN_HEADS), m, True, 1))
                low += [(heads[c - 1 + k], 1, False, 1) for k in range(m)]
            c += m
    return [top, mid, low]


def tabbed(doc, head, body, stub_w, fig_w, rules, thick, leaders, align, valign=None):
    """The table as lines of text set by tab stops (no table object): names centred over their columns, figures
    set right (or centred), rules as paragraph borders over the whole width, indents as em spaces. With valign, a
    stub label longer than its column goes over lines of its own, the figures on its last (bottom) or first (top)
    line."""
    def stop(c, w, kind):
        left = stub_w + (c - 1) * fig_w
        return (left + w * fig_w - 0.06, "right", False) if kind == "end" else (left + w * fig_w / 2, "center", False)

    out = []
    for hi, cells in enumerate(head):
        stops, xml = [], ""
        for c, w, text in cells:
            if c == 0:
                xml = text + xml
                continue
            stops.append(stop(c, w, "center"))
            xml += "<text:tab/>" + text
        top = thick if hi == 0 and rules in ("frame", "head-and-bottom") else None
        bottom = thick if hi == len(head) - 1 and rules != "none" else None
        ps = doc.para_style(tabs=tuple(stops), rules=(top, bottom), bold=doc.features.get("bold_head", False))
        out.append('<text:p text:style-name="%s">%s</text:p>' % (ps, xml))
    for k, row in enumerate(body):
        label_xml, level, has_figs, figures = row[:4]
        shade = row[4] if len(row) > 4 else None
        stops = [stop(c, 1, align) for c, _ in figures]
        if leaders and stops:
            stops[0] = (stops[0][0] - 0.4 if align == "end" else stops[0][0] - 0.3, "right", True)
            stops.insert(1, stop(figures[0][0], 1, align))
        # A budget's labels stand up to three em spaces in: their lines are the narrower.
        inset = level * doc.size / 72 if doc.features.get("kind") == "budget" else 0
        lines = wrap_label(label_xml, stub_w - 0.1 - inset, doc.size) if valign else [label_xml]
        fig_line = len(lines) - 1 if valign == "bottom" else 0
        bottom = thick if k == len(body) - 1 and rules in ("frame", "head-and-bottom") else None
        for n, text in enumerate(lines):
            xml = "\u2003" * level + text
            if n == fig_line:
                for i, (c, fig) in enumerate(figures):
                    xml += ("<text:tab/><text:tab/>" if leaders and i == 0 else "<text:tab/>") + escape(fig)
            kw = dict(fill=shade) if shade else {}
            ps = doc.para_style(tabs=tuple(stops) if n == fig_line else (),
                                rules=(None, bottom if n == len(lines) - 1 else None),
                                bold=not has_figs and bool(label_xml) and doc.features.get("kind") != "budget",
                                indent=0.1 if n else 0.0, **kw)
            out.append('<text:p text:style-name="%s">%s</text:p>' % (ps, xml))
    return "".join(out)


def wrap_label(text, width, size):
    """Breaks a label at spaces into lines of about the width given (inches), by an average character width; a
    mark set after the label stays on its last line."""
    per_line = max(8, int(width * 72 / (size * 0.5)))
    text, _, mark = text.partition("<")
    lines, cur = [], ""
    for word in text.split(" "):
        if cur and len(cur) + 1 + len(word) > per_line:
            lines.append(cur)
            cur = word
        else:
            cur = (cur + " " + word) if cur else word
    return lines + [cur + ("<" + mark if mark else "")]


PROSE = ["In {y}, the number of households in the United States rose {p} percent to {m} million, the largest rise "
         "since {y0}.", "Median household income was ${d} in {y}, not statistically different from the {y0} "
         "estimate.", "The estimates in this report are based on responses from a sample of the population and may "
         "differ from the figures that a complete census would give.", "Table {t} shows the figures by state; "
         "states are ranked by their {y} totals.", "Employment in goods-producing industries fell by {m} thousand, "
         "while service-providing industries added {p} percent over the year.", "Figures for {y0} were revised to "
         "take in the results of the annual benchmark, as described in the technical notes.", "Of the {m} million "
         "persons counted, about {p} percent lived in metropolitan areas.", "Comparisons between years should be "
         "made with care, because the survey's questions changed in {y0}."]


def prose(doc, sentences, index):
    rng = doc.rng
    y = rng.randint(2005, 2023)
    text = " ".join(rng.choice(PROSE).format(y=y, y0=y - rng.randint(1, 9), p="%.1f" % rng.uniform(0.1, 9.9),
                                             m="%.1f" % rng.uniform(1, 300), d="{:,}".format(rng.randint(30000, 90000)),
                                             t=index + 1) for _ in range(sentences))
    doc.body.append('<text:p text:style-name="%s">%s</text:p>' % (
        doc.para_style(align="justify", size=doc.size + 1, space_below=0.08), escape(text)))


def build(rng, name, kind=None):
    """One document; kind names one of NEW_KINDS, or None for the mix the first seeds drew."""
    doc = Doc(rng, name)
    # Drawn apart from the document's own draws, so that the rest stays as it was.
    doc.tabbed = random.Random(name + "/tabs").random() < 0.35
    doc.features["layout"] = "tabs" if doc.tabbed else "table"
    doc._table_styles = []
    doc.features["bold_head"] = rng.random() < 0.3
    if kind:
        return build_new(doc, kind)
    kind = rng.choice(["one", "one", "one", "two", "long"])
    doc.features["kind"] = kind
    if rng.random() < 0.4:
        doc.para("Statistical Abstract of the States", align="center", italic=True)
    tables = []
    if kind == "long":
        tables.append(make_table(doc, 0, long=True))
    else:
        tables.append(make_table(doc, 0))
    if kind == "two":
        doc.para("")
        tables.append(make_table(doc, 1))
    doc.features["tables"] = tables
    return doc


def build_new(doc, kind):
    rng = doc.rng
    doc.features["kind"] = kind
    tables = []
    if kind == "report":
        doc.para(rng.choice(["Income and Poverty in the United States", "The Employment Situation",
                             "Household Finances: Annual Report"]), bold=True, size=doc.size + 4)
        for _ in range(rng.randint(1, 2)):
            prose(doc, rng.randint(3, 6), 0)
        tables.append(make_table(doc, 0, kind=kind))
        for _ in range(rng.randint(1, 2)):
            prose(doc, rng.randint(3, 6), 0)
    elif kind == "stacked":
        tables.append(make_table(doc, 0, kind=kind, notes=False))
        doc.para("")
        same = tables[0]["columns"] if rng.random() < 0.5 else None
        tables.append(make_table(doc, 1, kind=kind, ncols_hint=same))
    else:
        if rng.random() < 0.4:
            doc.para("Statistical Abstract of the States", align="center", italic=True)
        tables.append(make_table(doc, 0, kind=kind))
    doc.features["tables"] = tables
    return doc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=2013)
    ap.add_argument("--count", type=int, default=24)
    ap.add_argument("--keep-odt", action="store_true")
    ap.add_argument("--kinds", help="new kinds to write in turn, comma-separated, or 'new' for all of: " +
                    ", ".join(NEW_KINDS) + " (without it, the mix the first seeds drew); named only: " +
                    ", ".join(MORE_KINDS))
    a = ap.parse_args()
    kinds = []
    if a.kinds:
        kinds = NEW_KINDS if a.kinds == "new" else a.kinds.split(",")
        unknown = [k for k in kinds if k not in NEW_KINDS + MORE_KINDS]
        if unknown:
            ap.error("unknown kind: " + ", ".join(unknown))
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="synth-tables-")
    names = []
    for i in range(a.count):
        rng = random.Random(a.seed * 1000 + i)
        name = "synth-%03d" % (i + 1)
        doc = build(rng, name, kinds[i % len(kinds)] if kinds else None)
        with open(os.path.join(work, name + ".fodt"), "w", encoding="utf-8") as f:
            f.write(doc.xml())
        with open(os.path.join(a.out, name + "-str.xml"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<document filename="%s.pdf">\n' % name)
            for ti, cells in enumerate(doc.tables):
                f.write(' <table id="%d">\n  <region id="1" page="1">\n' % (ti + 1))
                for r0, r1, c0, c1, text in cells:
                    ends = (' end-row="%d"' % r1 if r1 != r0 else "") + (' end-col="%d"' % c1 if c1 != c0 else "")
                    f.write('   <cell id="%d" start-row="%d" start-col="%d"%s><content>%s</content></cell>\n' % (
                        0, r0, c0, ends, escape(text)))
                f.write("  </region>\n </table>\n")
            f.write("</document>\n")
        with open(os.path.join(a.out, name + ".json"), "w") as f:
            json.dump(doc.features, f, indent=1)
        names.append(name)
    profile = tempfile.mkdtemp(prefix="synth-tables-lo-")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", a.out] + [os.path.join(work, n + ".fodt") for n in names],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    if a.keep_odt:
        for n in names:
            shutil.copy(os.path.join(work, n + ".fodt"), a.out)
    shutil.rmtree(work)
    shutil.rmtree(profile, ignore_errors=True)
    missing = [n for n in names if not os.path.exists(os.path.join(a.out, n + ".pdf"))]
    print("%d documents in %s%s" % (len(names) - len(missing), a.out,
                                    (", not converted: " + " ".join(missing)) if missing else ""))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
