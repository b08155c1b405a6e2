"""Outside readers and writers of the data-file tests.

Grids of cells travel as lines of hex-coded UTF-8 fields, "-" for null and
"=" for an empty text. Each check exits 0 when the file agrees; the grid
commands write what a reader read for the caller to compare.
"""
import csv
import math
import os
import subprocess
import sys


def read_grid(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            rows.append([None if x == "-" else bytes.fromhex("" if x == "=" else x).decode("utf-8")
                         for x in line.split()])
    return rows


def write_grid(path, rows):
    with open(path, "w", encoding="ascii") as f:
        for row in rows:
            f.write(" ".join("-" if v is None else (v.encode("utf-8").hex() or "=") for v in row) + "\n")


def mismatch(where, got, want):
    print(f"{where}: got {got!r}, want {want!r}", file=sys.stderr)
    return 1


def compare_rows(got_rows, want_rows, same):
    if len(got_rows) != len(want_rows):
        return mismatch("rows", len(got_rows), len(want_rows))
    for r, (got, want) in enumerate(zip(got_rows, want_rows)):
        if len(got) != len(want):
            return mismatch(f"row {r} width", got, want)
        for c, (g, w) in enumerate(zip(got, want)):
            if not same(c, g, w):
                return mismatch(f"row {r} column {c}", g, w)
    return 0


def csv_check(path, expected, delimiter, headings):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    if headings == "1":
        rows = rows[1:]
    return compare_rows(rows, read_grid(expected), lambda c, g, w: g == (w or ""))


def csv_grid(path, out):
    """The rows Python's csv module reads, for the caller to compare."""
    with open(path, newline="", encoding="utf-8") as f:
        write_grid(out, list(csv.reader(f)))
    return 0


def sample_texts():
    return ["plain", "comma, inside", 'quote " inside', "line\r\nbreak", "lone\nfeed", "caf\u00e9",
            "\u65e5\u672c\u8a9e", "\u0416\u0443\u043a", '"', ",", "emoji \U0001f600", "  blanks  "]


def csv_write(path, expected):
    texts = sample_texts()
    rows = []
    for i in range(2000):
        rows.append([str(i), texts[i % len(texts)], "" if i % 3 == 0 else f"{i * 1.25:.2f}",
                     "" if i % 5 == 0 else texts[(i * 7) % len(texts)]])
    with open(path, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows(rows)
    write_grid(expected, [[v or None for v in row] for row in rows])
    return 0


def dbf_same(kinds, tolerance=1e-9):
    def same(c, got, want):
        kind = kinds[c]
        if want is None:
            return got is None or (kind == "C" and got.strip(" ") == "")
        if kind in "NF":
            return got is not None and math.isclose(got, float(want), rel_tol=tolerance, abs_tol=tolerance)
        if kind == "D":
            return got is not None and got.strftime("%Y%m%d") == want
        if kind == "L":
            return got == (want == "1")
        return got.strip(" ") == want.strip(" ")
    return same


def dbf_check(path, expected, tolerance="1e-9"):
    """dbfread reads the table in the code page its header declares."""
    import dbfread
    table = dbfread.DBF(path, char_decode_errors="strict")
    rows = [list(record.values()) for record in table]
    return compare_rows(rows, read_grid(expected), dbf_same([f.type for f in table.fields], float(tolerance)))


def dbf_package_check(path, expected, tolerance="1e-9"):
    """The dbf package reads the table in the code page its header declares."""
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    kinds = [chr(table.field_info(name).field_type) for name in table.field_names]
    rows = [[value for value in record] for record in table]
    table.close()
    return compare_rows(rows, read_grid(expected), dbf_same(kinds, float(tolerance)))


def dbf_write(path, expected):
    import datetime
    import dbf
    table = dbf.Table(path, "NAME C(20); AMOUNT N(10,2); FLAG L; DAY D", dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    rows = []
    for i in range(500):
        name = ["alpha", "comma, x", 'q"uote', ""][i % 4]
        amount = None if i % 7 == 0 else i * 1.5
        flag = None if i % 3 == 0 else bool(i % 2)
        day = None if i % 5 == 0 else datetime.date(2000 + i % 30, 1 + i % 12, 1 + i % 28)
        table.append((name, amount, flag, day))
        rows.append([name.ljust(20), None if amount is None else repr(amount),
                     None if flag is None else ("1" if flag else "0"),
                     " " * 8 if day is None else day.strftime("%Y%m%d")])
    table.close()
    write_grid(expected, rows)
    return 0


def html_cell_text(cell):
    text = cell.text or ""
    for child in cell:
        text += ("\n" if child.tag.endswith("br") else "".join(child.itertext())) + (child.tail or "")
    return "" if text == "\u00a0" else text.replace("\u00a0", " ")


def html_rows(path):
    import html5lib
    with open(path, "rb") as f:
        document = html5lib.parse(f, transport_encoding=None)
    ns = "{http://www.w3.org/1999/xhtml}"
    return [[html_cell_text(cell) for cell in tr if cell.tag in (ns + "td", ns + "th")]
            for tr in document.iter(ns + "tr")]


def html_grid(path, out):
    """The cell texts of the table rows as html5lib reads them, for the caller to compare."""
    write_grid(out, html_rows(path))
    return 0


def html_check(path, expected, headings):
    rows = html_rows(path)
    if headings == "1":
        rows = rows[1:]
    want = [[None if w is None else w.replace("\r\n", "\n").replace("\r", "\n") for w in row]
            for row in read_grid(expected)]
    return compare_rows(rows, want, lambda c, g, w: g == (w or ""))


def html_title(path, title):
    import html5lib
    with open(path, "rb") as f:
        document = html5lib.parse(f)
    found = document.find(".//{http://www.w3.org/1999/xhtml}title")
    got = "" if found is None else (found.text or "")
    return 0 if got == bytes.fromhex(title).decode("utf-8") else mismatch("title", got, title)


def lo_csv(path, outdir, columns):
    """LibreOffice reads the CSV with every column as text and writes it again."""
    formats = "/".join(f"{i + 1}/2" for i in range(int(columns)))
    subprocess.run(["soffice", "--headless", f"--infilter=CSV:44,34,76,1,{formats}", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", "--outdir", outdir, path],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    return 0


def lo_dbf(path, outdir):
    """LibreOffice converts a CSV (UTF-8) into a dBASE table."""
    subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", "dbf:dBase:76",
                    "--outdir", outdir, path], env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    return 0


def lo_dbf_check(path, outdir, expected, skip):
    """LibreOffice reads the table in the code page it declares (Windows-1252,
    which LibreOffice is told: it reads no language byte) and writes it as
    CSV; every column but those in skip is compared with the field texts."""
    subprocess.run(["soffice", "--headless", "--infilter=dBase:1", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false", "--outdir", outdir, path],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    name = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
    with open(name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    kinds = [heading.split(",")[1] for heading in rows[0]]
    skipped = {int(x) for x in skip.split(",")}

    def same(c, got, want):
        if c in skipped:
            return True
        if kinds[c] == "N" and want is None:
            return got == ""
        if kinds[c] == "N":
            return math.isclose(float(got), float(want), rel_tol=1e-9, abs_tol=1e-9)
        if kinds[c] == "D" and want is None:
            # The zero date of a null: LibreOffice shows it as a day before year 1.
            return got == "" or got.endswith("/-0001")
        if kinds[c] == "D":
            return got == f"{want[4:6]}/{want[6:8]}/{want[0:4]}"
        if want is None:
            return got.strip(" ") == ""
        return got.strip(" ") == want.strip(" ").replace("\r\n", "\n")
    return compare_rows(rows[1:], read_grid(expected), same)


def lo_html_check(path, outdir, expected, columns):
    """LibreOffice imports the document's table and writes it as CSV; the
    listed columns are compared with blanks collapsed, as HTML shows them."""
    subprocess.run(["soffice", "--headless", "--infilter=HTML (StarCalc)", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false", "--outdir", outdir, path],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    name = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
    with open(name, newline="", encoding="utf-8") as f:
        rows = [row for row in csv.reader(f)][1:]
    compared = {int(x) for x in columns.split(",")}

    def shown(text):
        return " ".join((text or "").replace("\u00a0", " ").split())

    return compare_rows(rows, read_grid(expected), lambda c, g, w: c not in compared or shown(g) == shown(w))


COMMANDS = {"csv-check": csv_check, "csv-grid": csv_grid, "csv-write": csv_write,
            "dbf-check": dbf_check, "dbf-package-check": dbf_package_check, "dbf-write": dbf_write, "html-check": html_check, "html-grid": html_grid, "html-title": html_title,
            "lo-csv": lo_csv, "lo-dbf-check": lo_dbf_check, "lo-dbf": lo_dbf,
            "lo-html-check": lo_html_check}

if __name__ == "__main__":
    sys.exit(COMMANDS[sys.argv[1]](*sys.argv[2:]))
