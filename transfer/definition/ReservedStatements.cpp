// The reserved statements a definition's save builds for the server job:
// index drop and create around the transfer, the overwrite and the lock.
#include "CTransferDefinition.h"

#include "PreferenceProfile.h"
#include "RunLog.h"
#include "SqlValues.h"
#include "SystemName.h"
#include "TargetText.h"

#include <mfc/KvHooks.h>

namespace {

constexpr UINT kOverwriteFileUnfit = 16925;

bool IsReserved(const CTransferStatement& statement) {
  return statement.m_nRunMode == CTransferStatement::Reserved ||
         statement.m_nRunMode == CTransferStatement::OldReserved;
}

void RemoveReserved(CTransferStatementArray& statements) {
  for (int i = statements.GetSize() - 1; i >= 0; --i)
    if (IsReserved(*statements[i])) statements.RemoveAt(i);
}

// The system name when the SQL name is longer than one and a system name is known.
CString FilePart(const CString& name, const CString& system) {
  return name.GetLength() > 10 && !system.IsEmpty() ? system : name;
}

}  // namespace

void CTransferDefinition::RemoveReservedStatements() {
  RemoveReserved(m_stmtsPre);
  RemoveReserved(m_stmtsPost);
}

BOOL CTransferDefinition::BuildReservedStatements() {
  LogText("Clearing reserved SQL statements...\n");
  RemoveReservedStatements();
  LogText("Creating reserved SQL statements...\n");
  const CString target = TargetName();
  if (m_nDefFlags & AutoIndexDrop) {
    for (int i = 0; i < m_indexes.GetSize(); ++i) {
      const CTargetIndex& index = *m_indexes[i];
      m_stmtsPre.Add(new CTransferStatement(CTransferStatement::Reserved, "42704", GetDropIndex(index, m_strTgtOwner)));
      m_stmtsPost.Add(
          new CTransferStatement(CTransferStatement::Reserved, "", GetCreateIndex(index, target, m_strTgtOwner)));
    }
  }
  CString overwrite;
  if (m_stmtMain.m_nRunMode == CTransferStatement::Overwrite) {
    if (!OverwriteStatement(overwrite)) return FALSE;
    m_stmtsPre.Add(new CTransferStatement(CTransferStatement::Reserved, "", overwrite));
  }
  if (m_nDefFlags & AutoTargetLock)
    m_stmtsPre.Add(new CTransferStatement(CTransferStatement::Reserved, "", "LOCK TABLE " + target + " IN SHARE MODE"));
  return TRUE;
}

BOOL CTransferDefinition::OverwriteStatement(CString& sql) const {
  if (ReadIntSetting("Preferences", "Table Overwrite Method", 1) != 1) {
    sql = "DELETE FROM " + TargetName();
    return TRUE;
  }
  const CString library = FilePart(m_strTgtOwner, m_strTgtSysOwner);
  const CString table = FilePart(m_strTgtTable, m_strTgtSysTable);
  // Only system names go into the command's text.
  const bool libraryFits = library.IsEmpty() || IsSystemName(library);
  if (!libraryFits || !IsSystemName(table)) {
    CString text;
    text.Format(kOverwriteFileUnfit, (LPCTSTR)(libraryFits ? table : library));
    LogText(text + "\n");
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  const CString file = (library.IsEmpty() ? CString() : library + "/") + table;
  // The command as one literal; its length is the command's as the host receives it.
  const CString command = "CLRPFM FILE(" + file + ")";
  sql.Format("CALL QSYS.QCMDEXC(%s,%010d.00000)", (LPCTSTR)CatalogSql::Quoted(command), command.GetLength());
  return TRUE;
}
