/*
 * Builds byte blocks that carry a 12-byte head of writer, version and size, followed by a pattern
 * computed from writer, version and position. The checker recomputes that pattern from the head,
 * so it needs no copy of what was written. The other two helpers move such blocks into and out of
 * a DulSubFile.
 */
#include "SubFileContent.h"

#include <cstring>

namespace {

char PatternByte(std::uint32_t writer, std::uint32_t version, std::uint32_t i)
{
    // Writer 1, version 2, position 12 gives 131 + 62 + 84 + 0 = 277, stored as 21. Without the i
    // >> 8 term the pattern would repeat every 256 bytes.
    return static_cast<char>((writer * 131u + version * 31u + i * 7u + (i >> 8)) & 0xffu);
}

} // namespace

std::vector<char> MakeContent(std::uint32_t writer, std::uint32_t version, std::uint32_t size)
{
    // The head needs 12 bytes, so a smaller request yields a longer block, and the head records
    // the raised size.
    size = std::max<std::uint32_t>(size, 12);
    std::vector<char> bytes(size);
    const std::uint32_t head[3] = {writer, version, size};
    std::memcpy(bytes.data(), head, sizeof head);
    for (std::uint32_t i = 12; i < size; ++i)
        bytes[i] = PatternByte(writer, version, i);
    return bytes;
}

bool IsWholeContent(const std::vector<char>& bytes, std::uint32_t* writer, std::uint32_t* version)
{
    if (bytes.size() < 12)
        return false;
    std::uint32_t head[3];
    std::memcpy(head, bytes.data(), sizeof head);
    // Catches a cut or extended block, and keeps the loop below inside the vector.
    if (head[2] != bytes.size())
        return false;
    for (std::uint32_t i = 12; i < head[2]; ++i) {
        if (bytes[i] != PatternByte(head[0], head[1], i))
            return false;
    }
    if (writer)
        *writer = head[0];
    if (version)
        *version = head[1];
    return true;
}

void WriteSubFile(DulSubFile& file, const std::string& name, const std::vector<char>& bytes)
{
    CFileException e;
    if (!file.Open(name.c_str(), CFile::modeCreate | CFile::modeReadWrite, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
}

bool ReadSubFile(DulSubFile& file, const std::string& name, std::vector<char>& bytes)
{
    if (!file.Open(name.c_str(), CFile::modeRead))
        return false;
    bytes.assign(file.GetLength(), 0);
    const UINT read = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    // A short read also returns false; bytes then still has the full length, zero-filled before
    // the read.
    return read == bytes.size();
}
