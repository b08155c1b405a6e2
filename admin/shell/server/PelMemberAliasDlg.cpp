/*
 * Shows a table's members beside the aliases of the selected one, and creates or drops aliases on
 * the host. Choosing a member leads through ShowMember to ReadAliases, which queries the host
 * unless that record is already marked as read. Adding and dropping both clear the mark and show
 * the member again, so the list follows what the host reports and not what was asked for. The
 * alias list holds plain pointers to items owned by the records, so its rows have to be cleared
 * before those items are destroyed. The add dialog checks its input, builds one CREATE ALIAS
 * statement and runs it in a transaction on the datasource of the main dialog.
 */
#include "PelMemberAliasDlg.h"

#include "PelListUtils.h"
#include "PelMemberAliasData.h"
#include "PelMessageListDlg.h"
#include "PelProfile.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlDisplayColumns.h>
#include <KvlListCtrl.h>
#include <KvlMemberList.h>
#include <KvlMemberManager.h>
#include <KvlStringListItem.h>
#include <KvlWindowPlacement.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kLibraryHeading = 15896, kAliasHeading = 15897, kAddCaption = 15898, kUnknownLibrary = 15899;
constexpr UINT kNoLibrary = 15901, kNoName = 15902, kBadName = 15903;
constexpr UINT kAliasImage = 72;
constexpr int kNameLabel = 3615, kLibraryLabel = 3616, kMembersLabel = 3625;
const char kPlacementKey[] = "LastWinPosMemberAlias";

void ShowErrors(CStringArray& errors, QWidget* parent) {
  if (errors.GetSize() == 0) return;
  PelMessageListDlg list(&errors, nullptr, parent);
  list.DoModal();
}

}  // namespace

PelMemberAliasDlg::PelMemberAliasDlg(const KvlListItemArray& members, const char* tableName,
                                     KvlDatasourceListItem* item, QWidget* parent)
    : PelDataDialog(IDD, parent), m_tableName(tableName) {
  // Items of another type are left out here, so m_records holds no null member and its indexes,
  // not those of the input array, match the rows shown.
  for (int i = 0; i < members.GetSize(); ++i)
    if (auto* member = dynamic_cast<KvlMemberListItem*>(members[i])) m_records.push_back({member, {}, false});
  if (item != nullptr) item->GetDatasource(m_datasource);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_TABLE));
  auto* lists = new QGridLayout;
  lists->addWidget(KvControl<QLabel>(this, kMembersLabel), 0, 0);
  lists->addWidget(KvControl<QLabel>(this, IDC_ALIASES_LABEL), 0, 1);
  lists->addWidget(KvControl<QLabel>(this, IDC_MEMBER), 1, 1);
  m_members = KvControl<KvlListCtrl>(this, IDC_MEMBERS);
  m_aliases = KvControl<KvlListCtrl>(this, IDC_ALIASES);
  m_members->setSelectionMode(QAbstractItemView::SingleSelection);
  m_aliases->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lists->addWidget(m_members, 1, 0, 2, 1);
  lists->addWidget(m_aliases, 2, 1);
  lists->setRowStretch(2, 1);
  layout->addLayout(lists, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_DROP));
  buttons->addStretch();
  buttons->addWidget(KvControl<QPushButton>(this, IDOK));
  layout->addLayout(buttons);
  setMinimumSize(560, 320);
  QObject::connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { AddAlias(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_DROP), &QPushButton::clicked, this, [this] { DropSelected(); });
  // The OK button closes through OnCancel, so this way out also clears the list and saves the
  // window placement.
  QObject::connect(GetDlgItem<QPushButton>(IDOK), &QPushButton::clicked, this, [this] { OnCancel(); });
}

PelMemberAliasDlg::~PelMemberAliasDlg() {
  // The list shows the records' alias items: its rows go before the items do.
  m_aliases->Model()->Clear();
}

