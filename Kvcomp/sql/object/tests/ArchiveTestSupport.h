// Archive round trips of the SQL object tests: the bytes written to a memory
// archive, and loading them back with a refused archive reported, not thrown.
#pragma once

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <functional>
#include <vector>

// The bytes `write` puts in a storing archive.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write);

// Runs `read` on a loading archive of `bytes`; false when the archive threw.
bool LoadBytes(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read);

template <class T>
std::vector<BYTE> StoreObject(T& object)
{
    return Store([&](CArchive& ar) { object.Serialize(ar); });
}

template <class T>
bool LoadObject(T& object, std::vector<BYTE> bytes)
{
    return LoadBytes(std::move(bytes), [&](CArchive& ar) { object.Serialize(ar); });
}
