// The display set in the block layout, and the heading split its columns'
// texts go through.
#include "DbqRecordReader.h"

#include "DbqDocument.h"
#include "DbqText.h"

#include <cstring>

namespace dbq {
namespace {

constexpr std::size_t kLine = 20;

// The next line of at most 20 bytes from rest: up to and including its last
// blank past the first byte, else cut between characters.
std::string_view NextLine(std::string_view& rest)
{
    std::size_t length = rest.size();
    if (length > kLine) {
        std::size_t blank = rest.substr(0, kLine).rfind(' ');
        // The blank stays on the line, so the lines joined give the text back. "Total amount per
        // customer" has its last blank within 20 bytes at index 16, so the line is "Total amount
        // per " and "customer" remains. A blank at index 0 is ignored, as it would make a line of
        // one blank.
        length = blank != std::string_view::npos && blank > 0 ? blank + 1 : CutLength(rest, kLine);
    }
    std::string_view line = rest.substr(0, length);
    rest.remove_prefix(length);
    return line;
}

bool ColumnEntry(RecordSource& source, const Record& record, std::uint32_t at, DbqDisplayColumn& column)
{
    column.number1 = record.I16(at);
    std::string text;
    if (!source.Text(record, at + 2, at + 63, 256, TextKind::Free, text))
        return false;
    // A heading too long for its three lines is shortened and noted in the report; the column is
    // still read.
    if (!SplitHeading(text, column.heading))
        source.Report().textsCut = true;
    column.number2 = record.I16(at + 63);
    column.number3 = record.I16(at + 65);
    if (!source.Text(record, at + 67, at + 85, sizeof column.text4, TextKind::Free, text))
        return false;
    CopyToField(column.text4, sizeof column.text4, text);
    column.number4 = record.I16(at + 85);
    column.number5 = record.I16(at + 87);
    column.number6 = record.I16(at + 89);
    column.number7 = record.I16(at + 91);
    column.width = record.F32(at + 93);
    column.number8 = record.I16(at + 97);
    return true;
}

bool ItemEntry(RecordSource& source, const Record& record, std::uint32_t at, DbqDisplayItem& item)
{
    item.inUse = record.I16(at);
    std::string text;
    if (!source.Text(record, at + 2, at + 35, sizeof item.text, TextKind::Free, text))
        return false;
    CopyToField(item.text, sizeof item.text, text);
    item.number1 = static_cast<std::int32_t>(record.U32(at + 35));
    item.number2 = record.I16(at + 39);
    item.number3 = record.I16(at + 41);
    return true;
}

} // namespace

bool SplitHeading(const std::string& text, char lines[3][21])
{
    std::string_view rest = text;
    for (int i = 0; i < 3; ++i)
        CopyToField(lines[i], 21, NextLine(rest));
    // Breaking at blanks can leave lines short, so even a text under 60 bytes may not fit. Lines
    // after the end of the text become empty.
    return rest.empty();
}

bool RecordReader::DisplayBlock(const Record& record)
{
    if (!record.Has(14, 20))
        return fSource.Fail(ReadResult::ShortRecord);
    std::int32_t counts[3] = {record.I16(6), record.I16(8), record.I16(10)};
    // Sizes are held in 64 bits so that neither the products nor the sum below can wrap around.
    std::uint64_t sizes[3] = {record.U32(22), record.U32(26), record.U32(30)};
    const std::uint64_t entry[3] = {128, 45, sizeof(DbqDisplayTextSet)};
    for (int i = 0; i < 3; ++i) {
        // A size may exceed what its count needs but not fall below it: two columns need at least
        // 256 bytes. Negative counts are refused before the multiplication would turn them into
        // huge unsigned values.
        if (counts[i] < 0 || sizes[i] < counts[i] * entry[i])
            return fSource.Fail(ReadResult::DisplaySizes);
    }
    if (34 + sizes[0] + sizes[1] + sizes[2] > record.length)
        return fSource.Fail(ReadResult::PastEnd);
    // From here on the arrays of this set belong to this function until ReplaceDisplaySet accepts
    // them, so later failures clear read and run on to the release below instead of returning.
    DbqDisplaySet set{};
    bool read = true;
    std::uint32_t at = 34;
    for (int i = 0; read && sizes[0] && i < counts[0]; ++i) {
        DbqDisplayColumn column{};
        read = ColumnEntry(fSource, record, at + 128 * i, column) &&
               (InsertDisplayColumn(set, -2, column) || fSource.Fail(ReadResult::OutOfMemory));
    }
    // Moves by the stated size, not by the entries read: with 300 bytes for two columns the items
    // start at 34 + 300 = 334.
    at += static_cast<std::uint32_t>(sizes[0]);
    // Items and text sets are taken over only when the column part has a size; otherwise they are
    // passed by.
    if (read && sizes[0] && sizes[1] && counts[1]) {
        set.items = Alloc(counts[1] * sizeof(DbqDisplayItem));
        Locked<DbqDisplayItem> items(set.items);
        read = items || fSource.Fail(ReadResult::OutOfMemory);
        for (int i = 0; read && i < counts[1]; ++i)
            read = ItemEntry(fSource, record, at + 45 * i, items[i]);
        set.itemCount = counts[1];
    }
    at += static_cast<std::uint32_t>(sizes[1]);
    if (read && sizes[0] && sizes[2] && counts[2]) {
        // Text sets are copied whole without reading single fields, so DbqDisplayTextSet must keep
        // the layout of the file.
        set.textSets = AllocCopy(record.data + at, counts[2] * sizeof(DbqDisplayTextSet));
        set.textSetCount = counts[2];
        read = set.textSets || fSource.Fail(ReadResult::OutOfMemory);
    }
    if (!read || !ReplaceDisplaySet(fDoc, set)) {
        FreeDisplayArrays(set);
        return fSource.Fail(ReadResult::OutOfMemory);
    }
    fSource.Skip(record);
    return true;
}

} // namespace dbq