BOOL PelMemberAliasDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  PelListSetManagerColumns(*KvlMemberManager::GetObjectA(), *m_members, TRUE);
  KvlDisplayColumnArray headings;
  KvlAddColumnHeading(headings, kAliasHeading, "Alias", 0, KvlDisplayColumnHeading::kCharacter, 24, 1);
  KvlAddColumnHeading(headings, kLibraryHeading, "Library", 1, KvlDisplayColumnHeading::kCharacter, 12, 1);
  PelListSetColumns(headings, *m_aliases, TRUE);
  GetDlgItem(IDC_DROP)->setEnabled(false);
  WINDOWPLACEMENT placement{};
  if (PelLoadWindowPlacement(kPlacementKey, placement)) {
    // A stored rectangle without a positive width and height is ignored, and the dialog keeps its
    // default geometry.
    const RECT& r = placement.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top) setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  GetDlgItem<QLabel>(IDC_TABLE)->setText(KvToQString(m_tableName));
  m_members->setUpdatesEnabled(false);
  // Rows go in at their record's index; CurrentMember relies on this when it uses the selected row
  // as an index into m_records.
  for (size_t i = 0; i < m_records.size(); ++i) m_members->InsertItem(m_records[i].member, static_cast<int>(i));
  m_members->setUpdatesEnabled(true);
  // Connected after the rows are in, so filling the list cannot start alias queries.
  QObject::connect(m_members->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { ShowMember(CurrentMember()); });
  QObject::connect(m_aliases->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateDropButton(); });
  if (!m_records.empty()) {
    KvlListSelectItem(*m_members, 0);
    m_members->setFocus();
    // If selecting the row has already shown the member, its record is marked as read and this
    // call only refills the list without a second query.
    ShowMember(0);
  }
  return result;
}

int PelMemberAliasDlg::CurrentMember() const {
  const int row = KvlListGetCurSel(*m_members);
  // The range check lets callers index m_records with any result that is not negative.
  return row >= 0 && row < static_cast<int>(m_records.size()) ? row : -1;
}

void PelMemberAliasDlg::ShowMember(int row) {
  if (row < 0) return;
  Record& record = m_records[static_cast<size_t>(row)];
  if (!record.read) ReadAliases(record);
  // Clearing drops the previous member's rows; its items stay alive in their own record, ready for
  // when that member is chosen again.
  m_aliases->Model()->Clear();
  for (size_t i = 0; i < record.aliases.size(); ++i) m_aliases->InsertItem(record.aliases[i].get(), static_cast<int>(i));
  UpdateDropButton();
}

void PelMemberAliasDlg::ReadAliases(Record& record) {
  BeginBusy();
  CString library, file, member;
  record.member->GetOwnerSystemName(library);
  record.member->GetTableSystemName(file);
  record.member->GetMemberSystemName(member);
  std::vector<PelMemberAlias> aliases;
  if (PelReadMemberAliases(m_datasource, PelBothTrimmed(library), PelBothTrimmed(file), PelBothTrimmed(member), aliases)) {
    // The rows go first because they may point at the very items that the next line destroys.
    m_aliases->Model()->Clear();
    record.aliases.clear();
    // The tab splits the text into field 0, the name, and field 1, the library. This order matches
    // the column headings, and DropSelected reads the same two fields back to build its statement.
    for (const PelMemberAlias& alias : aliases)
      record.aliases.push_back(std::make_unique<KvlStringListItem>(alias.name + "\t" + alias.library, kAliasImage));
    // Marked only after a successful query, so a failed read is tried again the next time the
    // member is shown. Until then the record keeps the items it had.
    record.read = true;
  }
  EndBusy();
  GetDlgItem<QLabel>(IDC_MEMBER)->setText(KvToQString(m_tableName + "/" + PelBothTrimmed(member)));
}

void PelMemberAliasDlg::UpdateDropButton() {
  KvlListItemArray selected;
  KvlListGetSelections(*m_aliases, selected);
  auto* drop = GetDlgItem<QPushButton>(IDC_DROP);
  drop->setDefault(true);
  drop->setEnabled(selected.GetSize() > 0);
}

