// The blocks an instance hands out to its caller: each recorded under its
// full address until PVAPIFree gives it back or the instance ends.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string_view>

namespace pvapi {

class HandedBlocks {
public:
    // A new block holding bytes (at least one byte long, so that every block
    // has an address of its own); its address.
    void* HandOut(std::string_view bytes);
    // False when address is not a block of these.
    bool Free(void* address);
    size_t Count() const { return blocks_.size(); }

private:
    std::map<const void*, std::unique_ptr<char[]>> blocks_;
};

} // namespace pvapi
