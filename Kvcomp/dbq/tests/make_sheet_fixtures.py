"""Writes the worksheet query-file fixtures (BIFF2 and BIFF3 forms) into a
folder, built from the worksheet layout tables alone: NAME.dbq, NAME.json
(what a reader must find) and sheets-hostile.json."""
import json
import os
import struct
import sys


def cp(text):
    return text.encode('cp1252')


class Sheet:
    def __init__(self, biff3, labels_only=False):
        self.biff3 = biff3
        # Outside readers take BIFF2 labels as the layout tables give them;
        # the other cell kinds are written as labels for them.
        self.labels_only = labels_only
        self.out = bytearray()
        self.record(0x0009, struct.pack('<HH', 2, 0x10) if not biff3 else struct.pack('<HHH', 3, 0x10, 0))

    def record(self, rtype, data):
        # the BIFF3 form of every type but CONTINUE and end of file has bit 0x0200
        if self.biff3 and rtype not in (0x003C, 0x000A):
            rtype |= 0x0200
        self.out += struct.pack('<HH', rtype, len(data)) + data

    def cell(self, rtype, row, col, rest):
        # data offsets from the record start minus the 4-byte header
        self.record(rtype, struct.pack('<HH', row, col) + rest)

    def label(self, row, col, text):
        raw = cp(text)
        if self.biff3:
            self.cell(0x0004, row, col, b'\0' * 4 + struct.pack('<H', len(raw)) + raw)
        else:
            self.cell(0x0004, row, col, b'\0' * 3 + struct.pack('<B', len(raw)) + raw)

    def integer(self, row, col, value):
        if self.labels_only:
            return self.label(row, col, str(value))
        self.cell(0x0002, row, col, b'\0' * 4 + struct.pack('<H', value))

    def number(self, row, col, value):
        if self.labels_only:
            return self.label(row, col, '%g' % value)
        self.cell(0x0003, row, col, b'\0' * 8 + struct.pack('<d', value))

    def rk(self, row, col, value):
        if self.labels_only:
            return self.label(row, col, RK_TEXTS.get(value, str(value >> 2)))
        self.cell(0x007E, row, col, b'\0' * 4 + struct.pack('<I', value))

    def boolean(self, row, col, value):
        pad = b'\0' * (4 if self.biff3 else 3)
        self.cell(0x0005, row, col, pad + struct.pack('<BB', value, 0))

    def formula_text(self, row, col, text):
        if self.labels_only:
            return self.label(row, col, text)
        self.cell(0x0006, row, col, b'\0' * 8 + struct.pack('<BBBBBBHH', 0, 0, 0, 0, 0, 0, 0xFFFF, 0))
        raw = cp(text)
        if self.biff3:
            self.out += struct.pack('<HHH', 0x0207, 2 + len(raw), len(raw)) + raw
        else:
            self.out += struct.pack('<HHB', 0x0007, 1 + len(raw), len(raw)) + raw

    def name(self, text, formula, array=b''):
        raw = cp(text)
        if self.biff3:
            data = b'\0' * 5 + struct.pack('<BH', len(raw), len(formula)) + raw + formula + array
        else:
            data = b'\0' * 3 + struct.pack('<BB', len(raw), len(formula)) + raw + formula + (b'\0' + array if array else b'')
        self.record(0x0018, data)

    def raw(self, rtype, data):
        self.out += struct.pack('<HH', rtype, len(data)) + data

    def eof(self):
        self.out += struct.pack('<HH', 0x000A, 0)
        return bytes(self.out)


def cell_ref(row, col):
    return struct.pack('<BHB', 0x2C, row, col)


def range_ref(r1, r2, c1, c2):
    return struct.pack('<BHHBB', 0x2D, r1, r2, c1, c2)


def text_token(text):
    raw = cp(text)
    return struct.pack('<BB', 0x17, len(raw)) + raw


def column(name, table):
    return name.ljust(10) + table


def array_values(columns, rows):
    out = struct.pack('<BBH', columns, 0, len(rows))
    for row in rows:
        for value in row:
            raw = cp(value)
            out += struct.pack('<BB', 2, len(raw)) + raw
    return out


# What the RK values of the fixture stand for, as texts.
RK_TEXTS = {0x40868001: '7.2', 0x40080000: '3', (200 << 2) | 3: '2', (20 << 2) | 2: '20'}

TABLES = [['QGPL/ORDERS', '', 'Orders of the week'], ['QGPL/ITEMS', '', 'Items']]


