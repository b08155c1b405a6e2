/*
 * Edits one set's name, its ordered members and its error handling, and saves them on Apply. Setup
 * must come before the page is shown, because it supplies the pointers and fills m_working, the
 * copy that holds the memberships until they are applied. m_shown lists this set's entries out of
 * m_working, so changes made through it are saved with m_working. Adding, moving and removing end
 * alike: Renumber, ShowRows, SetModified. The name and the error handling skip the copy and go
 * straight into the shared name and the set.
 */
#include "SetDefinitions.h"

#include "CAddToSetDlg.h"
#include "CCatalogObject.h"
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
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kSureToRemoveDefinitions = 169;
constexpr char kInOrder[] = "EXECUTE_IN_ORDER";
constexpr char kErrorTerm[] = "ERRORTERM";
constexpr int kNameMargin = 50;
constexpr int kIdMargin = 25;

}  // namespace

SetDefinitions::SetDefinitions()
    : CPropertyPage(IDD), m_name(KvControl<QLineEdit>(this, IDC_NAME)), m_list(KvControl<KvlListCtrl>(this, IDC_LIST)),
      m_continue(KvControl<QRadioButton>(this, IDC_CONTINUE)), m_stop(KvControl<QRadioButton>(this, IDC_STOP)),
      m_toolBar(new CListToolBar) {
  // Several rows can be removed at once, while moving is offered for a single row only, as
  // OnSelChange arranges.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* nameLabel = KvControl<QLabel>(this, IDC_NAME_LABEL);
  nameLabel->setBuddy(m_name);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(m_name, 1);
  auto* listRow = new QHBoxLayout;  // as high as the bar above the list's right end
  listRow->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  listRow->addStretch();
  listRow->addSpacing(3 * CListToolBar::kButtonWidth);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  addRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addSpacing(CListToolBar::kButtonHeight / 2);
  layout->addLayout(listRow);
  layout->addWidget(m_list, 1);
  layout->addLayout(addRow);
  layout->addLayout(BuildErrorGroup());
  m_list->installEventFilter(this);
  // textEdited reports typing only, so the setText in OnSetActive does not write the name back.
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { *m_pName = KvToCString(text); });
  // clicked is not sent by setChecked, so showing the stored choice in OnInitDialog does not mark
  // the page as modified.
  connect(m_continue, &QRadioButton::clicked, this, [this] { OnErrorHandling(false); });
  connect(m_stop, &QRadioButton::clicked, this, [this] { OnErrorHandling(true); });
}

// The model lets go of its rows before m_rows is destroyed with the other members.
SetDefinitions::~SetDefinitions() { m_list->Model()->Clear(); }

QLayout* SetDefinitions::BuildErrorGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_ERROR_GROUP);
  auto* column = new QVBoxLayout(group);
  column->addWidget(m_continue);
  column->addWidget(m_stop);
  auto* layout = new QHBoxLayout;
  layout->addWidget(group);
  return layout;
}

void SetDefinitions::Setup(DulConnection* connection, CCatalogObject* set, CString* scheduleEntry, CString* jobName,
                           CString* name, DefinitionList* members, ContainerList* sets) {
  m_connection = connection;
  m_pSet = set;
  m_pScheduleEntry = scheduleEntry;
  m_pJobName = jobName;
  m_pName = name;
  m_pMembers = members;
  m_pSets = sets;
  // Edits stay in this copy, and the caller's list changes only when OnApply succeeds in saving
  // the memberships.
  CopyDefinitionList(*members, m_working);
  CString inOrder;
  // A set without the attribute is given "NO" and flagged as changed. The local text then stays
  // empty, which is not "YES", so the page starts with continue.
  if (!set->m_mapAttributes.Lookup(kInOrder, inOrder)) {
    set->m_mapAttributes.SetAt(kInOrder, "NO");
    set->m_nFlags |= CCatalogObject::AttributesChanged;
  }
  m_nErrorHandling = inOrder.CompareNoCase("YES") == 0 ? 1 : 0;
}

BOOL SetDefinitions::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_toolBar->Create(m_list, kToolBarBitmap, IDC_REMOVE, 3, 2);
  AddDefinitionColumns(*m_list, false);
  const QFontMetrics metrics = m_list->fontMetrics();
  m_list->header()->resizeSection(0, metrics.horizontalAdvance(m_list->model()->headerData(0, Qt::Horizontal).toString()) +
                                         kNameMargin);
  m_list->header()->resizeSection(1, metrics.horizontalAdvance(m_list->model()->headerData(1, Qt::Horizontal).toString()) +
                                         kIdMargin);
  // Connected before Fill, so that selections made from then on update the tool bar.
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelChange(); });
  (m_nErrorHandling == 1 ? m_stop : m_continue)->setChecked(true);
  Fill();
  return TRUE;
}

BOOL SetDefinitions::OnSetActive() {
  m_name->setText(KvToQString(*m_pName));  // another page may have renamed the set
  return CPropertyPage::OnSetActive();
}

