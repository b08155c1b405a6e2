// Group readers of the tagged layout (version 4): a group record followed by
// one field record per value, ending at the first record it does not know.
#include "DbqRecordReader.h"

#include "DbqDocument.h"
#include "DbqFieldTags.h"
#include "DbqItemList.h"
#include "DbqText.h"

namespace dbq {

namespace {

// Applies the field records that follow to target; false on a fault.
template <std::size_t N>
bool ApplyFields(RecordSource& source, const FieldTag (&tags)[N], void* target)
{
    // Each record is offered to ApplyField and skipped only once it has been applied. A record
    // outside the group stays at the cursor, so the caller can take it as the next group or return
    // to Dispatch with it. Running out of records is a fault even when every field so far was
    // good, since an end record must follow.
    Record record;
    while (source.Peek(record)) {
        Applied applied = ApplyField(source, record, tags, target);
        if (applied == Applied::Failed)
            return false;
        if (applied == Applied::NotInGroup)
            return true;
        source.Skip(record);
    }
    return false;
}

} // namespace

bool RecordReader::SettingsGroup(const Record& group)
{
    // Skipping moves only the cursor; group still points at its bytes, so its type can be tested
    // afterwards.
    fSource.Skip(group);
    if (group.type == 0x0786) {
        // Zeroed first, so a field with no record keeps 0. The document is changed only when all
        // the fields were applied.
        DbqSettings1 settings{};
        return ApplyFields(fSource, kSettings1Tags, &settings) && SetSettings1(fDoc, settings);
    }
    DbqSettings2 settings{};
    return ApplyFields(fSource, kSettings2Tags, &settings) && SetSettings2(fDoc, settings);
}

bool RecordReader::TablesGroup()
{
    Record record;
    // ApplyFields stops at the next group record, which this test then takes as the next table.
    while (fSource.Peek(record) && record.type == 0x0B80) {
        fSource.Skip(record);
        DbqTable table{};
        if (!ApplyFields(fSource, kTableTags, &table))
            return false;
        // A table without a name has its fields consumed but is not added, so it takes up no
        // position.
        if (table.name[0] == '\0')
            continue;
        int position = AddTable(fDoc, table.name, table.description);
        if (position < 0)
            return fSource.Fail(ReadResult::OutOfMemory);
        if (table.alias[0])
            SetTableAlias(fDoc, position, table.alias);
    }
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::ColumnsGroup()
{
    Record record;
    while (fSource.Peek(record) && record.type == 0x0C86) {
        fSource.Skip(record);
        DbqColumn column{};
        if (!ApplyFields(fSource, kColumnTags, &column))
            return false;
        // Owner still comes from the group record here, because ApplyFields peeks into a Record of
        // its own.
        if (AppendColumn(fDoc, record.Owner(), column) < 0)
            return fSource.Fail(ReadResult::BadItem);
    }
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::QueriesGroup()
{
    Record record;
    while (fSource.Peek(record) && record.type == 0x0D80) {
        // Taken now because record is reused below for whatever follows the fields.
        std::int16_t number = record.Owner();
        // The query is added with union type 0, as its real value is known only after the fields;
        // SetQueryFlag fills it in at the end.
        if (!AddQueryNumbered(number, 0))
            return false;
        fSource.Skip(record);
        DbqQuery flags{};
        // Fields and item lists may alternate. ApplyFields stops at a 0x1080 record, ItemListGroup
        // consumes that list, and the next turn goes on adding fields to the same flags. Any other
        // record ends the query and stays unskipped for the outer loop.
        for (;;) {
            if (!ApplyFields(fSource, kQueryTags, &flags) || !fSource.Peek(record))
                return false;
            if (record.type != 0x1080)
                break;
            if (!ItemListGroup(record))
                return false;
        }
        // Written once the whole query has been read, so a flag without a field record is set to
        // 0.
        SetQueryFlag(fDoc, number, QueryFlag::Union, flags.unionType);
        SetQueryFlag(fDoc, number, QueryFlag::Distinct, flags.distinct);
        SetQueryFlag(fDoc, number, QueryFlag::JoinType, flags.joinType);
        SetQueryFlag(fDoc, number, QueryFlag::GroupFlag, flags.groupFlag);
    }
    return fSource.Report().result == ReadResult::Ok;
}

// A list kind's item groups: 0x1386 of the same owner and kind, each with
// its text (0x1186) and type (0x4481).
bool RecordReader::ItemListGroup(const Record& group)
{
    if (!group.Has(8, 2))
        return fSource.Fail(ReadResult::ShortRecord);
    std::int16_t kind = group.I16(8);
    fSource.Skip(group);
    // From here to Store the list belongs to this method, which is why the error returns in the
    // loops free it before giving false.
    DbqHandle list = TakeList(kind);
    if (!list)
        return false;
    Record record;
    // An item of another owner or kind ends the list and is left for the caller.
    while (fSource.Peek(record) && record.type == 0x1386 && record.Has(8, 2) && record.Owner() == group.Owner() &&
           record.I16(8) == kind) {
        fSource.Skip(record);
        // The type stays 0 when the item has no 0x4481 record. If either record is repeated, the
        // later one replaces the earlier.
        std::int16_t position = -2, type = 0;
        const std::uint8_t* text = nullptr;
        std::uint32_t length = 0;
        while (fSource.Peek(record) && (record.type == 0x1186 || record.type == 0x4481)) {
            if (record.type == 0x4481 && !fSource.Int16(record, 14, type))
                return FreeList(list), false;
            if (record.type == 0x1186) {
                // The text record carries the position at 10, the byte count at 14 and the bytes
                // from 18. The count is checked before text is pointed into the file block;
                // nothing is copied yet.
                if (!fSource.Int16(record, 10, position) || !fSource.UInt32(record, 14, length))
                    return FreeList(list), false;
                if (!record.Has(18, length))
                    return FreeList(list), fSource.Fail(ReadResult::PastEnd);
                text = record.data + 18;
            }
            fSource.Skip(record);
        }
        // The inner loop also ends when Peek fails, so the report is checked before the item is
        // inserted.
        if (fSource.Report().result != ReadResult::Ok)
            return FreeList(list), false;
        if (!text)
            return FreeList(list), fSource.Fail(ReadResult::BadItem);
        if (!InsertItemText(list, position, text, length, type))
            return FreeList(list), false;
    }
    if (fSource.Report().result != ReadResult::Ok)
        return FreeList(list), false;
    return Store(list);
}

bool RecordReader::DisplayGroup()
{
    // The cursor must still be on the group record that Dispatch saw; it is fetched again here
    // only to be skipped.
    Record record;
    fSource.Peek(record);
    fSource.Skip(record);
    DbqDisplaySet set{};
    bool read = true;
    while (read && fSource.Peek(record)) {
        std::uint16_t sub = record.type;
        if (sub != 0x0A86 && sub != 0x0E86 && sub != 0x0F86)
            break;
        fSource.Skip(record);
        Record first;
        // A display column's position is the owner of its first field record, not of the 0x0A86
        // record. Peeking leaves that record in place for ApplyFields.
        int position = fSource.Peek(first) ? first.Owner() : -1;
        if (sub == 0x0A86) {
            DbqDisplayColumn column{};
            read = ApplyFields(fSource, kDisplayColumnTags, &column) &&
                   (InsertDisplayColumn(set, position, column) || fSource.Fail(ReadResult::DisplayPosition));
        } else if (sub == 0x0E86) {
            DbqDisplayItem item{};
            read = ApplyFields(fSource, kDisplayItemTags, &item) &&
                   (AddDisplayItem(set, item) || fSource.Fail(ReadResult::OutOfMemory));
        } else {
            DbqDisplayTextSet textSet{};
            read = ApplyFields(fSource, kTextSetTags, &textSet) &&
                   (AddDisplayTextSet(set, textSet) || fSource.Fail(ReadResult::OutOfMemory));
        }
    }
    // The set's arrays belong to this method until ReplaceDisplaySet succeeds, so both failure
    // paths free them.
    if (!read || fSource.Report().result != ReadResult::Ok) {
        FreeDisplayArrays(set);
        return false;
    }
    return ReplaceDisplaySet(fDoc, set) || (FreeDisplayArrays(set), fSource.Fail(ReadResult::OutOfMemory));
}

bool RecordReader::PromptsGroup()
{
    // One list stays open across neighbouring groups of the same kind. For kinds 1, 1, 2 the first
    // list receives two prompts and is stored when kind 2 arrives, then a second list is taken.
    // This depends on the handle being 0 after a successful Store.
    DbqHandle list = 0;
    Record group;
    while (fSource.Peek(group) && group.type == 0x1580) {
        // Byte 7 lies within the 14 bytes that Peek guarantees, so it needs no Has.
        int kind = group.data[7];
        fSource.Skip(group);
        if (list && ListView(list)->kind != kind && !Store(list))
            return false;
        if (!list && !(list = TakeList(kind)))
            return false;
        DbqPrompt prompt{};
        Record first;
        if (!fSource.Peek(first))
            return FreeList(list), false;
        // The prompt's identity comes from the header of its first field record. That record is
        // only peeked at, so the loop below still handles it as a field.
        prompt.query = first.data[6];
        prompt.item = first.I16(8);
        prompt.part = first.I16(10);
        prompt.partIndex = first.data[12];
        Record record;
        for (bool more = true; more && fSource.Peek(record);) {
            if (record.type == 0x7386) {
                std::uint32_t length;
                // The slot is the last header byte; only 0 to 3 are accepted, and this is tested
                // before the slot is used as an index.
                int slot = record.data[13];
                if (slot > 3 || !fSource.UInt32(record, 14, length) || !record.Has(18, length))
                    return FreePromptValues(prompt), FreeList(list), fSource.Fail(ReadResult::BadItem);
                std::string value = FromWindows1252(
                    std::string_view(reinterpret_cast<const char*>(record.data + 18), length).substr(0, length));
                // A second record for the same slot replaces the first, whose block is released
                // before its handle is overwritten.
                Free(prompt.values[slot]);
                // One byte more than the text is copied to take in the closing zero: "abc" takes
                // 4.
                prompt.values[slot] = AllocCopy(value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
                fSource.Skip(record);
                continue;
            }
            Applied applied = ApplyField(fSource, record, kPromptTags, &prompt);
            if (applied == Applied::Failed)
                return FreePromptValues(prompt), FreeList(list), false;
            more = applied == Applied::Done;
            if (more)
                fSource.Skip(record);
        }
        if (fSource.Report().result != ReadResult::Ok || !InsertPromptInto(list, prompt))
            return FreePromptValues(prompt), FreeList(list), false;
    }
    if (fSource.Report().result != ReadResult::Ok)
        return FreeList(list), false;
    // Inside the loop only a change of kind stores a list, so the last one is stored here.
    return !list || Store(list);
}

} // namespace dbq
