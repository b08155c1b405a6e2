/*
 * Shows the sets in one list and the members of the selected set in another, and carries out the
 * commands on the selected set. Init must succeed before the dialog is shown, because it stores
 * the connection and loads the sets and memberships that OnInitDialog then displays. One index
 * stands for the same set in m_setList, in m_setRows and in the set list control, so a set is
 * added to or taken out of all three together. Selecting a row leads to OnSelChangeSets, which
 * refills the member list and switches the buttons.
 */
#include "CWorkWithSetsDlg.h"

#include "CCatalogObject.h"
#include "CExecutionStatisticsDlg.h"
#include "SetDetails.h"
#include "SetSave.h"
#include "SetWork.h"
#include "TransferTexts.h"

#include <KvlListCtrl.h>
#include <mfc/KvHooks.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kCreatingStatus = 298;
constexpr UINT kRetrievingSetStatus = 292;
constexpr UINT kDeletingStatus = 303;
constexpr UINT kRunningStatus = 299;
constexpr UINT kStatisticsStatus = 300;
constexpr UINT kUnableToCreate = 200;
constexpr UINT kSureToRemoveSet = 201;
constexpr UINT kUnableToRunSet = 203;
constexpr UINT kAlreadyExists = 210;
constexpr int kMembersMargin = 25;

KvlListCtrl* SetListControl(QWidget* parent) {
  auto* list = KvControl<KvlListCtrl>(parent, CWorkWithSetsDlg::IDC_SETS);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  AddSetColumns(*list);
  return list;
}

// The members are shown, not chosen: the list has the dialog's face colour.
KvlListCtrl* MemberListControl(QWidget* parent) {
  auto* list = KvControl<KvlListCtrl>(parent, CWorkWithSetsDlg::IDC_MEMBERS);
  AddDefinitionColumns(*list, false);
  list->Model()->SetColumnAlignment(1, Qt::AlignHCenter);  // the definition's id
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  list->setPalette(palette);
  const QFontMetrics metrics = list->fontMetrics();
  // Both columns are as wide as their heading text plus the margin: a heading that measures 60
  // gets a section of 85.
  for (int column = 0; column < 2; ++column)
    list->header()->resizeSection(
        column, metrics.horizontalAdvance(list->model()->headerData(column, Qt::Horizontal).toString()) + kMembersMargin);
  return list;
}

}  // namespace

CWorkWithSetsDlg::CWorkWithSetsDlg(QWidget* parent)
    : CDialog(IDD, parent), m_newName(KvControl<QLineEdit>(this, IDC_NEW_NAME)),
      m_create(KvControl<QPushButton>(this, IDC_CREATE)), m_sets(SetListControl(this)),
      m_members(MemberListControl(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildNewSetGroup());
  layout->addLayout(BuildSetsGroup(), 1);
  layout->addWidget(KvControl<QLabel>(this, IDC_MEMBERS_LABEL));
  layout->addWidget(m_members, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDC_HELP}));
  // Lets eventFilter see the Delete key before the list handles it.
  m_sets->installEventFilter(this);
  connect(m_newName, &QLineEdit::textChanged, this, [this] { OnChangeNewName(); });
  connect(m_sets, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
}

CWorkWithSetsDlg::~CWorkWithSetsDlg() {
  // Members are destroyed after this body, so both models drop their rows while m_setRows and
  // m_memberRows still hold them.
  m_sets->Model()->Clear();  // before the rows go
  m_members->Model()->Clear();
}

QLayout* CWorkWithSetsDlg::BuildNewSetGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_NEW_GROUP);
  auto* row = new QHBoxLayout(group);
  row->addWidget(m_newName, 1);
  row->addWidget(m_create);
  // The group box is wrapped in a layout of its own because the constructor places the result with
  // addLayout.
  auto* layout = new QHBoxLayout;
  layout->addWidget(group);
  return layout;
}

QLayout* CWorkWithSetsDlg::BuildSetsGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_SETS_GROUP);
  auto* buttons = new QVBoxLayout;
  // EnableSetButtons repeats these ids; a button that needs a selected set belongs in both lists.
  for (int id : {IDC_EDIT, IDC_ESSBASE, IDC_REMOVE, IDC_RUN, IDC_STATISTICS})
    buttons->addWidget(KvControl<QPushButton>(this, id));
  buttons->addStretch();
  auto* row = new QHBoxLayout(group);
  row->addWidget(m_sets, 1);
  row->addLayout(buttons);
  auto* layout = new QHBoxLayout;
  layout->addWidget(group);
  return layout;
}

BOOL CWorkWithSetsDlg::Init(DulConnection* connection, const CString& setName) {
  m_connection = connection;
  // The string serves twice: here it takes the name to preselect, and KeepSelectedName overwrites
  // it when the dialog closes.
  m_strSetName = setName;
  return LoadContainers(connection, m_setList, m_memberList, FALSE);
}

