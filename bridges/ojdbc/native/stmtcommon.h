// Helpers of the statement entry points.
#pragma once

#include "bridge.h"

namespace kvojdbc {

inline jobject peerOf(SQLHSTMT s) { return static_cast<jobject>(s); }

// The statement's address list, through the position its peer keeps.
StmtPointers* pointersOf(Call& c, SQLHSTMT stmt);

template <class Len>
void storeLen(Len* out, SQLLEN n)
{
    if (out)
        *out = static_cast<Len>(n);
}

} // namespace kvojdbc
