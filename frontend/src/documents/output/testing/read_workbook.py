#!/usr/bin/python3
"""Reads document workbooks back with openpyxl and LibreOffice, neither of which wrote them.

read FILE...            one JSON object per file: sheet set-up, cells (formula, cached value,
                        number format, font, fill), merged ranges, row heights, picture anchors.
recalc DIR FILE[:CELL=VALUE,...]...
                        copies each file without cached results (openpyxl keeps formulas only),
                        sets the given cells, lets LibreOffice compute every formula and prints
                        each first sheet's values as a grid.
"""
import csv
import json
import os
import subprocess
import sys
import tempfile
import warnings
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

warnings.simplefilter("ignore")

XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


def anchors(path):
    """Picture anchors from the drawing parts, read as XML (openpyxl needs Pillow for images)."""
    found = []
    with zipfile.ZipFile(path) as archive:
        for name in sorted(n for n in archive.namelist() if n.startswith("xl/drawings/drawing")):
            root = ET.fromstring(archive.read(name))
            for anchor in root:
                start = anchor.find(XDR + "from")
                ext = anchor.find(XDR + "ext")
                found.append({
                    "kind": anchor.tag.replace(XDR, ""),
                    "col": int(start.find(XDR + "col").text),
                    "colOff": int(start.find(XDR + "colOff").text),
                    "row": int(start.find(XDR + "row").text),
                    "rowOff": int(start.find(XDR + "rowOff").text),
                    "cx": int(ext.get("cx")) if ext is not None else None,
                    "cy": int(ext.get("cy")) if ext is not None else None,
                })
        media = sorted(n for n in archive.namelist() if n.startswith("xl/media/"))
    return found, media


def read(path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    sheet, cached = formulas.active, values.active
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and cell.fill.fgColor.rgb in (None, "00000000"):
                continue
            cells[cell.coordinate] = {
                "value": cell.value if not isinstance(cell.value, str) or not cell.value.startswith("=") else None,
                "formula": cell.value[1:] if isinstance(cell.value, str) and cell.value.startswith("=") else None,
                "cached": cached[cell.coordinate].value,
                "numFmt": cell.number_format,
                "font": {"name": cell.font.name, "size": cell.font.sz, "bold": bool(cell.font.b), "color": colour(cell.font.color)},
                "fill": colour(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None,
                "border": {side: getattr(cell.border, side).style for side in ("left", "right", "top", "bottom")},
                "wrap": bool(cell.alignment.wrap_text),
                "vertical": cell.alignment.vertical,
            }
    pictures, media = anchors(path)
    setup = sheet.page_setup
    return {
        "sheets": formulas.sheetnames,
        "creator": formulas.properties.creator,
        "title": sheet.title,
        "freeze": sheet.freeze_panes,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "printArea": sheet.print_area,
        "printTitleRows": sheet.print_title_rows,
        "footer": sheet.oddFooter.center.text,
        "paperSize": int(setup.paperSize) if setup.paperSize is not None else None,
        "orientation": setup.orientation,
        "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
        "fitToWidth": setup.fitToWidth,
        "fitToHeight": setup.fitToHeight,
        "margins": {k: getattr(sheet.page_margins, k) for k in ("left", "right", "top", "bottom", "header", "footer")},
        "rowHeights": {str(i): d.height for i, d in sheet.row_dimensions.items() if d.height is not None},
        "columnWidths": {k: d.width for k, d in sheet.column_dimensions.items()},
        "cells": cells,
        "pictures": pictures,
        "media": media,
    }


def number(text):
    try:
        return float(text)
    except ValueError:
        return text


def recalc(outdir, specs):
    copies = []
    for index, spec in enumerate(specs):
        path, _, changes = spec.partition(":")
        book = openpyxl.load_workbook(path)
        for change in filter(None, changes.split(",")):
            ref, _, value = change.partition("=")
            book.active[ref] = number(value)
        copy = os.path.join(outdir, f"recalc-{index}.xlsx")
        book.save(copy)
        copies.append(copy)
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(
            ["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", "--outdir", outdir, *copies],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    grids = []
    for copy in copies:
        with open(copy[:-5] + ".csv", encoding="utf-8") as handle:
            grids.append([[number(v) for v in row] for row in csv.reader(handle)])
    return grids


if __name__ == "__main__":
    if sys.argv[1] == "read":
        print(json.dumps([read(p) for p in sys.argv[2:]], ensure_ascii=False, default=str))
    elif sys.argv[1] == "recalc":
        print(json.dumps(recalc(sys.argv[2], sys.argv[3:]), ensure_ascii=False))
    else:
        sys.exit("usage: read_workbook.py read FILE... | recalc DIR FILE[:CELL=VALUE,...]...")
