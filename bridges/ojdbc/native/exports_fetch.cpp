// Result binding, the rowset fetch and SQLGetData.
#include "cellout.h"
#include "connstr.h"
#include "stmtcommon.h"

#include <cstring>

using namespace kvojdbc;

namespace {

// The step between rows of one column under column-wise binding.
SQLLEN elementSize(int cType, SQLLEN bufLen)
{
    // Sizes in bytes. Fixed-size types ignore the buffer length the application gave; the default,
    // which takes in character and binary data, steps by it. Row 3 of an SQL_C_SHORT column lies 6
    // bytes in, and row 3 of a 20-byte text column 60 bytes in.
    switch (cType) {
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: case SQL_C_FLOAT: return 4;
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: return 2;
    case 6: case SQL_C_DOUBLE: case SQL_C_SBIGINT: case SQL_C_UBIGINT: return 8;
    case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME: return 6;
    case SQL_C_TYPE_TIMESTAMP: return 16;
    case SQL_C_BIT: case SQL_C_TINYINT: case SQL_C_STINYINT: case SQL_C_UTINYINT: return 1;
    case SQL_C_NUMERIC: return sizeof(SQL_NUMERIC_STRUCT);
    default: return bufLen;
    }
}

// Where a fetch's cells go, as the Java statement lays it out.
struct Layout {
    // Only a reference, so the vector has to outlive this view. Reads start at index 6, five
    // numbers each: field 2 of read 1 is v[6 + 5 + 2], which is v[13].
    const std::vector<jint>& v;
    jint bindType() const { return v[0]; }
    jint rowset() const { return v[1]; }
    jint statusPos() const { return v[2]; }
    jint fetchedPos() const { return v[3]; }
    std::size_t bound() const { return static_cast<std::size_t>(v[4]); }
    // Of read k: 0 column, 1 C type, 2 value position, 3 buffer length, 4 indicator position.
    jint read(std::size_t k, int field) const { return v[6 + 5 * k + field]; }
};

// Row r's bound cells into the application's buffers; the worst of their results.
SQLRETURN copyRow(Call& c, Target t, StmtPointers& sp, const Layout& l, jint r)
{
    SQLRETURN row = SQL_SUCCESS;
    for (std::size_t k = 0; k < l.bound(); ++k) {
        int cType = l.read(k, 1);
        SQLLEN bufLen = l.read(k, 3);
        // A bind type other than zero is the size of the application's row structure, and then
        // values and indicators both advance by it. Zero means separate arrays: with SQL_C_LONG,
        // row 2 starts at byte 8 of the values and at 2 * sizeof(SQLLEN) of the indicators.
        SQLLEN step = l.bindType() ? l.bindType() : elementSize(cType, bufLen);
        SQLLEN indStep = l.bindType() ? l.bindType() : static_cast<SQLLEN>(sizeof(SQLLEN));
        auto* value = static_cast<char*>(sp.list.GetAt(l.read(k, 2)));
        auto* ind = static_cast<char*>(sp.list.GetAt(l.read(k, 4)));
        // A column bound without a buffer or without an indicator keeps a null pointer here;
        // adding the row offset first would turn it into a bad address.
        char* v = value ? value + r * step : nullptr;
        auto* i = ind ? reinterpret_cast<SQLLEN*>(ind + r * indStep) : nullptr;
        // Cells lie row after row, so with 3 reads per row, read 1 of row 2 is cell 7. The null
        // last argument leaves out the SQLGetData position: a bound column is delivered in one go.
        row = joinResults(row, putCell(c, t, sp.fetched, r * sp.fetched.reads() + k, cType, v, bufLen, i, nullptr));
    }
    return row;
}

// Copies each fetched row and sets its status. A row that Java marked with a nonzero result is not
// copied and counts as an error, while the rows after it are still delivered.
SQLRETURN copyRows(Call& c, Target t, StmtPointers& sp, const Layout& l, SQLUSMALLINT* status)
{
    SQLRETURN result = SQL_SUCCESS;
    for (jint r = 0; r < sp.fetched.rows; ++r) {
        SQLRETURN row = sp.fetched.results[r] != 0 ? SQL_ERROR : copyRow(c, t, sp, l, r);
        // Any row result other than success or error is turned into SQL_SUCCESS_WITH_INFO before
        // joining, so the fetch returns a code that fits a whole rowset.
        result = joinResults(result, row == SQL_SUCCESS || row == SQL_ERROR ? row : SQL_SUCCESS_WITH_INFO);
        if (status)
            status[r] = row == SQL_SUCCESS ? SQL_ROW_SUCCESS : row == SQL_ERROR ? SQL_ROW_ERROR : SQL_ROW_SUCCESS_WITH_INFO;
    }
    // A rowset with rows in error and rows fetched reports both.
    if (result == SQL_ERROR && sp.fetched.rows > 1)
        for (jint i = 0; status && i < sp.fetched.rows; ++i)
            if (status[i] == SQL_ROW_SUCCESS || status[i] == SQL_ROW_SUCCESS_WITH_INFO)
                result = SQL_SUCCESS_WITH_INFO;
    return result;
}

// One call into Java fetches the rowset and one copy brings its cells over;
// a single row keeps its values for SQLGetData.
SQLRETURN fetchRows(Call& c, Target t, SQLHSTMT stmt)
{
    StmtPointers* sp = pointersOf(stmt);
    if (!sp)
        return SQL_INVALID_HANDLE;
    // Comes before the Java call, so it takes effect even when the fetch fails.
    sp->newRow();
    jshort rc = c.callS(t, peerOf(stmt), M_St_fetchBlock);
    // Errors are negative and have to be sorted out first: their high bits are set, so testing
    // kMoved on them could find the flag by accident.
    if (rc < 0)
        return rc;
    // The flag says that the shared areas are no longer where they were. They have to be taken
    // anew before copyBlock reads from them.
    if ((rc & kMoved) && !takeAreas(c, t, peerOf(stmt), sp->areas))
        return SQL_ERROR;
    // The flag shares the number with the return code, so it is removed before the comparison with
    // SQL_NO_DATA below.
    rc = static_cast<jshort>(rc & ~kMoved);
    copyBlock(sp->areas, sp->layout, sp->fetched);
    Layout l {sp->layout};
    auto* status = static_cast<SQLUSMALLINT*>(sp->list.GetAt(l.statusPos()));
    // At the end of the data no cells are copied, but the row count and the status array below are
    // still written.
    SQLRETURN result = rc == SQL_NO_DATA ? SQL_NO_DATA : copyRows(c, t, *sp, l, status);
    if (auto* fetched = static_cast<SQLULEN*>(sp->list.GetAt(l.fetchedPos())))
        *fetched = static_cast<SQLULEN>(sp->fetched.rows);
    // Rows of the rowset beyond those fetched are marked as empty: with a rowset of 10 and 7 rows,
    // entries 7 to 9.
    for (jint i = sp->fetched.rows; status && i < l.rowset(); ++i)
        status[i] = SQL_ROW_NOROW;
    // SQLGetData works on sp->row, which holds one row only. So just a rowset of one whose row
    // came without error is handed over, by swapping instead of copying.
    if (l.rowset() == 1 && sp->fetched.rows == 1 && sp->fetched.results[0] == 0) {
        sp->row.swap(sp->fetched);
        // Bound values went only as far as their buffers: SQLGetData reads them again.
        for (std::size_t k = 0; k < l.bound(); ++k)
            sp->row.lengths[k] = kNotRead;
    }
    return result;
}

// The cell of col in cType on the current row: read ahead, or read now.
SQLRETURN cellOf(Call& c, Target t, SQLHSTMT stmt, StmtPointers& sp, int col, int cType, int& cell)
{
    // The result is an index into sp.row, negative when the value is not held there in this C
    // type. The same column asked for in another type is therefore read again from Java.
    cell = sp.row.find(col, cType);
    if (cell >= 0)
        return SQL_SUCCESS;
    if (!c.ready())
        return SQL_ERROR;
    c.fresh = false; // the Java side clears the statement's records itself
    jshort rc = c.callS(t, peerOf(stmt), M_St_readCell, static_cast<jshort>(col), static_cast<jshort>(cType));
    if (rc < 0)
        return rc;
    if ((rc & kMoved) && !takeAreas(c, t, peerOf(stmt), sp.areas))
        return SQL_ERROR;
    // sp.row holds a single row, so the appended cell is the last read. A later call for the same
    // column and type can find it without going to Java.
    appendCell(sp.areas, col, cType, sp.row);
    cell = static_cast<int>(sp.row.reads() - 1);
    return SQL_SUCCESS;
}

} // namespace

