// The table-reference summary: the work table made afresh in the control
// library and one row per table a definition reads (1) or writes (0).
#include "KvlDefinitionReader.h"
#include "KvlExportOdbc.h"

namespace {

// A text literal with its quotes doubled.
CString Literal(const CString& value)
{
    // Turns A'B into 'A''B', so a quote in a name stays part of the value and does not end the
    // literal.
    CString doubled = value;
    doubled.Replace("'", "''");
    return "'" + doubled + "'";
}

} // namespace

// Opens a control connection of its own, creates the table, fills it from the model and closes the
// connection again. The model must already hold the definitions' tables.
bool KvlDefinitionReader::writeTableSummary()
{
    // The stop is tested first, so a stopped run does not connect at all.
    if (m_context.stopped() || !connectControl())
        return false;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_control, &stmt), SQL_NULL_HSTMT, m_control)) {
        m_context.setError();
        closeControl();
        return false;
    }
    // Built only after connectControl, which may have just learned the library that prefix()
    // returns.
    const CString table = prefix() + m_context.settings().summaryTable;
    if (createSummaryTable(stmt, table))
        insertSummaryRows(stmt, table);
    // This statement is not one of m_statements, so closeControl does not free it. It has to go
    // before its connection does.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    closeControl();
    return !m_context.stopped();
}

bool KvlDefinitionReader::createSummaryTable(SQLHSTMT stmt, const CString& table)
{
    // The result is ignored on purpose: on a first run there is no table to drop. If an old table
    // could not be dropped, the CREATE below fails and reports it.
    SQLExecDirect(stmt, (SQLCHAR*)(LPCTSTR)("DROP TABLE " + table), SQL_NTS);
    SQLFreeStmt(stmt, SQL_CLOSE);
    const CString create = "CREATE TABLE " + table +
                           "(IS_SRC INTEGER NOT NULL,DEFID INTEGER NOT NULL,DB CHAR(132) NOT NULL,QUAL CHAR(132) "
                           "NOT NULL,TBL CHAR(132) NOT NULL)";
    if (failed(SQLExecDirect(stmt, (SQLCHAR*)(LPCTSTR)create, SQL_NTS), stmt, m_control)) {
        m_context.setError();
        return false;
    }
    return true;
}

// Walks the model in three levels: subject areas, the views of each, and the input and output
// tables of each view. The first row that fails ends the whole walk; rows already inserted stay.
bool KvlDefinitionReader::insertSummaryRows(SQLHSTMT stmt, const CString& table)
{
    KvlExportModel& model = m_context.model();
    CString area;
    long setId = 0;
    // The model keeps its own reading position, so the walk has to start with a rewind to cover
    // all areas.
    model.rewindSubjectAreas();
    while (model.nextSubjectArea(area, setId)) {
        while (const KvlBusinessView* view = model.nextBusinessView()) {
            KvlBusinessViewTable entry;
            while (model.nextInputTable(entry))
                if (!insertSummaryRow(stmt, table, 1, *view, entry))
                    return false;
            while (model.nextOutputTable(entry))
                if (!insertSummaryRow(stmt, table, 0, *view, entry))
                    return false;
        }
    }
    return true;
}

bool KvlDefinitionReader::insertSummaryRow(SQLHSTMT stmt, const CString& table, int isSource,
                                           const KvlBusinessView& view, const KvlBusinessViewTable& entry)
{
    // Tested for every row, so a stop takes effect between two inserts and ends the walk like a
    // failure.
    if (m_context.stopped())
        return false;
    CString insert;
    // For an input table of definition 42 the finished text reads: insert into LIB.TAB
    // values(1,42,'SRV','QUAL','TBL'). The values follow the column order of the CREATE statement,
    // because no column names are given.
    insert.Format("insert into %s values(%d,%ld,", static_cast<LPCTSTR>(table), isSource, view.definitionId);
    insert += Literal(entry.database) + "," + Literal(entry.qualifier) + "," + Literal(entry.table) + ")";
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (failed(SQLExecDirect(stmt, (SQLCHAR*)(LPCTSTR)insert, SQL_NTS), stmt, m_control)) {
        m_context.setError();
        return false;
    }
    m_context.logInfoId(kvlMsgSummaryRow, {view.name, entry.database, entry.qualifier, entry.table});
    return true;
}
