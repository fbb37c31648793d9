#!/usr/bin/python3
"""Reads a tagged PDF's structure as a reader of it would and prints, one
fact a line ("name value"):
  elements.<Type> <count>   the structure elements reachable from the
                            catalog's StructTreeRoot, by type
  unmarked.<Type> <count>   of them, those without kids (no marks, no
                            elements)
  marked <0|1>              the catalog's /MarkInfo /Marked
  lang <0|1>                whether the catalog has a /Lang
  display_title <0|1>       the catalog's /ViewerPreferences /DisplayDocTitle
  mcids <n>                 marked-content IDs in the pages' content
  mcids.unowned <n>         of them, those the parent tree does not list
                            for their page or whose element does not list
                            the MCID among its kids
  mcids.repeated <n>        IDs used twice on one page
  pages.untabbed <n>        pages with marks but without /Tabs /S
"""
import re
import sys
from collections import Counter

from pdfminer.pdfdocument import PDFDocument
from pdfminer.pdfpage import PDFPage
from pdfminer.pdfparser import PDFParser
from pdfminer.pdftypes import resolve1, PDFObjRef, PDFStream
from pdfminer.psparser import PSLiteral


def name(value):
    value = resolve1(value)
    return value.name if isinstance(value, PSLiteral) else None


def main(path):
    with open(path, "rb") as f:
        doc = PDFDocument(PDFParser(f))
        catalog = doc.catalog
        facts = Counter()
        mark_info = resolve1(catalog.get("MarkInfo")) or {}
        print("marked", 1 if resolve1(mark_info.get("Marked")) is True else 0)
        print("lang", 1 if resolve1(catalog.get("Lang")) else 0)
        preferences = resolve1(catalog.get("ViewerPreferences")) or {}
        print("display_title", 1 if resolve1(preferences.get("DisplayDocTitle")) is True else 0)
        tree = resolve1(catalog.get("StructTreeRoot"))
        owned = {}  # (page objid, mcid) -> element objid
        seen = set()

        def walk(ref, page):
            element = resolve1(ref)
            key = ref.objid if isinstance(ref, PDFObjRef) else id(element)
            if not isinstance(element, dict) or key in seen:
                return
            seen.add(key)
            pg = element.get("Pg")
            page = pg.objid if isinstance(pg, PDFObjRef) else page
            kind = name(element.get("S"))
            if kind:
                facts["elements." + kind] += 1
            kids = resolve1(element.get("K"))
            kids = kids if isinstance(kids, list) else [kids] if kids is not None else []
            if kind and not kids:
                facts["unmarked." + kind] += 1
            for kid in kids:
                if isinstance(kid, int):
                    owned[(page, kid)] = key
                    continue
                resolved = resolve1(kid)
                if isinstance(resolved, dict) and name(resolved.get("Type")) == "MCR":
                    mpg = resolved.get("Pg")
                    owned[(mpg.objid if isinstance(mpg, PDFObjRef) else page, resolve1(resolved.get("MCID")))] = key
                elif isinstance(resolved, dict):
                    walk(kid, page)

        parents = {}
        if isinstance(tree, dict):
            top = resolve1(tree.get("K"))
            for kid in top if isinstance(top, list) else [top]:
                walk(kid, None)
            nums = resolve1(resolve1(tree.get("ParentTree") or {}).get("Nums") or [])
            for i in range(0, len(nums) - 1, 2):
                parents[resolve1(nums[i])] = [e.objid if isinstance(e, PDFObjRef) else None
                                              for e in resolve1(nums[i + 1]) or []]

        mcids = unowned = repeated = untabbed = 0
        for page in PDFPage.create_pages(doc):
            data = b""
            contents = page.contents
            for stream in contents:
                stream = resolve1(stream)
                if isinstance(stream, PDFStream):
                    data += stream.get_data() + b"\n"
            ids = [int(m) for m in re.findall(rb"/MCID\s+(\d+)", data)]
            if not ids:
                continue
            if name(page.attrs.get("Tabs")) != "S":
                untabbed += 1
            counts = Counter(ids)
            repeated += sum(1 for n in counts.values() if n > 1)
            key = resolve1(page.attrs.get("StructParents"))
            listed = parents.get(key, [])
            for mcid in ids:
                mcids += 1
                element = owned.get((page.pageid, mcid))
                if element is None or mcid >= len(listed) or listed[mcid] != element:
                    unowned += 1
        print("mcids", mcids)
        print("mcids.unowned", unowned)
        print("mcids.repeated", repeated)
        print("pages.untabbed", untabbed)
        for fact, count in sorted(facts.items()):
            print(fact, count)


if __name__ == "__main__":
    main(sys.argv[1])