// Java does not get the application's addresses, only their positions in the statement's pointer
// list. copyRow turns the positions back into addresses at each fetch, so the buffers have to stay
// valid until then.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                                            SQLLEN* ind)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    StmtPointers* sp = pointersOf(stmt);
    if (!sp)
        return SQL_INVALID_HANDLE;
    // A rebound column keeps its slots.
    auto& slots = sp->columns[col];
    int indPos = sp->keep(slots.second, ind);
    int valuePos = sp->keep(slots.first, value);
    // A null address is passed as position 0, which means not bound. The buffer length is clamped
    // because Java takes 32 bits: 3000000000 becomes 2147483647 and does not wrap to a negative
    // number.
    return c.callS(t, peerOf(stmt), M_St_SQLBindCol, static_cast<jshort>(col), static_cast<jshort>(cType),
                   static_cast<jint>(value ? valuePos : 0), static_cast<jint>(std::clamp<SQLLEN>(bufLen, INT32_MIN, INT32_MAX)),
                   static_cast<jint>(ind ? indPos : 0));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    return fetchRows(c, t, stmt);
}

// Only SQL_FETCH_NEXT fetches, and it ignores the offset. A known orientation is refused by name
// with HY000, an unknown number with HY106.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset)
{
    if (orientation == SQL_FETCH_NEXT)
        return SQLFetch(stmt);
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    static const std::map<int, const char*> names = {{SQL_FETCH_FIRST, "SQL_FETCH_FIRST"}, {SQL_FETCH_LAST, "SQL_FETCH_LAST"},
        {SQL_FETCH_PRIOR, "SQL_FETCH_PRIOR"}, {SQL_FETCH_ABSOLUTE, "SQL_FETCH_ABSOLUTE"},
        {SQL_FETCH_RELATIVE, "SQL_FETCH_RELATIVE"}, {SQL_FETCH_BOOKMARK, "SQL_FETCH_BOOKMARK"}};
    auto it = names.find(orientation);
    if (it == names.end()) {
        postDiag(&c, t, "HY106", 0, "OJDBC",
                 formatMessage("Fetch orientation %d is not valid.", {static_cast<long long>(orientation)}));
        return SQL_ERROR;
    }
    trace("Entering SQLFetchScroll with UNIMPLEMENTED OPTIONS\n");
    postDiag(&c, t, "HY000", 0, "OJDBC",
             formatMessage("NOT IMPLEMENTED: SQLFetchScroll: FetchOrientation = %s, FetchOffset = %d",
                           {it->second, static_cast<long long>(offset)}));
    return SQL_ERROR;
}

