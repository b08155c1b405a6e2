// For the seed writers of formats the class library's archives hold: the
// bytes a store writes into an archive, as a file would receive them.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <vector>

namespace kvseeds {

// `store(CArchive&)` writes the object; the archive is closed before the bytes are taken.
template <class Store>
std::vector<std::uint8_t> ArchiveBytes(Store store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace kvseeds
