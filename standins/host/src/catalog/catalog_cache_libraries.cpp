// The library rows of SP_CACHE_TABLES (an empty table argument): the
// libraries matching the owner pattern, each with the user's authority
// string on it; a library the user may not see is not listed.
#include "catalog.h"
#include "library_objects.h"

namespace kvhost {

std::vector<Row> cachedLibraryRows(Job& job, const std::string& ownerPattern)
{
    const CatalogSettings& settings = job.objectSettings();
    std::vector<Row> rows;
    for (const std::string& library : job.store().libraries()) {
        const ObjectSetting& s = settings.find(library, "*LIB");
        const std::string listed = s.longName.empty() ? library : s.longName;
        if (!(catalogLike(ownerPattern, library) || catalogLike(ownerPattern, listed)))
            continue;
        if (s.hidden && !hasAllObjects(job))
            continue;
        const std::string authority = authorityText(job, s);
        // Places as in the table rows; the library's authority stands at 9 and 11.
        rows.push_back({job.config().systemName, listed, Value{}, "Library", textOrNull(s.text), "*LIB", Value{}, library,
                        Value{}, authority, library, authority, textOrNull(cutToCharacters(s.text, 50)), Value{}});
    }
    return rows;
}

} // namespace kvhost
