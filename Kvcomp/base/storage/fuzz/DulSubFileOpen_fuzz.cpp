// Attaching a container made of arbitrary bytes: the input is the file's
// content before scrambling (the header, the first page-table slice, then
// pages). Whatever it holds, attaching and using the container must neither
// crash nor hang, and what this run writes back must read back.
#include "DulSubFile.h"
#include <kvsubfile/DulSubFileLayout.h>
#include "KvlFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace DulSubFileLayout;

namespace {

const std::string& ContainerPath()
{
    static const std::string path = "/tmp/kvfuzz" + std::to_string(getpid()) + "/FUZZ.KVL";
    static bool made = [] {
        const std::string folder = path.substr(0, path.rfind('/'));
        std::atexit([] {
            std::remove(path.c_str());
            std::remove(path.substr(0, path.rfind('/')).c_str());
        });
        return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
    }();
    (void)made;
    return path;
}

void WritePiece(KvlFile& file, std::int64_t position, const std::uint8_t* data, std::size_t size, std::size_t pieceSize)
{
    std::vector<char> piece(pieceSize, 0);
    std::memcpy(piece.data(), data, std::min(size, pieceSize));
    file.Seek(static_cast<LONG>(position), CFile::begin);
    file.Write(piece.data(), static_cast<UINT>(pieceSize));
}

void WriteImage(const std::uint8_t* data, std::size_t size)
{
    KvlFile file(ContainerPath().c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.SetBufferSize(kPageSize);
    file.SetPassword((std::string(kKeyText) + "FUZZ").c_str(), kKeyLength);
    // Cover the whole first block, so that small headers can pass the size checks.
    const std::vector<std::uint8_t> blank(kPageSize, 0);
    WritePiece(file, PagePosition(kPagesPerBlock - 1), blank.data(), blank.size(), kPageSize);
    WritePiece(file, 0, data, size, kHeaderSize);
    if (size <= static_cast<std::size_t>(kHeaderSize))
        return;
    data += kHeaderSize;
    size -= kHeaderSize;
    WritePiece(file, SlicePosition(0), data, size, kSliceSize);
    if (size <= static_cast<std::size_t>(kSliceSize))
        return;
    data += kSliceSize;
    size -= kSliceSize;
    for (std::int32_t page = 0; size > 0 && page < kPagesPerBlock; ++page) {
        const std::size_t piece = std::min<std::size_t>(size, kPageSize);
        WritePiece(file, PagePosition(page), data, piece, kPageSize);
        data += piece;
        size -= piece;
    }
}

void ReadWhole(DulSubFile& file, const char* name)
{
    if (!file.Open(name, CFile::modeRead))
        return;
    std::vector<char> bytes(64 * 1024);
    while (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size()) {
    }
    file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    WriteImage(data, size);
    const std::string marker = "written by this run";
    {
        DulSubFile file;
        CFileException e;
        if (!file.AttachSource(ContainerPath().c_str(), 0, 0, &e))
            return 0;
        for (const char* name : {"a", "b", "x"})
            ReadWhole(file, name);
        file.Remove("a");
        try {
            if (file.Open("new", CFile::modeCreate | CFile::modeReadWrite)) {
                file.Write(marker.data(), static_cast<UINT>(marker.size()));
                file.Close();
            }
        } catch (CException* ex) {
            ex->Delete(); // a full container may refuse the write
        }
    }
    DulSubFile again;
    CFileException e;
    if (!again.AttachSource(ContainerPath().c_str(), 0, 0, &e))
        __builtin_trap(); // our own write-back must be a container
    CFileStatus status;
    if (again.GetStatus("new", status) && status.m_size != static_cast<LONG>(marker.size()))
        __builtin_trap();
    return 0;
}
