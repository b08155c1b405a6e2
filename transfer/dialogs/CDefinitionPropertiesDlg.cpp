/*
 * Lets the user pick stored definitions set by set and opens one of six bulk editors for the
 * selected ones. Init loads the sets and memberships and has to run before the dialog opens,
 * because the combo box is filled from them. A change in the combo box filters m_members into
 * m_shown, which the list displays; the selected rows are turned back into ids through m_shown and
 * passed to the editor. The table kEditors drives the button layout, the enabling of the buttons
 * and the choice of editor.
 */
#include "CDefinitionPropertiesDlg.h"
#include "TransferTexts.h"

#include "CManageConnectionsDlg.h"
#include "CManageObjectRefsDlg.h"

#include <KvlListCtrl.h>
#include <KvlShowCommonHelp.h>
#include <KvlWinApp.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kCaption = 320;

// One bulk editor a button opens: connections or references, of which
// side, and the help context it is given (0: the editor's own).
struct BulkEditor {
  int button;
  bool connections;
  BOOL isTable;
  BOOL isSource;
  DWORD helpContext;
};

// The order matters: the constructor places the buttons by their position here, the three source
// editors first and then the three target editors.
constexpr BulkEditor kEditors[] = {
    {CDefinitionPropertiesDlg::IDC_SOURCE_CONNECTIONS, true, FALSE, TRUE, 1144},
    {CDefinitionPropertiesDlg::IDC_SOURCE_LIBRARIES, false, FALSE, TRUE, 1145},
    {CDefinitionPropertiesDlg::IDC_SOURCE_TABLES, false, TRUE, TRUE, 1146},
    {CDefinitionPropertiesDlg::IDC_TARGET_CONNECTIONS, true, FALSE, FALSE, 0},
    {CDefinitionPropertiesDlg::IDC_TARGET_LIBRARIES, false, FALSE, FALSE, 1147},
    {CDefinitionPropertiesDlg::IDC_TARGET_TABLES, false, TRUE, FALSE, 0},
};

// Null means that the command is no editor button. OnCommand relies on this to tell editor buttons
// from other commands.
const BulkEditor* EditorOf(WPARAM button) {
  for (const BulkEditor& editor : kEditors)
    if (static_cast<WPARAM>(editor.button) == button) return &editor;
  return nullptr;
}

}  // namespace

CDefinitionPropertiesDlg::CDefinitionPropertiesDlg(QWidget* parent)
    : CDialog(IDD, parent), m_sets(KvControl<QComboBox>(this, IDC_SETS)),
      m_list(KvControl<KvlListCtrl>(this, IDC_DEFINITIONS)) {
  auto* layout = new QVBoxLayout(this);
  auto* setsLabel = KvControl<QLabel>(this, IDC_SETS_LABEL);
  setsLabel->setBuddy(m_sets);  // the label has no access key to find it by
  layout->addWidget(setsLabel);
  layout->addWidget(m_sets);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  auto* row = new QHBoxLayout;
  row->addWidget(m_list, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(KvControl<QPushButton>(this, IDC_SELECT_ALL));
  side->addStretch(1);
  row->addLayout(side);
  layout->addLayout(row, 1);
  auto* editors = new QGridLayout;  // source buttons above, target buttons below
  // Three buttons to a row: entry 1 goes to row 0, column 1, and entry 4, the target libraries, to
  // row 1, column 1.
  for (int i = 0; i < 6; ++i) editors->addWidget(KvControl<QPushButton>(this, kEditors[i].button), i / 3, i % 3);
  layout->addLayout(editors);
  layout->addLayout(KvButtonRow(this, {IDOK, ID_HELP}));
  AddDefinitionColumns(*m_list, false);
  connect(m_sets, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeSets(); });
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
}

// The connection is only kept as a pointer and is used again by the editors, so it must stay valid
// while the dialog is in use.
BOOL CDefinitionPropertiesDlg::Init(DulConnection* connection, const CString& setName) {
  m_pControlConnection = connection;
  m_strSetName = setName;
  return LoadContainers(connection, m_containers, m_members, TRUE);
}

BOOL CDefinitionPropertiesDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  setWindowTitle(TransferText(kCaption));
  SizeDefinitionColumns(*m_list);
  m_list->setMinimumWidth(m_list->header()->length() + 2 * m_list->frameWidth());  // both columns in view
  for (const BulkEditor& editor : kEditors) GetDlgItem(editor.button)->setEnabled(false);
  FillSets();
  // FillSets blocks the combo box's signals, so the first list has to be filled by this explicit
  // call.
  OnSelChangeSets();
  return result;
}

