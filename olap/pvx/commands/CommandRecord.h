// A command record as the analysis server takes it: big-endian words (1, the
// code, 0, the version, the field count), then fields of a kind and a length.
// The first field's items are joined by GS; an item holding GS is refused,
// since it would add items of its own (another path, another user's code).
#pragma once

#include <mfc/Arrays.h>
#include <mfc/Maps.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvpvx {

class CommandRecord {
public:
    explicit CommandRecord(uint32_t code, uint32_t version = 1) : fCode(code), fVersion(version) {}

    CommandRecord& Item(const char* text);
    // The map's pair count, then GS, key, GS, value for each pair, as one item.
    CommandRecord& MapStream(const CMapStringToString& map);
    // GS and the element for each element, straight after the last item.
    CommandRecord& ArrayStream(const CStringArray& array);
    // A field after the first: 1 file bytes, 2 an XML document.
    CommandRecord& Field(uint32_t kind, const void* bytes, size_t length);

    // An item, key or value held GS: the record must not be sent.
    bool Refused() const { return fRefused; }
    std::string Bytes() const;

private:
    bool Acceptable(const char* text);
    CommandRecord& Append(const std::string& checked);

    uint32_t fCode;
    uint32_t fVersion;
    std::string fFirst;
    bool fHasItem = false;
    bool fRefused = false;
    std::vector<std::pair<uint32_t, std::string>> fFields;
};

// The streams without the checks: callers that build a map for display.
std::string FormatMapStream(const CMapStringToString& map);
std::string FormatArrayStream(const CStringArray& array);

} // namespace kvpvx