def query_sheet(biff3, labels_only=False):
    s = Sheet(biff3, labels_only)
    s.name('_VERSION_', struct.pack('<BH', 0x1E, 0)[:1] + b'\0' + struct.pack('<H', 3))
    s.name('_SYSNAME_', text_token('S1048'))
    s.name('grpflg', struct.pack('<BBH', 0x1E, 0, 0))
    s.name('JOINTYPE', struct.pack('<BB', 0x1C, 1))
    array = array_values(3, TABLES)
    if biff3:
        # the array values continue in a CONTINUE record, split between values
        cut = 4 + 2 + len('QGPL/ORDERS') + 2 + 2 + len('Orders of the week')
        s.name('QRYTBL', struct.pack('<B', 0x20) + b'\0' * 6, array[:cut])
        s.raw(0x003C, array[cut:])
    else:
        s.name('QRYTBL', struct.pack('<B', 0x20) + b'\0' * 6, array)
    s.name('COLRANGE', range_ref(20, 21, 0, 4))
    s.name('SELRANGE', range_ref(30, 32, 0, 1))
    s.name('JOINRANGE', range_ref(40, 40, 0, 2))
    s.name('WHERERANGE', range_ref(50, 53, 0, 10))
    s.name('HAVINGRANGE', range_ref(60, 60, 0, 9))
    s.name('ORDERBYRANGE', range_ref(70, 71, 0, 2))
    # COLRANGE: reference, text, length, type name, type code
    s.label(20, 0, column('QTY', 'QGPL/ORDERS'))
    s.label(20, 1, 'Quantity')
    s.rk(20, 2, 0x40868000 | 1)  # the double 720 over 100
    s.label(20, 3, 'pack')
    s.rk(20, 4, 0x40080000)  # the double 3

    s.label(21, 0, column('PART', 'QGPL/ORDERS'))
    s.formula_text(21, 1, 'Part name')
    s.rk(21, 2, (20 << 2) | 2)
    s.label(21, 3, 'BIN')
    s.rk(21, 4, (200 << 2) | 3)  # the integer 200 over 100
    s.integer(22, 9, 1)
    s.number(22, 10, 2.0)
    # SELRANGE: column, function
    s.label(30, 0, column('QTY', 'QGPL/ORDERS'))
    s.label(30, 1, 'SUM')
    s.label(31, 0, column('PART', 'QGPL/ORDERS'))
    s.boolean(31, 1, 1)
    s.label(32, 0, 'short')
    # JOINRANGE
    s.label(40, 0, column('PART', 'QGPL/ORDERS'))
    s.label(40, 1, '=')
    s.label(40, 2, column('PART', 'QGPL/ITEMS'))
    # WHERERANGE: two rows, a connector row, one row
    s.label(50, 4, column('QTY', 'QGPL/ORDERS'))
    s.label(50, 5, 'BETWEEN')
    s.label(50, 6, '1 AND 10')
    s.label(50, 10, 'Quantity range')
    s.label(51, 3, 'AND')
    s.label(51, 4, column('PART', 'QGPL/ORDERS'))
    s.label(51, 5, '=')
    s.label(51, 6, "'Käse'")
    s.label(52, 0, 'NOT')
    s.label(52, 1, 'OR')
    s.label(53, 4, column('PART', 'QGPL/ORDERS'))
    s.label(53, 5, '<>')
    s.label(53, 7, column('PART', 'QGPL/ITEMS'))
    # HAVINGRANGE
    s.label(60, 4, 'SUM')
    s.label(60, 5, column('QTY', 'QGPL/ORDERS'))
    s.label(60, 6, '>')
    s.label(60, 7, '10')
    # ORDERBYRANGE
    s.label(70, 0, column('QTY', 'QGPL/ORDERS'))
    s.label(70, 1, 'SUM')
    s.label(70, 2, 'DESC')
    s.label(71, 0, column('PART', 'QGPL/ORDERS'))
    s.label(71, 2, 'ASC')
    return s.eof()


