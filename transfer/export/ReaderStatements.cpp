// The reader's six prepared statements on the control connection, each
// prepared once and executed per set or definition with one integer.
#include "KvlDefinitionReader.h"
#include "KvlExportOdbc.h"

namespace {

// VALUE and PRECISION are words of the host's SQL: as column names they go in quotes.
const char kDefinitionColumns[] =
    "select obj.OBJECTID, obj.OBJECTNAME, trim(def.SRC_SERVER), def.SRC_UID, def.SRC_PWD, trim(def.TGT_SERVER), "
    "def.TGT_UID, def.TGT_OWNER, def.TGT_TABLE, def.TGT_TABLE_TYPE, stmt.RUNMODE, stmt.SQL_STMT, ";
// Position 13 is the sequence column that each query appends after the twelve common ones:
// org.SEQUENCE or obj.CONTAINER_SEQ. A column added to kDefinitionColumns would shift it. The text
// starts with "and", so it has to follow a where clause.
const char kDefinitionFilter[] =
    "and obj.TYPE = 1 and obj.ENABLED = 1 and stmt.RUNMODE >= 0 and stmt.RUNMODE <= 2 order by 13 asc";

// Replaces every "%s" with the same prefix, so a query may name any number of tables. "%sOBINST"
// becomes "MYLIB.OBINST", or plain "OBINST" when there is no library.
CString Fill(const char* text, const CString& prefix)
{
    CString filled = text;
    filled.Replace("%s", prefix);
    return filled;
}

} // namespace

// Allocates the statement on first use and keeps it, so the same slot can be prepared again with
// another text, as the definitions query does.
bool KvlDefinitionReader::prepare(Statement which, const CString& text, bool logFailure)
{
    SQLHSTMT& stmt = m_statements[which];
    // SQL_ERROR makes failed() log the connection's message and return true, so the negation
    // always gives false here.
    if (stmt == SQL_NULL_HSTMT && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_control, &stmt)))
        return !failed(SQL_ERROR, SQL_NULL_HSTMT, m_control);
    const SQLRETURN rc = SQLPrepare(stmt, (SQLCHAR*)(LPCTSTR)text, SQL_NTS);
    if (SQL_SUCCEEDED(rc))
        return true;
    if (logFailure)
        failed(rc, stmt, m_control);
    return false;
}

// Needs an open control connection and the library already settled, since the prefix is built into
// each text. After a failure the "ok &&" chain skips the remaining statements.
bool KvlDefinitionReader::prepareStatements()
{
    const CString p = prefix();
    const CString preferred =
        CString(kDefinitionColumns) + "org.SEQUENCE from " + Fill("%sOBORG org  join %sOBINST obj on obj.OBJECTID = "
                                                                  "org.OBJECTID join %sDEFCTRL def on def.OBJECTID = "
                                                                  "org.OBJECTID join %sSTMTDEF stmt on stmt.OBJECTID = "
                                                                  "org.OBJECTID where org.CONTAINER_ID = ? ",
                                                                  p) +
        kDefinitionFilter;
    // The same twelve columns without OBORG: container and sequence are taken from the object's
    // own row. It is used when the preferred text cannot be prepared.
    const CString older = CString(kDefinitionColumns) + "obj.CONTAINER_SEQ from " +
                          Fill("%sOBINST obj join %sDEFCTRL def on def.OBJECTID = obj.OBJECTID join %sSTMTDEF stmt on "
                               "stmt.OBJECTID = obj.OBJECTID where obj.CONTAINER_ID = ? ",
                               p) +
                          kDefinitionFilter;
    bool ok = prepare(sets, Fill("select OBJECTID, OBJECTNAME from %sOBINST where TYPE = 2 and ENABLED = 1", p));
    if (ok && !prepare(definitions, preferred)) {
        m_context.logInfoId(kvlMsgNoOborg);
        ok = prepare(definitions, older);
    }
    ok = ok && prepare(preferredSource, Fill("select trim(\"VALUE\") from %sOBATR where OBJECTID = ? and KEYWORD = "
                                             "'LOAD_SRC_DSN'",
                                             p));
    // The readers fetch by position, so the order of the select list is part of the contract with
    // readTargetTable: name 2, type 3, through to the CCSID at 9.
    ok = ok && prepare(targetColumns, Fill("select COLUMN_NUMBER, COLUMN_NAME, DATA_TYPE, \"PRECISION\", SCALE, NULLABLE, "
                                           "IS_KEY, DESCRIPTION, COLUMN_CCSID from %sTGTCOLS where OBJECTID = ? "
                                           "order by 1 asc",
                                           p));
    ok = ok && prepare(planAttributes, Fill("select trim(KEYWORD), trim(\"VALUE\") from %sOBATR atr, %sEVENTS evt where "
                                            "atr.OBJECTID = evt.OBJECTID and evt.EVENTID = ?",
                                            p));
    // Steps of type 5 are left out here, so readPlanSteps needs no test for them. Sorting by
    // column 1, LOAD_SEQ, gives the order in which steps enter the model.
    ok = ok && prepare(planSteps, Fill("select eop.LOAD_SEQ, eop.DEF_TYPE, eop.LOAD_OLAP_APP, eop.LOAD_OLAP_DB, "
                                       "eop.ERRORTERM, eop.DATA_OBJ_TYPE, eop.DATA_OBJ_REF, eop.RULE_NAME from "
                                       "%sEVENTS evt, %sELRDEF eop where evt.OBJECTID = eop.SET_ID and evt.EVENTID = ? "
                                       "and eop.DEF_TYPE <> 5 order by 1 asc",
                                       p));
    if (!ok)
        m_context.setError();
    return ok;
}

// Runs a prepared statement and leaves its cursor open for the caller to fetch from. Running the
// same statement again discards rows not yet read.
bool KvlDefinitionReader::execute(Statement which, long parameter)
{
    SQLHSTMT stmt = m_statements[which];
    // A statement with an open cursor cannot be executed again. Closing is harmless when no cursor
    // is open.
    SQLFreeStmt(stmt, SQL_CLOSE);
    // The driver reads the bound value only at SQLExecute, so it needs an address that is still
    // valid then. One member is enough for all statements, because each call sets and uses it
    // before returning.
    m_parameter = static_cast<SQLINTEGER>(parameter);
    // The sets query has no parameter marker, so nothing is bound and the value passed is ignored.
    if (which != sets &&
        failed(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 9, 0, &m_parameter, 0, nullptr),
               stmt, m_control))
        return false;
    return !failed(SQLExecute(stmt), stmt, m_control);
}

void KvlDefinitionReader::closeStatements()
{
    // Taken by reference so that the null is stored in the array itself. After a reconnect
    // prepare() then allocates new handles instead of using freed ones.
    for (SQLHSTMT& stmt : m_statements) {
        if (stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        stmt = SQL_NULL_HSTMT;
    }
}
