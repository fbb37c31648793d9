#!/usr/bin/python3
"""Scores the Excel converter's tables on the documents synth_tables.py wrote.

Usage: synth_score.py --lib path/to/libNorvaFrameworkNative.so DIR [--tools DIR] [--show N] [--json OUT]

The measure is table_score.py's (relations F1 and cells found, micro-averaged over the files), computed with its own
functions, which are imported from the shared tools folder (--tools; by default ../shared/tools beside the checkout,
else /work/shared/tools). On top of the totals it prints:
- the same figures per kind of document and per way of ruling (from <name>.json);
- "as values": the figures again with every printed figure of the truth written as the workbook stores a number
  ("1,234" as 1234, "12.50" as 12.5), so that the loss that typed numbers cost apart from the structure shows;
- for the worst files, truth cells that no output cell holds.
"""
import argparse, json, os, re, subprocess, sys, tempfile

FIGURE = re.compile(r"^[-+]?\d{1,3}(,\d{3})*(\.\d+)?$|^[-+]?\d+(\.\d+)?$")


def tools_dir(given):
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    for d in (os.path.join(here, "..", "..", "..", "shared", "tools"), "/work/shared/tools"):
        if os.path.exists(os.path.join(d, "table_score.py")):
            return os.path.abspath(d)
    sys.exit("table_score.py not found: give --tools")


def as_value(text, held=None):
    """A printed figure as the workbook's number reads back (table_score writes whole floats as integers). A loss in
    parentheses, a dollar sign and a percent sign are read as the workbook types them (a negative number, the
    cell's format, the fraction the percent stands for) where it holds that value and not the text as printed
    (`held`: the texts of the file's output cells): in the head they stay text, as "(1,000)" under a name does."""
    if FIGURE.match(text):
        v = float(text.replace(",", ""))
        return str(int(v)) if v.is_integer() else repr(v)
    core = text
    parens = core.startswith("(") and core.endswith(")")
    if parens:
        core = core[1:-1]
    core = core[1:] if core.startswith("$") else core
    percent = core.endswith("%")
    core = core[:-1] if percent else core
    if not FIGURE.match(core) or (parens and core[0] in "+-"):
        return text
    digits = core.replace(",", "")
    decimals = len(digits.partition(".")[2])
    # The value as the workbook computes it, digits over a power of ten, so that the two round alike.
    v = int(digits.replace(".", "")) / 10 ** (decimals + (2 if percent else 0))
    v = -v if parens else v
    v = str(int(v)) if v.is_integer() else repr(v)
    return v if held is None or (v in held and text not in held) else text


def score(files):
    """files: (truth tables, output tables); the totals as table_score.py computes them."""
    tp = fp = fn = hit_cells = all_cells = 0
    for truth, out in files:
        want, got, out_cells = {}, {}, set()
        for t in truth:
            for k, v in ts.relations(t).items():
                want[k] = want.get(k, 0) + v
        for t in out:
            out_cells |= {c[4] for c in t if c[4]}
            for k, v in ts.relations(t).items():
                got[k] = got.get(k, 0) + v
        hit = sum(min(v, got.get(k, 0)) for k, v in want.items())
        tp, fp, fn = tp + hit, fp + sum(got.values()) - hit, fn + sum(want.values()) - hit
        tc = [c[4] for t in truth for c in t if c[4]]
        hit_cells += sum(1 for c in tc if c in out_cells)
        all_cells += len(tc)
    p, r = tp / max(1, tp + fp), tp / max(1, tp + fn)
    return 2 * p * r / max(1e-9, p + r), p, r, 100.0 * hit_cells / max(1, all_cells)


def line(label, files):
    f1, p, r, cells = score(files)
    return "%-22s relations F1 %.3f precision %.3f recall %.3f; cells %.1f%% (%d files)" % (label, f1, p, r, cells,
                                                                                            len(files))


def arguments():
    """The options every scorer of this folder takes: the library, the shared tools folder, the worst files shown."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--lib", required=True)
    ap.add_argument("--tools")
    ap.add_argument("--show", type=int, default=6)
    return ap


def load_measure(tools):
    """table_score.py's functions, which the measure here is computed with."""
    global ts
    sys.path.insert(0, tools)
    import table_score as ts_module
    ts = ts_module
    return ts


def main():
    ap = arguments()
    ap.add_argument("--json")
    ap.add_argument("dir")
    a = ap.parse_args()
    tools = tools_dir(a.tools)
    load_measure(tools)
    tmp = tempfile.mkdtemp(prefix="synth-score-")
    rows = []
    for f in sorted(os.listdir(a.dir)):
        if not f.endswith(".pdf") or not os.path.exists(os.path.join(a.dir, f[:-4] + "-str.xml")):
            continue
        src = os.path.join(a.dir, f)
        target = os.path.join(tmp, f[:-4] + ".xlsx")
        # Each file in its own process, through table_score.py's own conversion.
        r = subprocess.run([sys.executable, os.path.join(tools, "table_score.py"), "--lib", a.lib, "--child", src,
                            target], capture_output=True, text=True, timeout=300)
        truth = ts.truth_tables(src[:-4] + "-str.xml")
        try:
            out = ts.output_tables(target) if os.path.exists(target) else []
        except Exception:  # an unreadable workbook scores nothing
            out = []
        meta = {}
        if os.path.exists(src[:-4] + ".json"):
            meta = json.load(open(src[:-4] + ".json"))
        rows.append({"file": f, "rc": r.returncode, "truth": truth, "out": out, "meta": meta})
    subprocess.run(["rm", "-rf", tmp])

    pairs = [(x["truth"], x["out"]) for x in rows]
    print(line("all", pairs))
    valued = []
    for x in rows:
        held = {c[4] for t in x["out"] for c in t}
        valued.append(([[(c[0], c[1], c[2], c[3], as_value(c[4], held)) for c in t] for t in x["truth"]], x["out"]))
    print(line("all, as values", valued))
    for x, v in zip(rows, valued):
        x["valued"] = v
    groups = {}
    for x in rows:
        m = x["meta"]
        keys = ["kind " + str(m.get("kind"))]
        keys += ["rules " + t.get("rules", "?") for t in m.get("tables", [])[:1]]
        keys += ["spanning head" for t in m.get("tables", [])[:1] if t.get("span_head")]
        keys += ["dot leaders" for t in m.get("tables", [])[:1] if t.get("leaders")]
        keys += ["landscape" if m.get("landscape") else "portrait", "layout " + m.get("layout", "table")]
        for k in keys:
            groups.setdefault(k, []).append(x)
    for k in sorted(groups):
        print(line("  " + k, [(x["truth"], x["out"]) for x in groups[k]]))
    print("as values:")
    for k in sorted(groups):
        print(line("  " + k, [x["valued"] for x in groups[k]]))
    per = []
    for x, v in zip(rows, valued):
        f1, p, r, cells = score([v])
        per.append((f1, x, cells))
    per.sort(key=lambda t: t[0])
    for f1, x, cells in per[:a.show]:
        got = {c[4] for t in x["out"] for c in t if c[4]}
        missed = [c[4] for t, tv in zip(x["truth"], x["valued"][0]) for c, cv in zip(t, tv)
                  if c[4] and ts.norm(cv[4]) not in got]
        print("  %-16s F1 %.2f (as values) cells %.0f%%  %d sheets; missed: %s" % (
            x["file"], f1, cells, len(x["out"]), " | ".join(missed[:8])))
    if a.json:
        json.dump([{"file": x["file"], "score": score([(x["truth"], x["out"])])} for x in rows], open(a.json, "w"),
                  indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
