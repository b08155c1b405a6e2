"""Outside readers of the spreadsheet tests: xlrd and LibreOffice.

Expected cells come as the hex grids of readers.py; a number cell of the
file agrees when its value equals the expected text read as a number.
"""
import math
import os
import subprocess
import sys

from readers import compare_rows, read_grid


def same_value(got, want):
    if want is None:
        return got is None or got == ""
    if isinstance(got, float):
        try:
            return math.isclose(got, float(want), rel_tol=1e-15, abs_tol=0)
        except ValueError:
            return False
    return got == want


def lift_row_cap(xlrd):
    """xlrd takes at most 16,384 rows from BIFF2 to BIFF4 (the programs' own
    limit); our sheets hold up to 65,535."""
    init = xlrd.sheet.Sheet.__init__

    def wide(self, *args, **kwargs):
        init(self, *args, **kwargs)
        self.utter_max_rows = 65536
    xlrd.sheet.Sheet.__init__ = wide


def xlrd_check(path, expected, headings):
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
    return compare_rows(rows, read_grid(expected), lambda c, g, w: same_value(g, w))


def lo_convert(path, outdir):
    """LibreOffice opens the sheet and writes its cells as CSV, values unformatted."""
    subprocess.run(["soffice", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,false", "--outdir", outdir, path],
                   env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    return 0


def lo_csv_check(path, expected, headings):
    import csv
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if headings == "1":
        rows = rows[1:]
    want = read_grid(expected)

    def same(c, got, w):
        if w is None:
            return got == ""
        try:
            return math.isclose(float(got), float(w), rel_tol=1e-9)
        except ValueError:
            return got == w.replace("\r\n", "\n")
    return compare_rows(rows, want, same)


def lo_workbook(csv_path, outdir, filter_name):
    """LibreOffice turns a CSV into a BIFF5 or BIFF8 workbook."""
    subprocess.run(["soffice", "--headless", "--convert-to", f"xls:{filter_name}", "--outdir", outdir,
                    csv_path], env=dict(os.environ, HOME=outdir), check=True, capture_output=True)
    return 0


COMMANDS = {"xlrd-check": xlrd_check, "lo-convert": lo_convert, "lo-csv-check": lo_csv_check,
            "lo-workbook": lo_workbook}

if __name__ == "__main__":
    sys.exit(COMMANDS[sys.argv[1]](*sys.argv[2:]))
