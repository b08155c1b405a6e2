/*
 * Moves archive bytes to and from a memory file for the tests.
 */
#include "ArchiveTestSupport.h"

#include <mfc/CMemFile.h>

std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner scope destroys the archive before the length is read, since closing it flushes
        // its buffered bytes into the file.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool LoadBytes(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        read(ar);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}
