// Group readers of the block layout (versions 2 and 5): settings, tables
// with their columns, queries with their items.
#include "DbqRecordReader.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqText.h"

#include <cstring>

namespace dbq {

bool RecordReader::Settings1Block(const Record& record)
{
    // One check covers the fixed fields up to byte 308, where n at 306 ends, so the reads below
    // need no checks of their own.
    if (!record.Has(14, 294))
        return fSource.Fail(ReadResult::ShortRecord);
    DbqSettings1 settings{};
    std::string text;
    if (!fSource.Text(record, 18, 99, 81, TextKind::Free, text))
        return false;
    CopyToField(settings.a, 81, text);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&settings);
    // The bytes between the two texts are copied as they stand, without conversion or a check for
    // a zero byte. The offsets tie this code to the layout of DbqSettings1, so a change to that
    // structure must be matched here.
    std::memcpy(bytes + 81, record.data + 99, 47);
    settings.f = record.I16(144);
    if (!fSource.Text(record, 146, 227, 81, TextKind::Free, text))
        return false;
    CopyToField(settings.g, 81, text);
    std::memcpy(bytes + 211, record.data + 227, 47);
    settings.l = record.I16(272);
    for (int i = 0; i < 4; ++i)
        settings.m[i] = record.F64(274 + 8 * i);
    settings.n = record.I16(306);
    SetSettings1(fDoc, settings);
    fSource.Skip(record);
    return true;
}

bool RecordReader::Settings2Block(const Record& record)
{
    // The last number read starts at 411 + 2 * 3 = 417 and ends at 419, which is 14 + 405.
    if (!record.Has(14, 405))
        return fSource.Fail(ReadResult::ShortRecord);
    DbqSettings2 settings{};
    for (int i = 0; i < 4; ++i)
        settings.p[i] = record.I16(18 + 2 * i);
    std::string text;
    if (!fSource.Text(record, 26, 282, sizeof settings.q, TextKind::Free, text))
        return false;
    CopyToField(settings.q, sizeof settings.q, text);
    if (!fSource.Text(record, 282, 411, sizeof settings.r, TextKind::Free, text))
        return false;
    CopyToField(settings.r, sizeof settings.r, text);
    for (int i = 0; i < 4; ++i)
        settings.s[i] = record.I16(411 + 2 * i);
    SetSettings2(fDoc, settings);
    fSource.Skip(record);
    return true;
}

bool RecordReader::TablesBlock()
{
    Record record;
    // Peek leaves the record in place and the block reader skips it once done; without that Skip
    // the loop would meet the same record again. A record of another type ends the group and stays
    // for the next reader.
    while (fSource.Peek(record) && record.type == 0x0B80) {
        if (!TableBlock(record))
            return false;
    }
    // The loop also ends when Peek fails, so the report tells a finished group from a broken file.
    return fSource.Report().result == ReadResult::Ok;
}

