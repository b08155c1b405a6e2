/*
 * Owns the memory given to callers in a map keyed by block address. Attach moves an entry out of
 * the map into its owner's entry, so from then on only freeing the owner, or ending the map,
 * releases it.
 */
#include "Blocks.h"

#include <algorithm>

namespace pvapi {

void* HandedBlocks::HandOut(std::string_view bytes)
{
    std::unique_ptr<char[]> block(new char[std::max<size_t>(bytes.size(), 1)]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    void* address = block.get();
    blocks_.emplace(address, Element{std::move(block), {}});
    return address;
}

bool HandedBlocks::Attach(void* owner, void* block)
{
    auto found = blocks_.find(block);
    auto to = blocks_.find(owner);
    if (found == blocks_.end() || to == blocks_.end() || found == to)
        return false;
    // Moving the entry keeps its memory at the same address, so pointers inside the owner stay
    // valid; Free on the attached address now returns false.
    to->second.attached.push_back(std::move(found->second));
    blocks_.erase(found);
    return true;
}

bool HandedBlocks::Free(void* address)
{
    return blocks_.erase(address) > 0;
}

} // namespace pvapi