// Sends one DROP ALIAS per selected row, so a failure shows its messages and the loop goes on with
// the next alias. The row is fixed at the start and used again for the refresh at the end.
void PelMemberAliasDlg::DropSelected() {
  const int row = CurrentMember();
  if (row < 0) return;
  KvlListItemArray selected;
  KvlListGetSelections(*m_aliases, selected);
  BeginBusy();
  for (int i = 0; i < selected.GetSize(); ++i) {
    // Copied out of items that the record owns. Those items must live until the loop ends, which
    // is why the list is read again only afterwards.
    const CString name = selected[i]->GetField(0L), library = selected[i]->GetField(1L);
    // Names come as the host holds them: any that is not ordinary goes delimited.
    const CString sql = "DROP ALIAS " + PelSqlHostName(library) + "/" + PelSqlHostName(name);
    if (m_datasource.IsAttached() || !m_datasource.Attach()) continue;
    m_datasource.EnableTransactions(1);
    // The connection keeps the last failure's messages after a success: only a failure shows them.
    CStringArray errors;
    if (!m_datasource.ExecuteSQL(sql)) errors.Append(m_datasource.GetErrors());
    ShowErrors(errors, this);
    m_datasource.EnableTransactions(0);
    m_datasource.Release();
    GetDlgItem(IDC_DROP)->setEnabled(false);
  }
  EndBusy();
  // Cleared whether or not the drops succeeded, so aliases that could not be dropped appear again
  // from the host's answer.
  m_records[static_cast<size_t>(row)].read = false;
  ShowMember(row);
}

void PelMemberAliasDlg::AddAlias() {
  const int row = CurrentMember();
  if (row < 0) return;
  CString library, file, member;
  KvlMemberListItem* item = m_records[static_cast<size_t>(row)].member;
  item->GetOwnerSystemName(library);
  item->GetTableSystemName(file);
  item->GetMemberSystemName(member);
  PelAddMemberAliasDlg add(PelBothTrimmed(library), PelBothTrimmed(file), PelBothTrimmed(member), m_datasource, this);
  // IDOK means that a statement was attempted, not that it succeeded, since the add dialog ends
  // with IDOK after a host error too. Reading again is right in both cases.
  if (add.DoModal() != IDOK) return;
  m_records[static_cast<size_t>(row)].read = false;
  ShowMember(row);
}

void PelMemberAliasDlg::OnCancel() {
  // The list must let go of the items before the loop below destroys them. With the marks reset as
  // well, a later showing would query the host again.
  m_aliases->Model()->Clear();
  for (Record& record : m_records) {
    record.aliases.clear();
    record.read = false;
  }
  PelSaveWindowPlacement(this, kPlacementKey);
  PelDataDialog::OnCancel();
}

// Keeps a reference to the caller's datasource, which must therefore outlive this dialog; AddAlias
// meets this by running it modally with its own member.
PelAddMemberAliasDlg::PelAddMemberAliasDlg(const CString& tableLibrary, const CString& table, const CString& member,
                                           KvlDatasource& datasource, QWidget* parent)
    : PelDialog(IDD, parent), m_tableLibrary(tableLibrary), m_table(table), m_member(member), m_datasource(datasource) {
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  fields->addWidget(KvControl<QLabel>(this, kNameLabel), 0, 0);
  auto* name = KvControl<QLineEdit>(this, IDC_NAME);
  // Equals the limit that PelIsAliasName checks, so typing cannot exceed it.
  name->setMaxLength(64);
  name->setMinimumWidth(260);
  fields->addWidget(name, 0, 1);
  fields->addWidget(KvControl<QLabel>(this, kLibraryLabel), 1, 0);
  fields->addWidget(KvControl<QLineEdit>(this, IDC_LIBRARY), 1, 1);
  fields->addWidget(KvControl<QPushButton>(this, IDC_BROWSE), 1, 2);
  layout->addLayout(fields);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(GetDlgItem<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, [this] { Browse(); });
}

