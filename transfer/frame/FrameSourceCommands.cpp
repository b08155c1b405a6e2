// The frame's source commands: the query builder's sheet over the
// definition's SELECT, the check of a UNION's placeholder columns, the
// SELECT edited as text, and a host query object imported as the source.
#include "CTransferFrame.h"

#include "CSourceDefinitionSheet.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "PreferenceProfile.h"
#include "QueryFileImport.h"
#include "SourceSheetRules.h"
#include "TargetText.h"
#include "TransferSettings.h"
#include "TransferTexts.h"

#include <DulSelectStatement.h>
#include <KvWnd.h>
#include <KvlDialogAttributes.h>
#include <KvlExpressionDialog.h>
#include <KvlImportQueryObjectDialog.h>
#include <mfc/Arrays.h>
#include <mfc/KvHooks.h>

namespace {

enum : UINT { IDS_PLACEHOLDERS_ADDED = 61451, IDS_STATEMENT_TOO_LONG = 61520, IDS_SELECT_LABEL = 18012 };

// The statement's table catalogs stay loaded while a window works on it.
class CatalogLock {
public:
  explicit CatalogLock(const DulSelectStatement& select) : m_select(select) { m_select.LockTableCatalogs(); }
  ~CatalogLock() { m_select.UnlockTableCatalogs(); }
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;

private:
  const DulSelectStatement& m_select;
};

long FormattedLength(DulSelectStatement& select) {
  CString text;
  select.GetFormattedText(text);
  return text.GetLength();
}

bool WizardWanted(CTransferDoc& document) {
  return SourceSheetIsWizard(document.m_bNeverSaved != FALSE,
                             document.GetDefinition()->m_stmtMain.m_strSql.IsEmpty(),
                             ReadSetting(TransferSettings::kPreferences, TransferSettings::kAlwaysUseWizard, "Yes"));
}

// The text the query editor starts from: the definition's SQL, else its
// source text, as an imported statement that did not validate has only that.
CString EditorText(const CTransferDefinition& definition) {
  const CString& main = definition.m_stmtMain.m_strSql;
  return main.IsEmpty() ? definition.m_stmtSource.m_strSql : main;
}

}  // namespace

// Declining a column question on the Tables page sends the user to the
// Columns page until the columns are accepted or the sheet is cancelled.
void CTransferFrame::OnSourceTables() {
  CTransferDefinition* definition = Document()->GetDefinition();
  definition->m_bBackToSource = FALSE;
  OnSourceSheet(0);
  while (definition->m_bBackToSource) {
    definition->m_bBackToSource = FALSE;
    OnSourceSheet(1);
  }
}

void CTransferFrame::OnSourceColumns() {
  CTransferDefinition* definition = Document()->GetDefinition();
  do {
    definition->m_bBackToSource = FALSE;
    OnSourceSheet(1);
  } while (definition->m_bBackToSource);
}

void CTransferFrame::OnSourceSheet(int page) {
  CTransferDoc* document = Document();
  DulSelectStatement& select = document->Select();
  if (select.NumberOfSubQueries() == 0) return;
  CatalogLock lock(select);
  CTransferDefinition* definition = document->GetDefinition();
  CSourceDefinitionSheet sheet(select, this);
  if (WizardWanted(*document)) sheet.m_psh.dwFlags |= PSH_WIZARD;
  sheet.Attributes().RowLimit(SheetRowLimit(definition->m_nRowLimit));
  sheet.m_psh.nStartPage = static_cast<UINT>(page);
  const INT_PTR result = sheet.DoModal();
  if (result == IDOK || result == ID_WIZFINISH) {
    SourceSheetTaken(sheet);
    return;
  }
  select.ReinitializeFromClause();
  definition->m_bBackToSource = FALSE;
}

void CTransferFrame::SourceSheetTaken(CSourceDefinitionSheet& sheet) {
  CTransferDoc* document = Document();
  {
    Busy busy(*this);
    TakeRowLimit(*document->GetDefinition(), sheet.Attributes().RowLimit());
    document->CopySourceStatement(sheet.Statement());
    Changed();
    ClearGrid();
  }
  CheckPlaceHolders();
  CompareWithTarget();
}

// Columns added to one member of a UNION stand as placeholders in the
// others; the user is told where and may edit the SELECT at once.
void CTransferFrame::CheckPlaceHolders() {
  DulSelectStatement& select = Document()->Select();
  CUIntArray positions;
  if (!select.HasPlaceHolderColumns(positions)) return;
  CString message = TransferString(IDS_PLACEHOLDERS_ADDED);
  message.Replace("%1", PlaceHolderList(positions));
  AfxMessageBox(message, MB_OK);
  select.UnlockTableCatalogs();
  EditSqlText();
  select.LockTableCatalogs();
  Document()->Select().RemovePlaceHolderColumns();
}

void CTransferFrame::CompareWithTarget() {
  const CTransferDefinition& definition = *Document()->GetDefinition();
  if (definition.m_colsTarget.GetSize() == 0 || definition.m_bBackToSource) return;
  CString message;
  if (!CheckCompatibilityMessage(definition.m_colsTarget, definition.m_colsSource, message))
    AfxMessageBox(message, MB_OK);
}

// A cancelled edit leaves the statement as it was before the editor
// opened, even when a too long text had been accepted on the way.
BOOL CTransferFrame::EditSqlText() {
  CTransferDoc* document = Document();
  DulSelectStatement& select = document->Select();
  const DulSelectStatement before(select);
  KvlDialogAttributes attributes;
  attributes.SetForFerrant();
  attributes.ExpressionTitle(IDS_SELECT_LABEL).ApplyCallbackFunction(KvlImportQueryObjectDialog::ValidateSelectStatement);
  CString text = EditorText(*document->GetDefinition());
  for (;;) {
    KvlExpressionDialog editor(attributes, select, text, KvWnd(this));
    if (editor.DoModal() != IDOK) {
      select = before;
      select.ReinitializeFromClause();
      return FALSE;
    }
    if (FormattedLength(select) <= kLongestStatementText) break;
    CString message;
    message.Format(IDS_STATEMENT_TOO_LONG, kLongestStatementText);
    AfxMessageBox(message, MB_OK);
  }
  Busy busy(*this);
  document->SetSourceStatement(text);
  Changed();
  ClearGrid();
  return TRUE;
}

void CTransferFrame::OnImportQueryObject() {
  CTransferDoc* document = Document();
  KvlDialogAttributes attributes;
  attributes.SetForFerrant();
  KvlImportQueryObjectDialog dialog(attributes, document->Select(), KvWnd(this));
  if (dialog.DoModal() != IDOK) {
    document->ReparseNativeSql();
    return;
  }
  Busy busy(*this);
  document->SetSourceStatement("");
  Changed();
  ClearGrid();
}
