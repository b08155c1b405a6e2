// DulCatalogInfo: construction, copies, the archive form and the catalog call
// that fills the list.
#include "DulCatalogInfo.h"

#include "DulDataSource.h"
#include "DulMessageHandler.h"
#include "DulProcedureText.h"
#include "DulResultSetTexts.h"
#include "DulStatement.h"
#include "DulStatusDialog.h"

#include <mfc/CArchive.h>

using DulResultSetTexts::HostString;

// Decides which catalog list the given names ask for and fills it through the statement's Tables
// or Columns call, or through sp_members text for members. The constructor copies the names and
// lets Describe set m_type, which selects the call later, so this must precede any run.
// ExecuteStatement wraps the base version: after a successful table or column call it waits for
// the first row and may replace the owner and table by the host's system names. Copies take the
// names and run again. m_autoLockHeld records the object's own lock, so that it is given back only
// once.
IMPLEMENT_SERIAL(DulCatalogInfo, DulResultSet, 1)

namespace {

bool IsGiven(const DulString& name)
{
    // Null and empty both count as not given, so either lets Describe fall through to a less
    // specific kind.
    return !name.IsNull() && !name.IsEmpty();
}

// A name for a catalog procedure: NULL when null, and one literal either way.
CString ProcedureArgument(const DulString& name)
{
    // The word is put in before quoting, so null ends up as the literal 'NULL', just as ORDERS
    // ends up as 'ORDERS'.
    CString text = name.IsNull() ? HostString(11001, "NULL") : CString(name);
    DulResultSet::QuoteStoredProcedureParameter(text);
    return text;
}

void CopyWithNull(DulString& target, const DulString& source)
{
    target = CString(source);
    // Going through CString carries only the text, so the null mark is set separately, after the
    // text.
    target.SetNull(source.IsNull());
}

} // namespace

DulCatalogInfo::DulCatalogInfo() : m_autoLockHeld(1)
{
    // Matches m_autoLockHeld set to 1 above; flag and lock must change together.
    LockResultSet();
}

DulCatalogInfo::DulCatalogInfo(DulDataSource* dataSource, const DulString& qualifier, const DulString& owner,
                               const DulString& table, TableType tableType, const DulString& member,
                               const DulString& column, const CString& userId, const DulString& cacheHandle,
                               int asynchronous, long initialRows, unsigned short progressInterval,
                               unsigned long maximumRows, DulStatusDialog* statusDialog, int autoLock)
    : DulResultSet(dataSource, userId, CString(), asynchronous, initialRows, progressInterval, maximumRows,
                   statusDialog),
      m_tableType(tableType), m_autoLock(autoLock)
{
    // All names must be in place before Describe, which picks the kind of list by looking at them.
    CopyWithNull(m_qualifier, qualifier);
    CopyWithNull(m_owner, owner);
    CopyWithNull(m_table, table);
    CopyWithNull(m_member, member);
    CopyWithNull(m_column, column);
    CopyWithNull(m_cacheHandle, cacheHandle);
    CString word;
    const DataEngineReturnStatus described = Describe(dataSource, word);
    // If the data source can't supply its term, its error becomes the list's and nothing is run.
    // No lock is taken either, and m_autoLockHeld stays 0, so ReleaseAutoLock does nothing.
    if (!DulSucceeded(described)) {
        SetResultSetState(described);
        SetResultSetError(dataSource->DataSourceError());
        return;
    }
    if (statusDialog) {
        // With the word "table" the line reads "Retrieving values for table list."
        CString comment = HostString(20016, "Retrieving values for %1 list.");
        comment.Replace("%1", word);
        statusDialog->SetCommentText(comment, 0);
    }
    if (!asynchronous)
        ExecuteStatement();
    // An asynchronous list is locked here too, before it has been executed.
    if (m_autoLock) {
        LockResultSet();
        m_autoLockHeld = 1;
    }
}