// A table, the alias record that may follow it and its column records.
bool RecordReader::TableBlock(const Record& table)
{
    std::string name, description;
    if (!fSource.Text(table, 14, 48, 37, TextKind::Name, name) ||
        !fSource.Text(table, 48, 51, TextKind::Free, description))
        return false;
    if (AddTable(fDoc, name, description) < 0)
        return fSource.Fail(ReadResult::OutOfMemory);
    fSource.Skip(table);
    Record record;
    // A table cannot be the last record: whether an alias follows is decided by looking at the
    // next one.
    if (!fSource.Peek(record))
        return false;
    if (record.type == 0x1684) {
        std::string alias;
        if (!fSource.Text(record, 18, 43, TextKind::Name, alias))
            return false;
        // The alias goes to the table named by its own record's owner number, not to the index
        // AddTable returned.
        SetTableAlias(fDoc, record.Owner(), alias);
        fSource.Skip(record);
    }
    while (fSource.Peek(record) && record.type == 0x0C80) {
        if (!ColumnBlock(record))
            return false;
    }
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::ColumnBlock(const Record& record)
{
    // Covers the fixed part up to byte 103, the end of the type code at 101.
    if (!record.Has(14, 89))
        return fSource.Fail(ReadResult::ShortRecord);
    DbqColumn column{};
    std::string text;
    if (!fSource.Text(record, 14, 25, sizeof column.name, TextKind::Name, text))
        return false;
    CopyToField(column.name, sizeof column.name, text);
    if (!fSource.Text(record, 25, 76, sizeof column.text, TextKind::Free, text))
        return false;
    CopyToField(column.text, sizeof column.text, text);
    if (!fSource.Text(record, 76, 97, sizeof column.typeName, TextKind::Name, text))
        return false;
    CopyToField(column.typeName, sizeof column.typeName, text);
    column.length = record.I16(97);
    column.decimals = record.I16(99);
    column.typeCode = record.I16(101);
    // A column whose table is unknown is dropped.
    AppendColumn(fDoc, record.Owner(), column);
    fSource.Skip(record);
    return true;
}

bool RecordReader::QueriesBlock()
{
    Record record;
    while (fSource.Peek(record) && record.type == 0x0D80) {
        if (!QueryBlock(record))
            return false;
    }
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::QueryBlock(const Record& query)
{
    if (!query.Has(14, 8))
        return fSource.Fail(ReadResult::ShortRecord);
    std::int16_t number = query.Owner();
    // The query has to exist before its flags are set and its items read, since those calls refer
    // to it by number.
    if (!AddQueryNumbered(number, query.I16(14)))
        return false;
    SetQueryFlag(fDoc, number, QueryFlag::Distinct, query.I16(16));
    SetQueryFlag(fDoc, number, QueryFlag::JoinType, query.I16(18));
    SetQueryFlag(fDoc, number, QueryFlag::GroupFlag, query.I16(20));
    fSource.Skip(query);
    // The list being filled is held here across the calls of ItemBlock, which replaces it when the
    // kind changes. It must be stored or freed before this function returns.
    DbqHandle list = 0;
    Record record;
    // An item owned by another query ends the loop unread; QueriesBlock then stops too, as it
    // continues only on a query record.
    while (fSource.Peek(record) && record.type == 0x1186 && record.Owner() == number) {
        if (!ItemBlock(record, list)) {
            FreeList(list);
            return false;
        }
    }
    if (fSource.Report().result != ReadResult::Ok) {
        FreeList(list);
        return false;
    }
    // ItemBlock stores a list only when the kind changes, so the last one is still held here. A
    // query without items has no list and succeeds.
    return !list || Store(list);
}

// One item; the list held is stored and the next kind's taken when the kind changes.
bool RecordReader::ItemBlock(const Record& record, DbqHandle& list)
{
    std::uint32_t length;
    // The fixed part ends at 20, the text length takes the next four bytes and the text starts at
    // 24. The length comes from the file, so it is checked against the record before the text is
    // used.
    if (!record.Has(8, 12) || !fSource.UInt32(record, 20, length))
        return fSource.Fail(ReadResult::ShortRecord);
    if (!record.Has(24, length))
        return fSource.Fail(ReadResult::PastEnd);
    std::int16_t kind = record.I16(8);
    // Items of kinds 1, 1, 2 fill one list with two items, then store it and take a list of kind 2
    // for the third. The null test must come first, as ListView needs a list.
    if (!list || ListView(list)->kind != kind) {
        if (list && !Store(list))
            return false;
        // The assignment inside the test leaves the caller's handle at 0 when TakeList fails, so
        // it no longer names the list just stored.
        if (!(list = TakeList(kind)))
            return false;
    }
    if (!InsertItemText(list, record.I16(10), record.data + 24, length, record.I16(18)))
        return false;
    // Skipped last, because the insert above still reads the text from the record's data.
    fSource.Skip(record);
    return true;
}

} // namespace dbq
