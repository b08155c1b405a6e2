/*
 * Runs two pages of the profile editor that edit through the sheet's shared profile record. The
 * members page records moves in the manager's profile list and copies that list's modified state
 * into the record's membershipPending. The group page writes the group and the supplemental groups
 * straight into the record, without touching the profile list. After a change both rebuild their
 * stored items from the rows now in the list and ask the sheet to update its OK button. A group
 * page without a group keeps its two lists and their buttons disabled.
 */
#include "CAdmPrfMembershipPages.h"

#include "AdmPrfMemberLists.h"
#include "CAdmPrfEditSheet.h"
#include "CAdmPrfSelectProfileDlg.h"

#include <KvQtString.h>
#include <KvlListCtrl.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <PelDataListCtrl.h>
#include <PelListUtils.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Creates the list inside a constructor's initialiser list, for either list class. Extended
// selection lets several rows be moved at once.
template <class List>
List* MakeList(QWidget* owner, int id) {
  auto* list = KvControl<List>(owner, id);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// An id that has no control on the page is ignored.
void Enable(CAdmPrfBasePage& page, int id, bool on) {
  if (QWidget* control = page.GetDlgItem(id)) control->setEnabled(on);
}

}  // namespace

CAdmPrfMembersPage::CAdmPrfMembersPage(CAdmPrfEditSheet& sheet)
    : CAdmPrfBasePage(IDD, sheet),
      m_memberList(MakeList<PelDataListCtrl>(this, IDC_MEMBERS)),
      m_otherList(MakeList<PelDataListCtrl>(this, IDC_OTHERS)) {
  auto* other = new QWidget(this);
  auto* otherRow = new QHBoxLayout(other);
  otherRow->setContentsMargins(0, 0, 0, 0);
  auto* otherName = KvControl<QLabel>(this, IDC_OTHER_GROUP);
  QFont bold = otherName->font();
  bold.setBold(true);
  otherName->setFont(bold);
  // The name of the other group is set at run time and is shown literally, not as rich text.
  otherName->setTextFormat(Qt::PlainText);
  otherRow->addWidget(otherName, 1);
  otherRow->addWidget(KvControl<QPushButton>(this, IDC_PICK_OTHER));
  auto* lists = new QHBoxLayout;
  lists->addLayout(AdmPrfListColumn(this, KvControl<QLabel>(this, IDC_MEMBERS + kAdmPrfLabelOffset), m_memberList,
                                    IDC_MEMBER_PROPERTIES), 1);
  lists->addLayout(AdmPrfMoveButtons(this, IDC_MOVE_IN, IDC_MOVE_OUT));
  lists->addLayout(AdmPrfListColumn(this, other, m_otherList, IDC_OTHER_PROPERTIES), 1);
  Form()->addRow(lists);
  for (PelDataListCtrl* list : {m_memberList, m_otherList})
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  // A double click in the other list brings users in. The member list has no such shortcut; moving
  // out takes the button.
  QObject::connect(m_otherList, &QAbstractItemView::doubleClicked, this,
                   [this] { MoveUsers(*m_otherList, *m_memberList, m_sheet.Profile().pageName); });
}

BOOL CAdmPrfMembersPage::OnInitDialog() {
  const BOOL result = CAdmPrfBasePage::OnInitDialog();
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  PelListSetManagerColumns(*manager, *m_memberList, TRUE);
  PelListSetManagerColumns(*manager, *m_otherList, TRUE);
  // Shows what m_members holds already, so it has to be filled before the page is initialised.
  ShowMembers();
  // The label is set before the load because LoadOtherGroup takes the group's name from it.
  SetDlgItemText(IDC_OTHER_GROUP, QStringLiteral("*PUBLIC"));
  LoadOtherGroup();
  UpdateButtons();
  return result;
}

BOOL CAdmPrfMembersPage::OnSetActive() {
  const BOOL result = CAdmPrfBasePage::OnSetActive();
  // The profile list may have become modified, or been saved, while another page was in front.
  EnableChooseGroup();
  return result;
}

void CAdmPrfMembersPage::ShowMembers() { m_memberList->LoadNewItems(m_members, nullptr); }

