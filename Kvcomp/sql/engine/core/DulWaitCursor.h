// DulWaitCursor: the hourglass while it lives, around shorter work.
#pragma once

#include "KvsqlExport.h"

class KVSQL_EXPORT DulWaitCursor {
public:
    DulWaitCursor();
    // A copy shows the hourglass for its own life.
    DulWaitCursor(const DulWaitCursor&);
    DulWaitCursor& operator=(const DulWaitCursor&) { return *this; }
    ~DulWaitCursor();

    // Shows the hourglass again after a box or window changed the cursor.
    void Restore();
};
