// A growable text in a global-memory block: bytes written at a cursor, the
// block grown by a step, the text handed to the caller at the end.
#pragma once

#include "DbqMemory.h"

#include <cstdint>
#include <string_view>

namespace dbq {

class TextBuffer {
public:
    // Sizes of 0 take 32.
    TextBuffer(std::uint32_t initial, std::uint32_t step);
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    bool Made() const { return fBlock != 0; }
    bool Write(const void* bytes, std::uint32_t count);
    bool Write(std::string_view text) { return Write(text.data(), static_cast<std::uint32_t>(text.size())); }
    // The text with its zero byte.
    bool WriteString(std::string_view text);
    // The zero-terminated text at the cursor, the cursor moved behind it;
    // false at the end of what was written.
    bool Read(std::string& text);
    void SetCursor(std::uint32_t cursor);
    std::uint32_t Cursor() const { return fCursor; }
    std::uint32_t Length() const { return fLength; }
    // The text block, now the caller's; the buffer is empty afterwards.
    DbqHandle Take();

private:
    DbqHandle fBlock = 0;
    std::uint32_t fLength = 0;
    std::uint32_t fCursor = 0;
    std::uint32_t fStep;
};

} // namespace dbq