void CAdmPrfMembersPage::EnableChooseGroup() {
  KvlProfileList* list = m_sheet.ProfileList();
  // Without a profile list nothing can be pending, so the button stays enabled.
  Enable(*this, IDC_PICK_OTHER, list == nullptr || !list->IsModified());
}

// The label is the one place where the page keeps the other group's name; the load here and the
// move out both read it from there.
void CAdmPrfMembersPage::LoadOtherGroup() {
  KvlListItemArray users;
  KvlProfileManager::GetObjectA()->GetAllUsersInGroup(m_sheet.Datasource(),
                                                      KvToCString(GetDlgItemText(IDC_OTHER_GROUP)), 0, users, 2);
  // The profile being edited can itself be among the users of the other group. It is taken out so
  // that it cannot be moved into itself.
  PelRemoveItemByName(users, m_sheet.Profile().name);
  m_otherList->LoadNewItems(users, nullptr);
}

void CAdmPrfMembersPage::PickOtherGroup() {
  m_sheet.BeginBusy();
  CAdmPrfSelectProfileDlg select(this);
  select.OfferGroups(m_sheet.Datasource());
  // The edited group is not offered, since its users already fill the member list.
  PelRemoveItemByName(select.m_offered, m_sheet.Profile().name);
  m_sheet.EndBusy();
  if (select.DoModal() != IDOK) return;
  SetDlgItemText(IDC_OTHER_GROUP, KvToQString(select.m_strChosenName));
  LoadOtherGroup();
  UpdateButtons();
}

// Takes the selected rows out of one list, records the move for the receiving group and inserts
// the rows in the other list. With nothing selected no move is recorded, but the state below is
// refreshed all the same.
void CAdmPrfMembersPage::MoveUsers(KvlListCtrl& from, KvlListCtrl& to, const char* group) {
  KvlListItemArray moved;
  AdmPrfTakeSelected(from, moved);
  if (moved.GetSize() > 0) {
    KvlProfileManager::GetObjectA()->MoveUsers(m_sheet.Datasource(), moved, group);
    AdmPrfInsertSorted(to, moved, true);
  }
  // m_members is rebuilt from the rows, so that a later ShowMembers brings back the list as it
  // stands after the move.
  m_members.RemoveAll();
  KvlListGetAllListItems(*m_memberList, m_members);
  KvlProfileList* list = m_sheet.ProfileList();
  // The flag is set before the sheet is asked to update its OK button, so the sheet finds the
  // current state in the profile.
  m_sheet.Profile().membershipPending = list != nullptr && list->IsModified();
  EnableChooseGroup();
  UpdateButtons();
  m_sheet.UpdateOkButton();
}

void CAdmPrfMembersPage::UpdateButtons() {
  const int others = AdmPrfSelectedCount(*m_otherList);
  const int members = AdmPrfSelectedCount(*m_memberList);
  Enable(*this, IDC_MOVE_IN, others > 0);
  Enable(*this, IDC_OTHER_PROPERTIES, others == 1);
  Enable(*this, IDC_MOVE_OUT, members > 0);
  Enable(*this, IDC_MEMBER_PROPERTIES, members == 1);
}

BOOL CAdmPrfMembersPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (static_cast<int>(wParam)) {
    case IDC_PICK_OTHER: PickOtherGroup(); return TRUE;
    case IDC_MOVE_IN: MoveUsers(*m_otherList, *m_memberList, m_sheet.Profile().pageName); return TRUE;
    case IDC_MOVE_OUT:
      // Users that leave go to the group named over the other list, at first *PUBLIC.
      MoveUsers(*m_memberList, *m_otherList, KvToCString(GetDlgItemText(IDC_OTHER_GROUP)));
      return TRUE;
    case IDC_OTHER_PROPERTIES: AdmPrfShowSelectedProperties(*m_otherList, this); return TRUE;
    case IDC_MEMBER_PROPERTIES: AdmPrfShowSelectedProperties(*m_memberList, this); return TRUE;
    default: return CAdmPrfBasePage::OnCommand(wParam, lParam);
  }
}

