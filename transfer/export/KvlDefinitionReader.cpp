/*
 * Walks the control server's sets and, within each set, its definitions, and feeds what it finds
 * to the context's model. readDefinitions drives the work: it connects, prepares the statements,
 * then handles one set at a time. The current set and definition stay in members, which the later
 * steps use as query parameters and as the place of a table in the model. The context's stop state
 * is tested between steps, so an error or a cancel ends the loops early.
 */
#include "KvlDefinitionReader.h"

#include "KvlExportOdbc.h"
#include "KvlStoredPassword.h"

KvlDefinitionReader::KvlDefinitionReader(KvlExportContext& context) : m_context(context) {}

// readDefinitions may have closed the connection already, so closeControl must tolerate a second
// call.
KvlDefinitionReader::~KvlDefinitionReader() { closeControl(); }

bool KvlDefinitionReader::readDefinitions()
{
    if (m_context.stopped())
        return false;
    if (!connectControl() || !prepareStatements()) {
        closeControl();
        return false;
    }
    while (nextSet()) {
        if (!readSetDefinitions())
            break;
        if (!m_summary && !m_context.stopped())
            readBuildPlan();
    }
    closeControl();
    // The loop ends in the same way at the last set and on a stop, so the stop state decides the
    // result.
    return !m_context.stopped();
}

bool KvlDefinitionReader::nextSet()
{
    if (m_context.stopped())
        return false;
    SQLHSTMT stmt = m_statements[sets];
    // The query runs on the first call and later calls fetch its next row. The flag is cleared
    // when the rows end or a fetch fails, so a new read would execute it again.
    if (!m_setsExecuted) {
        if (!execute(sets, 0))
            return false;
        m_setsExecuted = true;
    }
    const SQLRETURN rc = SQLFetch(stmt);
    if (!SQL_SUCCEEDED(rc)) {
        if (rc != SQL_NO_DATA)
            failed(rc, stmt, m_control);
        m_setsExecuted = false;
        return false;
    }
    KvlGetLong(stmt, 1, m_setId);
    KvlGetText(stmt, 2, kObjectName, m_setName);
    m_context.logInfoId(kvlMsgSet, {m_setName});
    return m_context.model().addSubjectArea(m_setName, m_setId);
}

bool KvlDefinitionReader::readSetDefinitions()
{
    // An execute that fails without stopping the run returns true, so this set is passed over and
    // the next one is read.
    if (m_context.stopped() || !execute(definitions, m_setId))
        return !m_context.stopped();
    int row = 0;
    while ((row = fetchDefinition()) > 0) {
        // Must precede addDefinitionToModel, which uses the preferred source as the source login's
        // data source.
        readPreferredSource();
        m_context.logInfoId(kvlMsgDefinition, {m_definition.name});
        addDefinitionToModel();
        readSourceTables();
        // The return value of readSourceTables is ignored; just an error or a cancel keeps the
        // target table from being read.
        if (m_context.stopped())
            return false;
        readTargetTable();
    }
    return row == 0 && !m_context.stopped();
}

// 1 with a definition read, 0 at the end of the rows, -1 on an error, which
// is an error entry and stops the read rather than a row of stale values.
int KvlDefinitionReader::fetchDefinition()
{
    if (m_context.stopped())
        return -1;
    SQLHSTMT stmt = m_statements[definitions];
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA)
        return 0;
    if (!SQL_SUCCEEDED(rc) || !readDefinitionRow()) {
        // When the fetch worked but a column could not be read, rc still says success, so
        // SQL_ERROR is passed in its place.
        failed(SQL_SUCCEEDED(rc) ? SQL_ERROR : rc, stmt, m_control);
        m_context.setError();
        return -1;
    }
    return 1;
}

bool KvlDefinitionReader::readDefinitionRow()
{
    SQLHSTMT stmt = m_statements[definitions];
    Definition& d = m_definition;
    // The preferred source outlives the reset of the other fields; readPreferredSource replaces it
    // when it finds a value.
    const CString preferred = d.preferredSource;
    d = Definition();
    d.preferredSource = preferred;
    // The chain stops at the first column that cannot be read and leaves the later fields empty.
    // Column 10 is not read.
    bool ok = KvlGetLong(stmt, 1, d.id) && KvlGetText(stmt, 2, kObjectName, d.name) &&
              KvlGetText(stmt, 3, kServer, d.sourceServer) && KvlGetText(stmt, 4, kName, d.sourceUser) &&
              KvlGetText(stmt, 5, kDataSource, d.sourcePassword) && KvlGetText(stmt, 6, kServer, d.targetServer) &&
              KvlGetText(stmt, 7, kName, d.targetUser) && KvlGetText(stmt, 8, kName, d.targetOwner) &&
              KvlGetText(stmt, 9, kName, d.targetTable) && KvlGetShort(stmt, 11, d.runMode) &&
              KvlGetText(stmt, 12, kSqlText, d.sql);
    d.sourceServer = KvlNameCase(d.sourceServer);
    d.targetServer = KvlNameCase(d.targetServer);
    d.targetOwner = KvlNameCase(d.targetOwner);
    d.targetTable = KvlNameCase(d.targetTable);
    if (ok && !d.sourcePassword.IsEmpty())
        decipher(d.sourcePassword, "SRC_PWD", d.name);
    return ok;
}

void KvlDefinitionReader::readPreferredSource()
{
    SQLHSTMT stmt = m_statements[preferredSource];
    CString value;
    if (!execute(preferredSource, m_definition.id))
        return;
    if (SQL_SUCCEEDED(SQLFetch(stmt)) && KvlGetText(stmt, 1, kDataSource, value))
        m_definition.preferredSource = value;
    // Closes the cursor so the same prepared statement can be executed for the next definition.
    SQLFreeStmt(stmt, SQL_CLOSE);
}

void KvlDefinitionReader::addDefinitionToModel()
{
    KvlBusinessView view;
    view.name = m_definition.name;
    view.definitionId = m_definition.id;
    view.sql = m_definition.sql;
    // The flag is inverted: run mode 0 gives 1, and another mode such as 2 gives 0.
    view.runModeZero = m_definition.runMode == 0 ? 1 : 0;
    KvlDatabaseLogin source{m_definition.sourceServer, m_definition.preferredSource, m_definition.sourceUser,
                            m_definition.sourcePassword};
    // The target login has neither data source nor password, so the model can still fill them from
    // a source login for the same server.
    KvlDatabaseLogin target{m_definition.targetServer, CString(), m_definition.targetUser, CString()};
    if (!m_context.model().addDefinition(m_setName, m_setId, view, source, target))
        m_context.setError();
}

// The reader goes on with what deciphered; the entry names the value, never its text.
void KvlDefinitionReader::decipher(CString& password, const char* what, const CString& owner)
{
    if (!KvlDecipherStoredPassword(password))
        m_context.logError(CString("A stored password (") + what + ") does not decipher: " + owner);
}

// Combines the current set and definition with a table's name, so call it while those members
// still describe the row being handled.
KvlTablePlace KvlDefinitionReader::place(const CString& server, const CString& qualifier, const CString& table) const
{
    KvlTablePlace where;
    where.setName = m_setName;
    where.setId = m_setId;
    where.definitionName = m_definition.name;
    where.definitionId = m_definition.id;
    where.server = server;
    where.qualifier = qualifier;
    where.table = table;
    return where;
}
