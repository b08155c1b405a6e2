/*
 * Turns the bytes of a command into a Command and builds the bytes of a reply, with no state kept
 * between calls. On the way in, readCommand walks the fields by their stated lengths and items
 * splits a text field into its parts. On the way out, joinItems makes the text of a field, record
 * puts a header before the fields, and replyOf puts the record count before finished records.
 */
#include "records.h"

#include "wire.h"

namespace kvanalysis {

// On false, command may already hold the code, the version and some fields, so the caller must
// drop it. A command with one field of five bytes takes 20 + 8 + 5 = 33 bytes, and one byte more
// or less is refused.
bool readCommand(const std::string& bytes, Command& command)
{
    if (bytes.size() < 20 || getU32(bytes.data()) != 1)
        return false;
    command.code = getU32(bytes.data() + 4);
    command.version = getU32(bytes.data() + 12);
    const uint32_t count = getU32(bytes.data() + 16);
    size_t at = 20;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes bytes.size(), so this subtraction cannot wrap; the length below is
        // likewise compared with the bytes left, because at + length could overflow where size_t
        // has 32 bits.
        if (bytes.size() - at < 8)
            return false;
        RecordField field;
        field.kind = getU32(bytes.data() + at);
        const uint32_t length = getU32(bytes.data() + at + 4);
        at += 8;
        if (length > bytes.size() - at)
            return false;
        field.bytes = bytes.substr(at, length);
        at += length;
        command.fields.push_back(std::move(field));
    }
    return at == bytes.size();
}

// An empty field has no items, but a GS at the end of a field adds a last, empty item.
std::vector<std::string> items(const std::string& field)
{
    std::vector<std::string> parts;
    if (field.empty())
        return parts;
    parts.emplace_back();
    for (char c : field) {
        if (c == GS)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A single empty item joins to the empty text, which items reads back as no items at all.
std::string joinItems(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += GS;
        text += parts[i];
    }
    return text;
}

std::string record(uint32_t code, uint32_t version, const std::vector<RecordField>& fields)
{
    // A listing's record runs to megabytes: its room is taken once.
    size_t size = 16;
    for (const RecordField& field : fields)
        size += 8 + field.bytes.size();
    std::string out;
    out.reserve(size);
    putU32(out, code);
    putU32(out, 0);
    putU32(out, version);
    putU32(out, static_cast<uint32_t>(fields.size()));
    for (const RecordField& field : fields) {
        putU32(out, field.kind);
        putU32(out, static_cast<uint32_t>(field.bytes.size()));
        out += field.bytes;
    }
    return out;
}

std::string replyOf(const std::vector<std::string>& records)
{
    size_t size = 4;
    for (const std::string& r : records)
        size += r.size();
    std::string out;
    out.reserve(size);
    putU32(out, static_cast<uint32_t>(records.size()));
    for (const std::string& r : records)
        out += r;
    return out;
}

std::string statusRecord(int severity, const std::string& messageId, const std::string& text)
{
    return record(100, 1, {{0, joinItems({std::to_string(severity), "0", "0", "KVANALYSIS", messageId, text})}});
}

} // namespace kvanalysis
