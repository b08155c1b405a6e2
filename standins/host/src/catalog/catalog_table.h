// A table or view of a library, as the catalog calls list it.
#pragma once

#include <string>

namespace kvhost {

struct CatalogTable {
    std::string library;
    std::string name;  // the system name: upper case unless it was created quoted
    std::string type;  // TABLE or VIEW
};

} // namespace kvhost
