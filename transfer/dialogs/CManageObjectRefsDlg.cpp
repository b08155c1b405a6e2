/*
 * Edits the library or table names that the chosen definitions refer to, one row at a time.
 * Opening the dialog loads the distinct references from m_definitionIds, which must be filled by
 * then, and lists their old names. The row number is the index used for later changes. Change and
 * Reset work on m_references and the shown text, and OnOK applies the result to either sources or
 * targets.
 */
#include "CManageObjectRefsDlg.h"
#include "TransferTexts.h"

#include "CChangeObjectRefDlg.h"
#include "CTransferApp.h"
#include "ReferenceNames.h"
#include "ServerStatements.h"


namespace {

constexpr UINT kLoadingReferences = 342;
constexpr short kReferenceSteps = 4;
constexpr UINT kOriginalHeading = 327;
constexpr UINT kModifiedHeading = 328;
constexpr UINT kReferenceRowImage = 128;

UINT ReferencesCaption(bool isTable, bool isSource) {
  if (isSource) return isTable ? 323 : 347;
  return isTable ? 324 : 348;
}

}  // namespace

CManageObjectRefsDlg::CManageObjectRefsDlg(DulConnection* connection, BOOL isTable, BOOL isSource, BOOL validate,
                                           QWidget* parent)
    : CRemapListDlg(IDD, kOriginalHeading, kModifiedHeading, parent), m_pConnection(connection),
      m_bValidate(validate), m_references(isTable, isSource) {}

BOOL CManageObjectRefsDlg::OnInitDialog() {
  // The caption needs only the two flags given to the constructor, so it can be set before
  // anything is loaded.
  setWindowTitle(TransferText(ReferencesCaption(m_references.IsTable(), m_references.IsSource())));
  LoadReferences();
  std::vector<CString> texts;
  for (const ObjectReferences::Distinct& entry : m_references.DistinctReferences())
    texts.push_back(ReferenceNames::Text(entry.oldDatabase, entry.oldLibrary, entry.oldTable));
  ShowRows(kReferenceRowImage, texts);
  return CDialog::OnInitDialog();
}

void CManageObjectRefsDlg::LoadReferences() {
  LoadWithProgress(kLoadingReferences, kReferenceSteps,
                   [this](const StepFunction& step) { m_references.Load(m_pConnection, m_definitionIds, step); });
}

// Gives the first selected row, or -1 when none is selected; OnChange and OnReset return early on
// -1.
int CManageObjectRefsDlg::SelectedRow() const {
  const std::vector<int> rows = SelectedListRows();
  return rows.empty() ? -1 : rows.front();
}

void CManageObjectRefsDlg::OnChange() {
  const int row = SelectedRow();
  if (row < 0) return;
  const ObjectReferences::Distinct& entry = m_references.DistinctReferences()[row];
  CChangeObjectRefDlg change(m_references.IsSource(), m_references.IsTable(), this);
  // The fields start from the old names, also when the row already has new ones.
  change.m_strLibrary = entry.oldLibrary;
  change.m_strTable = entry.oldTable;
  change.m_strDatabase = entry.oldDatabase;
  const ObjectReferences::Row* source = m_references.ServerRowOf(entry);
  // Without a matching server row, the server and the database filter keep the change dialog's own
  // initial values.
  if (source != nullptr) {
    change.m_strServer = source->server;
    change.m_strDatabaseFilter = source->databaseFilter;
  }
  if (change.DoModal() != IDOK) return;
  m_references.Change(row, change.m_strDatabase, change.m_strLibrary, change.m_strTable);
  // The entry is fetched again after the change, so the text comes from the stored new names
  // rather than from the dialog's fields.
  const ObjectReferences::Distinct& changed = m_references.DistinctReferences()[row];
  SetModifiedText(row, ReferenceNames::Text(changed.newDatabase, changed.newLibrary, changed.newTable));
}

void CManageObjectRefsDlg::OnReset() {
  const int row = SelectedRow();
  if (row < 0) return;
  m_references.Reset(row);
  SetModifiedText(row, CString());
}

void CManageObjectRefsDlg::OnOK() {
  TransferApp()->BeginWaitCursor();
  // Sources take the check as a function, and an empty Validator stands for no validation; targets
  // take a plain flag.
  if (m_references.IsSource())
    m_references.ApplySources(m_pConnection, m_bValidate ? ObjectReferences::Validator(PrepareOnServer)
                                                         : ObjectReferences::Validator());
  else
    m_references.ApplyTargets(m_pConnection, m_bValidate != FALSE);
  TransferApp()->EndWaitCursor();
  EndDialog(IDOK);
}
