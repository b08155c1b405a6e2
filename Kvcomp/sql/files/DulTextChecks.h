// Byte checks of the text readers and writers: well-formed UTF-8 without
// control bytes, and cuts that never split a character.
#pragma once

#include <cstddef>
#include <string>

// Takes a file block by block; a sequence may run across blocks.
class DulUtf8TextCheck {
public:
    // False at a control byte (TAB, CR and LF allowed), a malformed
    // sequence or any byte after a Ctrl-Z.
    bool Take(const char* bytes, size_t n);
    // True when no sequence is left open at the end.
    bool Complete() const { return fPending == 0; }

private:
    bool TakeLead(unsigned char b);

    int fPending = 0;
    unsigned char fLow = 0x80;
    unsigned char fHigh = 0xBF;
    bool fEnded = false;
};

// The same check for text in a code page of one or two bytes a character:
// only a control byte (TAB, CR and LF allowed) or a byte after a Ctrl-Z fails.
class DulCodePageTextCheck {
public:
    bool Take(const char* bytes, size_t n);

private:
    bool fEnded = false;
};

// The bytes a UTF-8 text may begin with to say so.
constexpr char kDulUtf8Mark[] = "\xEF\xBB\xBF";
constexpr size_t kDulUtf8MarkLength = 3;

// The longest start of text of at most limit bytes that ends on a
// character boundary.
size_t DulUtf8Cut(const std::string& text, size_t limit);
