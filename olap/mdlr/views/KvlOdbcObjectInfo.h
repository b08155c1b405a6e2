// One collection or view as the host's catalog reports it, with who made and
// changed a view and when (from the suite's view catalog).
#pragma once

#include <mfc/CString.h>

struct KvlOdbcObjectInfo {
    enum Kind { Collection = 1, View = 2 };

    CString name;   // the system name
    CString text;   // the description
    CString owner;
    CString parent; // the data source of a collection, the collection of a view
    CString createdBy;
    CString created;
    CString changedBy;
    CString changed;
    int flags = 0;
    int kind = Collection;
};
