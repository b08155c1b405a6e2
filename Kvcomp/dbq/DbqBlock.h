// A block locked for the life of one scope: its address typed as an array of
// T, unlocked again when the scope ends or Release is called.
#pragma once

#include "DbqMemory.h"

#include <cstdint>

namespace dbq {

template <class T>
class Locked {
public:
    explicit Locked(DbqHandle handle) : fHandle(handle), fItems(static_cast<T*>(Lock(handle))) {}
    ~Locked() { Release(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    explicit operator bool() const { return fItems != nullptr; }
    T* get() const { return fItems; }
    T* operator->() const { return fItems; }
    T& operator*() const { return *fItems; }
    T& operator[](std::size_t index) const { return fItems[index]; }
    // Whole entries of T the block holds.
    std::size_t Count() const { return fItems ? Size(fHandle) / sizeof(T) : 0; }
    std::uint32_t Bytes() const { return fItems ? Size(fHandle) : 0; }
    void Release()
    {
        if (fItems)
            Unlock(fHandle);
        fItems = nullptr;
    }

private:
    DbqHandle fHandle;
    T* fItems;
};

} // namespace dbq
