#!/usr/bin/python3
"""Writes seeded spreadsheets, prints them to PDF through LibreOffice and scores the Excel converter on them.

Usage: office_tables.py --out DIR [--seed N] [--count N] [--kinds KIND,...] [--lib path/to/lib.so] [--show N]

Every other generated table of this folder comes from one writer; users' documents come from office suites. Each
document here is one sheet of the kinds users convert, written with openpyxl (<name>.xlsx), printed to PDF by one
LibreOffice headless process for the batch (with its own user profile), and its truth written beside it as
<name>-str.xml (every cell as the sheet shows it, with its spans, in the competition's format) and <name>.json
(kind, ruling, what the sheet is made of). With --lib the folder is then scored by synth_score.py, which converts
each file in its own process and gives relations F1 and cells found overall, per kind and "as values".

Kinds (the seed draws the rest: fonts, sizes, columns, number formats, orientation):
- `grid`, `frame`, `plain`: borders on every cell, on the table's frame and under the head only, none at all
  (the other kinds draw one of these, or the frame with the columns ruled apart, or a rule under the head alone);
- `spancols`: group heads merged over the columns under them, a second head row;
- `spanrows`: as `spancols`, the stub's and the other heads merged down over both head rows;
- `bands`: alternate body rows shaded, the head filled darker;
- `wrapped`: a narrow stub whose labels wrap over two or three lines, heads wrapped too;
- `formats`: grouped integers, decimals, currency, percents, dates as text, codes, in one sheet;
- `empty`: a fifth of the figures left empty;
- `wide`: twelve to sixteen columns on a landscape page;
- `long`: a sheet running over two pages with its head rows repeated on each (one table in the truth, head once).
"""
import argparse, datetime, json, os, random, shutil, subprocess, sys, tempfile
from xml.sax.saxutils import escape

KINDS = ["grid", "frame", "plain", "spancols", "spanrows", "bands", "wrapped", "formats", "empty", "wide", "long"]
FONTS = ["Calibri", "Arial", "Liberation Sans", "DejaVu Sans", "Times New Roman", "Cambria"]
LABELS = ["North", "South", "East", "West", "Central", "Northeast", "Southwest", "Pacific", "Mountain", "Atlantic",
          "Lakes", "Plains", "Coastal", "Highlands", "Valley", "Metro", "Rural", "Overseas", "Islands", "Border"]
PRODUCTS = ["Office chairs", "Desk lamps", "Filing cabinets", "Monitors", "Keyboards", "Printer paper",
            "Toner cartridges", "Whiteboards", "Standing desks", "Headsets", "Webcams", "Docking stations",
            "Cables and adapters", "Notebooks", "Storage boxes", "Shredders", "Projectors", "Routers"]
LONG_LABELS = ["Accommodation and food services", "Professional, scientific and technical services",
               "Administrative and support services", "Arts, entertainment and recreation",
               "Transportation and warehousing", "Health care and social assistance", "Wholesale and retail trade",
               "Finance and insurance activities", "Public administration and defence", "Information and communication",
               "Electricity, gas and water supply", "Real estate, renting and leasing"]
HEADS = ["Sales", "Units", "Revenue", "Cost", "Margin", "Share", "Growth", "Orders", "Returns", "Budget", "Actual",
         "Variance", "Staff", "Hours", "Price", "Target", "Forecast", "Stock", "Visits", "Rate"]
