// The archive form and the stream operators of DulHugeMemFile.
#include "DulHugeMemFile.h"

#include <mfc/CArchive.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Serves three purposes in LoadContents: the size of one read, the grow step during the load, and
// the most spare room taken over from the archive.
constexpr unsigned long kLoadPiece = 65536;

// Writes the first size bytes of the value as they lie in memory, so the byte order is the
// machine's own.
template <class T>
DulHugeMemFile& Put(DulHugeMemFile& file, T value, unsigned size = sizeof(T))
{
    file.WriteHuge(&value, size);
    return file;
}

template <class T>
DulHugeMemFile& Get(DulHugeMemFile& file, T& value, unsigned size = sizeof(T))
{
    file.ReadHuge(&value, size);
    return file;
}

} // namespace

void DulHugeMemFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // LoadContents must read the fields in exactly this order: grow step, buffer size, length,
        // contents, position, ownership. Only the bytes in use are written; the spare room is
        // recorded just as a number.
        ar << static_cast<DWORD>(fGrowSize) << static_cast<DWORD>(fBufferSize)
           << static_cast<DWORD>(fLength);
        ar.Write(fBuffer, static_cast<UINT>(fLength));
        ar << static_cast<DWORD>(fPosition) << static_cast<BYTE>(fOwnsBuffer ? 1 : 0);
        return;
    }
    LoadContents(ar);
}

// The contents are read in pieces, so a damaged length costs no more memory
// than the archive holds; the loaded buffer is always the file's own.
void DulHugeMemFile::LoadContents(CArchive& ar)
{
    DWORD growSize, bufferSize, length, position;
    BYTE ownsBuffer;
    ar >> growSize >> bufferSize >> length;
    // The header values are read before this, so an archive that ends inside them leaves the old
    // contents intact. Closing also sets the position to 0, where the first WriteHuge must start.
    Close();
    // A file that worked on a caller's buffer has this flag at 0, and GrowFile would refuse to
    // enlarge it.
    fOwnsBuffer = 1;
    fGrowSize = kLoadPiece; // the stored step may be anything: it is taken after the load
    std::vector<unsigned char> piece;
    for (unsigned long done = 0; done < length;) {
        piece.resize(std::min(kLoadPiece, length - done));
        if (ar.Read(piece.data(), static_cast<UINT>(piece.size())) != piece.size())
            AfxThrowArchiveException(CArchiveException::endOfFile);
        // Growing happens here, after the piece has really arrived, so memory use follows the data
        // and not the stored length.
        WriteHuge(piece.data(), piece.size());
        done += piece.size();
    }
    ar >> position >> ownsBuffer;
    // A position equal to the length is accepted, since that is where a file stands after
    // appending.
    if (position > length)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // The stored spare room, when it is no more than a load piece.
    if (bufferSize >= length && bufferSize - length <= kLoadPiece && bufferSize != fBufferSize) {
        // Loading leaves a buffer that is a multiple of 65536. With a stored length of 1000 and
        // buffer size of 2048, the spare 1048 bytes pass the test and the block is cut from 65536
        // to 2048; for an unshared file this also clears the handle.
        unsigned char* block = Realloc(fHandle, bufferSize);
        if (!block)
            AfxThrowMemoryException();
        fBuffer = block;
        fBufferSize = bufferSize;
    }
    // Set last: the writes above needed the temporary step and moved the position to the end of
    // the contents.
    fGrowSize = growSize;
    fPosition = position;
}

DulHugeMemFile& operator<<(DulHugeMemFile& file, char value) { return Put(file, value); }
DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned char value) { return Put(file, value); }
DulHugeMemFile& operator<<(DulHugeMemFile& file, short value) { return Put(file, value); }
DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned short value) { return Put(file, value); }
// On a little-endian machine the first two bytes are the low ones, so 0x12345 is stored as 0x2345.
DulHugeMemFile& operator<<(DulHugeMemFile& file, int value) { return Put(file, value, 2); }
// Fixed at four bytes, because long is eight bytes wide on some platforms and the stored form
// would differ between them.
DulHugeMemFile& operator<<(DulHugeMemFile& file, long value) { return Put(file, static_cast<int32_t>(value)); }
DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned long value)
{
    return Put(file, static_cast<uint32_t>(value));
}
DulHugeMemFile& operator<<(DulHugeMemFile& file, float value) { return Put(file, value); }
DulHugeMemFile& operator<<(DulHugeMemFile& file, double value) { return Put(file, value); }

DulHugeMemFile& operator<<(DulHugeMemFile& file, const CString& text)
{
    // The extra byte is the terminating zero, which the reading operator needs to find the end of
    // the text.
    file.WriteHuge(static_cast<LPCTSTR>(text), text.GetLength() + 1);
    return file;
}

DulHugeMemFile& operator<<(DulHugeMemFile& file, char* text)
{
    // A null pointer is written like an empty text, as a single zero byte.
    return file << CString(text ? text : "");
}

DulHugeMemFile& operator>>(DulHugeMemFile& file, char& value) { return Get(file, value); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned char& value) { return Get(file, value); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, short& value) { return Get(file, value); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned short& value) { return Get(file, value); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, int& value) { return Get(file, value, 2); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, float& value) { return Get(file, value); }
DulHugeMemFile& operator>>(DulHugeMemFile& file, double& value) { return Get(file, value); }

DulHugeMemFile& operator>>(DulHugeMemFile& file, long& value)
{
    // Starts at 0 so that a file with nothing left yields 0. Going through int32_t extends the
    // sign when long is wider.
    int32_t stored = 0;
    Get(file, stored);
    value = stored;
    return file;
}

DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned long& value)
{
    uint32_t stored = 0;
    Get(file, stored);
    value = stored;
    return file;
}

DulHugeMemFile& operator>>(DulHugeMemFile& file, CString& text)
{
    text.Empty();
    char byte = 0;
    // Ends at the zero byte, which is consumed but not added, or at the end of the file. A text
    // with a zero inside therefore comes back only up to that zero.
    while (file.ReadHuge(&byte, 1) == 1 && byte != '\0')
        text += byte;
    return file;
}

DulHugeMemFile& operator>>(DulHugeMemFile&, char*&)
{
    AfxThrowNotSupportedException();
}