// Lends the caller's two addresses to the statement as its row count and row status attributes,
// fetches, and puts the old ones back. The orientation is passed to SQLFetchScroll, so its limits
// apply here too.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT stmt, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                                  SQLUSMALLINT* rowStatus)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    StmtPointers* sp = pointersOf(stmt);
    if (!sp)
        return SQL_INVALID_HANDLE;
    // Each call overwrites the flag, so the first outcome is kept in ok. Without both old
    // positions nothing has been changed yet and nothing could be restored, hence the return here.
    bool ok = true, each = false;
    jint oldFetched = c.callI(t, peerOf(stmt), M_St_getSQLAttrRowsFetchedPtr, &each);
    ok = ok && each;
    jint oldStatus = c.callI(t, peerOf(stmt), M_St_getSQLAttrRowStatusPtr, &each);
    if (!ok || !each)
        return SQL_ERROR;
    // The caller's two addresses hold for this call only.
    int fetchedSlot = rowCount ? sp->list.AddNext(rowCount) : 0;
    int statusSlot = rowStatus ? sp->list.AddNext(rowStatus) : 0;
    SQLRETURN rc = c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROWS_FETCHED_PTR), fetchedSlot);
    if (rc == SQL_SUCCESS)
        rc = c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROW_STATUS_PTR), statusSlot);
    if (rc == SQL_SUCCESS) {
        rc = SQLFetchScroll(stmt, static_cast<SQLSMALLINT>(orientation), offset);
    }
    // The old positions are restored after a failure as well, and the results are ignored so that
    // rc stays that of the fetch. The slots go only afterwards, when the attributes no longer name
    // them.
    c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROWS_FETCHED_PTR), oldFetched);
    c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROW_STATUS_PTR), oldStatus);
    sp->list.RemoveAt(fetchedSlot);
    sp->list.RemoveAt(statusSlot);
    return rc;
}

// A value read ahead is served without a call into Java, so that call's
// records, if it makes any, replace the statement's older ones.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                                            SQLLEN* ind)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    StmtPointers* sp = stmt ? pointersOf(stmt) : nullptr;
    if (!sp)
        return SQL_INVALID_HANDLE;
    // Marks the statement's records as left from an earlier call. cellOf clears the mark when it
    // goes to Java, where they are cleared; otherwise the check at the end deals with them.
    c.fresh = true;
    if (cType == SQL_C_DEFAULT) {
        if (!c.ready())
            return SQL_ERROR;
        cType = c.callS(t, peerOf(stmt), M_St_getDefaultCTargetType, static_cast<jshort>(col));
    }
    // Remembers how far a long value has been delivered. Asking for another column starts that one
    // from the beginning, so going from column 1 to 2 and back delivers column 1 anew. Staying on
    // a finished column gives SQL_NO_DATA.
    Part& part = sp->part;
    if (part.column != col)
        part = {col, 0, false};
    int cell = -1;
    SQLRETURN rc = part.done ? SQL_NO_DATA : cellOf(c, t, stmt, *sp, col, cType, cell);
    if (rc == SQL_SUCCESS)
        rc = putCell(c, t, sp->row, static_cast<std::size_t>(cell), cType, static_cast<char*>(value), bufLen, ind, &part);
    if (rc != SQL_SUCCESS && c.fresh)
        dropStmtRecords(c, t);
    return rc;
}
