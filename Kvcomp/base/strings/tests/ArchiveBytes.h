// Stores through a CArchive into memory and loads back from bytes.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <vector>

// Returns exactly the bytes that the store function wrote.
inline std::vector<BYTE> StoreToBytes(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        // Closing flushes the archive's buffer into the file before its length is taken.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    // Storing leaves the position at the end, where a read would give nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes its own copy because the file works on the vector's memory.
inline void LoadFromBytes(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
    ar.Close();
}
