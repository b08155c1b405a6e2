/*
 * Parses a reply body front to back, with position_ marking what is still unread. ReadHeader must
 * run first, because it restarts the scrambling chain and moves past the header; then either
 * ParseText or ParseList takes the rest. A text body continues the chain the header began, whereas
 * each text item of a list is a unit of its own. Both paths cut their text in CutTextFields, which
 * also finds the server-message marker.
 */
#include "ReplyBody.h"

#include "WireBytes.h"

#include <algorithm>

namespace pvapi {

namespace {

bool IsMarker(const std::string& field)
{
    return field == std::string("\x02MG") || field == std::string("\x03\x02MG");
}

// The first field that is a server-message marker is removed; its position
// (from the start of fields) is the section's index.
int TakeMarker(ReplyFields& fields, size_t from)
{
    for (size_t i = from; i < fields.size(); ++i) {
        if (!fields[i].binary && IsMarker(fields[i].text)) {
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

bool CutTextFields(std::string_view text, ReplyFields& fields, int& markerIndex)
{
    markerIndex = -1;
    if (text.find('\0') != std::string_view::npos)
        return false;
    if (text.empty())
        return true;
    // Fields already present from earlier items are not searched for a marker, yet the index found
    // still counts from the start of the whole vector.
    const size_t first = fields.size();
    size_t start = 0;
    for (;;) {
        size_t end = text.find(kDC1, start);
        fields.push_back({std::string(text.substr(start, end == std::string_view::npos ? end : end - start)), false, {}, nullptr});
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // An ETX standing alone after the last DC1 is the terminator, not a field: "a", DC1, "b", DC1,
    // ETX leaves "a" and "b".
    if (fields.back().text == std::string(1, kETX))
        fields.pop_back();
    // Without its closing ETX the text stands as read, and holds no section.
    if (text.back() == kETX)
        markerIndex = TakeMarker(fields, first);
    return true;
}

ReplyHeader ReplyReader::ReadHeader(char expectedKind)
{
    ReplyHeader header;
    scrambler_.Reset();
    if (body_.empty())
        return header;
    header.kind = body_[0];
    // The header is one kind byte, two code bytes and a separator; a shorter body is taken as far
    // as it goes, leaving the code short or empty.
    position_ = std::min<size_t>(body_.size(), 4);
    std::string codeAndSeparator(body_.substr(1, position_ - 1));
    // The separator is unscrambled too, although it is then dropped, because the chain has to pass
    // over it before ParseText can go on. The kind byte is read in clear.
    if (key_ != nullptr && (expectedKind == kSTX || header.kind == kSTX))
        scrambler_.Unscramble(codeAndSeparator.data(), codeAndSeparator.size(), *key_);
    header.code = codeAndSeparator.substr(0, 2);
    header.matched = expectedKind == ' ' || header.kind == expectedKind;
    return header;
}

bool ReplyReader::ParseText(ReplyFields& fields, int& markerIndex)
{
    std::string text(Rest());
    if (key_ != nullptr)
        scrambler_.Unscramble(text.data(), text.size(), *key_);
    position_ = body_.size();
    return CutTextFields(text, fields, markerIndex);
}

bool ReplyReader::ParseTextItem(std::string text, ReplyFields& fields, int& markerIndex)
{
    if (key_ != nullptr) {
        scrambler_.Reset();
        scrambler_.Unscramble(text.data(), text.size(), *key_);
    }
    // A separate variable keeps a marker found in an earlier item from being overwritten with -1
    // by a later item that has none.
    int found = -1;
    if (!CutTextFields(text, fields, found))
        return false;
    if (found >= 0)
        markerIndex = found;
    return true;
}

bool ReplyReader::ParseList(ReplyFields& fields, int& markerIndex)
{
    markerIndex = -1;
    while (position_ < body_.size()) {
        // An item header takes 5 bytes: the kind and a 32-bit length.
        if (body_.size() - position_ < 5)
            return false;
        const char kind = body_[position_];
        const uint32_t length = GetBigEndian32(reinterpret_cast<const unsigned char*>(body_.data() + position_ + 1));
        position_ += 5;
        // A length with its top bit set ends the list; the entries before it stand.
        if (length & 0x80000000u)
            break;
        // Compares with the bytes left instead of adding to position_, so a huge length cannot
        // wrap around.
        if (length > body_.size() - position_)
            return false;
        std::string_view bytes = body_.substr(position_, length);
        position_ += length;
        // Bytes of a non-text item are stored as received, without unscrambling.
        if (kind != 'A')
            fields.push_back({std::string(), true, std::string(bytes), nullptr});
        else if (!ParseTextItem(std::string(bytes), fields, markerIndex))
            return false;
    }
    return true;
}

} // namespace pvapi
