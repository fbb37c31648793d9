#!/usr/bin/python3
"""Writes the .docx fixtures of the table finder's tests and the .xlsx
workbooks of the table writer's; convert each with soffice --headless
--convert-to pdf to get the PDFs beside them. Names on the command line
make only those fixtures."""
import os
import sys

from docx import Document
from docx.enum.text import WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor

# The OOXML helpers python-docx lacks are the office fixtures' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reflow"))
from make_fixtures import set_columns, shade  # noqa: E402


def no_borders(table):
    props = table._tbl.tblPr
    borders = OxmlElement("w:tblBorders")
    for edge in ("top", "left", "bottom", "right", "insideH", "insideV"):
        element = OxmlElement("w:" + edge)
        element.set(qn("w:val"), "nil")
        borders.append(element)
    props.append(borders)


def repeat_header(row):
    props = row._tr.get_or_add_trPr()
    element = OxmlElement("w:tblHeader")
    element.set(qn("w:val"), "true")
    props.append(element)


def fill(table, rows, bold_header=False):
    for r, values in enumerate(rows):
        for c, value in enumerate(values):
            cell = table.cell(r, c)
            cell.text = value
            if bold_header and r == 0:
                for run in cell.paragraphs[0].runs:
                    run.bold = True


def add_table(doc, rows, style="Table Grid", bold_header=True):
    """A table of the rows' text, its first row bold."""
    table = doc.add_table(rows=len(rows), cols=len(rows[0]))
    if style:
        table.style = style
    fill(table, rows, bold_header)
    return table


def ruled_grid():
    doc = Document()
    doc.add_paragraph("A ruled table of four columns follows.")
    add_table(doc, [["Region", "Q1", "Q2", "Q3"],
                    ["North", "120", "135", "150"],
                    ["South", "98", "101", "117"],
                    ["East", "77", "80", "93"]])
    doc.add_paragraph("Text after the table.")
    doc.save("ruled_grid.docx")


def merged_cells():
    doc = Document()
    doc.add_paragraph("A table with merged cells and fills.")
    table = add_table(doc, [["Item", "Detail", "Cost"],
                            ["Paper", "Printing paper", "12"],
                            ["Ink", "Black", "30"],
                            ["", "Colour", "45"]])
    for c in range(3):
        shade(table.cell(0, c), "D9E2F3")
    wide = table.cell(1, 1).merge(table.cell(1, 2))
    wide.text = "Printing paper, 12"
    tall = table.cell(2, 0).merge(table.cell(3, 0))
    tall.text = "Ink"
    doc.save("merged_cells.docx")


def two_pages():
    doc = Document()
    doc.add_paragraph("A long table that continues on the next page.")
    values = [["Number", "Name", "Value"]]
    for i in range(1, 70):
        values.append([str(i), "Entry %d" % i, str(i * 7)])
    table = add_table(doc, values)
    repeat_header(table.rows[0])
    doc.add_paragraph("After the long table.")
    doc.save("two_pages.docx")


def borderless():
    doc = Document()
    doc.add_paragraph("A table without borders, its text aligned in columns.")
    table = add_table(doc, [["Name", "Age", "City"],
                            ["Alice", "34", "Paris"],
                            ["Bob", "27", "Berlin"],
                            ["Carol", "45", "Madrid"],
                            ["Dave", "52", "Rome"]], style=None)
    no_borders(table)
    doc.add_paragraph("A paragraph of ordinary prose closes the page, long enough to wrap "
                      "over more than one line so that it is clearly not a table at all.")
    doc.save("borderless.docx")


def prose():
    doc = Document()
    for i in range(3):
        doc.add_paragraph("This is an ordinary paragraph of prose that wraps over several lines "
                          "of the page. It has no table in it, only sentences of words with the "
                          "usual spaces between them, and it should stay a paragraph.")
    doc.add_paragraph("First item of a list", style="List Bullet")
    doc.add_paragraph("Second item of the list", style="List Bullet")
    doc.add_paragraph("Third item of the list", style="List Bullet")
    doc.add_paragraph("Name:\tJohn Smith")
    doc.add_paragraph("Date:\t1 March")
    doc.add_paragraph("Place:\tLondon")
    doc.save("prose.docx")




