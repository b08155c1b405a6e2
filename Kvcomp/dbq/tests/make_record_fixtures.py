"""Writes the record-file fixtures into a folder: for each, NAME.dbq and
NAME.json, the description of what a reader must find in it; and
hostile.json, the damaged files with the cause each must be refused for."""
import json
import os
import struct
import sys

from records import *

SYSNAME = 'S1048'


def common_head(version, dialect=1):
    return (header(version) + text_record(0x0184, SYSNAME) + text_record(0x0284, 'Auftragsübersicht €') +
            text_record(0x0384, 'three') + text_record(0x0484, 'four') + i16_at14(0x0581, dialect) +
            i16_at16(0x0685, -7))


def common_description(dialect=1):
    return {'systemName': SYSNAME, 'text2': 'Auftragsübersicht €', 'text4': 'four', 'dialect': dialect}


def block_tables():
    return (table_block('QGPL/ORDERS', 'Orders of the week') + alias_record(0, 'ORD') +
            column_block(0, 'QTY', 'Quantity', 'PACK', 7, 2, 3) +
            column_block(0, 'PART', 'Part name', 'CHAR', 20, 0, 1) +
            column_block(7, 'LOST', 'no such table', 'CHAR', 1, 0, 1) +
            table_block('QGPL/ITEMS', 'Items') +
            table_block('QGPL/ORDERS', 'twice') + alias_record(0, 'O'))


TABLES = [
    {'name': 'QGPL/ORDERS', 'description': 'Orders of the week', 'alias': 'O',
     'columns': [{'name': 'QTY', 'text': 'Quantity', 'type': 'PACK', 'length': 7, 'decimals': 2},
                 {'name': 'PART', 'text': 'Part name', 'type': 'CHAR', 'length': 20, 'decimals': 0}]},
    {'name': 'QGPL/ITEMS', 'description': 'Items', 'alias': '', 'columns': []},
]


def block_queries(second=True):
    out = query_block(0, 0, 1, 1, 0)
    out += item_block(0, 1, -2, 0, ['O.QTY'])
    out += item_block(0, 1, 0, 0, ['O.PART'])
    out += item_block(0, 2, -2, 0, ['O.PART', '=', 'QGPL/ITEMS.PART'])
    out += item_block(0, 3, -2, 0, ['(O.QTY', '>', '?)'])
    out += item_block(0, 5, -2, 0, ['O.QTY', 'DESC'])
    if second:
        out += query_block(1, 1, 0, 0, 1)
        out += item_block(1, 1, -2, 0, ['O.QTY'])
        out += item_block(1, 4, -2, 2, ['SUM(O.QTY)', '>', '10'])
    return out


QUERIES = [
    {'union': 0, 'distinct': 1, 'join': 1, 'group': 0,
     'lists': {'1': [[['O.PART'], 0], [['O.QTY'], 0]],
               '2': [[['O.PART', '=', 'QGPL/ITEMS.PART'], 0]],
               '3': [[['(O.QTY', '>', '?)'], 0]], '4': []}},
    {'union': 1, 'distinct': 0, 'join': 0, 'group': 1,
     'lists': {'1': [[['O.QTY'], 0]], '2': [], '3': [], '4': [[['SUM(O.QTY)', '>', '10'], 2]]}},
]
SORT = [[['O.QTY', 'DESC'], 0]]


def display():
    columns = [dict(number1=1, heading='Quantity ordered this week by part', number2=2, number3=3,
                    text4='col text', numbers=(4, 5, -6), number7=7, width=12.5, number8=8),
               dict(number1=-1, heading='Part', number2=0, number3=0, text4='', numbers=(0, 0, 0),
                    number7=0, width=4.0, number8=0)]
    items = [dict(in_use=1, text='item one', number1=100000, number2=2, number3=-3)]
    sets = [text_set(1, [('line %d' % i, i) for i in range(5)], 9)]
    return display_block(columns, items, sets)


DISPLAY = {'columns': [{'number1': 1, 'headings': ['Quantity ordered ', 'this week by part', ''],
                        'width': 12.5, 'number8': 8, 'number5': 5, 'number6': -6},
                       {'number1': -1, 'headings': ['Part', '', ''], 'width': 4.0, 'number8': 0,
                        'number5': 0, 'number6': 0}],
           'items': [{'text': 'item one', 'number1': 100000, 'number3': -3}],
           'textSets': 1}


def prompt(version, values, item=0, text='Smallest quantity', value_count=None, lengths=None):
    return prompt_block(version, (0, 3, item, 3, 0), 1, text, (4, 7, 2, 0), 'two', (5, 6, 7, 9), 'three', 'four',
                        values, text5='five', text6='six', value_count=value_count, lengths=lengths)


def settings():
    return (settings1_block('setting A', b'B' * 47, 12, 'setting G', 13, (1.5, 2.5, 3.5, 4.5), 14) +
            settings2_block((1, 2, 3, 4), 'setting Q', 'setting R', (5, 6, 7, 8)))