CAdmPrfGroupPage::CAdmPrfGroupPage(CAdmPrfEditSheet& sheet)
    : CAdmPrfBasePage(IDD, sheet),
      m_supplementalList(MakeList<KvlListCtrl>(this, IDC_SUPPLEMENTAL)),
      m_availableList(MakeList<KvlListCtrl>(this, IDC_AVAILABLE)) {
  auto* groupRow = new QHBoxLayout;
  auto* group = KvControl<QLineEdit>(this, IDC_GROUP);
  // The same limit as the General page sets for this value.
  group->setMaxLength(10);
  groupRow->addWidget(group);
  groupRow->addWidget(KvControl<QPushButton>(this, IDC_PICK_GROUP));
  Form()->addRow(KvControl<QLabel>(this, IDC_GROUP + kAdmPrfLabelOffset), groupRow);
  auto* lists = new QHBoxLayout;
  lists->addLayout(AdmPrfListColumn(this, KvControl<QLabel>(this, IDC_SUPPLEMENTAL + kAdmPrfLabelOffset),
                                    m_supplementalList, IDC_SUPPLEMENTAL_PROPERTIES), 1);
  lists->addLayout(AdmPrfMoveButtons(this, IDC_ADD, IDC_REMOVE));
  lists->addLayout(AdmPrfListColumn(this, KvControl<QLabel>(this, IDC_AVAILABLE + kAdmPrfLabelOffset),
                                    m_availableList, IDC_AVAILABLE_PROPERTIES), 1);
  Form()->addRow(lists);
  for (KvlListCtrl* list : {m_supplementalList, m_availableList})
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  QObject::connect(m_availableList, &QAbstractItemView::doubleClicked, this, [this] { AddGroups(); });
  // textChanged also fires for setText, which is how a name chosen in PickGroup reaches
  // OnGroupChanged; m_loading holds the signal off while the page is being filled.
  QObject::connect(group, &QLineEdit::textChanged, this, [this](const QString& text) { OnGroupChanged(text); });
}

BOOL CAdmPrfGroupPage::OnInitDialog() {
  const BOOL result = CAdmPrfBasePage::OnInitDialog();
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  PelListSetManagerColumns(*manager, *m_supplementalList, TRUE);
  PelListSetManagerColumns(*manager, *m_availableList, TRUE);
  // *PUBLIC stands for users without a group, so it cannot serve as a supplemental group.
  PelRemoveItemByName(m_sheet.AvailableGroups(), "*PUBLIC");
  m_availableList->LoadNewItems(m_sheet.AvailableGroups(), nullptr);
  ShowSupplemental();
  for (int id : {IDC_ADD, IDC_AVAILABLE_PROPERTIES, IDC_REMOVE, IDC_SUPPLEMENTAL_PROPERTIES}) Enable(*this, id, false);
  return result;
}

BOOL CAdmPrfGroupPage::OnSetActive() {
  const BOOL result = CAdmPrfBasePage::OnSetActive();
  // The group may have been changed on the General page since this page was last in front, so
  // whether supplemental groups are allowed is decided again.
  EnableSupplemental(!AdmPrfIsNoGroup(m_strGroup));
  return result;
}

void CAdmPrfGroupPage::DoDataExchange(CDataExchange* pDX) {
  CAdmPrfBasePage::DoDataExchange(pDX);
  // Saving has nothing to copy, because OnGroupChanged has stored each change already.
  if (pDX->m_bSaveAndValidate) return;
  // The group is the General page's value; both pages show it.
  m_strGroup = m_sheet.Profile().pages[kPrfGroup];
  // Without the flag, setText would run OnGroupChanged as if the user had typed, writing the value
  // back and updating the sheet.
  m_loading = true;
  GetDlgItem<QLineEdit>(IDC_GROUP)->setText(KvToQString(m_strGroup));
  m_loading = false;
}

void CAdmPrfGroupPage::ShowSupplemental() {
  m_supplementalList->LoadNewItems(m_sheet.Profile().supplementalEdited, nullptr);
}

