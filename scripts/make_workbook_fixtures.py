#!/usr/bin/env python3
"""Writes the test workbooks of tests/fixtures/workbooks: small .xlsx files made of their XML parts, and
damaged files (not a ZIP, empty, an empty archive, a damaged entry, an entry that claims a huge size).
Run from the repository root; the outputs are committed."""
import os
import struct
import zipfile
from xml.sax.saxutils import escape, quoteattr

OUT = os.path.join("tests", "fixtures", "workbooks")

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>"""


def app_xml(application):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
            f"<Application>{escape(application)}</Application></Properties>")


def workbook_xml(names):
    sheets = "".join(f"<sheet name={quoteattr(n)} sheetId=\"{i + 1}\" r:id=\"rId{i + 1}\"/>" for i, n in enumerate(names))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            f"<sheets>{sheets}</sheets></workbook>")


def rels_xml(targets):
    rels = "".join(f"<Relationship Id=\"rId{i + 1}\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"{t}\"/>"
                   for i, t in enumerate(targets))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>')


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def sheet_xml(rows, shared):
    """rows: list of lists; a str cell goes into the shared strings, an int or float is a number."""
    out = []
    for r, row in enumerate(rows):
        cells = []
        for c, value in enumerate(row):
            ref = f"{column_name(c)}{r + 1}"
            if value is None:
                continue
            if isinstance(value, str):
                if value not in shared:
                    shared.append(value)
                cells.append(f"<c r=\"{ref}\" t=\"s\"><v>{shared.index(value)}</v></c>")
            else:
                cells.append(f"<c r=\"{ref}\"><v>{value}</v></c>")
        out.append(f"<row r=\"{r + 1}\">{''.join(cells)}</row>")
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f"<sheetData>{''.join(out)}</sheetData></worksheet>")


def shared_xml(shared):
    items = "".join(f"<si><t xml:space=\"preserve\">{escape(s)}</t></si>" for s in shared)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            f"count=\"{len(shared)}\" uniqueCount=\"{len(shared)}\">{items}</sst>")


def put(z, name, text):
    """A fixed date keeps the files the same from run to run."""
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    z.writestr(info, text)


def workbook(name, sheets, application="Microsoft Excel", with_app=True, part_order=None, out=OUT):
    """sheets: list of (sheet name, rows); part_order maps sheet position to the number of its part."""
    shared = []
    numbers = part_order or list(range(1, len(sheets) + 1))
    with zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED) as z:
        put(z, "[Content_Types].xml", CONTENT_TYPES)
        if with_app:
            put(z, "docProps/app.xml", app_xml(application))
        put(z, "xl/workbook.xml", workbook_xml([s[0] for s in sheets]))
        put(z, "xl/_rels/workbook.xml.rels", rels_xml([f"worksheets/sheet{n}.xml" for n in numbers]))
        for (sheet_name, rows), number in zip(sheets, numbers):
            put(z, f"xl/worksheets/sheet{number}.xml", sheet_xml(rows, shared))
        put(z, "xl/sharedStrings.xml", shared_xml(shared))


def patch_sizes(path, size):
    """Makes every local header and central-directory record claim `size` uncompressed bytes."""
    data = bytearray(open(path, "rb").read())
    at = 0
    while True:
        at = data.find(b"PK\x03\x04", at)
        if at < 0:
            break
        struct.pack_into("<I", data, at + 22, size)
        at += 4
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            break
        struct.pack_into("<I", data, at + 24, size)
        at += 4
    open(path, "wb").write(bytes(data))


def main():
    os.makedirs(OUT, exist_ok=True)
    people = [["Name", "Age"], ["Li", 30], ["Wang", 41]]
    workbook("three_sheets.xlsx", [("Alpha", people), ("Empty", []), ("Gamma", [["City"], ["Xi'an"]])])
    workbook("second.xlsx", [("Beta", [["x", "y"], [1, 2]])])
    workbook("mac_excel.xlsx", [("Only", [["m"]])], application="Microsoft Macintosh Excel")
    workbook("blank_after_name.xlsx", [("S", [["a"]])], application="Microsoft Excel ")
    workbook("other_app.xlsx", [("S", [["a"]])], application="OtherCalc")
    workbook("no_app.xlsx", [("S", [["a"]])], with_app=False)
    workbook("no_rows.xlsx", [("One", []), ("Two", [])])
    # The workbook lists "Later" first, but its rows are in the part of number 2.
    workbook("reordered.xlsx", [("Later", []), ("Sooner", [["r"]])], part_order=[1, 2])
    workbook("unicode_names.xlsx", [("表一 Ünï", [["值"]])])
    workbook("quoted_name.xlsx", [('say "hi"\\', [["q"]])])
    open(os.path.join(OUT, "not_a_zip.xlsx"), "w").write("just some text, not a workbook\n")
    open(os.path.join(OUT, "empty.xlsx"), "wb").close()
    with zipfile.ZipFile(os.path.join(OUT, "empty_archive.xlsx"), "w"):
        pass
    # A damaged entry: the stored bytes of xl/worksheets/sheet1.xml no longer match their checksum.
    workbook("damaged_entry.xlsx", [("S", [["a"]])])
    path = os.path.join(OUT, "damaged_entry.xlsx")
    data = bytearray(open(path, "rb").read())
    name = b"xl/worksheets/sheet1.xml"
    at = data.find(name) + len(name)
    data[at + 4] ^= 0xFF
    data[at + 5] ^= 0xFF
    open(path, "wb").write(bytes(data))
    # Entries that claim 768 MiB each.
    workbook("huge_entry.xlsx", [("S", [["a"]])])
    patch_sizes(os.path.join(OUT, "huge_entry.xlsx"), 768 << 20)


if __name__ == "__main__":
    main()
