/*
 * Keeps a growing byte buffer in one memory block, with a single cursor shared by writing and
 * reading. Write moves the cursor to the end of the data, so SetCursor must move it back before
 * Read can return anything.
 */
#include "DbqTextBuffer.h"

#include "DbqBlock.h"

#include <cstring>
#include <string>

namespace dbq {

TextBuffer::TextBuffer(std::uint32_t initial, std::uint32_t step)
    : fBlock(Alloc(initial ? initial : 32)), fStep(step ? step : 32)
{
}

TextBuffer::~TextBuffer()
{
    Free(fBlock);
}

bool TextBuffer::Write(const void* bytes, std::uint32_t count)
{
    if (!fBlock)
        return false;
    // Summed in 64 bits so it can't wrap. With a 1024-byte block, cursor 1000 and count 100,
    // needed is 1101 and the block grows to 1101 plus the step.
    std::uint64_t needed = std::uint64_t(fCursor) + count + 1;
    if (needed > Size(fBlock)) {
        std::uint64_t grown = needed + fStep;
        if (grown > kLargestBlock) {
            OutOfMemory();
            return false;
        }
        if (!ReAlloc(fBlock, static_cast<std::uint32_t>(grown)))
            return false;
    }
    Locked<char> text(fBlock);
    if (!text)
        return false;
    if (count)
        std::memcpy(text.get() + fCursor, bytes, count);
    fCursor += count;
    // The data ends where the last write ended, so writing after moving the cursor back drops what
    // followed.
    fLength = fCursor;
    return true;
}

bool TextBuffer::WriteString(std::string_view text)
{
    return Write(text) && Write("", 1);
}

bool TextBuffer::Read(std::string& out)
{
    if (fCursor >= fLength)
        return false;
    Locked<char> text(fBlock);
    if (!text)
        return false;
    const void* end = std::memchr(text.get() + fCursor, 0, fLength - fCursor);
    std::uint32_t length = end ? static_cast<std::uint32_t>(static_cast<const char*>(end) - text.get()) - fCursor
                               : fLength - fCursor;
    out.assign(text.get() + fCursor, length);
    fCursor += length + (end ? 1 : 0);
    return true;
}

void TextBuffer::SetCursor(std::uint32_t cursor)
{
    std::uint32_t size = Size(fBlock);
    fCursor = cursor < size ? cursor : size;
}

DbqHandle TextBuffer::Take()
{
    DbqHandle block = fBlock;
    // The caller now owns the block, and later writes return false.
    fBlock = 0;
    fLength = fCursor = 0;
    return block;
}

} // namespace dbq
