// DulResultSetColumnIds: where a result set found the catalog-style columns it
// reads by the id of their name, kept while the container's columns and the
// name's text stay as they were.
#pragma once

#include <mfc/CString.h>

#include <vector>

class DulDataContainer;

class DulResultSetColumnIds {
public:
    DulResultSetColumnIds() = default;
    // Positions belong to the container they were found in: a copy starts empty.
    DulResultSetColumnIds(const DulResultSetColumnIds&) {}
    DulResultSetColumnIds& operator=(const DulResultSetColumnIds&) { return *this; }

    // The column named by host string nameId, else the catalog position of
    // the id when the result has that many columns; -1 for none.
    int Column(const DulDataContainer& container, unsigned nameId) const;

private:
    struct Found {
        unsigned long changes = 0;
        int column = -1;
        bool known = false;
        bool fromTable = false; // the name came from the string table, not the fallback
        CString name;           // the string table's text when fromTable
    };

    mutable std::vector<Found> m_found;
};
