#!/usr/bin/python3
"""Checks that the CSV, XLSX and DOCX tables of one PDF hold the same cells.

Usage: same_cells.py --lib build/libNorvaFrameworkNative.so DIR [DIR...] [--tools DIR] [--show N]

Each <name>.pdf of the folders is converted three times, each in its own process: to CSV files by the Data
converter, to a workbook by the Excel converter and to a Word document by the Word converter. The tables are
laid out as grids of texts: the CSV files in their order (<name>.csv, <name>_2.csv, ...; a text written behind
an apostrophe so that it is not run as a formula read without it); the workbook's sheets,
each typed cell read as its number format shows it (shown_score.py's reading), the cells a merged range covers
empty; the document's tables (not those inside a cell), a cell spanning columns or rows given to its first grid
cell, a paragraph of a list read with its label in front. The grids are compared cell by cell, trailing empty rows and columns left out, and each difference is
counted by kind: a table missing, a grid of another size, a cell that differs only in its white space, a number
shown otherwise than printed (its separators exchanged are the same number shown in another locale), a cell empty in one output only, or any other text. The last line printed is
`same F/N files; differences: ...`.
"""
import csv, glob, json, os, re, subprocess, sys, tempfile

import shown_score
import synth_score

FORMULA = {"'" + c for c in "=+-@\t\r"}
HERE = os.path.dirname(os.path.abspath(__file__))


def word_child(lib, src, target):
    """The Word converter's document of `src` at `target` (the other two outputs come from the children of
    tabula_score.py and table_score.py)."""
    import ctypes as C
    dll = C.CDLL(lib)
    quiet = C.CFUNCTYPE(None, C.c_char_p)(lambda m: None)
    quiet2 = C.CFUNCTYPE(None, C.c_char_p, C.c_char_p)(lambda m, p: None)
    quiet_wide = C.CFUNCTYPE(None, C.c_void_p)(lambda m: None)
    strings = C.CFUNCTYPE(C.c_void_p, C.c_void_p)(lambda p: p)
    dll.SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(*[quiet] * 11)
    dll.SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(*[quiet2] * 3)
    dll.RegisterNorvaExceptionsCallbacks(quiet, quiet, quiet, quiet_wide, quiet)
    dll.SWIGRegisterStringCallback_NorvaFrameworkNative(strings)
    u16 = lambda s: C.create_string_buffer(s.encode("utf-16-le") + b"\0\0")
    a, b = u16(src), u16(target)
    convert = dll.NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_2
    convert.restype = C.c_int
    convert.argtypes = [C.c_void_p, C.c_void_p, C.c_int]
    print(json.dumps({"status": convert(C.cast(a, C.c_void_p), C.cast(b, C.c_void_p), 1)}))


def convert(lib, tools, kind, src, target):
    script = {"csv": os.path.join(HERE, "tabula_score.py"), "xlsx": os.path.join(tools, "table_score.py"),
              "docx": os.path.abspath(__file__)}[kind]
    subprocess.run([sys.executable, script, "--lib", lib, "--child", src, target], capture_output=True, text=True,
                   timeout=600)


def trimmed(grid):
    rows = [list(r) for r in grid]
    while rows and not any(rows[-1]):
        rows.pop()
    width = max([max([i + 1 for i, t in enumerate(r) if t] or [0]) for r in rows] or [0])
    return [(r + [""] * width)[:width] for r in rows]


def csv_tables(folder, name):
    def number(path):
        m = re.search(r"_(\d+)\.csv$", path)
        return int(m.group(1)) if m else 1
    out = []
    for path in sorted(glob.glob(os.path.join(folder, "*.csv")), key=number):
        with open(path, newline="", encoding="utf-8-sig", errors="replace") as f:
            # A text a spreadsheet would run as a formula is written behind an apostrophe.
            out.append(trimmed([[t[1:] if t[:2] in FORMULA else t for t in row] for row in csv.reader(f)]))
    return out


def xlsx_tables(path):
    import openpyxl
    out = []
    for ws in openpyxl.load_workbook(path).worksheets:
        grid = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    grid[(cell.row - 1, cell.column - 1)] = shown_score.shown(cell)
        rows = max([r for r, _ in grid] or [-1]) + 1
        cols = max([c for _, c in grid] or [-1]) + 1
        out.append(trimmed([[grid.get((r, c), "") for c in range(cols)] for r in range(rows)]))
    return out


def list_labels(document):
    """(numId, level): the label's text, "%1." style numbers left as they stand."""
    from docx.oxml.ns import qn
    try:
        numbering = document.part.numbering_part.element
    except (KeyError, NotImplementedError):
        return {}
    abstract = {}
    for a in numbering.findall(qn("w:abstractNum")):
        for lvl in a.findall(qn("w:lvl")):
            text = lvl.find(qn("w:lvlText"))
            abstract[(a.get(qn("w:abstractNumId")), lvl.get(qn("w:ilvl")))] = (
                text.get(qn("w:val")) if text is not None else "")
    labels = {}
    for num in numbering.findall(qn("w:num")):
        ref = num.find(qn("w:abstractNumId")).get(qn("w:val"))
        for (a, level), text in abstract.items():
            if a == ref:
                labels[(num.get(qn("w:numId")), level)] = text
    return labels


