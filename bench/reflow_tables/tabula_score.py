#!/usr/bin/python3
"""Scores the Data converter's CSV tables against expected CSV files, cell for cell.

Usage: tabula_score.py --lib build/libNorvaFrameworkNative.so DIR [--show N]

DIR holds PDFs and, under csv/, the tables expected of them as <name>.csv. Each such PDF is converted to CSV by
the Data converter's exports (ConvertTo "<tmp>/<name>.csv"; later tables of the file come as <name>_2.csv ...),
each file in its own process. Every expected table is compared with each output table of its file, the best
one counting:
- cells: share of the expected non-empty cells found with the same text at the same place, the output table
  shifted by whole rows and columns to where it matches best (a table found with one more row above or column
  on its left is not wrong in every cell);
- rows: share of the expected rows (empty cells dropped) that some output row equals.
Texts are compared with runs of whitespace as one space, trimmed. The last line printed is
`cells C% rows R% (N files)`.
"""
import argparse, csv, ctypes as C, glob, json, os, subprocess, sys, tempfile


def norm(t):
    return " ".join((t or "").split())


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig", errors="replace") as f:
        return [[norm(c) for c in row] for row in csv.reader(f)]


def cells_of(table):
    return {(r, c): t for r, row in enumerate(table) for c, t in enumerate(row) if t}


def best_shift(want, got):
    """The expected cells found at their place in `got` shifted as it matches best."""
    if not want or not got:
        return 0
    where = {}
    for (r, c), t in got.items():
        where.setdefault(t, []).append((r, c))
    votes = {}
    for (r, c), t in want.items():
        for (gr, gc) in where.get(t, ()):
            votes[(gr - r, gc - c)] = votes.get((gr - r, gc - c), 0) + 1
    if not votes:
        return 0
    dr, dc = max(votes, key=votes.get)
    return sum(1 for (r, c), t in want.items() if got.get((r + dr, c + dc)) == t)


def rows_found(want, got):
    have = {}
    for row in got:
        key = tuple(c for c in row if c)
        have[key] = have.get(key, 0) + 1
    found = 0
    for row in want:
        key = tuple(c for c in row if c)
        if key and have.get(key, 0) > 0:
            have[key] -= 1
            found += 1
    return found


def convert_child(lib, src, target):
    dll = C.CDLL(lib)
    keep = []
    msg = C.CFUNCTYPE(None, C.c_char_p)
    msg2 = C.CFUNCTYPE(None, C.c_char_p, C.c_char_p)
    std = [msg(lambda m: None) for _ in range(11)]
    keep += std
    dll.SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(*std)
    arg = [msg2(lambda m, p: None) for _ in range(3)]
    keep += arg
    dll.SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(*arg)
    wmsg = C.CFUNCTYPE(None, C.c_void_p)
    fw = [msg(lambda m: None) for _ in range(3)] + [wmsg(lambda m: None)] + [msg(lambda m: None)]
    keep += fw
    dll.RegisterNorvaExceptionsCallbacks(*fw)
    strcb = C.CFUNCTYPE(C.c_void_p, C.c_void_p)(lambda p: p)
    keep.append(strcb)
    dll.SWIGRegisterStringCallback_NorvaFrameworkNative(strcb)
    u16 = lambda s: C.create_string_buffer(s.encode("utf-16-le") + b"\0\0")
    new = dll.new_NorvaFramework_Converters_PdfToDataConverter
    new.restype = C.c_void_p
    data = C.c_void_p(new())
    add = dll.NorvaFramework_Converters_PdfToDataConverter_AddSourceFile__SWIG_0
    add.argtypes = [C.c_void_p, C.c_void_p]
    a, b = u16(src), u16(target)
    add(data, C.cast(a, C.c_void_p))
    fmt = dll.NorvaFramework_Converters_PdfToDataConverter_ExportFormat_set
    fmt.argtypes = [C.c_void_p, C.c_int]
    fmt(data, 0)
    conv = dll.NorvaFramework_Converters_PdfToDataConverter_ConvertTo
    conv.restype = C.c_int
    conv.argtypes = [C.c_void_p, C.c_void_p, C.c_int]
    print(json.dumps({"status": conv(data, C.cast(b, C.c_void_p), 1)}))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lib", required=True)
    ap.add_argument("--show", type=int, default=20)
    ap.add_argument("--child", nargs=2)
    ap.add_argument("dir", nargs="?")
    a = ap.parse_args()
    if a.child:
        convert_child(a.lib, *a.child)
        return 0
    tmp = tempfile.mkdtemp(prefix="tabulascore-")
    all_cells = hit_cells = all_rows = hit_rows = files = 0
    lines = []
    for expected in sorted(glob.glob(os.path.join(a.dir, "csv", "*.csv"))):
        name = os.path.basename(expected)[:-4]
        src = os.path.join(a.dir, name + ".pdf")
        if not os.path.exists(src):
            continue
        files += 1
        out = os.path.join(tmp, name)
        os.makedirs(out, exist_ok=True)
        try:
            r = subprocess.run([sys.executable, __file__, "--lib", a.lib, "--child", src, os.path.join(out, name + ".csv")],
                               capture_output=True, text=True, timeout=300)
            status = json.loads(r.stdout.strip().splitlines()[-1])["status"] if r.stdout.strip() else r.returncode
        except (subprocess.TimeoutExpired, ValueError, IndexError):
            status = None
        want = read_csv(expected)
        tables = [read_csv(p) for p in sorted(glob.glob(os.path.join(out, "*.csv")))]
        wc = cells_of(want)
        wr = sum(1 for row in want if any(row))
        bc = max([best_shift(wc, cells_of(t)) for t in tables] or [0])
        br = max([rows_found(want, t) for t in tables] or [0])
        all_cells += len(wc)
        hit_cells += bc
        all_rows += wr
        hit_rows += br
        lines.append((bc / max(1, len(wc)), "  %-60s status %-4s tables %2d cells %4d/%-4d rows %3d/%-3d" % (
            name, status, len(tables), bc, len(wc), br, wr)))
    subprocess.run(["rm", "-rf", tmp])
    for _, line in sorted(lines)[:a.show]:
        print(line)
    print("cells %.1f%% rows %.1f%% (%d files)" % (100.0 * hit_cells / max(1, all_cells),
                                                  100.0 * hit_rows / max(1, all_rows), files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
