#include "table_lists.h"

namespace kvhost {

namespace {
// A job rarely lists more libraries than this; past it the lists start over.
constexpr size_t kMostLibraries = 256;
}

const std::vector<CatalogTable>* TableLists::find(const std::string& library, const Source& source) const
{
    auto it = kept_.find(library);
    return it != kept_.end() && it->second.source == source ? &it->second.tables : nullptr;
}

void TableLists::keep(const std::string& library, const Source& source, std::vector<CatalogTable> tables)
{
    if (kept_.size() >= kMostLibraries && !kept_.count(library))
        kept_.clear();
    kept_[library] = {source, std::move(tables)};
}

} // namespace kvhost