void PelAddMemberAliasDlg::Browse() {
  PelSelectLibraryDlg libraries(&m_datasource, this);
  libraries.m_strCaption = KvToCString(KvResources::LoadString(kAddCaption));
  // Cancelling, or leaving without a choice, keeps whatever is already in the library field.
  if (libraries.DoModal() != IDOK || libraries.m_result.GetSize() == 0) return;
  CString library = libraries.m_result[0]->GetField(1L);
  library.TrimRight();
  GetDlgItem<QLineEdit>(IDC_LIBRARY)->setText(KvToQString(library));
}

// Checks run from cheap to costly: empty fields, then the form of the name, and last the catalog
// look-up. Each refusal returns before EndDialog, so the dialog stays open with the focus on the
// field to correct.
void PelAddMemberAliasDlg::OnOK() {
  CString name = PelBothTrimmed(KvToCString(GetDlgItem<QLineEdit>(IDC_NAME)->text()));
  CString library = PelBothTrimmed(KvToCString(GetDlgItem<QLineEdit>(IDC_LIBRARY)->text()));
  library.MakeUpper();
  const auto refuse = [this](const CString& text, int focus) {
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    GetDlgItem(focus)->setFocus();
  };
  if (library.IsEmpty()) return refuse(KvToCString(KvResources::LoadString(kNoLibrary)), IDC_LIBRARY);
  if (name.IsEmpty()) return refuse(KvToCString(KvResources::LoadString(kNoName)), IDC_NAME);
  // The name goes into the statement exactly as typed, unlike the other parts, which pass through
  // PelSqlHostName. This check is what keeps it to a single SQL name.
  if (!PelIsAliasName(name)) return refuse(KvToCString(KvResources::LoadString(kBadName)), IDC_NAME);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CString aliasLibrary = PelLibrarySystemName(m_datasource, library);
  QApplication::restoreOverrideCursor();
  if (aliasLibrary.IsEmpty())
    return refuse(KvToCString(KvResources::LoadString(kUnknownLibrary).arg(KvToQString(library))), IDC_LIBRARY);
  // With library APPLIB, name Sales, and member JAN of DATALIB/ORDERS, this gives CREATE ALIAS
  // APPLIB/Sales FOR DATALIB/ORDERS(JAN). The host then folds the undelimited Sales to SALES.
  const CString sql = "CREATE ALIAS " + PelSqlHostName(aliasLibrary) + "/" + name + " FOR " +
                      PelSqlHostName(m_tableLibrary) + "/" + PelSqlHostName(m_table) + "(" +
                      PelSqlHostName(m_member) + ")";
  Create(sql);
  ShowErrors(m_errors, this);
  EndDialog(IDOK);
}

// Runs the statement in its own transaction, committing on success and rolling back otherwise. The
// bypass and transaction settings are switched back before Release, because the datasource is
// shared with the member dialog.
bool PelAddMemberAliasDlg::Create(const CString& sql) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool created = false;
  // Emptied first, so Errors() never mixes in messages from an earlier attempt.
  m_errors.RemoveAll();
  if (m_datasource.Attach()) {
    m_datasource.EnableTransactions(1);
    m_datasource.StartTransaction();
    m_datasource.ByPassODBCSecurity(1);
    created = m_datasource.ExecuteSQL(sql) != 0;
    // Collected before Rollback, which runs on the same datasource and could replace the messages.
    if (!created) m_errors.Append(m_datasource.GetErrors());
    if (created)
      m_datasource.Commit();
    else
      m_datasource.Rollback();
    m_datasource.ByPassODBCSecurity(0);
    m_datasource.EnableTransactions(0);
    m_datasource.Release();
  }
  QApplication::restoreOverrideCursor();
  return created;
}

// The dialog keeps pointers to the member items, so the caller must keep them alive until this
// returns.
int PelRunMemberAliasDlg(QWidget* parent, const KvlListItemArray& members, const char* tableName,
                         KvlDatasourceListItem* item) {
  PelMemberAliasDlg dialog(members, tableName, item, parent);
  return static_cast<int>(dialog.DoModal());
}