BOOL CWorkWithSetsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Connected before FillSets, so the first selection is already followed.
  connect(m_sets->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelChangeSets(); });
  FillSets();
  // An untouched field sends no textChanged, so the starting state of the Create and default
  // buttons is set by a direct call.
  OnChangeNewName();
  return TRUE;
}

void CWorkWithSetsDlg::FillSets() {
  for (int i = 0; i < m_setList.GetSize(); ++i) {
    // m_setRows owns the row object, while the list control gets only its raw pointer.
    m_setRows.push_back(std::make_unique<SetRow>(m_setList[i]));
    KvlListInsertItem(*m_sets, m_setRows.back().get(), m_sets->GetItemCount(), 1);
  }
  FitSetNames(*m_sets, m_setList);
  // Without sets there is no row 0 to fall back on, so the buttons are switched off and SelectRow
  // is not reached.
  if (m_setList.GetSize() == 0) {
    EnableSetButtons(false);
    return;
  }
  // A negative result means that no row has the name, and the first row is selected instead.
  const int found = KvlListFindStr(*m_sets, m_strSetName, -1, FALSE);
  SelectRow(found >= 0 ? found : 0);
}

void CWorkWithSetsDlg::SelectRow(int row) {
  const QModelIndex index = m_sets->Model()->index(row, 0);
  m_sets->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_sets->scrollTo(index);
  // Called directly because selecting the row that is already selected sends no selectionChanged,
  // yet its members may have changed, as after OnEdit.
  OnSelChangeSets();
}

// The list allows a single selection, so the first row is the only one; -1 means that nothing is
// selected.
int CWorkWithSetsDlg::SelectedRow() const {
  const std::vector<int> rows = SelectedRows(*m_sets);
  return rows.empty() ? -1 : rows.front();
}

void CWorkWithSetsDlg::EnableSetButtons(bool enable) {
  for (int id : {IDC_EDIT, IDC_ESSBASE, IDC_REMOVE, IDC_RUN, IDC_STATISTICS}) GetDlgItem(id)->setEnabled(enable);
}

void CWorkWithSetsDlg::OnSelChangeSets() {
  const int row = SelectedRow();
  EnableSetButtons(row >= 0);
  // Emptied first, so that without a selection the member list is shown empty instead of keeping
  // the members of the previous set.
  m_selectedMembers.Clear();
  if (row >= 0) FillFromContainer(m_memberList, m_setList[row]->m_nObjectId, m_selectedMembers, TRUE);
  ShowDefinitionRows(*m_members, m_selectedMembers, m_memberRows);
}

// Enter follows the name field: with text in it Create is the default button, with an empty field
// OK is.
void CWorkWithSetsDlg::OnChangeNewName() {
  const bool named = !m_newName->text().isEmpty();
  m_create->setEnabled(named);
  m_create->setDefault(named);
  GetDlgItem<QPushButton>(IDOK)->setDefault(!named);
}

// Letter case is ignored, so "Daily" is found when "DAILY" is asked for. The result is an index
// into m_setList, or -1.
int CWorkWithSetsDlg::FindSet(const CString& name) const {
  for (int i = 0; i < m_setList.GetSize(); ++i)
    if (m_setList[i]->m_strName.CompareNoCase(name) == 0) return i;
  return -1;
}

void CWorkWithSetsDlg::OnCreate() {
  const CString name = KvToCString(m_newName->text());
  {
    // The inner block ends this scope before OnEdit, which opens one of its own and then a modal
    // sheet.
    BusyScope busy(m_nBusy, kCreatingStatus);
    if (FindSet(name) >= 0) {
      SetMessage(kAlreadyExists, name, MB_OK | MB_ICONEXCLAMATION);
      m_newName->setFocus();
      // The refused name is left selected, ready to be typed over.
      m_newName->selectAll();
      return;
    }
    if (!CreateSet(name)) return;
  }
  // CreateSet has left the new row selected, so this opens the new set.
  OnEdit();
}

