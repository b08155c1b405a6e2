/*
 * Deletes stored definitions that the user picks from one set at a time. Setup loads the sets and
 * memberships and must run before the dialog opens. The chosen set filters m_definitions into
 * m_shown, whose rows the list displays. OnDelete maps the selected rows to definitions, asks once
 * for all of them, removes them one by one on the server and from m_definitions, and then rebuilds
 * the list from what is left without another load.
 */
#include "CDeleteDefinitionsDlg.h"
#include "TransferTexts.h"

#include "CCatalogObject.h"

#include <KvlListCtrl.h>
#include <KvlWinApp.h>
#include <mfc/KvHooks.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kDeleteCaption = 319;
constexpr UINT kAreYouSure = 215;
constexpr UINT kInSeveralSets = 61483;
constexpr UINT kNotDeleted = 16935;

// Two items named A and B give "A, B"; no items give an empty string.
CString JoinNames(const std::vector<const DefinitionItem*>& items) {
  CString names;
  for (const DefinitionItem* item : items) names += (names.IsEmpty() ? "" : ", ") + item->m_strName;
  return names;
}

}  // namespace

CDeleteDefinitionsDlg::CDeleteDefinitionsDlg(QWidget* parent)
    : CDialog(IDD, parent), m_sets(KvControl<QComboBox>(this, IDC_SETS)),
      m_list(KvControl<KvlListCtrl>(this, IDC_DEFINITIONS)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_SET_LABEL));
  layout->addWidget(m_sets);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  auto* row = new QHBoxLayout;
  row->addWidget(m_list, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_SELECT_ALL));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_DELETE));
  buttons->addStretch(1);
  row->addLayout(buttons);
  layout->addLayout(row);
  layout->addLayout(KvButtonRow(this, {IDOK}));
  AddDefinitionColumns(*m_list, false);
  connect(m_sets, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeSet(); });
}

BOOL CDeleteDefinitionsDlg::Setup(DulConnection* connection, const CString& setName) {
  m_pConnection = connection;
  m_strSetName = setName;
  return LoadContainers(connection, m_containers, m_definitions, TRUE);
}

BOOL CDeleteDefinitionsDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  setWindowTitle(TransferText(kDeleteCaption));
  SizeDefinitionColumns(*m_list);
  // Lives to the end of this method, so neither filling the combo box nor setting its index
  // triggers a refill; the call of OnSelChangeSet below does it once.
  const QSignalBlocker quiet(m_sets);
  for (int i = 0; i < m_containers.GetSize(); ++i) {
    const ContainerItem* item = m_containers[i];
    CString text = item->m_strName;
    if (item->m_nObjectId >= 0) text.Format("%s (%ld)", (LPCTSTR)item->m_strName, item->m_nObjectId);
    m_sets->addItem(KvToQString(text));
  }
  // Matching by prefix lets both the bare name "Daily" and the full text "Daily (42)", as OnOK
  // stores it, find the entry. The first match wins; a result of -1 becomes 0, the first entry.
  m_sets->setCurrentIndex(std::max(0, m_sets->findText(KvToQString(m_strSetName), Qt::MatchStartsWith)));
  OnSelChangeSet();
  return result;
}

void CDeleteDefinitionsDlg::OnSelChangeSet() {
  const int index = m_sets->currentIndex();
  if (index < 0 || index >= m_containers.GetSize()) return;
  KvlWinApp::App()->BeginWaitCursor();
  FillFromContainer(m_definitions, m_containers[index]->m_nObjectId, m_shown, FALSE);
  ShowDefinitionRows(*m_list, m_shown, m_rows);
  FocusFirstRow(*m_list);
  KvlWinApp::App()->EndWaitCursor();
}

BOOL CDeleteDefinitionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_SELECT_ALL) m_list->selectAll();
  else if (wParam == IDC_DELETE) OnDelete();
  else return CDialog::OnCommand(wParam, lParam);
  return TRUE;
}

// m_definitions holds one entry per membership. With entries for definition 5 in sets 10 and 11,
// the item from set 10 finds the one in set 11 and the answer is true.
bool CDeleteDefinitionsDlg::InAnotherSet(const DefinitionItem& item) const {
  for (int i = 0; i < m_definitions.GetSize(); ++i)
    if (m_definitions[i]->m_nObjectId == item.m_nObjectId && m_definitions[i]->m_nContainerId != item.m_nContainerId)
      return true;
  return false;
}

CString CDeleteDefinitionsDlg::Question(const std::vector<const DefinitionItem*>& chosen) const {
  std::vector<const DefinitionItem*> shared;
  for (const DefinitionItem* item : chosen)
    if (InAnotherSet(*item)) shared.push_back(item);
  // For A and B with only B in another set, the text names "A, B" below the question and B again
  // below the notice about several sets.
  CString text = TransferString(kAreYouSure) + "\n" + JoinNames(chosen);
  if (!shared.empty()) text += "\n\n" + TransferString(kInSeveralSets) + "\n" + JoinNames(shared);
  return text;
}

void CDeleteDefinitionsDlg::OnDelete() {
  const std::vector<int> selected = SelectedRows(*m_list);
  if (selected.empty()) return;
  std::vector<const DefinitionItem*> chosen;
  // These pointers come from m_shown, so the list must not be refilled until the loop over them is
  // done.
  for (int row : selected) chosen.push_back(m_shown[row]);
  if (AfxMessageBox(Question(chosen), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  KvlWinApp::App()->BeginWaitCursor();
  m_list->setUpdatesEnabled(false);
  // A failure does not stop the loop: DeleteDefinition reports it and the remaining definitions
  // are still tried.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) DeleteDefinition(**it);
  OnSelChangeSet();
  m_list->setUpdatesEnabled(true);
  KvlWinApp::App()->EndWaitCursor();
}

// A definition the server did not delete stays listed with its memberships.
BOOL CDeleteDefinitionsDlg::DeleteDefinition(const DefinitionItem& item) {
  // Copied so that the comparison in the loop below does not depend on the item while entries
  // leave m_definitions.
  const long id = item.m_nObjectId;
  const CString name = item.m_strName;
  if (!CCatalogObject::RemoveObject(id, m_pConnection)) {
    CString text;
    text.Format(TransferString(kNotDeleted), (LPCTSTR)name, id);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_onDeleted) m_onDeleted(id);
  // Removes the definition's memberships in all sets, so it does not reappear under another one.
  // Going backwards keeps the indexes still to be visited valid after each RemoveAt.
  for (int i = m_definitions.GetSize() - 1; i >= 0; --i)
    if (m_definitions[i]->m_nObjectId == id) m_definitions.RemoveAt(i);
  return TRUE;
}

void CDeleteDefinitionsDlg::OnOK() {
  // The stored text includes the id of a real set, for instance "Daily (42)".
  m_strSetName = KvToCString(m_sets->currentText());
  EndDialog(IDOK);
}
