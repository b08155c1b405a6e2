// The columns page's edits into the working list: the name in identifier
// form, the type's fixed length, the change check against a kept table
// (altered in place or made again after the question), and the checks of
// Apply; the definition changes only on Apply.
#include "TargetColumns.h"

#include "TargetRules.h"
#include "TargetText.h"
#include "TransferTexts.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <mfc/KvHooks.h>

#include <QLineEdit>
#include <QTreeWidget>

namespace {
constexpr UINT kColumnNameProperty = 61487, kRecreateQuestion = 61453, kRenamed = 61486, kNameInvalid = 179;
}  // namespace

// True while the table's data is to be kept and neither making it again nor dropping it has been
// chosen; only then do edits need the change check.
bool TargetColumns::RetainingData() const {
  return m_pDefinition->m_bRetainData && !m_pDefinition->m_bRecreateChosen && !m_pDefinition->m_bDropTarget;
}

// Yes sets both flags, which makes RetainingData false, so later edits raise no further question.
// Any other answer puts the column back as it was before the edit.
BOOL TargetColumns::AskRecreate(UINT property, const CTargetColumn& before) {
  CString question;
  question.Format(kRecreateQuestion, (LPCTSTR)TransferString(property));
  if (AfxMessageBox(question, MB_YESNO) == IDYES) {
    m_pDefinition->m_bRecreateChosen = TRUE;
    m_pDefinition->m_bDropTarget = TRUE;
    return TRUE;
  }
  Restore(before);
  return FALSE;
}

// The fields are reloaded along with the column; left alone, they would bring the refused edit
// back at the next ApplyColumn.
void TargetColumns::Restore(const CTargetColumn& before) {
  *m_pWorking->GetAt(m_nCurrent >= 0 ? m_nCurrent : 0) = before;
  if (m_nCurrent >= 0) {
    ShowRow(m_nCurrent);
    ShowColumn(m_nCurrent);
  }
}

// One pending alteration per column name.
void TargetColumns::Remember(CTargetColumn& column) {
  CTargetColumnArray& alter = m_pDefinition->m_colsAlter;
  for (int i = 0; i < alter.GetSize(); ++i)
    if (alter[i]->m_strName == column.m_strName) {
      m_pDefinition->RemoveAlterColumn(i);
      break;
    }
  // The earlier entry is gone by now, so a column without any mark in 0xFE ends up with no pending
  // alteration. The entry is a copy, and later edits to the working column do not reach it.
  if (column.m_nAlterMarks & 0xFE) m_pDefinition->AddAlterColumn(new CTargetColumn(column));
  m_pDefinition->m_bRetainData = TRUE;
}

// Writes the fields into column i, so the caller must have run UpdateData(TRUE). An index of -1 or
// a read-only page counts as success, which lets callers pass m_nCurrent unchecked.
BOOL TargetColumns::ApplyColumn(int i) {
  if (m_readOnly || i < 0 || i >= m_pWorking->GetSize()) return TRUE;
  CTargetColumn before = *m_pWorking->GetAt(i);
  // The flag is brought into line with the default text, so that a stale flag alone does not make
  // the column look changed in the comparison below.
  before.m_nColFlags = before.m_strDefault.IsEmpty() ? (before.m_nColFlags & ~CTargetColumn::HasDefault)
                                                      : (before.m_nColFlags | CTargetColumn::HasDefault);
  CString name = m_strName;
  name.TrimLeft();
  name.TrimRight();
  if (!name.IsEmpty()) name = SqlName(name);
  const CTargetColumnArray& stored = m_pDefinition->m_colsTarget;
  // Going back to the stored name needs no question: with ID stored and CUST in the working
  // column, typing ID passes, while a third name asks.
  const CString storedName = i < stored.GetSize() ? stored[i]->m_strName : before.m_strName;
  if (RetainingData() && name != before.m_strName && name != storedName && !AskRecreate(kColumnNameProperty, before))
    return FALSE;
  CTargetColumn& column = *m_pWorking->GetAt(i);
  column.m_strName = name;
  column.m_nSqlType = TargetRules::TypeCode(m_nTypeIndex);
  const int fixed = TargetRules::FixedLength(column.m_nSqlType);
  // A type with a fixed length overrides whatever was typed; a negative result means the typed
  // length counts.
  if (fixed >= 0) m_nLength = fixed;
  column.m_nColFlags = (column.m_nColFlags & ~(CTargetColumn::HasDefault | CTargetColumn::NullableFlag)) |
                       (m_bDefault ? CTargetColumn::HasDefault : 0) | (m_bNullable ? CTargetColumn::NullableFlag : 0);
  column.m_strDefault = m_bDefault ? m_strDefault : CString();
  column.m_nPrecision = static_cast<short>(m_nLength);
  if (TargetRules::IsCharacterType(column.m_nSqlType)) column.m_nCcsid = m_nScale;
  else column.m_nScale = static_cast<short>(m_nScale);
  if (m_nCurrent == i) ShowRow(i);
  // Reached with RetainingData still true only if the name raised no question or none was needed.
  // The stored column at this position is the reference, or the column before the edit when none
  // is stored there.
  if (RetainingData() && !column.IsEqual(before)) {
    const CTargetColumn& reference = i < stored.GetSize() ? *stored[i] : before;
    const UINT property = TargetRules::RecreateReason(reference, before, column);
    // A nonzero property is one that needs the table made again, and the answer decides the
    // result. Zero means the change can be queued as an alteration.
    if (property != 0) return AskRecreate(property, before);
    Remember(column);
    return TRUE;
  }
  // This covers the whole working list, so columns other than i can be renamed too; the name field
  // is reloaded from the list to match column i.
  const CString renamed = RenameReservedColumns(*m_pWorking);
  if (!renamed.IsEmpty()) {
    m_strName = m_pWorking->GetAt(i)->m_strName;
    if (m_nCurrent == i) ShowRow(i);
    UpdateData(FALSE);
    CString text;
    text.Format(kRenamed, (LPCTSTR)renamed);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  }
  return TRUE;
}