SETTINGS = {'a': 'setting A', 'f': 12, 'g': 'setting G', 'l': 13, 'm': [1.5, 2.5, 3.5, 4.5], 'n': 14,
            'p': [1, 2, 3, 4], 'q': 'setting Q', 'r': 'setting R', 's': [5, 6, 7, 8]}


def block_file(version):
    values = ['1', '2', '3', '4', '5', '6']
    data = (common_head(version) + settings() + attachment1(b'ATTACHED') + attachment2(b'\x01\x02') +
            block_tables() + block_queries() + display() + rec(0x8084, b'run') + rec(0x8084) +
            rec(0x7777, b'skipped') + end())
    # the prompt belongs to the last query read: query 1 has no WHERE item, so
    # it is written after query 0 alone in a file of its own below
    desc = common_description()
    desc.update(tables=TABLES, queries=QUERIES, sort=SORT, display=DISPLAY, settings=SETTINGS,
                attachment1='ATTACHED', attachment2=2, prompts=[])
    return data, desc


def prompt_file(version):
    values = ['1', '2', '3', '4', '5', '6']
    data = (common_head(version, dialect=2) + block_tables() + block_queries(second=False) +
            prompt(version, values) + end())
    desc = common_description(dialect=2)
    desc.update(tables=TABLES, queries=QUERIES[:1], sort=SORT, prompts=[
        {'query': 0, 'kind': 3, 'item': 0, 'part': 3, 'partIndex': 0, 'text': 'Smallest quantity',
         'text5': 'five' if version == 5 else '', 'values': ['1', '2', '3', '4']}])
    return data, desc


def tagged_file():
    out = common_head(4)
    out += rec(0x0786) + tag(0x1784, 'setting A') + tag(0x1983, 12345.9) + tag(0x1A81, -2) + tag(0x1E83, 1.5)
    out += rec(0x0886) + tag(0x2381, 1) + tag(0x2784, 'setting Q') + tag(0x2A85, 6)
    out += rec(0x0B80) + tag(0x7984, 'QGPL/ORDERS') + tag(0x2D84, 'Orders of the week') + tag(0x1684, 'O')
    out += rec(0x0B80) + tag(0x7984, 'QGPL/ITEMS') + tag(0x2D84, 'Items')
    out += rec(0x0C86, owner=0) + tag(0x2E84, 'QTY') + tag(0x2F84, 'Quantity') + tag(0x3084, 'PACK')
    out += tag(0x3181, 7) + tag(0x3281, 2) + tag(0x3E85, 33) + tag(0x8381, 44)
    out += rec(0x0C86, owner=0) + tag(0x2E84, 'PART') + tag(0x2F84, 'Part name') + tag(0x3084, 'CHAR')
    out += tag(0x3181, 20)
    out += rec(0x0D80, owner=0) + tag(0x4185, 1) + tag(0x4285, 1)
    out += rec(0x1080, b'', 0, 1) + tagged_item(0, 1, -2, 0, ['O.QTY']) + tagged_item(0, 1, 0, 0, ['O.PART'])
    out += rec(0x1080, b'', 0, 2) + tagged_item(0, 2, -2, 0, ['O.PART', '=', 'QGPL/ITEMS.PART'])
    out += rec(0x1080, b'', 0, 3) + tagged_item(0, 3, -2, 0, ['(O.QTY', '>', '?)'])
    out += rec(0x1080, b'', 0, 5) + tagged_item(0, 5, -2, 0, ['O.QTY', 'DESC'])
    out += rec(0x1286)
    out += rec(0x0A86) + tag(0x4581, -1, owner=0) + tag(0x4684, 'Part') + tag(0x5083, 4.0)
    out += rec(0x0E86) + tag(0x5285, 0) + tag(0x5484, 'item one') + tag(0x5583, 100000) + tag(0x5681, -3)
    out += rec(0x0A86) + tag(0x4581, 1, owner=0) + tag(0x4684, 'Quantity ordered ') + tag(0x4784, 'this week by part')
    out += tag(0x4D81, 5) + tag(0x4E81, -6) + tag(0x5083, 12.5) + tag(0x5185, 8)
    out += rec(0x0F86) + tag(0x5785, 0) + tag(0x5884, 'line 0')
    out += rec(0x1580, owner=3 << 8) + tag(0x6381, 1, owner=0, key2=0, key3=3, key4=0)
    out += tag(0x6484, 'Smallest quantity') + tag(0x8184, 'five') + tagged_value(0, '1') + tagged_value(1, '2')
    out += rec(0x8084) + end()
    desc = common_description()
    desc.update(tables=TABLES, queries=QUERIES[:1], sort=SORT, display=DISPLAY, attachment2=0,
                settings={'a': 'setting A', 'c': 12345, 'd': -2, 'm': [1.5, 0, 0, 0], 'p': [1, 0, 0, 0],
                          'q': 'setting Q', 's': [0, 6, 0, 0]},
                prompts=[{'query': 0, 'kind': 3, 'item': 0, 'part': 3, 'partIndex': 0, 'text': 'Smallest quantity',
                          'text5': 'five', 'values': ['1', '2']}])
    desc['queries'][0] = dict(desc['queries'][0], distinct=1, join=1, group=0, union=0)
    desc['tables'] = [dict(TABLES[0], columns=[dict(TABLES[0]['columns'][0]),
                                                 dict(TABLES[0]['columns'][1], decimals=0)]), TABLES[1]]
    return out, desc


