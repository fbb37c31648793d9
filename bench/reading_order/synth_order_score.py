#!/usr/bin/python3
"""Scores the Text converter's reading order on the documents synth_order.py wrote, beside pdftotext's two readings.

Usage: synth_order_score.py --lib path/to/libNorvaFrameworkNative.so DIR [--tools DIR] [--show N] [--json OUT]

Each <name>.pdf of DIR with its <name>.txt and <name>.json is read three ways: by the Text converter through the
exports (its static Convert, with the converter's own settings, each file in its own process through
table_score.py's calling code, imported from the shared tools folder: --tools, by default ../shared/tools beside the
checkout, else /work/shared/tools), by `pdftotext -layout` and by plain `pdftotext`. Each reading is scored against
the truth's scored blocks as nf_reading_order_bench scores the corpus, with its word rule (words split at white
space, the punctuation around them and the hyphens inside them dropped, case folded, ligatures spelt out, bidi
controls and private-use glyphs left out):
- recall: the truth's words found in the reading (as a multiset) / truth words;
- order: the longest common subsequence of the two word sequences / truth words.
It prints the totals (words summed over the files) per kind of document and per feature, one line per file (with,
for numbered-line documents, the shares of the printed line numbers that the reading puts on a line with text,
merged into it, and on a line of several line numbers alone, run together), and for the worst files the truth
blocks read out of their place: which block, how many of its words fall outside the common subsequence, after
which block it was read and the reading there.
"""
import argparse, collections, ctypes, json, os, subprocess, sys, tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reflow_tables"))
from synth_score import tools_dir  # noqa: E402  (the shared tools folder, found as the table scores find it)

BIDI = {0x200E, 0x200F} | set(range(0x202A, 0x202F)) | set(range(0x2066, 0x206A))
LIGATURES = ["ff", "fi", "fl", "ffi", "ffl", "st", "st"]
TOOLS = ("ours", "layout", "raw")


def kept(c):
    return c.isalnum() or ord(c) > 0x2FF


def words(text, controls_break=False):
    """The words of a text as nf_reading_order_bench splits and folds them; controls_break: bidi controls end a word
    (pdftotext glues the word after such a control to the one before)."""
    out, word = [], []

    def close(at_end):
        # A word that ends in a hyphen after a letter or digit goes on in the next.
        if not at_end and len(word) > 1 and word[-1] == "-" and word[-2].isalnum():
            return
        w = "".join(c for c in word if c != "-")
        first, last = 0, len(w)
        while first < last and not kept(w[first]):
            first += 1
        while last > first and not kept(w[last - 1]):
            last -= 1
        if last > first:
            out.append("".join(c.lower()[0] for c in w[first:last]))
        word.clear()

    for c in text:
        o = ord(c)
        if o in BIDI:
            if controls_break:
                close(False)
            continue
        if c.isspace() or o in (0xA0, 0x0C):
            close(False)
        elif 0xFB00 <= o <= 0xFB06:
            word.extend(LIGATURES[o - 0xFB00])
        elif o in (0x2010, 0x2011, 0x2212):
            word.append("-")
        elif not 0xE000 <= o <= 0xF8FF and o not in (0xAD, 0x200B, 0xFFFD) and o >= 0x20:
            word.append(c)
    close(True)
    return out


def lcs_pairs(reference, output):
    """The pairs (reference index, output index) of one longest common subsequence, by bit-parallel rows over the
    reference (a row after each output word) and a walk back through them."""
    masks = {}
    for i, w in enumerate(reference):
        masks[w] = masks.get(w, 0) | (1 << i)
    n = len(reference)
    full = (1 << n) - 1
    rows = [full]
    v = full
    for w in output:
        m = masks.get(w, 0)
        u = v & m
        v = ((v + u) | (v - u)) & full
        rows.append(v)

    def length(j, i):  # LCS of output[:j] and reference[:i]
        return i - (rows[j] & ((1 << i) - 1)).bit_count()

    pairs, i, j = [], n, len(output)
    while i > 0 and j > 0:
        here = length(j, i)
        if here == 0:
            break
        if reference[i - 1] == output[j - 1] and length(j - 1, i - 1) + 1 == here:
            pairs.append((i - 1, j - 1))
            i, j = i - 1, j - 1
        elif length(j - 1, i) == here:
            j -= 1
        else:
            i -= 1
    pairs.reverse()
    return pairs


def found(reference, output):
    have = collections.Counter(output)
    hit = 0
    for w in reference:
        if have[w] > 0:
            have[w] -= 1
            hit += 1
    return hit


def line_numbers(text, per_page, printed, in_text):
    """Where a reading puts the printed line numbers (`printed` of them): the shares of them that stand on a line with
    other words (merged into the text) and on a line of line numbers only, two or more (run together). The text's own
    figures that look like line numbers (`in_text` of them) are taken off the merged ones."""
    merged = together = 0
    for ln in text.splitlines():
        numbers = [t for t in ln.split() if t.isdigit() and 1 <= int(t) <= per_page]
        if not numbers:
            continue
        if len(numbers) < len(words(ln)):
            merged += len(numbers)
        elif len(numbers) > 1:
            together += len(numbers)
    return 100.0 * max(0, merged - in_text) / max(1, printed), 100.0 * together / max(1, printed)