// The kind of list from the most specific name given, and the word the
// progress line uses for it.
DataEngineReturnStatus DulCatalogInfo::Describe(DulDataSource* dataSource, CString& word)
{
    DataEngineReturnStatus answer = Success;
    // The order of the tests is the rule: owner SALES and table ORDERS give a table list, and
    // adding a column name makes it a column list. With no name given, qualifiers are listed.
    // Column and member words can't fail; the other three come from the data source.
    if (IsGiven(m_column)) {
        m_type = Columns;
        word = HostString(20018, "column");
    } else if (IsGiven(m_member)) {
        m_type = Members;
        word = HostString(20017, "member");
    } else if (IsGiven(m_table)) {
        m_type = Tables;
        answer = dataSource->TableTerminology(word);
    } else if (IsGiven(m_owner)) {
        m_type = Owners;
        answer = dataSource->OwnerTerminology(word);
    } else {
        m_type = Qualifiers;
        answer = dataSource->QualifierTerminology(word);
    }
    word.MakeLower();
    return answer;
}

DulCatalogInfo::DulCatalogInfo(const DulCatalogInfo& source) : DulResultSet(source)
{
    // The names and the kind must be copied before the run, which uses them to choose and fill the
    // call.
    CopyFields(source);
    RunUntilSettled();
    // A lock belongs to one object, so the copy takes its own instead of inheriting the source's.
    if (m_autoLock) {
        LockResultSet();
        m_autoLockHeld = 1;
    }
}

// The own hold ends with the object; giving it back here could delete a
// list its cache gave up a second time.
DulCatalogInfo::~DulCatalogInfo() = default;

void DulCatalogInfo::ReleaseAutoLock()
{
    if (!m_autoLockHeld)
        return;
    // Cleared before the unlock, because UnlockResultSet may delete this object; no member may be
    // touched after it. A second call then returns at the top.
    m_autoLockHeld = 0;
    if (LockCount() > 0)
        UnlockResultSet();
}

CObject* DulCatalogInfo::VirtualCopyCtor() const
{
    return new DulCatalogInfo(*this);
}

void DulCatalogInfo::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulCatalogInfo*>(source);
    // Assigning an object to itself would otherwise repeat the catalog call.
    if (&other == this)
        return;
    DulResultSet::VirtualAssignOp(source);
    SetResultSetState(other.ResultSetState());
    SetResultSetError(other.ResultSetError());
    // Has to precede the run below. The target's own lock is left as it was, even when the copied
    // m_autoLock differs.
    CopyFields(other);
    RunUntilSettled();
}

void DulCatalogInfo::CopyFields(const DulCatalogInfo& source)
{
    // Leaves out m_autoLockHeld, m_systemNamesPending and the kept search answers, which describe
    // one object's state and not what it lists.
    CopyWithNull(m_qualifier, source.m_qualifier);
    CopyWithNull(m_owner, source.m_owner);
    CopyWithNull(m_table, source.m_table);
    CopyWithNull(m_member, source.m_member);
    CopyWithNull(m_column, source.m_column);
    CopyWithNull(m_cacheHandle, source.m_cacheHandle);
    m_tableType = source.m_tableType;
    m_type = source.m_type;
    m_autoLock = source.m_autoLock;
}

void DulCatalogInfo::RunUntilSettled()
{
    // Goes through this class's ExecuteStatement, so system names are picked up on the way.
    // Failure ends the loop as well as success.
    DataEngineReturnStatus answer;
    do
        answer = ExecuteStatement();
    while (answer == StillExecuting || answer == NeedsConnection || answer == MoreRows);
}

void DulCatalogInfo::Serialize(CArchive& ar)
{
    DulResultSet::Serialize(ar);
    if (ar.IsStoring()) {
        // The casts fix the stored widths, two WORDs and a BYTE, and the lock choice is reduced to
        // 0 or 1.
        ar << m_qualifier << m_owner << m_table << m_member << m_column << m_cacheHandle
           << static_cast<WORD>(m_tableType) << static_cast<WORD>(m_type) << static_cast<BYTE>(m_autoLock != 0);
        return;
    }
    WORD tableType = 0, type = 0;
    BYTE autoLock = 0;
    // Same order and widths as the writing branch; the locals are there so that the stream reads
    // those sizes and not those of the enums or int.
    ar >> m_qualifier >> m_owner >> m_table >> m_member >> m_column >> m_cacheHandle >> tableType >> type >>
        autoLock;
    m_tableType = static_cast<TableType>(tableType);
    m_type = static_cast<CatalogInfoType>(type);
    m_autoLock = autoLock;
}

