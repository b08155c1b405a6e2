// Statement kinds (the parser's codes of a statement) grouped by what the
// statement object does with them.
#pragma once

#include "sqlnodes.h"

#include <cstdint>

namespace stmtkind {

inline bool IsQuery(int k)
{
    return k == sqlnode::StmtQuery || k == sqlnode::StmtUpdatableQuery;
}

inline bool IsCall(int k)
{
    return k == sqlnode::StmtCall || k == sqlnode::StmtCallReturn;
}

inline bool IsPositioned(int k)
{
    return k == sqlnode::StmtUpdateCurrent || k == sqlnode::StmtDeleteCurrent;
}

inline bool IsSearchedChange(int k)
{
    return k == sqlnode::StmtUpdate || k == sqlnode::StmtDelete;
}

// Kinds whose row counter SQLRowCount reports.
inline bool CountsRows(int k)
{
    return IsPositioned(k) || IsSearchedChange(k) || k == sqlnode::StmtInsert;
}

// Kinds whose parse tree goes to the host with the prepare.
inline bool SerialisesTree(int k)
{
    return IsPositioned(k) || IsSearchedChange(k) || IsQuery(k) || k == sqlnode::StmtInsert;
}

// Statements the driver answers itself or hands over as commands.
inline bool CannotBePrepared(int k)
{
    return k == -62 || k == -47 || (k >= -44 && k <= -41) || (k >= -39 && k <= -36) || k == -22 || k == -21 ||
           k == -14 || k == -13 || k == -11;
}

// Kinds a read-only connection refuses: those that change data or objects.
inline bool RefusedReadOnly(int k)
{
    if (k < -66 || k > -12)
        return false;
    bool allowed = (k >= -65 && k <= -62) || k == -59 || (k >= -56 && k <= -54) || k == -50 || k == -49 ||
                   k == -47 || (k >= -44 && k <= -35) || k == -32 || k == -21 || k == -13;
    return !allowed;
}

// Kinds after which cached statements and the catalog may be stale.
inline bool FlushesCaches(int k)
{
    return k == -72 || k == -61 || k == -58 || k == -48 || k == -47 || k == -22 || k == -21 || k == -13 || k == -12;
}

inline bool StampsCatalog(int k)
{
    return k == -71 || k == -60 || k == -19 || k == -17 || k == -16 || k == -15 || k == -14;
}

} // namespace stmtkind
