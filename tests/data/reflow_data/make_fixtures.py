#!/usr/bin/python3
"""Writes the .docx fixtures of the data converter's tests; convert each
with soffice --headless --convert-to pdf to get the PDFs beside them."""
from docx import Document


def ruled_table(doc, rows):
    table = doc.add_table(rows=len(rows), cols=len(rows[0]))
    table.style = "Table Grid"
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            table.cell(r, c).text = text


def two_tables():
    """Two ruled tables, the second with letters outside ASCII."""
    doc = Document()
    doc.add_paragraph("Two tables: figures first, then cities.")
    ruled_table(doc, [["Region", "Q1", "Q2"],
                      ["North", "120", "135"],
                      ["South", "98", "101"]])
    doc.add_paragraph("The second table names cities with accented letters.")
    ruled_table(doc, [["Name", "City"],
                      ["José", "Zürich"],
                      ["Chloé", "Besançon"]])
    doc.add_paragraph("Text after the tables.")
    doc.save("two_tables.docx")


two_tables()