void CDefinitionPropertiesDlg::DoDataExchange(CDataExchange* pDX) { DDX_CBString(pDX, IDC_SETS, m_strSetName); }

// The pseudo entries by name alone, sets with their ids; the entry to
// preselect only by its whole text, else the first.
void CDefinitionPropertiesDlg::FillSets() {
  // Without the blocker, clearing and adding entries would change the current index and refill the
  // list while the combo box is still half built.
  const QSignalBlocker quiet(m_sets);
  m_sets->clear();
  for (int i = 0; i < m_containers.GetSize(); ++i) {
    const ContainerItem* item = m_containers[i];
    CString text = item->m_strName;
    // A set "Daily" with id 42 is listed as "Daily (42)"; an entry with a negative id keeps its
    // bare name.
    if (item->m_nObjectId >= 0) text.Format("%s (%ld)", (LPCTSTR)item->m_strName, item->m_nObjectId);
    m_sets->addItem(KvToQString(text));
  }
  // "Daily (42)" finds that set, but "Daily" alone or "daily (42)" does not and falls back to the
  // first entry.
  const int exact = m_sets->findText(KvToQString(m_strSetName), Qt::MatchExactly | Qt::MatchCaseSensitive);
  m_sets->setCurrentIndex(exact >= 0 ? exact : 0);
}

void CDefinitionPropertiesDlg::OnSelChangeSets() {
  KvlWinApp::App()->BeginWaitCursor();
  const int index = m_sets->currentIndex();
  // Emptied before the index is checked, so that an empty combo box (index -1) shows an empty list
  // and not the rows of the previous entry.
  m_shown.Clear();
  if (index >= 0 && index < m_containers.GetSize())
    FillFromContainer(m_members, m_containers[index]->m_nObjectId, m_shown, TRUE);
  ShowDefinitionRows(*m_list, m_shown, m_rows);
  FocusFirstRow(*m_list);
  UpdateButtons();
  KvlWinApp::App()->EndWaitCursor();
}

void CDefinitionPropertiesDlg::UpdateButtons() {
  const bool selected = m_list->selectionModel()->hasSelection();
  for (const BulkEditor& editor : kEditors) GetDlgItem(editor.button)->setEnabled(selected);
}

std::vector<long> CDefinitionPropertiesDlg::SelectedIds() const {
  std::vector<long> ids;
  // The row number serves as an index into m_shown, so the list has to keep the order of m_shown;
  // sorting the rows alone would yield the wrong ids.
  for (int row : SelectedRows(*m_list)) ids.push_back(m_shown[row]->m_nObjectId);
  return ids;
}

BOOL CDefinitionPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_SELECT_ALL) m_list->selectAll();
  else if (wParam == ID_HELP) KvlShowCommonHelp(this, IDD);
  else if (EditorOf(wParam) != nullptr) OpenEditor(static_cast<int>(wParam));
  else return CDialog::OnCommand(wParam, lParam);
  return TRUE;
}

// The editor rewrites the stored definitions itself; nothing here is
// loaded again afterwards.
void CDefinitionPropertiesDlg::OpenEditor(int button) {
  // Dereferenced without a check: callers must pass a button that EditorOf knows, as OnCommand
  // does.
  const BulkEditor& editor = *EditorOf(button);
  const std::vector<long> ids = SelectedIds();
  if (ids.empty()) return;
  // Brings the entry now shown in the combo box into m_strSetName before the editor opens.
  UpdateData(TRUE);
  const BOOL validate = editor.isSource ? m_bValidateSource : m_bValidateTarget;
  if (editor.connections) {
    CManageConnectionsDlg dialog(m_pControlConnection, editor.isSource, m_bValidateConnection, m_bValidateTarget, this);
    dialog.m_definitionIds = ids;
    if (editor.helpContext != 0) dialog.m_nHelpContext = editor.helpContext;
    dialog.DoModal();
  } else {
    CManageObjectRefsDlg dialog(m_pControlConnection, editor.isTable, editor.isSource, validate, this);
    dialog.m_definitionIds = ids;
    if (editor.helpContext != 0) dialog.m_nHelpContext = editor.helpContext;
    dialog.DoModal();
  }
}
