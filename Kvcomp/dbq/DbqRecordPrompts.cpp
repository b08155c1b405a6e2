// Prompts in the block layout: one record per prompt, versions 2 and 5
// differing from the fifth text on.
#include "DbqRecordReader.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqText.h"

#include <cstring>

namespace dbq {
namespace {

// Ties a text's byte range in the record to its place and size in DbqPrompt, so the loops below
// can fill the fields through a byte pointer.
struct PromptText {
    std::uint32_t offset;
    std::uint32_t end;
    std::size_t field; // offset in DbqPrompt
    std::size_t size;
};

const PromptText kTexts[] = {
    {26, 154, offsetof(DbqPrompt, text), 128},   {162, 291, offsetof(DbqPrompt, text2), 129},
    {299, 428, offsetof(DbqPrompt, text3), 129}, {428, 557, offsetof(DbqPrompt, text4), 129},
};
const PromptText kVersion5Texts[] = {
    {557, 622, offsetof(DbqPrompt, text5), 65}, {622, 687, offsetof(DbqPrompt, text6), 65},
};

} // namespace

bool RecordReader::PromptsBlock()
{
    Record record;
    while (fSource.Peek(record) && record.type == 0x1580) {
        if (!PromptBlock(record))
            return false;
        // PromptBlock leaves the record unskipped on each path, so the step to the next record is
        // made here.
        fSource.Skip(record);
    }
    return fSource.Report().result == ReadResult::Ok;
}

bool RecordReader::PromptBlock(const Record& record)
{
    // Version 5 holds further fields from 557 on, which moves the count of values from 573 to 703.
    std::uint32_t countAt = fVersion == 5 ? 703 : 573;
    // Reaches through the two bytes of the count, so the fixed fields and the count itself can be
    // read without further checks.
    if (!record.Has(14, countAt + 2 - 14))
        return fSource.Fail(ReadResult::ShortRecord);
    DbqPrompt prompt{};
    prompt.query = record.I16(14);
    prompt.kind = record.I16(16);
    prompt.item = record.I16(18);
    prompt.part = record.I16(20);
    prompt.partIndex = record.I16(22);
    prompt.operatorClass = record.I16(24);
    prompt.typeIndex = record.I16(154);
    prompt.length = record.I16(156);
    prompt.decimals = record.I16(158);
    prompt.number4 = record.I16(160);
    prompt.number5 = record.I16(291);
    prompt.number6 = record.I16(293);
    prompt.number7 = record.I16(295);
    prompt.number9 = record.I16(297);
    auto* bytes = reinterpret_cast<char*>(&prompt);
    std::string text;
    for (const PromptText& t : kTexts) {
        if (!fSource.Text(record, t.offset, t.end, t.size, TextKind::Free, text))
            return false;
        CopyToField(bytes + t.field, t.size, text);
    }
    for (const PromptText& t : kVersion5Texts) {
        if (fVersion == 5) {
            if (!fSource.Text(record, t.offset, t.end, t.size, TextKind::Free, text))
                return false;
            CopyToField(bytes + t.field, t.size, text);
        }
    }
    // The byte-count table and the texts behind it must lie in the record;
    // the first four texts are kept.
    std::uint32_t count = record.U16(countAt);
    // The texts start behind the count and its table of 4-byte lengths: in version 2 with two
    // values that is 573 + 2 + 8 = 583. The table must be known to fit before a length is read
    // from it.
    std::uint64_t at = countAt + 2 + std::uint64_t(count) * 4;
    if (at > record.length)
        return fSource.Fail(ReadResult::PastEnd);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = record.U32(countAt + 2 + 4 * i);
        // The position is 64 bits wide and never past the record's end at this point, so adding a
        // 32-bit length cannot wrap. Values already allocated are released before the failure is
        // returned.
        if (at + length > record.length)
            return FreePromptValues(prompt), fSource.Fail(ReadResult::PastEnd);
        if (i < 4) {
            std::string_view raw(reinterpret_cast<const char*>(record.data + at), length);
            // A value ends at its first zero byte or, lacking one, at its stated length. The block
            // is sized after conversion, as the text may have grown, with one byte more for the
            // closing zero.
            std::string value = FromWindows1252(raw.substr(0, raw.find('\0')));
            prompt.values[i] = AllocCopy(value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
            if (!prompt.values[i])
                return FreePromptValues(prompt), fSource.Fail(ReadResult::OutOfMemory);
        }
        at += length;
    }
    // Each prompt takes the list of its kind and stores it again at once, so prompts of different
    // kinds may follow one another in any order.
    DbqHandle list = TakeList(prompt.kind);
    if (!list)
        return FreePromptValues(prompt), false;
    if (!InsertPromptInto(list, prompt))
        return FreeList(list), false;
    return Store(list);
}

} // namespace dbq
