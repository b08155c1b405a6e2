// Helpers of the statement entry points.
#pragma once

#include "bridge.h"

namespace kvojdbc {

inline jobject peerOf(SQLHSTMT s) { return static_cast<jobject>(s); }

// The native side of a statement; null for a handle that is none. Called
// under the process lock.
StmtPointers* pointersOf(SQLHSTMT stmt);

template <class Len>
void storeLen(Len* out, SQLLEN n)
{
    if (out)
        *out = static_cast<Len>(n);
}

} // namespace kvojdbc
