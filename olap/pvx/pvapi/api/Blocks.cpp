#include "Blocks.h"

#include <algorithm>

namespace pvapi {

void* HandedBlocks::HandOut(std::string_view bytes)
{
    std::unique_ptr<char[]> block(new char[std::max<size_t>(bytes.size(), 1)]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    void* address = block.get();
    blocks_.emplace(address, std::move(block));
    return address;
}

bool HandedBlocks::Free(void* address)
{
    return blocks_.erase(address) > 0;
}

} // namespace pvapi