GROUPS = ["First half", "Second half", "Domestic", "Export", "Planned", "Realised", "Online", "In store", "2023",
          "2024"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def figure(rng, fmt, style="iso"):
    """A value with the number format it is stored with, and the text LibreOffice prints for it. Values are drawn
    at the precision shown, so that no rounding of a tie can tell the print from the text here. Dates are text, set
    as `style` writes them, one style a column as users keep them."""
    if fmt == "#,##0":
        v = rng.choice([rng.randint(0, 999), rng.randint(1000, 99999), rng.randint(100000, 9999999)])
        v = -v if rng.random() < 0.08 else v
        return v, "{:,}".format(v)
    if fmt == "#,##0.0":
        v = rng.randint(0, 999999) / 10
        return v, "{:,.1f}".format(v)
    if fmt == "0.00":
        v = rng.randint(0, 99999) / 100
        return v, "{:.2f}".format(v)
    if fmt == "$#,##0.00":
        v = rng.randint(100, 9999999) / 100
        return v, "${:,.2f}".format(v)
    if fmt == "$#,##0":
        v = rng.randint(10, 999999)
        return v, "${:,}".format(v)
    if fmt == "0.0%":
        k = rng.randint(0, 1000)
        return k / 1000, "{:.1f}%".format(k / 10)
    if fmt == "0%":
        k = rng.randint(0, 100)
        return k / 100, "%d%%" % k
    if fmt == "0":
        v = rng.randint(0, 500)
        return v, str(v)
    if fmt == "date":
        d = datetime.date(2020, 1, 1) + datetime.timedelta(days=rng.randint(0, 1800))
        text = {"iso": d.isoformat(), "dmy": d.strftime("%d/%m/%Y"), "mdy": d.strftime("%m/%d/%Y"),
                "text": "%d %s %d" % (d.day, MONTHS[d.month - 1], d.year)}[style]
        return text, text
    if fmt == "code":
        text = rng.choice(["A", "B", "C", "Yes", "No", "n/a"]) if rng.random() < 0.5 else "%s-%03d" % (
            rng.choice("KLMPRT"), rng.randint(1, 999))
        return text, text
    raise ValueError(fmt)


class Sheet:
    """One table: head rows, body rows, spans; what openpyxl writes and what the truth holds come from here."""

    def __init__(self, rng, kind):
        self.rng, self.kind = rng, kind
        self.font = rng.choice(FONTS)
        self.size = rng.choice([9, 10, 10, 11, 11, 12])
        wide = kind == "wide"
        self.ncols = rng.randint(12, 16) if wide else rng.randint(4, 8)
        self.nrows = rng.randint(70, 95) if kind == "long" else rng.randint(6, 18)
        self.landscape = wide or rng.random() < 0.15
        self.rules = {"grid": "grid", "frame": "frame", "plain": "none"}.get(kind, rng.choice(["grid", "frame",
                                                                                                "columns", "none",
                                                                                                "head"]))
        self.bands = kind == "bands" or (kind not in ("grid", "frame", "plain") and rng.random() < 0.15)
        self.wrap = kind == "wrapped"
        labels = LONG_LABELS if self.wrap else rng.choice([LABELS, PRODUCTS])
        self.labels = [labels[i % len(labels)] + ("" if i < len(labels) else " %d" % (i // len(labels) + 1))
                       for i in range(self.nrows)]
        rng.shuffle(self.labels)
        pool = ["#,##0", "#,##0.0", "0.00", "$#,##0.00", "$#,##0", "0.0%", "0%", "0"]
        if kind == "formats":
            pool += ["date", "date", "code"]
        self.formats = [rng.choice(pool) for _ in range(self.ncols - 1)]
        if kind == "formats":
            self.formats[rng.randrange(len(self.formats))] = "date"
        heads = rng.sample(HEADS, min(len(HEADS), self.ncols - 1))
        self.heads = [rng.choice(["Region", "Item", "Category", "Department", "Name"])] + heads
        self.spans = []  # (first column, last column, text) of group heads over the second head row
        if kind in ("spancols", "spanrows") or (kind in ("long", "wide") and rng.random() < 0.4):
            c = 1 + rng.randint(0, 1)
            groups = rng.sample(GROUPS, len(GROUPS))
            while c + 1 < self.ncols and groups:
                w = min(rng.randint(2, 3), self.ncols - c)
                self.spans.append((c, c + w - 1, groups.pop()))
                c += w + rng.randint(0, 1)
        self.down = kind == "spanrows" or (bool(self.spans) and rng.random() < 0.5)
        self.total = rng.random() < 0.4
        self.empty = 0.2 if kind == "empty" else 0.0
        self.dates = [rng.choice(["iso", "dmy", "mdy", "text"]) for _ in self.formats]
        self.body = []
        for r in range(self.nrows):
            row = [(self.labels[r], self.labels[r], None)]
            for c, fmt in enumerate(self.formats):
                if self.empty and rng.random() < self.empty:
                    row.append((None, "", None))
                    continue
                v, text = figure(rng, fmt, self.dates[c])
                row.append((v, text, None if fmt in ("date", "code") else fmt))
            self.body.append(row)
        if self.total:
            row = [("Total", "Total", None)]
            for c, fmt in enumerate(self.formats):
                if fmt in ("date", "code", "0.0%", "0%"):
                    row.append((None, "", None))
                    continue
                v = sum(x[c + 1][0] for x in self.body if x[c + 1][0] is not None)
                v = round(v, 2) if isinstance(v, float) else v
                row.append((v, self.shown(v, fmt), fmt))
            self.body.append(row)

    @staticmethod
    def shown(v, fmt):
        return {"#,##0": "{:,.0f}", "#,##0.0": "{:,.1f}", "0.00": "{:.2f}", "$#,##0.00": "${:,.2f}",
                "$#,##0": "${:,.0f}", "0": "{:.0f}"}[fmt].format(v)

    def head_rows(self):
        return 2 if self.spans else 1

    def cells(self):
        """The truth: (first row, last row, first column, last column, text) of every cell, rows from 0."""
        out = []
        h = self.head_rows()
        grouped = {c: s for s in self.spans for c in range(s[0], s[1] + 1)}
        for s in self.spans:
            out.append((0, 0, s[0], s[1], s[2]))
        for c, text in enumerate(self.heads):
            if h == 2 and c not in grouped and self.down:
                out.append((0, 1, c, c, text))
            else:
                out.append((h - 1, h - 1, c, c, text))
        for r, row in enumerate(self.body):
            for c, (_, text, _) in enumerate(row):
                if text:
                    out.append((h + r, h + r, c, c, text))
        return out

    def write(self, path):
        import openpyxl
        from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "Sheet1"
        rng = self.rng
        thin = Side(style="thin")
        plain = Font(name=self.font, size=self.size)
        bold = Font(name=self.font, size=self.size, bold=True)
        h = self.head_rows()
        last_row, last_col = h + len(self.body), self.ncols
        head_fill = PatternFill("solid", fgColor=rng.choice(["D9D9D9", "BDD7EE", "C6E0B4", "FCE4D6"]))
        band_fill = PatternFill("solid", fgColor=rng.choice(["F2F2F2", "DDEBF7", "E2EFDA", "FFF2CC"]))
        for r0, r1, c0, c1, text in self.cells():
            cell = ws.cell(row=r0 + 1, column=c0 + 1)
            if r0 < h:
                cell.value = text
                cell.font = bold
                cell.alignment = Alignment(horizontal="left" if c0 == 0 else "center", vertical="center",
                                           wrap_text=self.wrap)
                if r1 > r0 or c1 > c0:
                    ws.merge_cells(start_row=r0 + 1, start_column=c0 + 1, end_row=r1 + 1, end_column=c1 + 1)
        for r, row in enumerate(self.body):
            for c, (v, _, fmt) in enumerate(row):
                cell = ws.cell(row=h + r + 1, column=c + 1)
                cell.value = v
                cell.font = bold if self.total and r == len(self.body) - 1 and c == 0 else plain
                if fmt:
                    cell.number_format = fmt
                if c == 0 and self.wrap:
                    cell.alignment = Alignment(wrap_text=True, vertical="bottom")
                elif fmt is None and c > 0:
                    cell.alignment = Alignment(horizontal="right")
        for r in range(1, last_row + 1):
            for c in range(1, last_col + 1):
                cell = ws.cell(row=r, column=c)
                if r <= h and self.bands:
                    cell.fill = head_fill
                elif self.bands and (r - h) % 2 == 0:
                    cell.fill = band_fill
                if self.rules == "grid":
                    cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
                elif self.rules in ("frame", "columns", "head"):
                    frame, columns = self.rules != "head", self.rules == "columns"
                    cell.border = Border(left=thin if (frame and c == 1) or columns else None,
                                         right=thin if (frame and c == last_col) or columns else None,
                                         top=thin if r == 1 and frame else None,
                                         bottom=thin if r == h or (frame and r == last_row) else None)
        # Widths as a user leaves them after fitting the longest entry; the wrapped stub stays narrow.
        from openpyxl.utils import get_column_letter
        # A wrapped head breaks between words only; a wrapped row is as tall as its label's lines, as a user sets it.
        stub = max(rng.randint(14, 20), max(len(w) for t in self.labels for w in t.split()) * self.size / 10 + 3)
        for c in range(self.ncols):
            texts = [x[4] for x in self.cells() if x[2] == c == x[3] and (x[0] >= h or not self.wrap)]
            texts += [w for x in self.cells() if x[2] == c == x[3] and x[0] < h and self.wrap for w in x[4].split()]
            width = max(len(t) for t in texts) * self.size / 10 + 2 if texts else 8
            if c == 0 and self.wrap:
                width = stub
            ws.column_dimensions[get_column_letter(c + 1)].width = max(6, width)
        if self.wrap:
            per_line = int(stub * 11 / self.size)
            for r, row in enumerate(self.body):
                lines, at = 1, 0
                for w in row[0][1].split():
                    at = at + 1 + len(w) if at else len(w)
                    if at > per_line:
                        lines, at = lines + 1, len(w)
                ws.row_dimensions[h + r + 1].height = lines * self.size * 1.3 + 3
        if self.landscape:
            ws.page_setup.orientation = "landscape"
        # Fitted to the page's width as users print a sheet, so that no column runs onto a page of its own.
        ws.sheet_properties.pageSetUpPr.fitToPage = True
        ws.page_setup.fitToWidth, ws.page_setup.fitToHeight = 1, 0
        if self.kind == "long":
            ws.print_title_rows = "1:%d" % h
        wb.save(path)

    def features(self):
        return {"kind": self.kind, "font": self.font, "size": self.size, "landscape": self.landscape,
                "tables": [{"rules": self.rules, "span_head": bool(self.spans), "bands": self.bands,
                            "formats": self.formats, "rows": len(self.body), "columns": self.ncols}]}


def truth_xml(name, cells):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<document filename="%s.pdf">\n' % name,
           ' <table id="1">\n  <region id="1" page="1">\n']
    for r0, r1, c0, c1, text in cells:
        ends = (' end-row="%d"' % r1 if r1 != r0 else "") + (' end-col="%d"' % c1 if c1 != c0 else "")
        out.append('   <cell id="0" start-row="%d" start-col="%d"%s><content>%s</content></cell>\n' % (
            r0, c0, ends, escape(text)))
    out.append("  </region>\n </table>\n</document>\n")
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=2 * len(KINDS))
    ap.add_argument("--kinds", help="comma-separated, of: " + ", ".join(KINDS))
    ap.add_argument("--lib", help="score the folder with synth_score.py through this library")
    ap.add_argument("--show", type=int, default=6)
    a = ap.parse_args()
    kinds = a.kinds.split(",") if a.kinds else KINDS
    unknown = [k for k in kinds if k not in KINDS]
    if unknown:
        ap.error("unknown kind: " + ", ".join(unknown))
    os.makedirs(a.out, exist_ok=True)
    names = []
    for i in range(a.count):
        rng = random.Random(a.seed * 1000 + i)
        name = "office-%03d" % (i + 1)
        sheet = Sheet(rng, kinds[i % len(kinds)])
        sheet.write(os.path.join(a.out, name + ".xlsx"))
        with open(os.path.join(a.out, name + "-str.xml"), "w", encoding="utf-8") as f:
            f.write(truth_xml(name, sheet.cells()))
        with open(os.path.join(a.out, name + ".json"), "w") as f:
            json.dump(sheet.features(), f, indent=1)
        names.append(name)
    profile = tempfile.mkdtemp(prefix="office-tables-lo-")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", a.out] + [os.path.join(a.out, n + ".xlsx") for n in names],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    shutil.rmtree(profile, ignore_errors=True)
    missing = [n for n in names if not os.path.exists(os.path.join(a.out, n + ".pdf"))]
    print("%d sheets printed in %s%s" % (len(names) - len(missing), a.out,
                                         (", not printed: " + " ".join(missing)) if missing else ""))
    if a.lib:
        here = os.path.dirname(os.path.abspath(__file__))
        # Per kind "as values" (synth_score.py); then every typed cell read as its format shows it
        # (shown_score.py), which is how dates typed from their text compare.
        rc = 0
        for scorer in ("synth_score.py", "shown_score.py"):
            rc |= subprocess.run([sys.executable, os.path.join(here, scorer), "--lib", a.lib, "--show", str(a.show),
                                  a.out]).returncode
        return rc or (1 if missing else 0)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
