/*
 * Replaces the parts of a transfer definition held in memory and notes in m_nDefFlags what the
 * next save has to redo. Where a setter compares old with new, it does so before it overwrites the
 * member, since the old value is the only record of what changed. While LoadDefinition has the
 * Loading bit set, no change bit is raised. The source table list serves the check that a target
 * is not one of its own sources.
 */
#include "CTransferDefinition.h"

#include "TargetText.h"

CTransferDefinition::CTransferDefinition() { m_nType = TransferDefinition; }

CString CTransferDefinition::TargetName() const { return QualifiedName(m_strTgtOwner, m_strTgtTable); }

BOOL CTransferDefinition::ValidateTargetNames(CString& message) const {
  if (m_strTgtOwner.IsEmpty() || m_strTgtTable.IsEmpty()) {
    message.LoadString(16907);
    return FALSE;
  }
  // The comparison ignores case and includes the server, so a table of the same name on another
  // server is accepted.
  if (FindSourceTable(m_strTgtTable, m_strTgtOwner, m_strTgtServer)) {
    message.LoadString(16914);
    return FALSE;
  }
  return TRUE;
}

void CTransferDefinition::SetTargetColumns(const CTargetColumnArray& columns) {
  // A nonzero m_nFlag marks a target that is kept: differing columns then do not ask for a
  // re-creation, though changed labels are still noted.
  const bool kept = m_colsTarget.m_nFlag != 0;
  if (columns.GetSize() != m_colsTarget.GetSize()) {
    if (!kept && !(m_nDefFlags & Loading)) m_nDefFlags |= RecreateTarget;
  } else if (!(m_nDefFlags & Loading)) {
    for (int i = 0; i < columns.GetSize(); ++i) {
      const CTargetColumn &now = *m_colsTarget[i], &next = *columns[i];
      if (!kept && GetColumnDefinition(now) != GetColumnDefinition(next)) m_nDefFlags |= RecreateTarget;
      if (GetTextClause(now) != GetTextClause(next) || GetHeadingClause(now) != GetHeadingClause(next))
        m_nDefFlags |= LabelsChanged;
    }
  }
  // The mark belongs to the target and not to the incoming list, so it is carried across the
  // assignment.
  const int flag = m_colsTarget.m_nFlag;
  m_colsTarget = columns;
  m_colsTarget.m_nFlag = flag;
}

void CTransferDefinition::SetIndexes(const CTargetIndexArray& indexes) {
  // Order does not count: old A, B against new B, A finds both and sets no bit.
  bool changed = indexes.GetSize() != m_indexes.GetSize();
  for (int i = 0; !changed && i < m_indexes.GetSize(); ++i) {
    bool found = false;
    for (int j = 0; !found && j < indexes.GetSize(); ++j)
      found = GetIndexText(*m_indexes[i]) == GetIndexText(*indexes[j]);
    changed = !found;
  }
  if (changed && !(m_nDefFlags & Loading)) m_nDefFlags |= IndexesChanged;
  m_indexes = indexes;
}

void CTransferDefinition::SetPreStatements(const CTransferStatementArray& statements) {
  m_stmtsPre = statements;
  if (!(m_nDefFlags & Loading)) m_nDefFlags |= StatementsChanged;
}

void CTransferDefinition::SetPostStatements(const CTransferStatementArray& statements) {
  m_stmtsPost = statements;
  if (!(m_nDefFlags & Loading)) m_nDefFlags |= StatementsChanged;
}

void CTransferDefinition::SetMainStatementText(const CString& text, BOOL track) {
  if (track && !(m_nDefFlags & Loading) && text != m_stmtMain.m_strSql) m_nDefFlags |= SourceChanged | StatementsChanged;
  m_stmtMain.m_strSql = text;
}

void CTransferDefinition::SetSourceStatementText(const CString& text, BOOL track) {
  if (track && !(m_nDefFlags & Loading) && text != m_stmtSource.m_strSql) m_nDefFlags |= StatementsChanged;
  m_stmtSource = CTransferStatement(CTransferStatement::Source, "", text);
  m_stmtSource.m_nNumber = -1;
}

void CTransferDefinition::AddSourceTable(const CString& table, const CString& owner, const char* server) {
  m_sourceTables.push_back({server ? CString(server) : m_strSrcServer, owner, table});
}

BOOL CTransferDefinition::FindSourceTable(const CString& table, const char* owner, const char* server) const {
  // A null owner or server matches any reference, while an empty string matches only an empty one.
  for (const CSourceTableRef& reference : m_sourceTables) {
    if (reference.m_strTable.CompareNoCase(table) != 0) continue;
    if (owner && reference.m_strOwner.CompareNoCase(owner) != 0) continue;
    if (server && reference.m_strServer.CompareNoCase(server) != 0) continue;
    return TRUE;
  }
  return FALSE;
}
