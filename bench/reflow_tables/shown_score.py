#!/usr/bin/python3
"""Scores the Excel converter's tables with every cell read as a spreadsheet shows it.

Usage: shown_score.py --lib path/to/libNorvaFrameworkNative.so DIR [DIR...] [--tools DIR] [--show N]

The measure is table_score.py's (relations F1 and cells found, over every <name>.pdf with a <name>-str.xml beside
it), but a typed cell is read as its number format shows it: 3375 with "#,##0" as "3,375", 0.188 with "0.0%" as
"18.8%", a date with "d.m.yyyy" as "1.12.2009". table_score.py compares the stored value, so the two figures part
by what the typing of numbers and dates costs; what is left apart from that is the structure.
"""
import datetime, os, re, subprocess, sys, tempfile

import synth_score
from synth_score import line, score, tools_dir

BODY = re.compile(r"[#0,]+(\.0+)?%?")
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]


def sections(code):
    """The ';'-separated sections of a format code; quoted text kept as it is."""
    out, cur, quoted = [], "", False
    for ch in code:
        if ch == '"':
            quoted = not quoted
        if ch == ";" and not quoted:
            out.append(cur)
            cur = ""
        else:
            cur += ch
    return out + [cur]


def literal(text):
    """A section's text outside its number: quoted parts unquoted, escapes taken as they stand."""
    return re.sub(r'"([^"]*)"', r"\1", text).replace("\\", "")


def shown_number(value, code):
    if not code or code == "General":
        return str(int(value)) if float(value).is_integer() else repr(float(value))
    parts = sections(code)
    section = parts[1] if value < 0 and len(parts) > 1 else parts[0]
    sign = "-" if value < 0 and len(parts) == 1 else ""
    x = abs(value)
    body = BODY.search(re.sub(r'"[^"]*"', lambda m: "\0" * len(m.group(0)), section))
    if not body:
        return literal(section)
    pattern = body.group(0)
    if pattern.endswith("%"):
        x *= 100
    whole = pattern.split(".")[0].rstrip("%")
    decimals = len(body.group(1)) - 1 if body.group(1) else 0
    digits = ("{:,.%df}" if "," in whole else "{:.%df}") % decimals
    text = digits.format(x)
    if not whole.replace(",", "").endswith("0") and text.startswith("0."):
        text = text[1:]  # "#.5": no zero before the point
    return sign + literal(section[:body.start()]) + text + ("%" if pattern.endswith("%") else "") + literal(
        section[body.end():])


def shown_date(value, code):
    out = ""
    tokens = re.compile(r'"[^"]*"|yyyy|yy|mmmm|mmm|mm|m|dd|d|\\.|.', re.I)
    for m in tokens.finditer(code or "yyyy-mm-dd"):
        t = m.group(0)
        lower = t.lower()
        out += {"yyyy": "%04d" % value.year, "yy": "%02d" % (value.year % 100), "mmmm": MONTHS[value.month - 1],
                "mmm": MONTHS[value.month - 1][:3], "mm": "%02d" % value.month, "m": str(value.month),
                "dd": "%02d" % value.day, "d": str(value.day)}.get(lower, literal(t))
    return out


def shown(cell):
    v = cell.value
    if isinstance(v, str):
        return v
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (datetime.datetime, datetime.date)):
        return shown_date(v, cell.number_format)
    return shown_number(float(v), cell.number_format)


def output_tables(xlsx, ts):
    import openpyxl
    wb = openpyxl.load_workbook(xlsx, data_only=True)
    tables = []
    for ws in wb.worksheets:
        spans = {(r.min_row, r.min_col): (r.max_row, r.max_col) for r in ws.merged_cells.ranges}
        cells = []
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                r1, c1 = spans.get((cell.row, cell.column), (cell.row, cell.column))
                cells.append((cell.row, r1, cell.column, c1, ts.norm(shown(cell))))
        tables.append(cells)
    return tables


def main():
    ap = synth_score.arguments()
    ap.add_argument("dirs", nargs="+")
    a = ap.parse_args()
    tools = tools_dir(a.tools)
    ts = synth_score.load_measure(tools)
    tmp = tempfile.mkdtemp(prefix="shown-score-")
    stored, read = [], []
    for d in a.dirs:
        for f in sorted(os.listdir(d)):
            src = os.path.join(d, f)
            if not f.endswith(".pdf") or not os.path.exists(src[:-4] + "-str.xml"):
                continue
            target = os.path.join(tmp, f[:-4] + ".xlsx")
            subprocess.run([sys.executable, os.path.join(tools, "table_score.py"), "--lib", a.lib, "--child", src,
                            target], capture_output=True, text=True, timeout=300)
            truth = ts.truth_tables(src[:-4] + "-str.xml")
            try:
                pair = (ts.output_tables(target), output_tables(target, ts)) if os.path.exists(target) else ([], [])
            except Exception:  # an unreadable workbook scores nothing
                pair = ([], [])
            stored.append((truth, pair[0]))
            read.append((f, truth, pair[1]))
    subprocess.run(["rm", "-rf", tmp])
    print(line("stored values", stored))
    print(line("as shown", [(t, o) for _, t, o in read]))
    worst = sorted(read, key=lambda x: score([(x[1], x[2])])[0])
    for f, truth, out in worst[:a.show]:
        got = {c[4] for t in out for c in t if c[4]}
        missed = [c[4] for t in truth for c in t if c[4] and c[4] not in got]
        f1, _, _, cells = score([(truth, out)])
        print("  %-16s F1 %.2f (as shown) cells %.0f%%; missed: %s" % (f, f1, cells, " | ".join(missed[:8])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
