/*
 * Builds a command as bytes, piece by piece. The item and stream methods grow the text of the
 * first field, Field queues the further ones, and Bytes lays out header and fields at the end.
 * Items go out in the order of the calls. A text holding GS marks the whole record as refused; it
 * is still appended and the mark is never cleared, so the sender has to ask Refused before using
 * Bytes.
 */
#include "CommandRecord.h"

#include <cstring>

namespace kvpvx {

namespace {

constexpr char kGS = '\x1d';

// Shifting puts the highest byte first whatever the byte order of the machine: 1000 goes out as 00
// 00 03 E8.
void PutWord(std::string& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

} // namespace

bool CommandRecord::Acceptable(const char* text)
{
    if (text != nullptr && std::strchr(text, kGS) != nullptr)
        fRefused = true;
    return !fRefused;
}

CommandRecord& CommandRecord::Item(const char* text)
{
    Acceptable(text);
    return Append(text != nullptr ? text : "");
}

CommandRecord& CommandRecord::Append(const std::string& checked)
{
    // The flag is needed because an empty first item still counts: Item("") and then Item("a")
    // must give GS and "a", which a test for an empty fFirst would miss.
    if (fHasItem)
        fFirst += kGS;
    fFirst += checked;
    fHasItem = true;
    return *this;
}

CommandRecord& CommandRecord::MapStream(const CMapStringToString& map)
{
    // Keys and values are checked one by one before formatting, since the finished stream holds GS
    // as its own separator.
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        Acceptable(key);
        Acceptable(value);
    }
    return Append(FormatMapStream(map));
}

CommandRecord& CommandRecord::ArrayStream(const CStringArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i)
        Acceptable(array[i]);
    // The stream already starts with GS, so going through Append would put in a second one.
    fFirst += FormatArrayStream(array);
    return *this;
}

CommandRecord& CommandRecord::Field(uint32_t kind, const void* bytes, size_t length)
{
    // The bytes are copied, and null gives an empty field whatever the length.
    fFields.emplace_back(kind, bytes != nullptr ? std::string(static_cast<const char*>(bytes), length) : std::string());
    return *this;
}

std::string CommandRecord::Bytes() const
{
    std::string out;
    for (uint32_t word : {1u, fCode, 0u, fVersion, static_cast<uint32_t>(1 + fFields.size())})
        PutWord(out, word);
    // The first field has kind 0 and is written even when empty, hence the 1 in the count. Code
    // 1300 with the item "/a" makes 20 + 8 + 2 = 30 bytes.
    PutWord(out, 0);
    PutWord(out, static_cast<uint32_t>(fFirst.size()));
    out += fFirst;
    for (const auto& [kind, bytes] : fFields) {
        PutWord(out, kind);
        PutWord(out, static_cast<uint32_t>(bytes.size()));
        out += bytes;
    }
    return out;
}

std::string FormatMapStream(const CMapStringToString& map)
{
    std::string stream = std::to_string(map.GetCount());
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        stream += kGS;
        stream += static_cast<const char*>(key);
        stream += kGS;
        stream += static_cast<const char*>(value);
    }
    return stream;
}

std::string FormatArrayStream(const CStringArray& array)
{
    std::string stream;
    for (int i = 0; i < array.GetSize(); ++i) {
        stream += kGS;
        stream += static_cast<const char*>(array[i]);
    }
    return stream;
}

} // namespace kvpvx
