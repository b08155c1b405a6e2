"""xlrd and LibreOffice read the described label cells of a worksheet
fixture. Usage: check_sheet_labels.py FIXTURE.dbq DESCRIPTION.json WORKFOLDER"""
import csv
import json
import os
import shutil
import subprocess
import sys


def main(path, description, work):
    with open(description, encoding='utf-8') as f:
        labels = json.load(f)['labels']
    import xlrd
    # query files hold Windows-1252 texts and no code-page record
    sheet = xlrd.open_workbook(path, encoding_override='cp1252').sheet_by_index(0)
    faults = [f'xlrd ({r},{c}): {sheet.cell_value(r, c)!r} != {v!r}' for r, c, v in labels
              if sheet.cell_value(r, c) != v]
    os.makedirs(work, exist_ok=True)
    copy = os.path.join(work, 'sheet.xls')
    shutil.copy(path, copy)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + os.path.join(work, 'profile'),
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', work, copy],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(os.path.join(work, 'sheet.csv'), encoding='utf-8', newline='') as f:
        rows = list(csv.reader(f))
    for r, c, v in labels:
        got = rows[r][c] if r < len(rows) and c < len(rows[r]) else None
        if got != v:
            faults.append(f'LibreOffice ({r},{c}): {got!r} != {v!r}')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