void SetDefinitions::Fill() {
  FillFromContainer(m_working, m_pSet->m_nObjectId, m_shown, TRUE);
  ShowRows(0);
}

// Shows the members; selects and focuses the row (none below 0).
void SetDefinitions::ShowRows(int selectRow) {
  ShowDefinitionRows(*m_list, m_shown, m_rows);
  // A row outside the list selects nothing: -1 after a removal, or 0 when the list is empty.
  if (selectRow >= 0 && selectRow < m_list->GetItemCount()) {
    m_list->selectionModel()->setCurrentIndex(m_list->Model()->index(selectRow, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Called directly because the row count or the row's position may have changed without a
  // selection signal.
  OnSelChange();
}

void SetDefinitions::OnSelChange() {
  const std::vector<int> rows = SelectedRows(*m_list);
  // Up and down need exactly one row with room to move: of three rows, row 0 can only go down and
  // row 2 only up.
  const bool one = rows.size() == 1;
  m_toolBar->EnableButton(IDC_REMOVE, !rows.empty());
  m_toolBar->EnableButton(IDC_UP, one && rows.front() > 0);
  m_toolBar->EnableButton(IDC_DOWN, one && rows.front() < m_list->GetItemCount() - 1);
}

void SetDefinitions::Move(int towards) {
  const std::vector<int> rows = SelectedRows(*m_list);
  if (rows.empty()) return;
  const int from = rows.front(), to = from + towards;
  if (to < 0 || to >= m_shown.GetSize()) return;
  // Detach takes the entry out first, so the target counts in the shortened list. Moving C up in A
  // B C leaves A B, and inserting at 1 gives A C B; moving A down leaves B C and gives B A C.
  m_shown.InsertAt(to, m_shown.Detach(from));
  Renumber();
  ShowRows(to);
  SetModified();
}

void SetDefinitions::OnRemove() {
  const std::vector<int> rows = SelectedRows(*m_list);
  if (rows.empty()) return;
  CString names;
  for (int row : rows) names += (names.IsEmpty() ? "" : ", ") + m_shown[row]->m_strName;
  if (AfxMessageBox(TransferString(kSureToRemoveDefinitions) + "\n\n" + names, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Goes from the last selected row to the first so that the remaining indexes stay right: with
  // rows 1 and 3 selected, row 3 goes first and row 1 is still row 1. This relies on SelectedRows
  // giving ascending rows.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // The entry is reached through m_shown, so it must be taken out of its container before its
    // row is dropped.
    RemoveFromContainer(*m_shown[*row]);
    m_shown.RemoveAt(*row);
  }
  Renumber();
  ShowRows(-1);
  SetModified();
  m_list->setFocus();
}

void SetDefinitions::OnAdd() {
  CAddToSetDlg dialog(this);
  dialog.Setup(m_pSet->m_nObjectId, &m_working, *m_pName, m_pSets);
  if (dialog.DoModal() != IDOK) return;
  // The dialog worked on m_working, so the shown entries are collected again before they are
  // numbered.
  FillFromContainer(m_working, m_pSet->m_nObjectId, m_shown, TRUE);
  Renumber();
  ShowRows(0);
  SetModified();
}

// The sequence is the row's position counted from 0, so gaps left by a removal close. Each shown
// entry is marked as modified, whether it moved or not.
void SetDefinitions::Renumber() {
  for (int i = 0; i < m_shown.GetSize(); ++i) {
    m_shown[i]->m_nSequence = static_cast<short>(i);
    m_shown[i]->m_bModified = TRUE;
  }
}

void SetDefinitions::OnErrorHandling(bool stop) {
  m_nErrorHandling = stop ? 1 : 0;
  // Both keep the same value: the server job reads either.
  m_pSet->m_mapAttributes.SetAt(kInOrder, stop ? "YES" : "NO");
  m_pSet->m_mapAttributes.SetAt(kErrorTerm, stop ? "YES" : "NO");
  m_pSet->m_nFlags |= CCatalogObject::AttributesChanged;
  SetModified();
}

BOOL SetDefinitions::OnApply() {
  BusyScope busy(m_nBusy, 0);
  // The memberships go first; when they are refused, neither the caller's list nor the set is
  // touched.
  if (!SaveMembership(m_working, m_connection)) return FALSE;
  // Copied back only after the save, so the caller's list holds what was written.
  CopyDefinitionList(m_working, *m_pMembers);
  return SaveSetChanges(m_connection, *m_pSet, *m_pScheduleEntry, *m_pJobName);
}

BOOL SetDefinitions::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_UP: Move(-1); return TRUE;
    case IDC_DOWN: Move(1); return TRUE;
    case IDC_ADD: OnAdd(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

bool SetDefinitions::eventFilter(QObject* watched, QEvent* event) {
  // Delete acts only with a selection and is then consumed; otherwise the event passes to the base
  // class.
  if (watched == m_list && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !SelectedRows(*m_list).empty()) {
    OnRemove();
    return true;
  }
  return CPropertyPage::eventFilter(watched, event);
}