def paragraph_text(paragraph, labels):
    """The paragraph's text with the label of its list in front, as Word shows it."""
    from docx.oxml.ns import qn
    pr = paragraph._p.pPr
    num = pr.find(qn("w:numPr")) if pr is not None else None
    if num is None or num.find(qn("w:numId")) is None:
        return paragraph.text
    level = num.find(qn("w:ilvl"))
    label = labels.get((num.find(qn("w:numId")).get(qn("w:val")), level.get(qn("w:val")) if level is not None else "0"))
    return (label + " " if label else "") + paragraph.text


def docx_tables(path):
    import docx
    from docx.oxml.ns import qn
    out = []
    document = docx.Document(path)
    labels = list_labels(document)
    for table in document.tables:
        rows = []
        for tr in table._tbl.tr_lst:
            row = []
            for tc in tr.tc_lst:
                pr = tc.tcPr
                span = 1
                merged = False
                if pr is not None:
                    g = pr.find(qn("w:gridSpan"))
                    span = int(g.get(qn("w:val"))) if g is not None else 1
                    v = pr.find(qn("w:vMerge"))
                    merged = v is not None and v.get(qn("w:val"), "continue") == "continue"
                text = "" if merged else "\n".join(
                    paragraph_text(p, labels) for p in docx.table._Cell(tc, table).paragraphs)
                row += [text] + [""] * (span - 1)
            rows.append(row)
        out.append(trimmed(rows))
    return out


def swapped(text):
    """The text with decimal points and commas exchanged: a workbook's number shows in its reader's separators."""
    return text.translate(str.maketrans(".,", ",."))


def kind_of(a, b):
    if " ".join(a.split()) == " ".join(b.split()):
        return "white space"
    if not a or not b:
        return "empty in one"
    if re.fullmatch(r"[-+(]?[$€£¥]?\s*[\d.,]+%?\)?\s*[$€£¥]?", a.strip()) or re.fullmatch(
            r"[-+(]?[$€£¥]?\s*[\d.,]+%?\)?\s*[$€£¥]?", b.strip()):
        return "number shown"
    return "other text"


def compare(name, tables, differences, examples):
    base = tables["csv"]
    for other in ("xlsx", "docx"):
        got = tables[other]
        if len(got) != len(base):
            differences["%s tables" % other] = differences.get("%s tables" % other, 0) + 1
            examples.append("%s: %d CSV tables, %d %s" % (name, len(base), len(got), other))
        for t, (a, b) in enumerate(zip(base, got)):
            if len(a) != len(b) or (a and len(a[0]) != len(b[0])):
                key = "%s grid size" % other
                differences[key] = differences.get(key, 0) + 1
                examples.append("%s table %d: CSV %dx%d, %s %dx%d" % (name, t + 1, len(a), len(a[0]) if a else 0, other,
                                                                     len(b), len(b[0]) if b else 0))
            for r, (ra, rb) in enumerate(zip(a, b)):
                for c, (x, y) in enumerate(zip(ra, rb)):
                    if x != y and not (other == "xlsx" and swapped(x) == y):
                        key = "%s %s" % (other, kind_of(x, y))
                        differences[key] = differences.get(key, 0) + 1
                        examples.append("%s table %d R%dC%d %s: CSV %r, %s %r" % (name, t + 1, r + 1, c + 1, key, x,
                                                                                other, y))


def main():
    ap = synth_score.arguments()
    ap.add_argument("--child", nargs=2)
    ap.add_argument("dirs", nargs="*")
    a = ap.parse_args()
    if a.child:
        word_child(a.lib, *a.child)
        return 0
    tools = synth_score.tools_dir(a.tools)
    tmp = tempfile.mkdtemp(prefix="same-cells-")
    differences, examples = {}, []
    files = same = 0
    for d in a.dirs:
        for f in sorted(os.listdir(d)):
            if not f.endswith(".pdf"):
                continue
            src, name = os.path.join(d, f), f[:-4]
            out = os.path.join(tmp, str(files) + "-" + name)
            os.makedirs(os.path.join(out, "csv"), exist_ok=True)
            targets = {"csv": os.path.join(out, "csv", name + ".csv"), "xlsx": os.path.join(out, name + ".xlsx"),
                       "docx": os.path.join(out, name + ".docx")}
            for kind, target in targets.items():
                convert(a.lib, tools, kind, src, target)
            try:
                tables = {"csv": csv_tables(os.path.join(out, "csv"), name),
                          "xlsx": xlsx_tables(targets["xlsx"]) if os.path.exists(targets["xlsx"]) else [],
                          "docx": docx_tables(targets["docx"]) if os.path.exists(targets["docx"]) else []}
            except Exception as e:  # an output that cannot be read counts as one difference
                differences["unreadable"] = differences.get("unreadable", 0) + 1
                examples.append("%s: %s" % (name, e))
                continue
            # An Excel conversion without tables writes one empty sheet.
            tables["xlsx"] = [t for t in tables["xlsx"] if t] if not tables["csv"] else tables["xlsx"]
            files += 1
            before = sum(differences.values())
            compare(name, tables, differences, examples)
            same += sum(differences.values()) == before
    subprocess.run(["rm", "-rf", tmp])
    for line in examples[:a.show]:
        print("  " + line)
    print("same %d/%d files; differences: %s" % (same, files, ", ".join(
        "%s %d" % kv for kv in sorted(differences.items())) or "none"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