// On a bad name, brings the page and the column to the front before the final message, so the user
// sees which name is meant. A message id of 0 means there is no specific reason to show first.
BOOL TargetColumns::CheckColumnName(int i) {
  const CString name = m_pWorking->GetAt(i)->m_strName;
  UINT message = 0;
  if (TargetRules::ColumnNameAcceptable(name, message)) return TRUE;
  CString text;
  if (message != 0) {
    text.Format(message, (LPCTSTR)name);
    AfxMessageBox(text, MB_OK);
  }
  if (Sheet()) Sheet()->SetActivePage(this);
  SelectRow(i);
  // The name shown goes back to the source's; the column keeps its own until applied.
  const CTargetColumnArray& source = m_pDefinition->m_colsSource;
  if (!m_pDefinition->m_bRetainData && i < source.GetSize()) {
    m_strName = source[i]->m_strName;
    UpdateData(FALSE);
  }
  m_name->setFocus();
  m_name->selectAll();
  text.Format(kNameInvalid, (LPCTSTR)name);
  AfxMessageBox(text, MB_OK);
  return FALSE;
}

BOOL TargetColumns::OnKillActive() {
  if (m_readOnly) return CPropertyPage::OnKillActive();
  // A FALSE here keeps the user on the page, either for a field that could not be read or for an
  // alteration that was refused.
  return UpdateData(TRUE) && ApplyColumn(m_nCurrent);
}

// The column in the fields is applied first so that its new name is checked with the rest. The
// stored columns are replaced only after every name has passed.
BOOL TargetColumns::OnApply() {
  if (m_readOnly) return CPropertyPage::OnApply();
  if (!UpdateData(TRUE) || !ApplyColumn(m_nCurrent)) return FALSE;
  for (int i = 0; i < m_pWorking->GetSize(); ++i)
    if (!CheckColumnName(i)) return FALSE;
  const CTargetColumnArray& source = m_pDefinition->m_colsSource;
  // Expressions are given out by position after any moves: with 4 working and 3 source columns,
  // the fourth gets an empty one.
  for (int i = 0; i < m_pWorking->GetSize(); ++i)
    m_pWorking->GetAt(i)->m_strSourceExpr = i < source.GetSize() ? source[i]->m_strSourceExpr : CString();
  if (!m_pWorking->IsEqual(m_pDefinition->m_colsTarget)) m_pDefinition->SetTargetColumns(*m_pWorking);
  m_pDefinition->m_bColumnsApplied = TRUE;
  // From here on OnCancel leaves the alteration state alone, since the definition already holds
  // the applied columns.
  m_applied = true;
  return CPropertyPage::OnApply();
}

// Without an Apply the definition's alteration state is as the sheet found it.
void TargetColumns::OnCancel() {
  if (!m_applied) {
    m_pDefinition->m_bRetainData = m_atStart[0];
    m_pDefinition->m_bRecreateChosen = m_atStart[1];
    m_pDefinition->m_bDropTarget = m_atStart[2];
    m_pDefinition->m_colsAlter = m_alterAtStart;
    m_pDefinition->m_colsTarget.m_nFlag = m_keptAtStart;
  }
  CPropertyPage::OnCancel();
}