def styled():
    """Tables in the template's styles: rules only above and below, fills
    without rules, a frame with a filled header, and cells that wrap."""
    doc = Document()
    rows = [["Fruit", "Colour", "Price"],
            ["Apple", "Red", "1.20"],
            ["Banana", "Yellow", "0.80"],
            ["Cherry", "Dark red", "4.50"]]
    for style in ("Light Shading", "Medium Shading 1 Accent 1", "Light List Accent 1", "Light Grid"):
        doc.add_paragraph("The next table is drawn in the %s style." % style)
        add_table(doc, rows, style, bold_header=False)
    doc.add_paragraph("A ruled table whose cells wrap over several lines:")
    add_table(doc, [["Term", "Meaning", "Example"],
                    ["Gap", "The empty space between two columns of a table, kept clear on every line", "10 pt"],
                    ["Rule", "A line drawn between cells", "0.5 pt, black, drawn by the producer"]])
    doc.save("styled.docx")


def two_columns():
    """A page of prose set in two columns, and one in three."""
    doc = Document()
    set_columns(doc.sections[0], 2)
    text = ("Prose set in columns reads down the first column and then the second; its lines "
            "share baselines across the gap between the columns, and the gap stays clear on "
            "every line, yet it is no table. ")
    for i in range(14):
        doc.add_paragraph(text * 2)
    doc.save("two_columns.docx")


def sheet_of(rows, number_formats=None):
    """A workbook of one sheet holding the rows, every cell ruled, the first
    row bold; number_formats maps a column letter to its format code."""
    from openpyxl import Workbook
    from openpyxl.styles import Border, Font, Side
    book = Workbook()
    sheet = book.active
    thin = Side(style="thin")
    for values in rows:
        sheet.append(values)
    for row in sheet.iter_rows():
        for cell in row:
            cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
            if cell.row == 1:
                cell.font = Font(bold=True)
            if number_formats and cell.column_letter in number_formats and cell.row > 1:
                cell.number_format = number_formats[cell.column_letter]
    for letter in "ABCDEF":
        sheet.column_dimensions[letter].width = 12
    return book, sheet


def xlsx_numbers():
    rows = [["Item", "Quantity", "Price", "Share", "Code"]]
    items = ["Paper", "Ink", "Toner", "Stapler", "Folder", "Binder", "Envelope", "Marker"]
    for i, item in enumerate(items):
        rows.append([item, (i + 1) * 12, 1234.5 * (i + 1) / 3, (i + 1) / 40, "%05d" % (i * 37 + 1)])
    book, _ = sheet_of(rows, {"C": "#,##0.00", "D": "0.0%", "E": "@"})
    book.save("xlsx_numbers.xlsx")


def xlsx_dates():
    import datetime
    rows = [["Day", "Event", "Amount", "Balance"]]
    start = datetime.date(2024, 1, 15)
    for i in range(8):
        rows.append([start + datetime.timedelta(days=31 * i), "Entry %d" % (i + 1),
                     (i - 3) * 125.25, 1000 - i * 250.5])
    book, _ = sheet_of(rows, {"A": "yyyy-mm-dd", "C": "#,##0.00;(#,##0.00)", "D": '"$"#,##0.00'})
    book.save("xlsx_dates.xlsx")


def xlsx_merged():
    from openpyxl.styles import Alignment
    rows = [["Region", "Sales 2024", "", ""], ["", "Q1", "Q2", "Q3"]]
    for region, base in (("North", 120), ("South", 98), ("East", 77), ("West", 143)):
        rows.append([region, base, base + 15, base + 30])
    book, sheet = sheet_of(rows)
    sheet.merge_cells("B1:D1")
    sheet.merge_cells("A1:A2")
    sheet["B1"].alignment = Alignment(horizontal="center")
    book.save("xlsx_merged.xlsx")


MAKERS = (ruled_grid, merged_cells, two_pages, borderless, prose, styled, two_columns,
          xlsx_numbers, xlsx_dates, xlsx_merged)
for make in MAKERS:
    if len(sys.argv) == 1 or make.__name__ in sys.argv[1:]:
        make()
