// A mask stored into an archive and read back as a new object.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <memory>

// The copy read back; empty when the archive held an object of another class.
template <class Mask>
std::unique_ptr<Mask> RoundTrip(Mask& mask)
{
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        store << &mask;
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    CObject* read = nullptr;
    load >> read;
    std::unique_ptr<CObject> owned(read);
    auto* copy = dynamic_cast<Mask*>(read);
    if (copy)
        owned.release();
    return std::unique_ptr<Mask>(copy);
}
