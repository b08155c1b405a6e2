#include "table_lists.h"

namespace kvhost {

namespace {
// A job rarely lists more libraries, or makes more different calls, than
// this; past it the lists start over.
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

const std::string* TableLists::findToken(const std::string& call, const CallSource& source) const
{
    auto it = tokens_.find(call);
    return it != tokens_.end() && it->second.source == source ? &it->second.token : nullptr;
}

void TableLists::keepToken(const std::string& call, CallSource source, std::string token)
{
    keepIn(tokens_, call, KeptToken{std::move(source), std::move(token)});
}

} // namespace kvhost
