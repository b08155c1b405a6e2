/*
 * Fills two lists with the users of two groups and turns each move between them into a change of
 * the manager's profile list. Init has to run before the dialog is shown: it picks the groups and
 * loads the users that OnInitDialog puts into the lists. MoveUsers shifts the rows and records the
 * move, UpdateButtons reads the pending state back from the profile list, and Apply sends what is
 * pending. The moves live in that profile list and not in the dialog, so OnCancel has to send or
 * drop them before it closes.
 */
#include "CAdmPrfGroupMembersDlg.h"

#include "AdmPrfMemberLists.h"
#include "AdmPrfTexts.h"
#include "AdmPrfValues.h"
#include "CAdmPrfSelectProfileDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <PelDataListCtrl.h>
#include <PelListUtils.h>
#include <PelMessageListDlg.h>
#include <PelWinApp.h>

#include <mfc/KvHooks.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A user stands for its group (empty for none), any other profile for itself.
CString GroupOf(KvlListItem* item) {
  // An item of any other type makes the cast null and falls through to its own name, as a group
  // profile does.
  auto* profile = dynamic_cast<KvlProfileListItem*>(item);
  if (profile != nullptr && profile->GetResource() == KvlProfileListItem::kUser) {
    CString group = profile->GetGroup();
    // Trailing blanks go first, so that the no-group test here and the comparisons in Init see the
    // bare name.
    group.TrimRight();
    return AdmPrfIsNoGroup(group) ? CString() : group;
  }
  return AdmPrfItemName(item);
}

QWidget* GroupHeading(QWidget* owner, int nameId, int pickId) {
  auto* heading = new QWidget(owner);
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(0, 0, 0, 0);
  auto* name = KvControl<QLabel>(owner, nameId);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  // The label shows a group name set at run time; plain text keeps Qt from reading it as markup.
  name->setTextFormat(Qt::PlainText);
  row->addWidget(name, 1);
  row->addWidget(KvControl<QPushButton>(owner, pickId));
  return heading;
}

}  // namespace