DataEngineReturnStatus DulCatalogInfo::SetAndRunStatement(DulDataSource* dataSource, DulStatement* statement)
{
    // Members have no catalog call here, so they go out as SQL text and skip the cancel handling
    // below.
    if (m_type == Members) {
        CString sql;
        CreateSpMembersStatement(sql);
        return DoExecDirect(sql);
    }
    DataEngineReturnStatus answer = RunCatalogCall(statement);
    if (CancelInProgress() && answer == StillExecuting) {
        statement->CancelStatement();
        // Under ODBC a cancelled asynchronous call must be repeated until it stops reporting that
        // it is executing; only then is the statement free. The result is Cancelled whatever the
        // last call answered.
        do {
            answer = CatalogCall(statement);
            DulMessageHandler::CheckMessages(0);
        } while (answer == StillExecuting);
        return Cancelled;
    }
    // Only a note for later: the call has succeeded, but its first row may not have been fetched
    // yet.
    m_systemNamesPending = DulSucceeded(answer) && (m_type == Columns || m_type == Tables);
    return answer;
}

DataEngineReturnStatus DulCatalogInfo::RunCatalogCall(DulStatement* statement)
{
    DataEngineReturnStatus answer;
    do {
        answer = CatalogCall(statement);
        // A synchronous list stays in this loop until the call finishes or a cancel begins. An
        // asynchronous one leaves after a single call and can hand StillExecuting to its caller.
        DulMessageHandler::CheckMessages(AsynchronousProcessing());
    } while (answer == StillExecuting && !AsynchronousProcessing() && !CancelInProgress());
    return answer;
}

DataEngineReturnStatus DulCatalogInfo::CatalogCall(DulStatement* statement)
{
    switch (m_type) {
    case Qualifiers:
    case Owners:
    case Tables:
        // One call serves three kinds of list; only the names passed and the table type tell them
        // apart.
        return statement->Tables(m_qualifier, m_owner, m_table, m_tableType);
    case Columns:
        return statement->Columns(m_qualifier, m_owner, m_table, m_column);
    default:
        return Cancelled;
    }
}

DataEngineReturnStatus DulCatalogInfo::ExecuteStatement()
{
    const DataEngineReturnStatus answer = DulResultSet::ExecuteStatement();
    // While no row is in, the flag stays set and a later call tries again. It is cleared before
    // the attempt, so each successful catalog call leads to at most one reading of the names.
    if (m_systemNamesPending && TotalNumberOfRows() > 0) {
        m_systemNamesPending = 0;
        TakeSystemNames();
    }
    return answer;
}

// On an administration-enabled data source the list's first row names the
// host system names of the library and table, which later calls use.
void DulCatalogInfo::TakeSystemNames()
{
    int enabled = 0;
    // Without a data source, or when the setting can't be read or is off, the names stay as the
    // caller gave them.
    if (!DataSource() || !DulSucceeded(DataSource()->AdminEnabled(enabled)) || !enabled)
        return;
    CString value;
    int isNull = 1;
    // The two kinds of list carry the owner's system name under different column names.
    const unsigned ownerId = m_type == Columns ? 11038 : 11044;
    // A failed or null read keeps the present owner. A replaced one is what Owner() returns from
    // then on, and what a rerun or a copy sends.
    if (GetColumnValueAt(0, ownerId, isNull, value) == 0 && !isNull)
        m_owner = value;
    // Only a column list replaces the table name; a table list keeps the one it was asked for.
    if (m_type == Columns && GetColumnValueAt(0, 11039, isNull, value) == 0 && !isNull)
        m_table = value;
}

void DulCatalogInfo::CreateSpMembersStatement(CString& sql) const
{
    // The arguments run from table outward, with the member last. Table ORDERS, owner SALES, a
    // null qualifier and member M1 give sp_members 'ORDERS','SALES','NULL','M1'.
    sql = FillProcedureText(HostString(11002, "sp_members %s,%s,%s,%s"),
                            {ProcedureArgument(m_table), ProcedureArgument(m_owner), ProcedureArgument(m_qualifier),
                             ProcedureArgument(m_member)});
}

void DulCatalogInfo::CreateSpExtendedColumnsStatement(CString& sql) const
{
    // Same order as for members, with the column in the member's place and the cache handle as a
    // fifth argument.
    sql = FillProcedureText(HostString(11031, "sp_ext_columns %s,%s,%s,%s,%s"),
                            {ProcedureArgument(m_table), ProcedureArgument(m_owner), ProcedureArgument(m_qualifier),
                             ProcedureArgument(m_column), ProcedureArgument(m_cacheHandle)});
}
