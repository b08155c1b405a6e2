// The blocks an instance hands out to its caller: each recorded under its
// full address until PVAPIFree gives it back or the instance ends, with the
// blocks attached to it (objects a record points to), freed along with it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace pvapi {

class HandedBlocks {
public:
    // A new block holding bytes (at least one byte long, so that every block
    // has an address of its own); its address.
    void* HandOut(std::string_view bytes);
    // Takes block back from the caller and frees it with owner instead;
    // false (nothing changed) when either is not a block of these.
    bool Attach(void* owner, void* block);
    // False when address is not a block of these.
    bool Free(void* address);
    size_t Count() const { return blocks_.size(); }

private:
    struct Element {
        std::unique_ptr<char[]> bytes;
        std::vector<Element> attached;
    };
    std::map<const void*, Element> blocks_;
};

} // namespace pvapi