class TextConverterLibrary(ctypes.CDLL):
    """The library as table_score.py's conversion child sees it, its static Excel Convert answered by the Text
    converter's, which takes the same arguments (source, target, overwrite)."""

    def __getitem__(self, name):
        if name == "NorvaFramework_Converters_PdfToExcelConverter_Convert__SWIG_2":
            name = "NorvaFramework_Converters_PdfToTextConverter_Convert__SWIG_2"
        return super().__getitem__(name)


def convert_child(tools, lib, src, target):
    sys.path.insert(0, tools)
    import table_score

    class Calls:  # table_score's ctypes, with the library above
        def __getattr__(self, name):
            return TextConverterLibrary if name == "CDLL" else getattr(ctypes, name)

    table_score.C = Calls()
    table_score.convert_child(lib, src, target)


def pdftotext(src, flags):
    return subprocess.run(["pdftotext", "-q", "-enc", "UTF-8"] + flags + [src, "-"], capture_output=True,
                          timeout=300).stdout.decode("utf-8", "replace")


def read_ours(a, tools, src, tmp):
    target = os.path.join(tmp, os.path.basename(src)[:-4] + ".txt")
    try:
        r = subprocess.run([sys.executable, os.path.abspath(__file__), "--lib", a.lib, "--tools", tools, "--child",
                            src, target], capture_output=True, text=True, timeout=300)
        status = json.loads(r.stdout.strip().splitlines()[-1])["status"] if r.stdout.strip() else r.returncode
    except (subprocess.TimeoutExpired, ValueError, IndexError, KeyError):
        status = None
    text = open(target, encoding="utf-8", errors="replace").read() if os.path.exists(target) else ""
    return status, text


class Reading:
    """One reading of a file scored against its truth."""

    def __init__(self, reference, owners, text):
        self.text = text
        self.output = words(text)
        self.found = found(reference, self.output)
        self.pairs = lcs_pairs(reference, self.output)
        self.ordered = len(self.pairs)
        self.in_order = collections.Counter(owners[i] for i, _ in self.pairs)


