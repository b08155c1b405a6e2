"""Record files of the older query format, built from the layout tables
alone: each record a u16 type, a u32 length (header included), the keys at
6 to 13 and the value area from 14. Shares nothing with the library."""
import struct


def cp(text):
    return text.encode('cp1252')


def rec(rtype, body=b'', owner=0, key2=0, key3=0, key4=0, slot=0):
    head = struct.pack('<HIhhhBB', rtype, 14 + len(body), owner, key2, key3, key4, slot)
    return head + body


def header(version):
    return rec(0x0001, struct.pack('<HH', 1, version))


def end():
    return rec(0x0002)


def text_record(rtype, text, owner=0):
    # texts of single-value records lie at 18
    return rec(rtype, b'\0' * 4 + cp(text) + b'\0', owner)


def i16_at14(rtype, value, owner=0, key2=0, key3=0, key4=0):
    return rec(rtype, struct.pack('<h', value), owner, key2, key3, key4)


def i16_at16(rtype, value):
    return rec(rtype, struct.pack('<hh', 0, value))


def f64_at14(rtype, value):
    return rec(rtype, struct.pack('<d', value))


def field(text, size):
    raw = cp(text)
    assert len(raw) < size
    return raw + b'\0' * (size - len(raw))


def item_text(strings):
    return b''.join(cp(s) + b'\0' for s in strings) + b'\0'


# Block layout (versions 2 and 5) ------------------------------------------

def settings1_block(a, b_bytes, f, g, l, m, n):
    """Placed by record offset: the 47-byte runs at 99 and 227 reach into F and L."""
    buf = bytearray(308)
    buf[18:99] = field(a, 81)
    buf[99:146] = b_bytes[:47].ljust(47, b'\0')
    buf[144:146] = struct.pack('<h', f)
    buf[146:227] = field(g, 81)
    buf[272:274] = struct.pack('<h', l)
    buf[274:306] = struct.pack('<4d', *m)
    buf[306:308] = struct.pack('<h', n)
    return rec(0x0786, bytes(buf[14:]))


def settings2_block(p, q, r, s):
    body = b'\0' * 4 + struct.pack('<4h', *p) + field(q, 256) + field(r, 129) + struct.pack('<4h', *s)
    return rec(0x0886, body)


def attachment1(data):
    return rec(0x0986, struct.pack('<I', len(data)) + data)


def attachment2(data):
    return rec(0x1486, struct.pack('<H', len(data)) + b'\0\0' + data)


def table_block(name, description):
    return rec(0x0B80, field(name, 34) + field(description, 51))


def alias_record(table, alias):
    return text_record(0x1684, alias, owner=table)


def column_block(table, name, text, type_name, length, decimals, code):
    body = field(name, 11) + field(text, 51) + field(type_name, 21) + struct.pack('<3h', length, decimals, code)
    return rec(0x0C80, body, owner=table)


def query_block(number, union, distinct, join, group):
    return rec(0x0D80, struct.pack('<4h', union, distinct, join, group), owner=number)


def item_block(query, kind, position, itype, strings=None, raw=None, count=None):
    text = raw if raw is not None else item_text(strings)
    size = len(text) if count is None else count
    body = b'\0' * 4 + struct.pack('<hI', itype, size) + text
    return rec(0x1186, body, owner=query, key2=kind, key3=position)


def display_block(columns, items, text_sets, counts=None, sizes=None):
    part1 = b''.join(display_column_entry(**c) for c in columns)
    part2 = b''.join(display_item_entry(**i) for i in items)
    part3 = b''.join(text_sets)
    n = counts or (len(columns), len(items), len(text_sets))
    b = sizes or (len(part1), len(part2), len(part3))
    body = b'\0' * 8 + struct.pack('<3I', *b) + part1 + part2 + part3
    return rec(0x1286, body, owner=n[0], key2=n[1], key3=n[2])


def display_column_entry(number1, heading, number2, number3, text4, numbers, number7, width, number8):
    entry = struct.pack('<h', number1) + field(heading, 61) + struct.pack('<hh', number2, number3)
    entry += field(text4, 18) + struct.pack('<3hhfh', *numbers, number7, width, number8)
    return entry.ljust(128, b'\0')


def display_item_entry(in_use, text, number1, number2, number3):
    entry = struct.pack('<h', in_use) + field(text, 33) + struct.pack('<ihh', number1, number2, number3)
    return entry.ljust(45, b'\0')


def text_set(in_use, lines, final):
    out = struct.pack('<h', in_use)
    for text, number in lines:
        out += field(text, 81) + struct.pack('<h', number)
    return out + struct.pack('<h', final)


def prompt_block(version, key, operator, text, numbers, text2, more, text3, text4, values,
                 text5='', text6='', value_count=None, lengths=None):
    body = struct.pack('<6h', *key, operator) + field(text, 128) + struct.pack('<4h', *numbers)
    body += field(text2, 129) + struct.pack('<4h', *more) + field(text3, 129) + field(text4, 129)
    if version == 5:
        body += field(text5, 65) + field(text6, 65)
    body += b'\0' * 16
    raw = [cp(v) for v in values]
    count = len(raw) if value_count is None else value_count
    sizes = lengths or [len(v) for v in raw]
    body += struct.pack('<H', count) + b''.join(struct.pack('<I', s) for s in sizes) + b''.join(raw)
    return rec(0x1580, body)


# Tagged layout (version 4) --------------------------------------------------

def tag(tag_type, value, owner=0, key2=0, key3=0, key4=0):
    low = tag_type & 0xFF
    if low == 0x84:
        return rec(tag_type, b'\0' * 4 + cp(value) + b'\0', owner, key2, key3, key4)
    if low == 0x81:
        return rec(tag_type, struct.pack('<h', value), owner, key2, key3, key4)
    if low == 0x85:
        return rec(tag_type, struct.pack('<hh', 0, value), owner, key2, key3, key4)
    if low == 0x83:
        return rec(tag_type, struct.pack('<d', value), owner, key2, key3, key4)
    raise ValueError(hex(tag_type))


def tagged_item(owner, kind, position, itype, strings):
    text = item_text(strings)
    return (rec(0x1386, b'', owner, kind) +
            rec(0x1186, struct.pack('<I', len(text)) + text, owner, kind, position) +
            tag(0x4481, itype))


def tagged_value(slot, text):
    raw = cp(text)
    return rec(0x7386, struct.pack('<I', len(raw)) + raw, slot=slot)
