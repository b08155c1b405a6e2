// The target side of a definition's save on the target connection: whether
// the table exists, creating it (and its library) or altering it in place,
// then its texts, privileges and indexes, all in one transaction.
#include "CTransferDefinition.h"

#include "RunLog.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "TargetStatements.h"
#include "TargetText.h"

#include <DulConnection.h>
#include <DulDataEngineError.h>
#include <DulStatement.h>
#include <DulString.h>
#include <mfc/KvHooks.h>

namespace {

// The first row of the catalog's table list, -1 when the call failed.
int ListedTable(DulStatement* statement, const CString& qualifier, const CString& owner, const CString& table,
                TableType type) {
  const DulString server = qualifier.IsEmpty() ? DulString() : DulString(qualifier);
  const DulString library(owner), name(table);
  // Callers compare the result with 1, so a failed call and a list without a row both count as not
  // found.
  const int found = DulSucceeded(statement->Tables(server, library, name, type)) ? NextStoredRow(statement) : -1;
  return found;
}

// The system names of the listed table: columns 8 and 7 where the driver
// has them, else none.
bool ListedSystemNames(DulStatement* statement, const StoredRow& row, CString& owner, CString& table) {
  short columns = 0;
  owner.Empty();
  table.Empty();
  // A driver that reports fewer than 8 columns, or no count, is no failure: the table still counts
  // as listed and both names stay empty. A failed read of either name below gives false, which
  // callers treat as table not found.
  if (!DulSucceeded(statement->NumberOfResultColumns(columns)) || columns < 8) return true;
  return ReadStoredName(statement, 8, 128, row, owner) && ReadStoredName(statement, 7, 128, row, table);
}

}  // namespace

// Takes the stamp column's presence from the definition's flags and hands the work to the overload
// that knows nothing of definitions. FALSE means a column's default was refused, and the user has
// then been told.
BOOL CreateTableText(const CTransferDefinition& definition, const CString& target, CString& text) {
  const bool stamped = (definition.m_nDefFlags & CTransferDefinition::StampTargetRows) != 0;
  return CreateTableText(definition.m_colsTarget, stamped, target, text);
}

// Looks the target up outside a save, on a statement of its own. FALSE also comes back when no
// statement could be allocated; the found marks and system names then keep their earlier values.
BOOL CTransferDefinition::TargetExists(DulConnection* connection) {
  connection->SetConnectOption(1615, 1);
  connection->SetConnectOption(1617, 1);
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  const BOOL found = FindTarget(statement);
  connection->FreeStatement(statement);
  return found;
}

// Sets the system names, the column array's flag and the TargetFound bit together, so they agree
// after either outcome. A caller that needs the old flag must read it before the call, as
// CreateTarget does.
BOOL CTransferDefinition::FindTarget(DulStatement* statement) {
  LogText("See if target table exists...\n");
  const StoredRow row{"table list", m_strTgtOwner + "." + m_strTgtTable};
  CString owner, table;
  const BOOL found = ListedTable(statement, m_strTgtServer, m_strTgtOwner, m_strTgtTable, TableTypeTableView) == 1 &&
                     ListedSystemNames(statement, row, owner, table);
  // Closed whether or not a row came, because CreateTarget goes on to run its SQL on this same
  // statement.
  statement->CloseCursor();
  m_strTgtSysOwner = found ? owner : CString();
  m_strTgtSysTable = found ? table : CString();
  m_colsTarget.m_nFlag = found ? 1 : 0;
  m_nDefFlags = found ? (m_nDefFlags | TargetFound) : (m_nDefFlags & ~TargetFound);
  return found;
}

BOOL CTransferDefinition::SaveTarget(DulConnection* connection) {
  // Kept from before the first step, because the steps clear their marks as they go. CreateTable
  // also clears RecreateTarget, so testing m_nDefFlags later would miss that the table was just
  // made.
  const int atEntry = m_nDefFlags;
  if (!BeginSave(connection)) return FALSE;
  const CString target = TargetName();
  // A table made or changed again gets all of its texts, privileges and indexes.
  const bool remade = (atEntry & RecreateTarget) != 0;
  // The table comes first, since the statements after it name it. Without a recreate mark
  // CreateTarget is skipped and the save counts as good so far.
  BOOL saved = !remade || CreateTarget();
  // The result is not taken: a failed label must not undo the table.
  if (saved && (remade || (m_nDefFlags & LabelsChanged))) WriteLabels(m_pStmt, *this, target);
  if (saved && (remade || (m_nDefFlags & PrivilegesChanged))) saved = WritePrivileges(m_pStmt, *this, target);
  if (saved && (remade || (m_nDefFlags & IndexesChanged))) saved = CreateIndexes(m_pStmt, *this, target);
  // A failed commit also makes the save fail, so the marks from entry come back in that case too.
  if (saved) saved = CommitSave(connection);
  else RollbackSave(connection);
  // What did not happen is done again at the next save.
  if (!saved) m_nDefFlags = (m_nDefFlags & ~kTargetMarks) | (atEntry & kTargetMarks);
  // Runs after a commit and after a rollback, on the outcome as the server now lists it; the names
  // FindTarget read earlier may belong to a table dropped since.
  RefreshSystemNames(connection);
  return saved;
}

