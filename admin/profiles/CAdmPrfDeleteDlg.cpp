/*
 * Deletes a set of user and group profiles from a data source, with a choice per profile of what
 * happens to the objects it owns. Init fills m_rows before the dialog opens, OnInitDialog puts
 * those rows into the list, and the option box and owner field write into the selected row, so the
 * rows carry the choices. On OK, DeleteRows works through the rows from the front and drops each
 * one that succeeds, and UpdateCache then takes the deleted names out of the shared profile cache.
 * After a failure the dialog stays open with the rows that are left.
 */
#include "CAdmPrfDeleteDlg.h"

#include "AdmPrfPageChecks.h"
#include "AdmPrfTexts.h"
#include "CAdmPrfPages.h"
#include "CAdmPrfSelectProfileDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDataListItem.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlStatement.h>
#include <PelListUtils.h>
#include <PelMessageListDlg.h>
#include <PelWinApp.h>

#include <mfc/KvHooks.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFontMetrics>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The loaded texts go into field 2 of a row as they stand, so apart from trailing blanks each must
// equal a value IsOption accepts, or Command refuses the row.
constexpr UINT kOptions[] = {7008, 7009, 7010};
constexpr UINT kHeadings[] = {7646, 7647, 7648, 7649};
constexpr UINT kDeleteQuestion = 7025;

bool IsOption(const CString& option) {
  return option == "*NODLT" || option == "*DLT" || option == "*CHGOWN";
}

}  // namespace

CAdmDeleteProfileListItem::CAdmDeleteProfileListItem(const char* name, UINT image)
    : KvlStringListItem(name, image) {
  // All four fields exist from the start, so reading the text, option or owner before it is set
  // gives an empty string.
  m_fields.SetSize(4);
  m_fields[0] = name;
}

// The result refers into m_fields, or to a shared empty string when the column is out of range. A
// SetField that grows the array can leave an earlier reference dangling.
const CString& CAdmDeleteProfileListItem::GetField(long column) {
  static const CString empty;
  return column >= 0 && column < m_fields.GetSize() ? m_fields.ElementAt(column) : empty;
}

BOOL CAdmDeleteProfileListItem::GetField(long column, CString& value) const {
  if (column < 0 || column >= m_fields.GetSize()) return FALSE;
  value = m_fields[column];
  return TRUE;
}

// Grows the row on demand: setting column 5 of a four-field row makes six fields. The column must
// be 0 or higher.
void CAdmDeleteProfileListItem::SetField(int column, const CString& value) {
  if (column >= m_fields.GetSize()) m_fields.SetSize(column + 1);
  m_fields[column] = value;
}

CAdmPrfDeleteDlg::CAdmPrfDeleteDlg(QWidget* parent) : PelDataDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<KvlListCtrl>(this, IDC_LIST);
  layout->addWidget(m_list);
  auto* form = new QFormLayout;
  auto* option = KvControl<QComboBox>(this, IDC_OPTION);
  for (UINT id : kOptions) option->addItem(KvResources::LoadString(id));
  auto* owner = KvControl<QLineEdit>(this, IDC_OWNER);
  // Ten characters is the longest name a user profile can have on the host.
  owner->setMaxLength(10);
  form->addRow(KvControl<QLabel>(this, IDC_OPTION + kAdmPrfLabelOffset), option);
  auto* ownerRow = new QHBoxLayout;
  auto* pick = KvControl<QPushButton>(this, IDC_PICK_OWNER);
  ownerRow->addWidget(owner);
  ownerRow->addWidget(pick);
  form->addRow(KvControl<QLabel>(this, IDC_OWNER + kAdmPrfLabelOffset), ownerRow);
  QObject::connect(pick, &QPushButton::clicked, this, [this] { PickOwner(); });
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  // activated comes from the user's choice and not from setCurrentIndex, so ShowSelected can set
  // the box without writing back into the row.
  QObject::connect(option, &QComboBox::activated, this, [this, option] {
    if (CAdmDeleteProfileListItem* row = Selected()) row->SetField(2, KvToCString(option->currentText()));
    ShowSelected();
  });
  QObject::connect(owner, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (CAdmDeleteProfileListItem* row = Selected()) row->SetField(3, KvToCString(text.trimmed()));
    m_list->viewport()->update();
  });
}

// The dialog owns its rows. DeleteRows takes a row out of m_rows before freeing it, so no row is
// deleted twice.
CAdmPrfDeleteDlg::~CAdmPrfDeleteDlg() {
  for (int i = 0; i < m_rows.GetSize(); ++i) delete m_rows[i];
}

