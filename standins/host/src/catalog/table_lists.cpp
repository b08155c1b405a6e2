#include "table_lists.h"

namespace kvhost {

namespace {
// A job rarely lists more libraries, nor the users of a server make more
// different calls, than this; past it the lists start over.
constexpr size_t kMostKept = 256;

template <typename Map, typename Value>
void keepIn(Map& map, const std::string& key, Value value)
{
    if (map.size() >= kMostKept && !map.count(key))
        map.clear();
    map[key] = std::move(value);
}
} // namespace

const std::vector<CatalogTable>* TableLists::find(const std::string& library, const Source& source) const
{
    auto it = kept_.find(library);
    return it != kept_.end() && it->second.source == source ? &it->second.tables : nullptr;
}

void TableLists::keep(const std::string& library, const Source& source, std::vector<CatalogTable> tables)
{
    keepIn(kept_, library, Kept{source, std::move(tables)});
}

TableListTokens& TableListTokens::shared()
{
    static TableListTokens tokens;
    return tokens;
}

std::optional<std::string> TableListTokens::find(const std::string& call, const TableLists::CallSource& source) const
{
    std::lock_guard lock(mutex_);
    auto it = kept_.find(call);
    if (it == kept_.end() || !(it->second.source == source))
        return std::nullopt;
    return it->second.token;
}

void TableListTokens::keep(const std::string& call, TableLists::CallSource source, std::string token)
{
    std::lock_guard lock(mutex_);
    keepIn(kept_, call, Kept{std::move(source), std::move(token)});
}

} // namespace kvhost