def describe(f, tool, show_blocks=4):
    """The truth blocks that a reading puts out of their place, the worst first."""
    r = f[tool]
    blocks, reference, owners = f["blocks"], f["reference"], f["owners"]
    matched_out = {j: i for i, j in r.pairs}
    out_lines = []
    size = collections.Counter(owners)
    worst = sorted(((size[b] - r.in_order[b], b) for b in size), reverse=True)
    for lost, b in worst[:show_blocks]:
        if lost < 3 or lost < 0.3 * size[b]:
            break
        # Where the block's words were read: its words outside the subsequence, matched in turn to the reading's
        # words outside it; the middle one of those places.
        in_lcs = {i for i, _ in r.pairs}
        wanted = collections.Counter(reference[i] for i in range(len(reference)) if owners[i] == b and i not in in_lcs)
        places = []
        for j, w in enumerate(r.output):
            if j not in matched_out and wanted[w] > 0:
                wanted[w] -= 1
                places.append(j)
        where = "not read"
        if places:
            p = places[len(places) // 2]
            before = [matched_out[j] for j in range(p, -1, -1) if j in matched_out][:1]
            # The reading where the block's first misplaced word comes: the words before it | its words.
            at = "\"%s | %s\"" % (" ".join(r.output[max(0, places[0] - 5):places[0]]),
                                   " ".join(r.output[places[0]:places[0] + 5]))
            if before:
                k = owners[before[0]]
                where = "read within or after %s p%d \"...%s\", the reading there %s" % (
                    blocks[k]["kind"], blocks[k]["page"], " ".join(blocks[k]["text"].split()[-4:]), at)
            else:
                where = "read before the rest, the reading there " + at
        text = blocks[b]["text"].split()
        out_lines.append("      %s p%d \"%s...\": %d of %d words out of order; %s" % (
            blocks[b]["kind"], blocks[b]["page"], " ".join(text[:6]), lost, size[b], where))
    return out_lines


def total(files, tool):
    words_ = sum(len(f["reference"]) for f in files)
    hit = sum(f[tool].found for f in files)
    ordered = sum(f[tool].ordered for f in files)
    return 100.0 * hit / max(1, words_), 100.0 * ordered / max(1, words_), words_


def line(label, files):
    parts = []
    for tool in TOOLS:
        recall, order, n = total(files, tool)
        parts.append("%5.1f%% %5.1f%%" % (recall, order))
    behind = sum(1 for f in files if f["ours"].ordered < f["layout"].ordered)
    return "%-26s %3d %6d  %s   %d behind -layout" % (label, len(files), total(files, "ours")[2], "   ".join(parts),
                                                     behind)


def feature_keys(m):
    keys = ["kind " + m["kind"], "face " + m.get("face", "?")]
    if m.get("columns"):
        keys.append("%d columns" % m["columns"])
    for name in ("sidebar", "boxed_note", "figure", "footnotes", "rule"):
        if m.get(name):
            keys.append(name.replace("_", " ") + ("" if m[name] is True else " " + str(m[name])))
    if m.get("language"):
        keys.append("language " + m["language"])
    if m.get("numbered_every"):
        keys.append("numbered every %d lines" % m["numbered_every"])
    return keys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lib", required=True)
    ap.add_argument("--tools")
    ap.add_argument("--show", type=int, default=6)
    ap.add_argument("--json")
    ap.add_argument("--child", nargs=2)
    ap.add_argument("dir", nargs="?")
    a = ap.parse_args()
    tools = tools_dir(a.tools)
    if a.child:
        convert_child(tools, a.lib, *a.child)
        return 0
    tmp = tempfile.mkdtemp(prefix="synth-order-score-")
    files = []
    for name in sorted(os.listdir(a.dir)):
        base = os.path.join(a.dir, name[:-4])
        if not name.endswith(".pdf") or not (os.path.exists(base + ".txt") and os.path.exists(base + ".json")):
            continue
        meta = json.load(open(base + ".json", encoding="utf-8"))
        texts = open(base + ".txt", encoding="utf-8").read().splitlines()
        blocks = [dict(b, text=t) for b, t in zip(meta["blocks"], texts)]
        reference, owners = [], []
        for k, b in enumerate(blocks):
            if b["scored"]:
                w = words(b["text"])
                reference += w
                owners += [k] * len(w)
        status, ours = read_ours(a, tools, base + ".pdf", tmp)
        f = {"name": name[:-4], "meta": meta, "blocks": blocks, "reference": reference, "owners": owners,
             "status": status}
        for tool, text in (("ours", ours), ("layout", pdftotext(base + ".pdf", ["-layout"])),
                           ("raw", pdftotext(base + ".pdf", []))):
            f[tool] = Reading(reference, owners, text)
        files.append(f)
    subprocess.run(["rm", "-rf", tmp])

    print("%-26s %3s %6s  %-13s   %-13s   %-13s" % ("", "n", "words", "ours rec ord", "-layout", "pdftotext"))
    print(line("all", files))
    groups = {}
    for f in files:
        for k in feature_keys(f["meta"]):
            groups.setdefault(k, []).append(f)
    for k in sorted(groups, key=lambda k: (not k.startswith("kind"), k)):
        print(line("  " + k, groups[k]))
    print()
    print("%-12s %-10s %6s  %-13s   %-13s   %-13s  %s" % (
        "file", "kind", "words", "ours rec ord", "-layout", "pdftotext",
        "line numbers merged, run together: ours; -layout"))
    for f in files:
        per_page = f["meta"].get("lines_per_page")
        merged = ""
        if per_page:
            printed = sum(len(b["text"].split()) for b in f["blocks"] if b["kind"] == "line-numbers")
            in_text = sum(1 for w in f["reference"] if w.isdigit() and 1 <= int(w) <= per_page)
            merged = "%.0f%% %.0f%%; %.0f%% %.0f%%" % (line_numbers(f["ours"].text, per_page, printed, in_text) +
                                                     line_numbers(f["layout"].text, per_page, printed, in_text))
        print("%-12s %-10s %6d  %s  %s%s" % (f["name"], f["meta"]["kind"], len(f["reference"]), "   ".join(
            "%5.1f%% %5.1f%%" % total([f], t)[:2] for t in TOOLS), merged,
            "" if f["status"] == 0 else "  status %s" % f["status"]))
    print()
    # Files behind -layout first (the most behind first), then the rest by their order.
    worst = sorted(files, key=lambda f: (min(0, f["ours"].ordered - f["layout"].ordered) / max(1, len(f["reference"])),
                                         f["ours"].ordered / max(1, len(f["reference"]))))
    for f in worst[:a.show]:
        ours, layout = total([f], "ours")[1], total([f], "layout")[1]
        print("%s (%s): order %.1f%% against -layout %.1f%%" % (f["name"], f["meta"]["kind"], ours, layout))
        found_lines = describe(f, "ours")
        print("    ours:%s" % ("" if found_lines else " every block in order"))
        for text in found_lines:
            print(text)
        lost = collections.Counter()
        for b, n in collections.Counter(f["owners"]).items():
            lost[f["blocks"][b]["kind"]] += n - f["layout"].in_order[b]
        print("    -layout: words out of order by kind of block: %s" % (
            ", ".join("%s %d" % kv for kv in lost.most_common() if kv[1]) or "none"))
    if a.json:
        json.dump([{"file": f["name"], "kind": f["meta"]["kind"], "words": len(f["reference"]),
                    "scores": {t: dict(zip(("recall", "order"), total([f], t)[:2])) for t in TOOLS}} for f in files],
                  open(a.json, "w"), indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
