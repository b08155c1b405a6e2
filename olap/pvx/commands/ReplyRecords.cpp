/*
 * Takes a reply apart in two stages. ReplyCursor walks the raw bytes and lowers its remaining
 * count with each read, giving a record's header and its length-prefixed fields; Items and Decimal
 * then read the text inside a field. A failed read does not rewind the cursor, so the walk cannot
 * be taken up again after false.
 */
#include "ReplyRecords.h"

namespace kvpvx {

bool ReplyCursor::Word(uint32_t& value)
{
    if (fLeft < 4)
        return false;
    value = uint32_t(fAt[0]) << 24 | uint32_t(fAt[1]) << 16 | uint32_t(fAt[2]) << 8 | fAt[3];
    fAt += 4;
    fLeft -= 4;
    return true;
}

bool ReplyCursor::Record(ReplyRecord& record)
{
    uint32_t reserved = 0, count = 0;
    if (!Word(record.code) || !Word(reserved) || !Word(record.version) || !Word(count))
        return false;
    record.fields.clear();
    for (uint32_t i = 0; i < count; ++i) {
        ReplyField field;
        uint32_t length = 0;
        // The length is checked against the bytes left before anything is copied: a field claiming
        // 100 bytes with 40 left fails here.
        if (!Word(field.kind) || !Word(length) || length > fLeft)
            return false;
        field.bytes.assign(reinterpret_cast<const char*>(fAt), length);
        fAt += length;
        fLeft -= length;
        record.fields.push_back(std::move(field));
    }
    return true;
}

std::vector<std::string> Items(const std::string& field)
{
    std::vector<std::string> items;
    // The field is read as a terminated text: a NUL ends it.
    const std::string text = field.substr(0, field.find('\0'));
    if (text.empty())
        return items;
    size_t from = 0;
    // "a", GS, "b", GS gives "a", "b" and an empty last item.
    for (size_t gs = text.find('\x1d'); gs != std::string::npos; gs = text.find('\x1d', from)) {
        items.push_back(text.substr(from, gs - from));
        from = gs + 1;
    }
    items.push_back(text.substr(from));
    return items;
}

bool Decimal(const std::string& text, long& value)
{
    const size_t digitsAt = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digits = text.size() - digitsAt;
    // Eighteen digits fit a 64-bit long, so std::stol cannot overflow there.
    if (digits == 0 || digits > 18 || text.find_first_not_of("0123456789", digitsAt) != std::string::npos)
        return false;
    value = std::stol(text);
    return true;
}

} // namespace kvpvx
