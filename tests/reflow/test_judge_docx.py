#!/usr/bin/python3
"""The judge against itself: a fixture judged against itself scores 1 on
every measure, a damaged copy loses on each measure it damages, and the
bit-vector edit distance agrees with the plain table on random strings.

    test_judge_docx.py [FIXTURE_DIR]
"""
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import judge_docx  # noqa: E402

from docx import Document  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "reflow")


def table_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def scores(verdict):
    """Every score of a verdict, by a dotted name."""
    found = {}
    for key, value in verdict.items():
        if isinstance(value, dict):
            for inner in ("recognised", "kept", "cells_exact", "size_kept"):
                if inner in value:
                    found[key + "." + inner] = value[inner]
        elif key != "paragraphs":
            found[key] = value
    return found


class JudgeTest(unittest.TestCase):
    def test_edit_distance_matches_the_plain_table(self):
        rng = random.Random(7)
        for _ in range(300):
            a = "".join(rng.choice("abcd \n") for _ in range(rng.randint(0, 90)))
            b = "".join(rng.choice("abcd \n") for _ in range(rng.randint(0, 150)))
            self.assertEqual(judge_docx.levenshtein(a, b), table_distance(a, b), (a, b))

    def test_every_fixture_against_itself_scores_one(self):
        for name in ("prose", "lists", "tables", "images", "notes", "columns"):
            path = os.path.join(FIXTURES, name + ".docx")
            for measure, value in scores(judge_docx.judge(path, path)).items():
                self.assertEqual(value, 1.0, (name, measure))

    def test_each_damage_lowers_its_measure(self):
        cases = [
            ("prose", "headings.recognised", lambda d: self.restyle_as_normal(d, "Heading")),
            ("prose", "bold.kept", lambda d: self.clear_runs(d, "bold")),
            ("prose", "italic.kept", lambda d: self.clear_runs(d, "italic")),
            ("prose", "paragraph_order", self.swap_paragraphs),
            ("prose", "alignment.kept", self.align_left),
            ("prose", "text_similarity", self.drop_last_paragraph),
            ("notes", "text_similarity", self.drop_hyperlinks),
            ("notes", "headers_footers.kept", self.rename_header),
            ("notes", "footnotes.kept", self.reword_footnotes),
            ("lists", "list_items.recognised", lambda d: self.restyle_as_normal(d, "List")),
            ("tables", "tables.cells_exact", self.blank_cells),
            ("images", "images.size_kept", self.shrink_pictures),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            for name, measure, damage in cases:
                source = os.path.join(FIXTURES, name + ".docx")
                document = Document(source)
                damage(document)
                damaged = os.path.join(scratch, name + "_damaged.docx")
                document.save(damaged)
                value = scores(judge_docx.judge(source, damaged))[measure]
                self.assertLess(value, 1.0, (name, measure))

    def test_a_table_of_contents_is_counted_apart(self):
        source = os.path.join(FIXTURES, "prose.docx")
        document = Document(source)
        first = document.paragraphs[0]
        for level in (1, 2):
            entry = first.insert_paragraph_before("Chapter 1 of the report\t1")
            entry.style = document.styles.add_style("toc %d" % level, 1)
        with tempfile.TemporaryDirectory() as scratch:
            output = os.path.join(scratch, "with_toc.docx")
            document.save(output)
            verdict = judge_docx.judge(source, output)
        self.assertEqual(verdict["toc"], {"source": 0, "output": 2})
        self.assertEqual(verdict["text_similarity"], 1.0)

    def test_an_unreadable_output_is_a_verdict(self):
        with tempfile.NamedTemporaryFile(suffix=".docx") as broken:
            broken.write(b"PK\x03\x04 not a package")
            broken.flush()
            self.assertEqual(judge_docx.main(["judge", os.path.join(FIXTURES, "prose.docx"), broken.name]), 1)

    @staticmethod
    def restyle_as_normal(document, prefix):
        for p in document.paragraphs:
            if p.style.name.startswith(prefix):
                p.style = document.styles["Normal"]

    @staticmethod
    def clear_runs(document, attribute):
        for p in document.paragraphs:
            for run in p.runs:
                setattr(run.font, attribute, None)

    @staticmethod
    def align_left(document):
        for p in document.paragraphs:
            p.paragraph_format.alignment = None

    @staticmethod
    def swap_paragraphs(document):
        body = [p for p in document.paragraphs if p.text.strip()]
        body[3]._p.addprevious(body[6]._p)

    @staticmethod
    def drop_last_paragraph(document):
        last = [p for p in document.paragraphs if p.text.strip()][-1]
        last._p.getparent().remove(last._p)

    @staticmethod
    def drop_hyperlinks(document):
        body = document.element.body
        for link in list(body.iter(judge_docx.qn("w:hyperlink"))):
            link.getparent().remove(link)

    @staticmethod
    def rename_header(document):
        document.sections[0].header.paragraphs[0].text = "Another header"

    @staticmethod
    def reword_footnotes(document):
        for rel in document.part.rels.values():
            if rel.reltype.endswith("/footnotes"):
                rel.target_part._blob = rel.target_part.blob.replace(b"first footnote", b"other footnote")

    @staticmethod
    def blank_cells(document):
        document.tables[0].cell(1, 1).text = "wrong"
        document.tables[1].cell(5, 2).text = ""

    @staticmethod
    def shrink_pictures(document):
        for shape in document.inline_shapes:
            shape.width = int(shape.width * 0.8)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        FIXTURES = sys.argv.pop(1)
    unittest.main()