CAdmPrfGroupMembersDlg::CAdmPrfGroupMembersDlg(QWidget* parent)
    : PelDataDialog(IDD, parent),
      m_rightList(KvControl<PelDataListCtrl>(this, IDC_RIGHT_LIST)),
      m_leftList(KvControl<PelDataListCtrl>(this, IDC_LEFT_LIST)) {
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  lists->addLayout(AdmPrfListColumn(this, GroupHeading(this, IDC_LEFT_GROUP, IDC_PICK_LEFT), m_leftList,
                                    IDC_LEFT_PROPERTIES), 1);
  lists->addLayout(AdmPrfMoveButtons(this, IDC_TO_RIGHT, IDC_TO_LEFT));
  lists->addLayout(AdmPrfListColumn(this, GroupHeading(this, IDC_RIGHT_GROUP, IDC_PICK_RIGHT), m_rightList,
                                    IDC_RIGHT_PROPERTIES), 1);
  layout->addLayout(lists, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  // A change of selection in either list re-evaluates the buttons of both sides.
  for (PelDataListCtrl* list : {m_leftList, m_rightList}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  }
  // A double click moves the whole selection, not just the row under the pointer, and does nothing
  // when the click has left no row selected.
  QObject::connect(m_leftList, &QAbstractItemView::doubleClicked, this, [this] {
    if (AdmPrfSelectedCount(*m_leftList) > 0) MoveUsers(*m_leftList, *m_rightList, m_strRightGroup);
  });
  QObject::connect(m_rightList, &QAbstractItemView::doubleClicked, this, [this] {
    if (AdmPrfSelectedCount(*m_rightList) > 0) MoveUsers(*m_rightList, *m_leftList, m_strLeftGroup);
  });
}

// The first selected profile gives the left group, the first later one with a different group
// gives the right. Users of SALES, SALES and DEV give SALES on the left and DEV on the right; the
// loop stops at DEV.
BOOL CAdmPrfGroupMembersDlg::Init(KvlDatasourceListItem* datasourceItem, const KvlListItemArray& selection) {
  m_selection.Copy(selection);
  m_pDatasourceItem = datasourceItem;
  datasourceItem->GetDatasource(m_datasource);
  if (m_selection.GetSize() > 0) m_strLeftGroup = GroupOf(m_selection[0]);
  for (int i = 1; i < m_selection.GetSize(); ++i) {
    m_strRightGroup = GroupOf(m_selection[i]);
    if (m_strRightGroup != m_strLeftGroup) break;
  }
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  m_pProfileList = manager->GetProfileList(m_datasource);
  if (m_pProfileList == nullptr) return FALSE;
  if (AdmPrfIsNoGroup(m_strLeftGroup)) m_strLeftGroup = "*PUBLIC";
  // With one selected profile, or when all share a group, there is no second group yet, so the
  // right side takes the first group of the datasource whose name differs from the left one,
  // ignoring case.
  if (m_strRightGroup.IsEmpty() || m_strRightGroup == m_strLeftGroup) {
    KvlListItemArray groups;
    manager->GetAllGroups(m_datasource, 0, groups, 2);
    for (int i = 0; i < groups.GetSize(); ++i) {
      const CString name = AdmPrfItemName(groups[i]);
      if (name.CompareNoCase(m_strLeftGroup) != 0) {
        m_strRightGroup = name;
        break;
      }
    }
  }
  manager->GetAllUsersInGroup(m_datasource, m_strLeftGroup, 0, m_leftUsers, 2);
  return manager->GetAllUsersInGroup(m_datasource, m_strRightGroup, 0, m_rightUsers, 2);
}

BOOL CAdmPrfGroupMembersDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  // The columns are set up before the rows are loaded into them.
  PelListSetManagerColumns(*manager, *m_leftList, TRUE);
  PelListSetManagerColumns(*manager, *m_rightList, TRUE);
  m_leftList->LoadNewItems(m_leftUsers, nullptr);
  m_rightList->LoadNewItems(m_rightUsers, nullptr);
  SetDlgItemText(IDC_LEFT_GROUP, KvToQString(m_strLeftGroup));
  SetDlgItemText(IDC_RIGHT_GROUP, KvToQString(m_strRightGroup));
  // Each list is searched for each profile the dialog was opened on; one that is not among its
  // users gives a negative row and is skipped. The Select flag adds to the selection, so several
  // rows can end up selected.
  for (PelDataListCtrl* list : {m_leftList, m_rightList})
    for (int i = 0; i < m_selection.GetSize(); ++i) {
      const int row = PelListFindItem(*list, m_selection[i]);
      if (row >= 0)
        list->selectionModel()->select(list->Model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  // Called directly because no selectionChanged signal arrives when none of the profiles was
  // found.
  UpdateButtons();
  return result;
}

// Asks the manager's list rather than the dialog, so changes that were already waiting there when
// the dialog opened count as pending too.
BOOL CAdmPrfGroupMembersDlg::Pending() const { return m_pProfileList != nullptr && m_pProfileList->IsModified(); }

// Choosing another group is barred while moves are pending, because PickGroup would reload a list
// whose moves are not sent yet. OK needs something to send, moving needs at least one row and the
// properties exactly one.
void CAdmPrfGroupMembersDlg::UpdateButtons() {
  const bool pending = Pending();
  GetDlgItem(IDC_PICK_LEFT)->setEnabled(!pending);
  GetDlgItem(IDC_PICK_RIGHT)->setEnabled(!pending);
  GetDlgItem(IDOK)->setEnabled(pending);
  const int left = AdmPrfSelectedCount(*m_leftList);
  const int right = AdmPrfSelectedCount(*m_rightList);
  GetDlgItem(IDC_TO_RIGHT)->setEnabled(left > 0);
  GetDlgItem(IDC_LEFT_PROPERTIES)->setEnabled(left == 1);
  GetDlgItem(IDC_TO_LEFT)->setEnabled(right > 0);
  GetDlgItem(IDC_RIGHT_PROPERTIES)->setEnabled(right == 1);
}

void CAdmPrfGroupMembersDlg::MoveUsers(KvlListCtrl& from, KvlListCtrl& to, const char* group) {
  KvlListItemArray moved;
  // Reads the selection without taking the rows out, so that answering No below leaves both lists
  // as they were.
  from.GetSelections(moved);
  if (AdmPrfIsNoGroup(group)) {
    // Out of every group a user loses its supplemental groups: ask first.
    CStringArray names;
    for (int i = 0; i < moved.GetSize(); ++i) {
      auto* user = dynamic_cast<KvlDataListItem*>(moved[i]);
      CString supplemental;
      // The qualified call runs the base class's GetField even where the item's class overrides
      // it.
      if (user != nullptr) user->KvlDataListItem::GetField(KvlProfileList::kSupplementalGroups, supplemental);
      supplemental.TrimRight();
      if (!supplemental.IsEmpty()) names.Add(AdmPrfItemName(moved[i]));
    }
    if (names.GetSize() > 0) {
      const QString joined = KvToQString(AdmPrfJoinNames(names));
      const QString question = KvResources::LoadString(kAdmPrfLoseSupplemental).replace(QLatin1String("%1"), joined);
      if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
  }
  // The array held the rows for the question; it is emptied before the same rows are collected
  // again, this time removed from their list.
  moved.RemoveAll();
  AdmPrfTakeSelected(from, moved);
  KvlProfileManager::GetObjectA()->MoveUsers(m_datasource, moved, group);
  AdmPrfInsertSorted(to, moved, true);
  UpdateButtons();
}

void CAdmPrfGroupMembersDlg::PickGroup(bool left) {
  UpdateData(TRUE);
  BeginBusy();
  CAdmPrfSelectProfileDlg select(this);
  select.OfferGroups(m_datasource);
  // The group on the other side is not offered, so the dialog cannot show one group twice.
  PelRemoveItemByName(select.m_offered, left ? m_strRightGroup : m_strLeftGroup);
  EndBusy();
  if (select.DoModal() != IDOK) return;
  // References to the chosen side's members: the assignments below change the dialog's own state,
  // which later moves and Apply use.
  CString& group = left ? m_strLeftGroup : m_strRightGroup;
  KvlListItemArray& users = left ? m_leftUsers : m_rightUsers;
  group = select.m_strChosenName;
  SetDlgItemText(left ? IDC_LEFT_GROUP : IDC_RIGHT_GROUP, KvToQString(group));
  users.RemoveAll();
  KvlProfileManager::GetObjectA()->GetAllUsersInGroup(m_datasource, group, 0, users, 2);
  (left ? m_leftList : m_rightList)->LoadNewItems(users, nullptr);
  UpdateButtons();
}

BOOL CAdmPrfGroupMembersDlg::Apply() {
  BeginBusy();
  const BOOL attached = m_datasource.Attach();
  // When attaching fails, UpdateMembers is not called and the result counts as not saved. The
  // profile list cannot be null here, since both ways in, OK and OnCancel, depend on Pending.
  const int sent = attached && m_pProfileList->UpdateMembers();
  AfxMessageBox(sent ? kAdmPrfSaved : kAdmPrfNotSaved, MB_OK | (sent ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  // Messages can come with a successful save too. The message dialog gets a pointer to the array,
  // so the array is cleared after DoModal returns; otherwise the next Apply would show the old
  // messages again.
  if (m_pProfileList->m_errors.GetSize() > 0) {
    PelMessageListDlg(&m_pProfileList->m_errors, KvToCString(KvResources::LoadString(kAdmPrfMembershipMessages)), this)
        .DoModal();
    m_pProfileList->m_errors.RemoveAll();
  }
  // Released only if Attach succeeded, and after the messages have been closed.
  if (attached) m_datasource.Release();
  EndBusy();
  UpdateButtons();
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  CString count;
  // The member counts that the manager holds for both groups are refreshed from the rows, passed
  // as text.
  count.Format("%d", AdmPrfSettledRows(*m_leftList));
  manager->SetGroupMemberCount(m_datasource, m_strLeftGroup, count);
  count.Format("%d", AdmPrfSettledRows(*m_rightList));
  manager->SetGroupMemberCount(m_datasource, m_strRightGroup, count);
  PelGetApp()->NotifyMainFrames(reinterpret_cast<LPARAM>(m_pDatasourceItem));
  return TRUE;
}

void CAdmPrfGroupMembersDlg::OnOK() { Apply(); }

void CAdmPrfGroupMembersDlg::OnCancel() {
  // Cancel in the question keeps the dialog open with its moves. No removes the changes from the
  // profile list, where they would otherwise stay pending after the dialog is gone; Yes sends
  // them.
  if (Pending()) {
    const int answer = AfxMessageBox(kAdmPrfApplyMovesQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDNO)
      m_pProfileList->RemoveChanges(-1L);
    else
      Apply();
  }
  EndDialog(IDCANCEL);
}

BOOL CAdmPrfGroupMembersDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (static_cast<int>(wParam)) {
    // The group passed is the one shown over the receiving list, so rows and recorded move agree.
    case IDC_TO_RIGHT: MoveUsers(*m_leftList, *m_rightList, m_strRightGroup); return TRUE;
    case IDC_TO_LEFT: MoveUsers(*m_rightList, *m_leftList, m_strLeftGroup); return TRUE;
    case IDC_LEFT_PROPERTIES: AdmPrfShowSelectedProperties(*m_leftList, this); return TRUE;
    case IDC_RIGHT_PROPERTIES: AdmPrfShowSelectedProperties(*m_rightList, this); return TRUE;
    case IDC_PICK_LEFT: PickGroup(true); return TRUE;
    case IDC_PICK_RIGHT: PickGroup(false); return TRUE;
    default: return PelDataDialog::OnCommand(wParam, lParam);
  }
}