// Stores the new set and shows it selected; FALSE (message 200) when refused.
BOOL CWorkWithSetsDlg::CreateSet(const CString& name) {
  CCatalogObject set;
  set.m_nType = CCatalogObject::DistributionSet;
  set.m_strName = name;
  set.m_strScheduleEntry = CCatalogObject::kNoEntry;
  set.m_nFlags |= CCatalogObject::InstanceChanged;
  // SaveSetChanges takes the schedule entry and job name beside the set; for a new set both start
  // out equal to the set's own values.
  CString entry = set.m_strScheduleEntry, jobName = set.m_strJobName;
  if (!SaveSetChanges(m_connection, set, entry, jobName)) {
    SetMessage(kUnableToCreate, name, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // The list item is built only after the save succeeded, so a refused set never shows up, and it
  // takes the id the set has after saving.
  auto* item = new ContainerItem;
  item->m_nObjectId = set.m_nObjectId;
  item->m_strName = name;
  // The two classes have flags of their own, so the enabled state is translated and not copied.
  item->m_nFlags = (set.m_nFlags & CCatalogObject::Enabled) ? ContainerItem::Enabled : 0;
  m_setList.Add(item);
  m_setRows.push_back(std::make_unique<SetRow>(item));
  KvlListInsertItem(*m_sets, m_setRows.back().get(), m_sets->GetItemCount(), 1);
  SelectRow(m_sets->GetItemCount() - 1);
  return TRUE;
}

void CWorkWithSetsDlg::OnEdit() {
  const int row = SelectedRow();
  if (row < 0) return;
  std::unique_ptr<SetDetails> sheet;
  {
    BusyScope busy(m_nBusy, kRetrievingSetStatus);
    // The sheet's constructor loads the set from the server, which is why it runs under the busy
    // scope, while DoModal waits until that scope has ended.
    sheet = std::make_unique<SetDetails>(m_connection, m_setList[row], &m_memberList, &m_setList, this);
  }
  sheet->DoModal();
  // The sheet may have renamed the entry and changed m_memberList, so the row's text is redrawn
  // and SelectRow refills the members, whatever the sheet returned.
  KvlListRedrawItemText(*m_sets, row);
  SelectRow(row);
}

void CWorkWithSetsDlg::OnRemove() {
  const int row = SelectedRow();
  // The row is tested first, so m_setList is not indexed with -1 when nothing is selected.
  if (row < 0 || SetMessage(kSureToRemoveSet, m_setList[row]->m_strName, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  BusyScope busy(m_nBusy, kDeletingStatus);
  // Kept in a local because RemoveRow takes the item out of m_setList before the id is needed for
  // the memberships.
  const long id = m_setList[row]->m_nObjectId;
  // A refusal has shown the host's message; the set and its memberships stay.
  if (!CCatalogObject::RemoveObject(id, m_connection)) return;
  RemoveRow(row);
  RemoveAllFromContainer(m_memberList, id);
  SaveMembership(m_memberList, m_connection);
  // After the last set is gone no row can be selected; the direct call empties the member list and
  // disables the buttons.
  if (m_setList.GetSize() == 0) {
    OnSelChangeSets();
    return;
  }
  // Selects the set that moved into the gap, or the new last one: with five sets, removing row 1
  // selects row 1, and removing row 4 selects row 3.
  SelectRow(std::min(row, m_setList.GetSize() - 1));
}

void CWorkWithSetsDlg::RemoveRow(int row) {
  // The unique_ptr must let go before the control deletes the row, or the erase below would delete
  // it a second time.
  m_setRows[row].release();  // the list deletes its item
  KvlListDeleteItem(*m_sets, row);
  m_setRows.erase(m_setRows.begin() + row);
  m_setList.RemoveAt(row);
}

void CWorkWithSetsDlg::OnRun() {
  const int row = SelectedRow();
  if (row < 0) return;
  BusyScope busy(m_nBusy, kRunningStatus);
  if (!CCatalogObject::RunObject(m_connection, m_setList[row]->m_nObjectId))
    SetMessage(kUnableToRunSet, m_setList[row]->m_strName, MB_OK | MB_ICONSTOP);
}

void CWorkWithSetsDlg::OnStatistics() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Declared outside the block so that it outlives the busy scope: only the loading runs as busy,
  // not the modal dialog.
  CExecutionStatisticsDlg statistics(this);
  {
    BusyScope busy(m_nBusy, kStatisticsStatus);
    statistics.InitForSet(m_connection, m_setList[row]->m_nObjectId);
  }
  statistics.DoModal();
}

// The ids handled here return TRUE; other commands go on to CDialog.
BOOL CWorkWithSetsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_CREATE: OnCreate(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_RUN: OnRun(); return TRUE;
    case IDC_STATISTICS: OnStatistics(); return TRUE;
    case IDC_ESSBASE: OnEssbase(); return TRUE;
    case IDC_HELP: OnHelp(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

bool CWorkWithSetsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_sets && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && SelectedRow() >= 0) {
    OnRemove();
    // Returning true keeps the key from the list; without a selected row the event takes its
    // normal way.
    return true;
  }
  return CDialog::eventFilter(watched, event);
}

void CWorkWithSetsDlg::KeepSelectedName() {
  const int row = SelectedRow();
  // Without a selection the earlier name stays.
  if (row >= 0) m_strSetName = m_setList[row]->m_strName;
}

void CWorkWithSetsDlg::OnOK() {
  KeepSelectedName();
  EndDialog(IDOK);
}

void CWorkWithSetsDlg::OnCancel() {
  // The commands have already acted on the server, so the selected set is reported on cancel just
  // as on OK.
  KeepSelectedName();
  CDialog::OnCancel();
}
