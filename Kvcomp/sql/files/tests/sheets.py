"""Outside readers of the spreadsheet tests: xlrd, and LibreOffice through xlrd.

Expected cells come as the hex grids of readers.py; a number cell of the
file agrees when its value equals the expected text read as a number.
"""
import csv
import math
import os
import subprocess
import sys

from readers import compare_rows, read_grid


def same_value(got, want, tolerance, line_feeds):
    if want is None:
        return got is None or got == ""
    if got is None:
        return False
    if isinstance(got, float):
        try:
            return math.isclose(got, float(want), rel_tol=tolerance, abs_tol=0)
        except ValueError:
            return False
    if line_feeds == "lf":
        want = want.replace("\r\n", "\n")
    elif line_feeds == "drop":
        got, want = ("".join(ch for ch in text if ch >= " ") for text in (got, want))
    return got == want


def lift_row_cap(xlrd):
    """xlrd takes at most 16,384 rows from BIFF2 to BIFF4 (the programs' own
    limit); our sheets hold up to 65,535."""
    init = xlrd.sheet.Sheet.__init__

    def wide(self, *args, **kwargs):
        init(self, *args, **kwargs)
        self.utter_max_rows = 65536
    xlrd.sheet.Sheet.__init__ = wide


def xlrd_check(path, expected, headings, tolerance="1e-15", line_feeds="keep"):
    import xlrd
    lift_row_cap(xlrd)
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                row.append(None)
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                row.append(float(cell.value))
            else:
                row.append(cell.value)
        rows.append(row)
    if headings == "1":
        rows = rows[1:]
    return compare_rows(rows, read_grid(expected),
                        lambda c, g, w: same_value(g, w, float(tolerance), line_feeds))


def lo_check(path, outdir, expected, headings, tolerance, line_feeds):
    """LibreOffice opens the sheet and saves it as a BIFF8 workbook, whose
    values xlrd reads in full precision (its CSV export rounds numbers to
    what a cell shows). LibreOffice keeps line breaks in BIFF texts as LF
    only ("lf"), drops every control character of worksheet texts ("drop"), and keeps numbers of
    worksheets to 8 significant digits (the tolerance)."""
    subprocess.run(["soffice", "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", outdir, path],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    name = os.path.splitext(os.path.basename(path))[0] + ".xls"
    return xlrd_check(os.path.join(outdir, name), expected, headings, tolerance, line_feeds)


def lo_check_many(outdir, expected, headings, tolerance, line_feeds, *paths):
    """lo-check of several sheets (of different base names) with one start of
    LibreOffice; every file is checked, and the status is 1 when any differs."""
    subprocess.run(["soffice", "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", outdir, *paths],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    status = 0
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0] + ".xls"
        if xlrd_check(os.path.join(outdir, name), expected, headings, tolerance, line_feeds):
            print(f"{path}: differs", file=sys.stderr)
            status = 1
    return status


def shown_same(kind, got, want):
    """A cell as LibreOffice shows it: "d" a date, "t" a time of day, "n" a
    number to LibreOffice's 8 digits of worksheet numbers."""
    import datetime
    if want is None:
        return got == ""
    if kind == "n":
        try:
            return math.isclose(float(got), float(want), rel_tol=1e-7, abs_tol=0)
        except ValueError:
            return False
    shapes = ("%m/%d/%Y", "%m/%d/%y") if kind == "d" else ("%I:%M:%S %p", "%H:%M:%S")
    wanted = "%Y-%m-%d" if kind == "d" else "%H:%M:%S"
    for shape in shapes:
        try:
            return datetime.datetime.strptime(got, shape).strftime(wanted) == want
        except ValueError:
            continue
    return False


def lo_shown_many(outdir, expected, kinds, *paths):
    """LibreOffice opens the sheets (of different base names) with one start
    and writes each as CSV with its cells as shown; the column kinds are
    those of shown_same. The first row of each sheet holds the headings."""
    subprocess.run(["soffice", "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                    "--outdir", outdir, *paths], env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    status = 0
    for path in paths:
        name = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv")
        with open(name, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))[1:]
        if compare_rows(rows, read_grid(expected), lambda c, g, w: shown_same(kinds[c], g, w)):
            print(f"{path}: differs", file=sys.stderr)
            status = 1
    return status


def lo_workbook(csv_path, outdir, filter_name):
    """LibreOffice turns a CSV into a BIFF5 or BIFF8 workbook."""
    subprocess.run(["soffice", "--headless", "--convert-to", f"xls:{filter_name}", "--outdir", outdir,
                    csv_path], env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    return 0


COMMANDS = {"xlrd-check": xlrd_check, "lo-check": lo_check, "lo-check-many": lo_check_many,
            "lo-shown-many": lo_shown_many,
            "lo-workbook": lo_workbook}

if __name__ == "__main__":
    sys.exit(COMMANDS[sys.argv[1]](*sys.argv[2:]))
