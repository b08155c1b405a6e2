/*
 * Lets the user collect definitions for one set while the caller's memberships wait until OK.
 * Setup hands the set and the memberships to m_edit and must run before the dialog opens, because
 * OnInitDialog builds the view combo from them. Each view change or transfer goes through m_edit
 * first, and ShowLists then redraws both lists from it. The buttons, a double click and OK share
 * TransferSelected and differ only in whether they copy or move.
 */
#include "CAddToSetDlg.h"
#include "TransferTexts.h"

#include "DataSourceList.h"

#include <KvlListCtrl.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kAllDefinitionsText = 213;
constexpr UINT kNotContainedText = 175;

KvlListCtrl* DefinitionListControl(QWidget* parent, int id, bool withSetName) {
  auto* list = KvControl<KvlListCtrl>(parent, id);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AddDefinitionColumns(*list, withSetName);
  return list;
}

}  // namespace

CAddToSetDlg::CAddToSetDlg(QWidget* parent)
    : CDialog(IDD, parent), m_view(KvControl<QComboBox>(this, IDC_VIEW)),
      m_available(DefinitionListControl(this, IDC_AVAILABLE, false)), m_inSet(DefinitionListControl(this, IDC_IN_SET, true)),
      m_move(KvControl<QPushButton>(this, IDC_MOVE)) {
  auto* top = new QHBoxLayout;
  top->addWidget(KvControl<QLabel>(this, IDC_SET_LABEL));
  top->addWidget(DataLabel(this, IDC_SET_NAME), 1);
  top->addWidget(KvControl<QLabel>(this, IDC_VIEW_LABEL));
  top->addWidget(m_view, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_move);
  buttons->addWidget(KvControl<QPushButton>(this, IDC_USE));
  buttons->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(KvControl<QLabel>(this, IDC_AVAILABLE_LABEL), 0, 0);
  lists->addWidget(m_available, 1, 0);
  lists->addLayout(buttons, 1, 1);
  lists->addWidget(KvControl<QLabel>(this, IDC_IN_SET_LABEL), 0, 2);
  lists->addWidget(m_inSet, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_view, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeView(); });
  // A double click copies unless another set is viewed, when it moves the definition out of that
  // set.
  connect(m_available, &QAbstractItemView::doubleClicked, this, [this] { TransferSelected(Copies()); });
}

void CAddToSetDlg::Setup(long setId, DefinitionList* callerItems, const CString& setName, const ContainerList* sets) {
  m_nSetId = setId;
  m_strSetName = setName;
  m_pSets = sets;
  m_edit.Setup(setId, callerItems);
}

BOOL CAddToSetDlg::OnInitDialog() {
  SetDlgItemText(IDC_SET_NAME, KvToQString(m_strSetName));
  // The first item added to an empty combo makes it current and would signal a view change before
  // m_viewIds is filled. The blocker lasts to the end of the method, so the first view is shown by
  // the direct call below.
  const QSignalBlocker quiet(m_view);
  m_view->addItem(TransferText(kAllDefinitionsText));
  m_view->addItem(TransferText(kNotContainedText));
  // m_viewIds runs parallel to the combo rows: when set 7 is edited and set 4 also exists, row 2
  // is set 4. An item added to one must be added to the other.
  m_viewIds = {kAllDefinitions, kNotContained};
  for (int i = 0; m_pSets != nullptr && i < m_pSets->GetSize(); ++i) {
    const ContainerItem* set = (*m_pSets)[i];
    // The edited set is no source for itself, and containers with negative ids are not offered.
    if (set->m_nObjectId < 0 || set->m_nObjectId == m_nSetId) continue;
    m_view->addItem(KvToQString(set->m_strName));
    m_viewIds.push_back(set->m_nObjectId);
  }
  m_view->setCurrentIndex(0);
  OnSelChangeView();
  return CDialog::OnInitDialog();
}

void CAddToSetDlg::OnSelChangeView() {
  const int index = m_view->currentIndex();
  if (index < 0 || index >= static_cast<int>(m_viewIds.size())) return;
  m_edit.SetView(m_viewIds[index]);
  // Move needs a set to take the definition out of, so it is off in the two general views.
  m_move->setEnabled(m_edit.ViewIsSet());
  ShowLists();
}

void CAddToSetDlg::ShowLists() {
  ShowDefinitionRows(*m_available, m_edit.Available(), m_availableRows);
  ShowDefinitionRows(*m_inSet, m_edit.InSet(), m_inSetRows, m_strSetName);
  FitListColumns(*m_available);
  FitListColumns(*m_inSet);
  FocusFirstRow(*m_available);
}

void CAddToSetDlg::TransferSelected(bool copy) {
  const std::vector<int> rows = SelectedRows(*m_available);
  if (rows.empty()) return;
  m_edit.Transfer(rows, copy);
  // The transfer may change both lists, so both are filled again along with their row tables.
  ShowLists();
}

BOOL CAddToSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_MOVE || wParam == IDC_USE) {
    TransferSelected(wParam == IDC_USE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CAddToSetDlg::OnOK() {
  // Rows still selected in the available list are taken along before the changes reach the caller.
  TransferSelected(Copies());
  m_edit.Apply();
  EndDialog(IDOK);
}