def minimal():
    return header(2) + end(), {'systemName': '', 'text2': '', 'text4': '', 'dialect': 2, 'tables': [],
                               'queries': [], 'sort': [], 'prompts': []}


def hostile():
    """(name, bytes, cause) of files that must be refused."""
    ok = header(2)
    big = b'\xC4' * 6  # six characters that fit in Windows-1252 but take 12 bytes as UTF-8
    cases = [
        ('layout-0201', struct.pack('<HI', 0x0201, 18) + b'\0' * 12, 'bad header'),
        ('version-3', header(3) + end(), 'bad version'),
        ('version-6', header(6) + end(), 'bad version'),
        ('length-zero', ok + struct.pack('<HI', 0x0184, 0) + b'\0' * 8 + end(), 'zero length'),
        ('length-below-header', ok + struct.pack('<HI', 0x0184, 13) + b'\0' * 8 + end(), 'short record'),
        ('length-past-end', ok + struct.pack('<HI', 0x0184, 400) + b'\0' * 8 + end(), 'past the end'),
        ('no-end-record', ok + text_record(0x0184, 'S'), 'no end record'),
        ('text-unterminated', ok + rec(0x0184, b'\0' * 4 + b'ABC') + end(), 'unterminated text'),
        ('text-over-long', ok + text_record(0x0184, 'ELEVENCHARS') + end(), 'text too long'),
        ('text-over-long-as-utf8', ok + rec(0x0184, b'\0' * 4 + big + b'\0') + end(), 'text too long'),
        ('display-columns-past-size', ok + display_block([], [], [], counts=(2, 0, 0), sizes=(128, 0, 0)) + end(),
         'display sizes'),
        ('display-items-past-size', ok + display_block([], [], [], counts=(0, 3, 0), sizes=(0, 90, 0)) + end(),
         'display sizes'),
        ('display-sets-past-size', ok + display_block([], [], [], counts=(0, 0, 1), sizes=(0, 0, 418)) + end(),
         'display sizes'),
        ('prompt-65535-values', ok + table_block('T', '') + block_queries(False) +
         prompt(2, ['1'], value_count=65535) + end(), 'past the end'),
        ('item-4gib', ok + table_block('T', '') + query_block(0, 0, 0, 0, 0) +
         item_block(0, 1, -2, 0, ['X'], count=0xFFFFFFFF) + end(), 'past the end'),
        ('query-out-of-order', ok + query_block(1, 0, 0, 0, 0) + end(), 'query out of order'),
        ('display-position-past-count', header(4) + rec(0x1286) + rec(0x0A86) + tag(0x4581, 1, owner=1) + end(),
         'display position'),
        ('item-unclosed', ok + query_block(0, 0, 0, 0, 0) + item_block(0, 1, -2, 0, raw=b'X\0Y') + end(),
         'unterminated text'),
        ('item-position-past-count', ok + query_block(0, 0, 0, 0, 0) + item_block(0, 1, 3, 0, ['X']) + end(),
         'bad item'),
        ('prompt-without-item', ok + query_block(0, 0, 0, 0, 0) + prompt(2, []) + end(), 'bad item'),
        ('attachment-past-record', ok + rec(0x0986, struct.pack('<I', 50) + b'ab') + end(), 'past the end'),
    ]
    return cases


def main(folder):
    os.makedirs(folder, exist_ok=True)
    files = {'version2': block_file(2), 'version5': block_file(5), 'version4': tagged_file(),
             'prompts2': prompt_file(2), 'prompts5': prompt_file(5), 'minimal': minimal()}
    for name, (data, desc) in files.items():
        with open(os.path.join(folder, name + '.dbq'), 'wb') as out:
            out.write(data)
        with open(os.path.join(folder, name + '.json'), 'w', encoding='utf-8') as out:
            json.dump(desc, out, ensure_ascii=False, indent=1)
    manifest = []
    for name, data, cause in hostile():
        with open(os.path.join(folder, name + '.dbq'), 'wb') as out:
            out.write(data)
        manifest.append({'name': name, 'cause': cause})
    with open(os.path.join(folder, 'hostile.json'), 'w') as out:
        json.dump(manifest, out, indent=1)


if __name__ == '__main__':
    main(sys.argv[1])
