// Copies and archive forms of DulMemoryBuffer. A loaded buffer always holds
// bytes of its own: an archive never names a file for it to open.
#include "DulMemoryBuffer.h"

#include <mfc/CArchive.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr long kDefaultBlock = 8192;
constexpr long kLoadPiece = 65536;
// Windows are multiples of the block size: a larger one in an archive is damage.
constexpr long kLargestBlock = 1L << 24;
constexpr WORD kCopyForm = 1;
constexpr WORD kNameForm = 0;

} // namespace

DulMemoryBuffer::DulMemoryBuffer(const DulMemoryBuffer& source)
{
    *this = source;
}

DulMemoryBuffer& DulMemoryBuffer::operator=(const DulMemoryBuffer& source)
{
    if (this == &source)
        return *this;
    ClearBuffer();
    fBlockSize = source.fBlockSize;
    AppendData(source, 0, -1);
    fDoneWriting = source.fDoneWriting;
    return *this;
}

void DulMemoryBuffer::AppendData(const DulMemoryBuffer& source, long offset, long length)
{
    auto& from = const_cast<DulMemoryBuffer&>(source); // reading moves its windows only
    if (length < 0)
        length = source.fUsedSize - offset;
    std::vector<unsigned char> piece;
    for (long done = 0; done < length;) {
        long size = std::min(ChunkSize(), length - done);
        // Through a copy: source may be this very buffer.
        auto* bytes = static_cast<unsigned char*>(from.AddressSpace(offset + done, size));
        piece.assign(bytes, bytes + size);
        std::memcpy(AllocateSpace(size), piece.data(), static_cast<size_t>(size));
        done += size;
    }
}

void DulMemoryBuffer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kCopyForm << static_cast<LONG>(fUsedSize) << static_cast<LONG>(fBlockSize)
           << static_cast<WORD>(fDoneWriting ? 1 : 0);
        for (long done = 0; done < fUsedSize;) {
            long size = std::min(ChunkSize(), fUsedSize - done);
            ar.Write(AddressSpace(done, size), static_cast<UINT>(size));
            done += size;
        }
        return;
    }
    ClearBuffer();
    WORD form, doneWriting;
    LONG usedSize, blockSize;
    ar >> form >> usedSize >> blockSize >> doneWriting;
    if (usedSize < 0 || blockSize == 0 || blockSize < -1 || blockSize > kLargestBlock)
        AfxThrowArchiveException(CArchiveException::badSchema);
    fBlockSize = blockSize;
    // Read in pieces, so a damaged size costs no more memory than the archive holds.
    std::vector<unsigned char> piece;
    for (long done = 0; done < usedSize;) {
        long size = std::min(kLoadPiece, usedSize - done);
        piece.resize(static_cast<size_t>(size));
        if (ar.Read(piece.data(), static_cast<UINT>(size)) != static_cast<UINT>(size))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        std::memcpy(AllocateSpace(size), piece.data(), static_cast<size_t>(size));
        done += size;
    }
    fDoneWriting = doneWriting != 0;
}

void DulMemoryBuffer::SerializeWithoutCopy(CArchive& ar)
{
    if (ar.IsLoading()) {
        LoadWithoutCopy(ar);
        return;
    }
    if (!fDoneWriting)
        DoneWriting();
    ar << kNameForm << static_cast<LONG>(fUsedSize) << fFileName;
}

// The bytes come from the live buffer that owns the named file; a name no
// buffer of this process owns, or a size beyond what it holds, is refused.
void DulMemoryBuffer::LoadWithoutCopy(CArchive& ar)
{
    WORD form;
    LONG usedSize;
    CString name;
    ar >> form >> usedSize >> name;
    DulMemoryBuffer* owner = name.IsEmpty() ? nullptr : LiveOwnerOf(name);
    bool empty = usedSize == 0 && name.IsEmpty();
    if (!empty && (!owner || usedSize < 0 || usedSize > owner->fUsedSize))
        AfxThrowArchiveException(CArchiveException::badSchema);
    if (owner == this) {
        fUsedSize = usedSize;
        ForgetClearRange();
        return;
    }
    ClearBuffer();
    fBlockSize = usedSize > 0 ? std::min<long>(usedSize, kDefaultBlock) : kDefaultBlock;
    if (owner)
        AppendData(*owner, 0, usedSize);
    fDoneWriting = true;
}