// Call this before the dialog is shown, because OnInitDialog lists what m_rows holds then. The
// rows are the dialog's own objects, but datasourceItem is kept as a pointer and must outlive the
// dialog. The resource copied into a row is what later tells a user from a group.
void CAdmPrfDeleteDlg::Init(KvlDatasourceListItem* datasourceItem, const KvlListItemArray& profiles) {
  m_pDatasourceItem = datasourceItem;
  datasourceItem->GetDatasource(m_datasource);
  for (int i = 0; i < profiles.GetSize(); ++i) {
    auto* profile = static_cast<KvlDataListItem*>(profiles[i]);
    auto* row = new CAdmDeleteProfileListItem(AdmPrfItemName(profile), profile->GetResource());
    CString text;
    profile->GetField(KvlProfileList::kText, text);
    row->SetField(1, text);
    row->SetField(2, "*NODLT");
    m_rows.Add(row);
  }
}

BOOL CAdmPrfDeleteDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  // The first and last columns 15 and 12 average characters wide, the middle two as their headings.
  const int average = PelGetAverageCharWidth(m_list);
  // A zero stands for the heading's own width plus 20 pixels. With an average character of 7
  // pixels the outer columns become 105 and 84 wide.
  const int widths[] = {15 * average, 0, 0, 12 * average};
  m_list->ClearColumnIndexes();
  for (int column = 0; column < 4; ++column) {
    const QString heading = KvResources::LoadString(kHeadings[column]);
    const int width = widths[column] > 0 ? widths[column] : QFontMetrics(m_list->font()).horizontalAdvance(heading) + 20;
    m_list->AddColumnIndex(column);
    m_list->InsertColumn(column, heading.toUtf8().constData(), width);
  }
  m_list->InsertItems(m_rows, -1);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { ShowSelected(); });
  if (m_list->GetItemCount() > 0) m_list->setCurrentIndex(m_list->model()->index(0, 0));
  // Needed for an empty list too, where no selection change would arrive to disable the owner
  // controls.
  ShowSelected();
  return result;
}

// The cast holds because the list is filled from m_rows alone. Callers must expect null when no
// row is selected.
CAdmDeleteProfileListItem* CAdmPrfDeleteDlg::Selected() const {
  return static_cast<CAdmDeleteProfileListItem*>(PelListGetFirstSelectedData(*m_list));
}

void CAdmPrfDeleteDlg::ShowSelected() {
  CAdmDeleteProfileListItem* row = Selected();
  auto* option = GetDlgItem<QComboBox>(IDC_OPTION);
  auto* owner = GetDlgItem<QLineEdit>(IDC_OWNER);
  const CString chosen = row != nullptr ? row->GetField(2) : CString();
  // Matching by prefix finds the entry for a stored *NODLT even if the loaded text ends in blanks.
  for (int i = 0; i < option->count(); ++i)
    if (option->itemText(i).startsWith(KvToQString(chosen))) option->setCurrentIndex(i);
  // True only with a selected row, since without one chosen is empty; the uses of row below rely
  // on that.
  const bool changeOwner = chosen.CompareNoCase("*CHGOWN") == 0;
  owner->setText(changeOwner ? KvToQString(row->GetField(3)) : QString());
  owner->setEnabled(changeOwner);
  GetDlgItem(IDC_PICK_OWNER)->setEnabled(changeOwner);
  if (changeOwner && row->GetField(3).IsEmpty()) owner->setFocus();
  m_list->viewport()->update();
}

void CAdmPrfDeleteDlg::PickOwner() {
  BeginBusy();
  CAdmPrfSelectProfileDlg select(this);
  select.OfferProfiles(m_datasource);
  // A profile that is about to be deleted cannot take over objects, so the rows still listed are
  // removed from the offer.
  for (int i = 0; i < m_rows.GetSize(); ++i) PelRemoveItemByName(select.m_offered, AdmPrfItemName(m_rows[i]));
  PelRemoveItemByName(select.m_offered, "*PUBLIC");
  EndBusy();
  if (select.DoModal() != IDOK) return;
  GetDlgItem<QLineEdit>(IDC_OWNER)->setText(KvToQString(select.m_strChosenName));
  // setText does not emit textEdited, so the picked name has to be stored in the row here.
  if (CAdmDeleteProfileListItem* row = Selected()) row->SetField(3, select.m_strChosenName);
}