// Does FindTarget's lookup for the system names alone and leaves TargetFound and the column flag
// as the save left them. Without a statement the old names stay.
void CTransferDefinition::RefreshSystemNames(DulConnection* connection) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return;
  const StoredRow row{"table list", m_strTgtOwner + "." + m_strTgtTable};
  CString owner, table;
  const bool found = ListedTable(statement, m_strTgtServer, m_strTgtOwner, m_strTgtTable, TableTypeTableView) == 1 &&
                     ListedSystemNames(statement, row, owner, table);
  statement->CloseCursor();
  connection->FreeStatement(statement);
  m_strTgtSysOwner = found ? owner : CString();
  m_strTgtSysTable = found ? table : CString();
}

BOOL CTransferDefinition::CreateTarget() {
  if (m_colsTarget.GetSize() == 0) {
    LogText("Unable to create target, no columns.\n");
    return FALSE;
  }
  // FindTarget sets the flag to 1 for a table it finds. A flag of 0 on entry is put back to 0
  // below, while a flag of 1 stays, so the lookup made here does not change which kind of target
  // the columns stand for.
  const int keptBefore = m_colsTarget.m_nFlag;
  const BOOL exists = FindTarget(m_pStmt);
  if (exists && !keptBefore) m_colsTarget.m_nFlag = 0;
  if (exists) {
    // Three outcomes: FALSE ends the save, TRUE with done set means the table was changed in
    // place, and TRUE without done goes on to drop and create it.
    bool done = false;
    if (!AlterInPlace(done)) return FALSE;
    if (done) return TRUE;
    if (!DropTarget()) return FALSE;
  }
  return EnsureLibrary() && CreateTable();
}

BOOL CTransferDefinition::AlterInPlace(bool& done) {
  // Altering is tried when the data is to be kept and nobody has asked for a new table; otherwise
  // done stays false and the caller drops the table.
  if (!m_bRetainData || m_bRecreateChosen || m_bDropTarget) return TRUE;
  for (int i = 0; i < m_colsAlter.GetSize(); ++i) {
    // m_bDropTarget was false when the loop began, so if it is true after a failure, the user has
    // just said Yes in AlterColumn's question. With no columns to alter, the loop is skipped and
    // done is set without any SQL.
    if (AlterColumn(TargetName(), *m_colsAlter[i], m_pStmt, *this)) continue;
    // Yes to the question goes on to drop and create the table.
    return m_bDropTarget;
  }
  done = true;
  return TRUE;
}

BOOL CTransferDefinition::DropTarget() {
  // A Yes already given in AlterColumn's question is not asked for again.
  if (!m_bDropTarget && AfxMessageBox(61454, MB_YESNO) != IDYES) return FALSE;
  LogText("Drop the target table...\n");
  if (!DulSucceeded(ExecuteSql(m_pStmt, "drop table " + TargetName()))) {
    LogText("Unable to drop target table.\n");
    return FALSE;
  }
  m_nDefFlags &= ~TargetFound;
  return TRUE;
}

// Takes the library as existing when the table list for the owner gives a row.
BOOL CTransferDefinition::LibraryExists(DulStatement* statement) {
  int found = ListedTable(statement, "", m_strTgtOwner, "", TableTypeTable);
  statement->CloseCursor();
  // The catalog may list a quoted owner without its quotes, so "My Lib" in quotes is looked up a
  // second time as My Lib.
  if (found != 1 && m_strTgtOwner.Left(1) == "\"") {
    DulString unquoted(m_strTgtOwner);
    unquoted.RemoveQuotes('"');
    found = ListedTable(statement, "", CString(unquoted), "", TableTypeTable);
    statement->CloseCursor();
  }
  return found == 1;
}

BOOL CTransferDefinition::EnsureLibrary() {
  // A target named without an owner (a server without libraries) has none to make.
  if (m_strTgtOwner.IsEmpty() || LibraryExists(m_pStmt)) return TRUE;
  CString question;
  question.Format(285, (LPCTSTR)m_strTgtOwner);
  // The order matters: nothing is created without a Yes, and the library is looked up again after
  // the creation. A No, a failed creation and a library still not listed all end at the message
  // below.
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && CreateCollection(*this, m_pStmt) &&
      LibraryExists(m_pStmt))
    return TRUE;
  AfxMessageBox(286, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CTransferDefinition::CreateTable() {
  LogText("Creating the target table...\n");
  CString sql;
  // No message is needed here, because CheckDefault has already shown one for the refused default.
  if (!CreateTableText(*this, TargetName(), sql)) return FALSE;
  if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) {
    CString text, error;
    text.Format(16910, (LPCTSTR)TargetName());
    // The error is read from the statement that just failed, before anything else runs on it.
    m_pStmt->StatementError().Message(error);
    AfxMessageBox(text + "\n\n" + error, MB_OK);
    return FALSE;
  }
  m_nDefFlags = (m_nDefFlags | TargetFound | CreatedHere | LabelsChanged) & ~RecreateTarget;
  return TRUE;
}