// Stores the group trimmed, so " SALES " becomes "SALES" in both the page and the profile, then
// enables or disables the supplemental lists to match. The profile is written before the sheet
// looks at it for its OK button.
void CAdmPrfGroupPage::OnGroupChanged(const QString& text) {
  if (m_loading) return;
  m_strGroup = KvToCString(text.trimmed());
  m_sheet.Profile().pages[kPrfGroup] = m_strGroup;
  m_sheet.UpdateOkButton();
  EnableSupplemental(!AdmPrfIsNoGroup(m_strGroup));
}

void CAdmPrfGroupPage::PickGroup() {
  CAdmPrfSelectProfileDlg select(this);
  select.OfferGroups(m_sheet.Datasource());
  if (select.DoModal() != IDOK) return;
  // The text change runs OnGroupChanged, which stores the name; nothing more is needed here.
  GetDlgItem<QLineEdit>(IDC_GROUP)->setText(KvToQString(select.m_strChosenName));
}

// Switches the lists first, because UpdateButtons returns early while the available list is
// disabled. Enabled, the buttons follow the selection; disabled, all four go off whatever is
// selected.
void CAdmPrfGroupPage::EnableSupplemental(BOOL enable) {
  m_supplementalList->setEnabled(enable);
  m_availableList->setEnabled(enable);
  if (enable) {
    UpdateButtons();
    return;
  }
  for (int id : {IDC_ADD, IDC_AVAILABLE_PROPERTIES, IDC_REMOVE, IDC_SUPPLEMENTAL_PROPERTIES}) Enable(*this, id, false);
}

// Moves the selected rows to the supplemental list and then rebuilds supplementalEdited from all
// its rows, so the profile mirrors the list instead of being patched row by row. The array is
// emptied first, or the groups already in it would appear twice.
void CAdmPrfGroupPage::AddGroups() {
  KvlListItemArray added;
  AdmPrfTakeSelected(*m_availableList, added);
  if (added.GetSize() == 0) return;
  AdmPrfInsertSorted(*m_supplementalList, added, false);
  KvlListItemArray& edited = m_sheet.Profile().supplementalEdited;
  edited.RemoveAll();
  KvlListGetAllListItems(*m_supplementalList, edited);
  m_sheet.UpdateOkButton();
}

void CAdmPrfGroupPage::RemoveGroups() {
  KvlListItemArray removed;
  AdmPrfTakeSelected(*m_supplementalList, removed);
  // Rebuilt after the rows have been taken out, so the removed groups are no longer in it. With
  // nothing selected this yields the same groups again.
  KvlListItemArray& edited = m_sheet.Profile().supplementalEdited;
  edited.RemoveAll();
  KvlListGetAllListItems(*m_supplementalList, edited);
  AdmPrfInsertSorted(*m_availableList, removed, false);
  m_sheet.UpdateOkButton();
}

void CAdmPrfGroupPage::UpdateButtons() {
  // A selection can change while the lists are disabled; the buttons must then stay off, as
  // EnableSupplemental left them.
  if (!m_availableList->isEnabled()) return;
  const int available = AdmPrfSelectedCount(*m_availableList);
  const int supplemental = AdmPrfSelectedCount(*m_supplementalList);
  Enable(*this, IDC_ADD, available > 0);
  Enable(*this, IDC_AVAILABLE_PROPERTIES, available == 1);
  Enable(*this, IDC_REMOVE, supplemental > 0);
  Enable(*this, IDC_SUPPLEMENTAL_PROPERTIES, supplemental == 1);
}

BOOL CAdmPrfGroupPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (static_cast<int>(wParam)) {
    case IDC_PICK_GROUP: PickGroup(); return TRUE;
    case IDC_ADD: AddGroups(); return TRUE;
    case IDC_REMOVE: RemoveGroups(); return TRUE;
    case IDC_AVAILABLE_PROPERTIES: AdmPrfShowSelectedProperties(*m_availableList, this); return TRUE;
    case IDC_SUPPLEMENTAL_PROPERTIES: AdmPrfShowSelectedProperties(*m_supplementalList, this); return TRUE;
    default: return CAdmPrfBasePage::OnCommand(wParam, lParam);
  }
}
