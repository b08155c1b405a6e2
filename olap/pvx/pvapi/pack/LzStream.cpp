/*
 * Frames LZ blocks into a stream and reads them back. PackOnce writes the magic, then a length and
 * a block for each 16,384 bytes or shorter rest. UnpackOnce tests the magic and either copies the
 * source unchanged or collects the whole output in memory before writing it. PackStream and
 * UnpackStream run one pass, or two with a rewound TempFile between them.
 */
#include "LzStream.h"

#include "LzBlock.h"

#include <cstring>
#include <string>
#include <vector>

namespace pvapi {

namespace {

const uint8_t kMagic[4] = {0x00, 'H', 'V', 'B'};

// Reads size bytes unless the source ends first; the count read.
size_t ReadFull(ByteSource& source, uint8_t* data, size_t size)
{
    size_t got = 0;
    // A source may give fewer bytes than asked; filling up keeps a short read from ending a block
    // early or cutting a length in two.
    while (got < size) {
        const size_t n = source.Read(data + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool PackOnce(ByteSource& source, ByteTarget& target)
{
    std::vector<uint8_t> input(kLzBlockSize), block(kLzBufferSize);
    if (!target.Write(kMagic, sizeof kMagic))
        return false;
    for (;;) {
        const size_t got = ReadFull(source, input.data(), kLzBlockSize);
        // A short count can mean the end or an error, so Failed is asked before the count is used.
        if (source.Failed())
            return false;
        // The stream has no end mark, and an empty source gives the magic alone.
        if (got == 0)
            return true;
        const size_t packed = PackBlock(input.data(), got, block.data());
        // Low byte first, unlike the control words inside a block: a stored full block, 16385 or
        // 0x4001 bytes, is written as 01 40.
        const uint8_t length[2] = {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8)};
        if (!target.Write(length, 2) || !target.Write(block.data(), packed))
            return false;
    }
}

LzResult CopyRest(const uint8_t* head, size_t headLength, ByteSource& source, ByteTarget& target)
{
    std::vector<uint8_t> buffer(kLzBlockSize);
    // The bytes read for the magic test are gone from the source, so they go out first.
    if (!target.Write(head, headLength))
        return LzResult::Failed;
    while (const size_t n = source.Read(buffer.data(), buffer.size()))
        if (!target.Write(buffer.data(), n))
            return LzResult::Failed;
    return source.Failed() ? LzResult::Failed : LzResult::NoMagic;
}

// The blocks after the magic, into output; nothing is handed on until all read.
LzResult UnpackBlocks(ByteSource& source, std::string& output, size_t limit)
{
    std::vector<uint8_t> block(kLzBlockSize + 1), plain(kLzBlockSize);
    for (;;) {
        uint8_t length[2];
        const size_t got = ReadFull(source, length, 2);
        if (source.Failed())
            return LzResult::Failed;
        if (got == 0)
            return LzResult::Unpacked;
        // A lone byte is a cut length; it becomes size 0 and is refused below.
        const size_t size = got == 2 ? size_t(length[0]) | size_t(length[1]) << 8 : 0;
        if (size == 0 || size > block.size() || ReadFull(source, block.data(), size) != size)
            return source.Failed() ? LzResult::Failed : LzResult::Refused;
        const long n = UnpackBlock(block.data(), size, plain.data());
        if (n < 0)
            return LzResult::Refused;
        // Tested before the append, so the output stays within the limit; exactly the limit is
        // allowed.
        if (output.size() + static_cast<size_t>(n) > limit)
            return LzResult::TooLarge;
        output.append(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(n));
    }
}

LzResult UnpackOnce(ByteSource& source, ByteTarget& target, size_t limit)
{
    uint8_t head[sizeof kMagic];
    const size_t got = ReadFull(source, head, sizeof head);
    if (source.Failed())
        return LzResult::Failed;
    if (got < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0)
        return CopyRest(head, got, source, target);
    std::string output;
    const LzResult result = UnpackBlocks(source, output, limit);
    if (result != LzResult::Unpacked)
        return result;
    return target.Write(reinterpret_cast<const uint8_t*>(output.data()), output.size()) ? result
                                                                                          : LzResult::Failed;
}

} // namespace

bool PackStream(ByteSource& source, ByteTarget& target, bool twice)
{
    if (!twice)
        return PackOnce(source, target);
    TempFile once;
    // Each step runs only if the one before succeeded. Without Rewind the second pass would start
    // at the end of the file and find nothing.
    return once.IsOpen() && PackOnce(source, once) && once.Rewind() && PackOnce(once, target);
}

LzResult UnpackStream(ByteSource& source, ByteTarget& target, bool twice, size_t limit)
{
    if (!twice)
        return UnpackOnce(source, target, limit);
    TempFile once;
    if (!once.IsOpen())
        return LzResult::Failed;
    const LzResult first = UnpackOnce(source, once, limit);
    // NoMagic goes on too: the file then holds the source unchanged, and the second pass copies it
    // to the target.
    if (first != LzResult::Unpacked && first != LzResult::NoMagic)
        return first;
    if (!once.Rewind())
        return LzResult::Failed;
    const LzResult second = UnpackOnce(once, target, limit);
    // The data was packed only once; the first pass did unpack it, so the result is Unpacked.
    if (second == LzResult::NoMagic && first == LzResult::Unpacked)
        return LzResult::Unpacked;
    return second;
}

} // namespace pvapi
