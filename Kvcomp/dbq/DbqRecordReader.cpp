/*
 * Walks a record stream from its header to the end record and fills one document. Read checks the
 * header, then peeks at one record at a time and hands it to Dispatch, which picks a reader by
 * record type and, where the two layouts differ, by fVersion. The readers share the cursor in
 * fSource: Peek leaves it in place and Skip moves it, so a reader must skip what it has used or
 * the same record comes round again. A fault travels up as false, with its first cause kept in the
 * report.
 */
#include "DbqRecordReader.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqText.h"

namespace dbq {

bool RecordReader::Read()
{
    if (!Header())
        return false;
    for (bool ended = false; !ended;) {
        Record record;
        if (!fSource.Peek(record) || !Dispatch(record, ended))
            return false;
    }
    return true;
}

bool RecordReader::Header()
{
    Record record;
    if (!fSource.Peek(record))
        return fSource.Fail(ReadResult::BadHeader);
    // Has(14, 4) covers both 16-bit values read here: the one at 14, which must be 1, and the
    // version at 16.
    if (record.type != 0x0001 || !record.Has(14, 4) || record.U16(14) != 1)
        return fSource.Fail(ReadResult::BadHeader);
    fVersion = record.U16(16);
    if (fVersion != 2 && fVersion != 4 && fVersion != 5)
        return fSource.Fail(ReadResult::BadVersion);
    fSource.Skip(record);
    return true;
}

// One record at the top level, or the group it opens.
bool RecordReader::Dispatch(const Record& record, bool& ended)
{
    // Relies on fVersion, so Header must have run. Column groups go to the same reader in either
    // layout.
    bool tagged = fVersion == 4;
    switch (record.type) {
    case 0x0002:
        ended = true;
        return true;
    case 0x0786:
        return tagged ? SettingsGroup(record) : Settings1Block(record);
    case 0x0886:
        return tagged ? SettingsGroup(record) : Settings2Block(record);
    case 0x0986:
        return Attachment(record, 1);
    case 0x1486:
        return Attachment(record, 2);
    case 0x0B80:
        return tagged ? TablesGroup() : TablesBlock();
    case 0x0C86:
        return ColumnsGroup();
    case 0x0D80:
        return tagged ? QueriesGroup() : QueriesBlock();
    case 0x1286:
        return tagged ? DisplayGroup() : DisplayBlock(record);
    case 0x1580:
        return tagged ? PromptsGroup() : PromptsBlock();
    case 0x8084:
        return SkipRun(0x8084);
    default:
        return SingleValue(record);
    }
}

bool RecordReader::SingleValue(const Record& record)
{
    // Set only when Int16 succeeds, so it is used only behind that test.
    std::int16_t value;
    bool read = true;
    switch (record.type) {
    case 0x0184: read = SetText(record, DocText::SystemName, 11, TextKind::Name); break;
    case 0x0284: read = SetText(record, DocText::Text2, 181, TextKind::Free); break;
    case 0x0384: read = SetText(record, DocText::Text3, 31, TextKind::Free); break;
    case 0x0484: read = SetText(record, DocText::Text4, 92, TextKind::Free); break;
    case 0x0581:
        if ((read = fSource.Int16(record, 14, value)))
            DocView(fDoc)->dialect = value;
        break;
    case 0x0685:
        if ((read = fSource.Int16(record, 16, value)))
            SetValue6(fDoc, value);
        break;
    default: break; // not listed: skipped by its length
    }
    fSource.Skip(record);
    return read;
}

bool RecordReader::SetText(const Record& record, DocText which, std::size_t size, TextKind kind)
{
    // The size counts the closing zero: a field of 11 holds at most 10 bytes of UTF-8.
    std::string text;
    if (!fSource.Text(record, 18, size, kind, text))
        return false;
    // The qualifier is needed because the member of the same name hides the free function.
    dbq::SetText(fDoc, which, text);
    return true;
}

bool RecordReader::Attachment(const Record& record, int which)
{
    // The count is 32 bits wide for attachment 1 and 16 bits for the other, but the data starts at
    // 18 in both.
    std::uint32_t count;
    if (which == 1) {
        if (!fSource.UInt32(record, 14, count))
            return false;
    } else {
        if (!record.Has(14, 2))
            return fSource.Fail(ReadResult::ShortRecord);
        count = record.U16(14);
    }
    if (!record.Has(18, count))
        return fSource.Fail(ReadResult::PastEnd);
    DbqHandle block = AllocCopy(record.data + 18, count);
    if (!block)
        return fSource.Fail(ReadResult::OutOfMemory);
    SetAttachment(fDoc, which, block);
    fSource.Skip(record);
    return true;
}

bool RecordReader::SkipRun(std::uint16_t type)
{
    Record record;
    // The loop ends on another type or on a failed Peek; only the report tells the two apart.
    while (fSource.Peek(record) && record.type == type)
        fSource.Skip(record);
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::AddQueryNumbered(std::int16_t number, std::int16_t unionType)
{
    // The number in the file must equal the position AddQuery gives: if that is 0, a record
    // numbered 1 is refused.
    int added = AddQuery(fDoc, unionType);
    if (added < 0)
        return fSource.Fail(ReadResult::OutOfMemory);
    return added == number || fSource.Fail(ReadResult::QueryOutOfOrder);
}

// An item text must end with its closing empty string, so that its strings
// are read inside the item.
bool RecordReader::InsertItemText(DbqHandle list, int position, const std::uint8_t* text, std::uint32_t length,
                                  std::int16_t type)
{
    // "abc" with one zero after it is refused and with two is accepted; a single zero byte is an
    // empty item, and length 0 is refused.
    bool closed = (length == 1 && text[0] == 0) || (length >= 2 && text[length - 1] == 0 && text[length - 2] == 0);
    if (!closed)
        return fSource.Fail(ReadResult::Unterminated);
    std::string converted = FromWindows1252(std::string_view(reinterpret_cast<const char*>(text), length));
    // Tested after the conversion, because UTF-8 can be longer than the Windows-1252 input.
    if (converted.size() > 0x7FFFFFFF)
        return fSource.Fail(ReadResult::TextTooLong);
    if (InsertItem(list, position, converted.data(), static_cast<std::uint32_t>(converted.size()), type) < 0)
        return fSource.Fail(ReadResult::BadItem);
    return true;
}

DbqHandle RecordReader::TakeList(int kind)
{
    // The caller holds this list until it stores or frees it.
    DbqHandle list = CopyCurrentList(fDoc, kind);
    if (!list)
        fSource.Fail(ReadResult::BadItem);
    return list;
}

bool RecordReader::Store(DbqHandle& list)
{
    return StoreList(fDoc, list) || fSource.Fail(ReadResult::OutOfMemory);
}

bool RecordReader::InsertPromptInto(DbqHandle& list, DbqPrompt& prompt)
{
    if (InsertPrompt(list, prompt.query, prompt.item, prompt.part, prompt.partIndex, prompt) < 0) {
        FreePromptValues(prompt);
        return fSource.Fail(ReadResult::BadItem);
    }
    return true;
}

} // namespace dbq
