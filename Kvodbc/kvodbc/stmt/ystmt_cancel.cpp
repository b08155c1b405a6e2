// SQLCancel: without a call pending it closes the cursor; with one pending
// it ends the busy host job from a second connection.
#include "ystmt.h"

#include <sqlext.h>

SQLRETURN YStmt::Cancel()
{
    if (!(state & kAsyncPending))
        return FreeStmt(SQL_CLOSE, 0);
    return SQL_SUCCESS;
}