// Name, option and a typed owner go into the command unquoted: each must be
// one value of its parameter. An empty owner is sent; the host decides.
CString CAdmPrfDeleteDlg::Command(CAdmDeleteProfileListItem& row, CString& refused) {
  const CString name = row.GetField(0);
  CString option = row.GetField(2);
  option.TrimRight();
  const CString owner = row.GetField(3);
  // refused must come in empty, because any text in it makes the result empty. DeleteRows passes a
  // fresh string for each row.
  if (!AdmPrfIsProfileValue(name)) refused = "USRPRF";
  else if (!IsOption(option) || (!owner.IsEmpty() && !AdmPrfIsProfileValue(owner))) refused = "OWNOBJOPT";
  if (!refused.IsEmpty()) return CString();
  // For OLDUSER, *CHGOWN and NEWOWN the inner command is DLTUSRPRF USRPRF(OLDUSER)
  // OWNOBJOPT(*CHGOWN NEWOWN).
  return "{CALL SP_EXECUTE_COMMAND('DLTUSRPRF USRPRF(" + name + ") OWNOBJOPT(" + option + " " + owner + ")' )}";
}

// Returns 1 once no rows are left and 0 at the first row that fails. In both cases users and
// groups name the rows finished before that, which the caller needs for the cache. The data source
// must be attached.
int CAdmPrfDeleteDlg::DeleteRows(CStringArray& users, CStringArray& groups, CStringArray& messages) {
  const bool demo = m_datasource.IsKestrovaDemoDatasource() != 0;
  KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject();
  while (m_rows.GetSize() > 0) {
    auto* row = static_cast<CAdmDeleteProfileListItem*>(m_rows[0]);
    CString refused;
    const CString command = Command(*row, refused);
    if (command.IsEmpty()) {
      messages.RemoveAll();
      messages.Add(KvToCString(KvResources::LoadString(kAdmPrfBadValue).replace("%1", KvToQString(refused))));
      return 0;
    }
    if (!demo) {
      KvlStatement statement(*database);
      const BOOL done = statement.AllocateStatement() && statement.ExecuteDirect(command);
      // Copy replaces the messages of the row before, so the caller ends up with those of the last
      // statement run.
      messages.Copy(statement.m_strErrors);
      if (!done) return 0;
    }
    (row->GetResource() == KvlProfileListItem::kUser ? users : groups).Add(row->GetField(0));
    // The list is reloaded from the shortened array before the row is freed, so the control is not
    // left holding a deleted item.
    m_rows.RemoveAt(0);
    m_list->LoadNewItems(m_rows, nullptr);
    delete row;
  }
  return 1;
}

// Expects names the host has already deleted. A negative cached count is left alone, and a result
// below zero is stored as 0: a count of 2 lowered by 3 becomes 0.
void CAdmPrfDeleteDlg::UpdateCache(const CStringArray& users, const CStringArray& groups) {
  KvlProfileManager* manager = KvlProfileManager::GetObjectA();
  const auto adjust = [&](const char* group, int by) {
    const int count = manager->GetGroupMemberCount(m_datasource, group);
    if (count < 0) return;
    CString text;
    text.Format("%d", count + by < 0 ? 0 : count + by);
    manager->SetGroupMemberCount(m_datasource, group, text);
  };
  if (users.GetSize() > 0) {
    // Each user's group is read from its cached item, so this loop has to finish before
    // RemoveUsers. Users without a group are counted under *PUBLIC.
    for (int i = 0; i < users.GetSize(); ++i)
      if (auto* user = dynamic_cast<KvlProfileListItem*>(manager->FindProfile(m_datasource, users[i]))) {
        const CString group = user->GetGroup();
        adjust(AdmPrfIsNoGroup(group) ? "*PUBLIC" : static_cast<const char*>(group), -1);
      }
    adjust("*ALLUSERS", -static_cast<int>(users.GetSize()));
    adjust("*ALLPROFILES", -static_cast<int>(users.GetSize()));
    manager->RemoveUsers(m_datasource, users);
  }
  if (groups.GetSize() > 0) {
    manager->RemoveGroups(m_datasource, groups);
    // Groups are not part of *ALLUSERS, so this is the one total that drops.
    adjust("*ALLPROFILES", -static_cast<int>(groups.GetSize()));
  }
  if (users.GetSize() + groups.GetSize() == 0) return;
  PelGetApp()->NotifyMainFrames(reinterpret_cast<LPARAM>(m_pDatasourceItem));
  manager->DeleteFromDataList(m_datasource, users);
  manager->DeleteFromDataList(m_datasource, groups);
}

void CAdmPrfDeleteDlg::OnOK() {
  if (AfxMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  BeginBusy();
  CStringArray users, groups, messages;
  int result = 0;
  if (m_datasource.Attach()) {
    result = DeleteRows(users, groups, messages);
    // Runs whatever DeleteRows returned, because the rows before a failed one are already gone
    // from the host.
    UpdateCache(users, groups);
  }
  EndBusy();
  AfxMessageBox(result ? kAdmPrfSaved : kAdmPrfNotSaved, MB_OK | (result ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  if (messages.GetSize() > 0) PelMessageListDlg(&messages, "", this).DoModal();
  m_datasource.Release();
  if (result) EndDialog(IDOK);
}