DESCRIPTION = {
    'systemName': 'S1048', 'text2': '', 'text4': '', 'dialect': 2,
    'tables': [
        {'name': 'QGPL/ORDERS', 'description': 'Orders of the week', 'alias': '',
         'columns': [{'name': 'QTY', 'text': 'Quantity', 'type': 'DECIMAL', 'length': 7, 'decimals': 2},
                     {'name': 'PART', 'text': 'Part name', 'type': 'SMALLINT', 'length': 20, 'decimals': 0}]},
        {'name': 'QGPL/ITEMS', 'description': 'Items', 'alias': '', 'columns': []}],
    'queries': [{'union': 0, 'distinct': 0, 'join': 1, 'group': 1, 'lists': {
        '1': [[['SUM(QGPL/ORDERS.QTY)'], 8], [['QGPL/ORDERS.PART'], 0]],
        '2': [[['QGPL/ORDERS.PART', '=', 'QGPL/ITEMS.PART'], 0]],
        '3': [[['(QGPL/ORDERS.QTY', 'BETWEEN', '?'], 0], [['QGPL/ORDERS.PART', '=', "'Käse')"], 2],
              [['(QGPL/ORDERS.PART', '<>', 'QGPL/ITEMS.PART)'], 5]],
        '4': [[['(SUM(QGPL/ORDERS.QTY)', '>', '10)'], 0]]}}],
    'sort': [[['SUM(QGPL/ORDERS.QTY)', 'DESC'], 0], [['QGPL/ORDERS.PART', 'ASC'], 0]],
    'prompts': [{'query': 0, 'kind': 3, 'item': 0, 'part': 3, 'partIndex': 0, 'text': 'Quantity range',
                 'text5': '', 'values': ['1', '10']}],
    'display': {'columns': [
        {'number1': -1, 'headings': ['SUM(QGPL/ORDERS.QTY)', '', ''], 'width': 22.0, 'number8': 0, 'number5': 0,
         'number6': 0},
        {'number1': -1, 'headings': ['QGPL/ORDERS.PART', '', ''], 'width': 20.0, 'number8': 0, 'number5': 0,
         'number6': 0}], 'items': [], 'textSets': 0},
    'labels': [[20, 1, 'Quantity'], [50, 6, '1 AND 10'], [51, 6, "'Käse'"], [70, 2, 'DESC']],
}


def hostile():
    past = Sheet(False)
    data_past = past.out + struct.pack('<HH', 0x0004, 400) + b'\0' * 4
    name_past = Sheet(False)
    name_past.record(0x0018, b'\0' * 3 + struct.pack('<BB', 9, 40) + cp('_SYSNAME_'))
    no_sysname = Sheet(False)
    no_sysname.name('OTHER', text_token('S1'))
    no_eof = Sheet(False)
    no_eof.name('_SYSNAME_', text_token('S1'))
    return [('sheet-record-past-block', bytes(data_past), 'past the end'),
            ('sheet-name-past-block', name_past.eof(), 'past the end'),
            ('sheet-no-sysname', no_sysname.eof(), 'no system name'),
            ('sheet-no-eof', bytes(no_eof.out), 'no end record')]


def empty_parts():
    """Faults that leave only their part empty: a formula size that does not
    match its token, an array without its CONTINUE, 256 x 65,535 declared values."""
    s = Sheet(True)
    s.name('_SYSNAME_', text_token('S1'))
    s.name('JOINTYPE', struct.pack('<BBB', 0x1C, 1, 0))
    array = array_values(3, TABLES)
    s.name('QRYTBL', struct.pack('<B', 0x20) + b'\0' * 6, array[:20])
    s.name('COLRANGE', range_ref(0, 0, 0, 4))
    s.label(0, 0, column('QTY', 'QGPL/ORDERS'))
    huge = Sheet(False)
    huge.name('_SYSNAME_', text_token('S1'))
    huge.name('QRYTBL', struct.pack('<B', 0x20) + b'\0' * 6, struct.pack('<BBH', 0, 0, 65535) + b'\x02\x01A' * 50)
    return [('sheet-formula-and-continue', s.eof()), ('sheet-huge-array', huge.eof())]


def big_range():
    """SELRANGE over 65,535 rows of a sheet of 100,000 cell records."""
    s = Sheet(False)
    s.name('_SYSNAME_', text_token('S1'))
    s.name('SELRANGE', range_ref(0, 65534, 0, 1))
    for n in range(100000):
        s.cell(0x0001, n // 2, n % 2, b'\0' * 3)
    return s.eof()


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, biff3, labels in (('sheet-biff2', False, False), ('sheet-biff3', True, False),
                                ('sheet-labels-biff2', False, True)):
        with open(os.path.join(folder, name + '.dbq'), 'wb') as out:
            out.write(query_sheet(biff3, labels))
        with open(os.path.join(folder, name + '.json'), 'w', encoding='utf-8') as out:
            json.dump(DESCRIPTION, out, ensure_ascii=False, indent=1)
    manifest = []
    for name, data, cause in hostile():
        with open(os.path.join(folder, name + '.dbq'), 'wb') as out:
            out.write(data)
        manifest.append({'name': name, 'cause': cause})
    with open(os.path.join(folder, 'sheets-hostile.json'), 'w') as out:
        json.dump(manifest, out, indent=1)
    for name, data in empty_parts():
        with open(os.path.join(folder, name + '.dbq'), 'wb') as out:
            out.write(data)
    with open(os.path.join(folder, 'sheet-big-range.dbq'), 'wb') as out:
        out.write(big_range())


if __name__ == '__main__':
    main(sys.argv[1])
