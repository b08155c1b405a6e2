#include "CManageObjectRefsDlg.h"
#include "TransferTexts.h"

#include "CChangeObjectRefDlg.h"
#include "CProgressDlg.h"
#include "CTransferApp.h"
#include "DefinitionRows.h"
#include "ReferenceNames.h"
#include "ServerStatements.h"

#include <KvlListCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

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
    : CDialog(IDD, parent), m_pConnection(connection), m_bValidate(validate), m_references(isTable, isSource),
      m_list(KvControl<KvlListCtrl>(this, IDC_REFERENCES)), m_change(KvControl<QPushButton>(this, IDC_CHANGE)),
      m_reset(KvControl<QPushButton>(this, IDC_RESET)) {
  KvlListShowSelectionAlways(*m_list, TRUE);
  AddRemapColumns(*m_list, kOriginalHeading, kModifiedHeading);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_change);
  buttons->addWidget(m_reset);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnChange(); });
}

BOOL CManageObjectRefsDlg::OnInitDialog() {
  setWindowTitle(TransferText(ReferencesCaption(m_references.IsTable(), m_references.IsSource())));
  LoadReferences();
  std::vector<CString> texts;
  for (const ObjectReferences::Distinct& entry : m_references.DistinctReferences())
    texts.push_back(ReferenceNames::Text(entry.oldDatabase, entry.oldLibrary, entry.oldTable));
  ShowRemapRows(*m_list, kReferenceRowImage, texts, m_rows);
  OnSelectionChanged();
  return CDialog::OnInitDialog();
}

void CManageObjectRefsDlg::LoadReferences() {
  TransferApp()->BeginWaitCursor();
  CProgressDlg progress(this);
  progress.Start(kLoadingReferences, kReferenceSteps, 0, FALSE);
  m_references.Load(m_pConnection, m_definitionIds, [&progress](UINT step) { progress.Step(step); });
  progress.close();
  TransferApp()->EndWaitCursor();
}

void CManageObjectRefsDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  HalveRemapColumns(*m_list);
}

int CManageObjectRefsDlg::SelectedRow() const {
  const std::vector<int> rows = SelectedRows(*m_list);
  return rows.empty() ? -1 : rows.front();
}

void CManageObjectRefsDlg::OnSelectionChanged() {
  const bool selected = SelectedRow() >= 0;
  m_change->setEnabled(selected);
  m_reset->setEnabled(selected);
}

BOOL CManageObjectRefsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_CHANGE) OnChange();
  else if (wParam == IDC_RESET) OnReset();
  else return CDialog::OnCommand(wParam, lParam);
  return TRUE;
}

void CManageObjectRefsDlg::OnChange() {
  const int row = SelectedRow();
  if (row < 0) return;
  const ObjectReferences::Distinct& entry = m_references.DistinctReferences()[row];
  CChangeObjectRefDlg change(m_references.IsSource(), m_references.IsTable(), this);
  change.m_strLibrary = entry.oldLibrary;
  change.m_strTable = entry.oldTable;
  change.m_strDatabase = entry.oldDatabase;
  const ObjectReferences::Row* source = m_references.ServerRowOf(entry);
  if (source != nullptr) {
    change.m_strServer = source->server;
    change.m_strDatabaseFilter = source->databaseFilter;
  }
  if (change.DoModal() != IDOK) return;
  m_references.Change(row, change.m_strDatabase, change.m_strLibrary, change.m_strTable);
  const ObjectReferences::Distinct& changed = m_references.DistinctReferences()[row];
  SetRemapText(*m_list, m_rows, row, ReferenceNames::Text(changed.newDatabase, changed.newLibrary, changed.newTable));
}

void CManageObjectRefsDlg::OnReset() {
  const int row = SelectedRow();
  if (row < 0) return;
  m_references.Reset(row);
  SetRemapText(*m_list, m_rows, row, CString());
}

void CManageObjectRefsDlg::OnOK() {
  TransferApp()->BeginWaitCursor();
  if (m_references.IsSource())
    m_references.ApplySources(m_pConnection, m_bValidate ? ObjectReferences::Validator(PrepareOnServer)
                                                         : ObjectReferences::Validator());
  else
    m_references.ApplyTargets(m_pConnection, m_bValidate != FALSE);
  TransferApp()->EndWaitCursor();
  EndDialog(IDOK);
}

void CManageObjectRefsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1)
    KvlShowCommonHelp(this, m_nHelpContext);
  else
    CDialog::keyPressEvent(event);
}
