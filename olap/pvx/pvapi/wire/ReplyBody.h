// Reading a reply body: its header (kind, code, separator), a text body cut
// into fields, a list body of text and binary items, all within the body's
// bytes. Scrambled parts are unscrambled on the way when a key is given.
#pragma once

#include "Scrambler.h"

#include <string>
#include <string_view>
#include <vector>

namespace pvapi {

// One field of a reply: text, or a binary item's bytes.
struct ReplyField {
    std::string text;
    bool binary = false;
    std::string bytes;
    void* block = nullptr; // where the bytes were handed out to the caller
};
using ReplyFields = std::vector<ReplyField>;

struct ReplyHeader {
    bool matched = false; // the body was not empty and the kind was the one expected
    char kind = 0;
    std::string code;
};

class ReplyReader {
public:
    // key: the session key while scrambling is active, else null.
    ReplyReader(std::string_view body, const SessionKey* key) : body_(body), key_(key) {}

    // Expected kind ' ' accepts any kind. The reply's scrambling state starts here.
    ReplyHeader ReadHeader(char expectedKind);
    // The rest as a text body: its fields appended, the position of a
    // server-message marker (removed) in markerIndex, else -1. False when the
    // text holds a NUL: no text body does.
    bool ParseText(ReplyFields& fields, int& markerIndex);
    // The rest as a list body. False when an item runs past the body, its
    // header is cut short, or a text item holds a NUL.
    bool ParseList(ReplyFields& fields, int& markerIndex);
    // The rest as it is (a binary reply's payload).
    std::string_view Rest() const { return body_.substr(position_); }

private:
    bool ParseTextItem(std::string text, ReplyFields& fields, int& markerIndex);

    std::string_view body_;
    size_t position_ = 0;
    const SessionKey* key_;
    Scrambler scrambler_;
};

// Cuts unscrambled text into fields (algorithm of a text body) and appends
// them; markerIndex is counted from the start of fields. False on a NUL.
bool CutTextFields(std::string_view text, ReplyFields& fields, int& markerIndex);

} // namespace pvapi
