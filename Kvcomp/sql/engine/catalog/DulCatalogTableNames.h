// DulCatalogTableNames: the qualifier, owner and name of the table a catalog
// list's first row describes, as the list's readers give them; kept with the
// list under the same key as its row notes, so that every table validated
// against a cached list reads those cells once.
#pragma once

#include "DulCatalogRowNotes.h"

#include <mfc/CString.h>

struct DulCatalogTableNames {
    CString qualifier;
    CString owner;
    CString table;
    int qualifierNull = 1;
    int ownerNull = 1;
    int tableNull = 1;
};

class DulCatalogKeptTableNames {
public:
    DulCatalogKeptTableNames() = default;
    // The names belong to the list they were read from: a copy starts empty.
    DulCatalogKeptTableNames(const DulCatalogKeptTableNames&) {}
    DulCatalogKeptTableNames& operator=(const DulCatalogKeptTableNames&) { return *this; }

    // The names kept under key; null when none were.
    const DulCatalogTableNames* Find(const DulCatalogRowNotes::Key& key) const
    {
        return m_kept && key == m_key ? &m_names : nullptr;
    }
    void Keep(const DulCatalogRowNotes::Key& key, const DulCatalogTableNames& names) const
    {
        m_key = key;
        m_names = names;
        m_kept = true;
    }

private:
    mutable DulCatalogRowNotes::Key m_key{};
    mutable DulCatalogTableNames m_names;
    mutable bool m_kept = false;
};
