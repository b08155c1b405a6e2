/*
 * Maintains which users may work with OLAP by moving names between a candidate list and an allowed
 * list. LoadPermissions has to run before the dialog is shown, because OnInitDialog fills the
 * allowed list from m_rows. ReadMode decides whether the candidates come from the profile manager
 * or from the default Essbase connection, and LoadCandidates and FreeCandidates follow that
 * choice. Add and Remove change only the allowed list and the flags in m_rows; on OK, Store writes
 * the flagged rows in one transaction.
 */
#include "CAdmOlapUserAccessDlg.h"

#include "AdmOlapText.h"
#include "AdmOlapTexts.h"
#include "KvlEssConnection.h"
#include "KvlEssDatasourceManager.h"

#include <KvQtString.h>
#include <KvlCatalogText.h>
#include <KvlDisplayColumns.h>
#include <KvlListCtrl.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlSqlNames.h>
#include <KvResourceModule.h>
#include <PelListUtils.h>
#include <PelPropsSheets.h>
#include <PelTexts.h>

#include <mfc/KvHooks.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Access values, kept as text because the rows hold text and are compared as such. A stored row
// with any value other than "100" is not listed as allowed.
constexpr char kAllowed[] = "100";
constexpr char kRemoved[] = "0";
// Marks the number of a row added in this dialog until Store gives it a real one.
constexpr char kNotStored[] = "-1";
constexpr long kFirstNumber = 100;
constexpr UINT kProfileNameHeading = 16830;

}  // namespace

CAdmOlapUserAccessDlg::CAdmOlapUserAccessDlg(const KvlDatasource& datasource, QWidget* parent)
    : PelDialog(IDD, parent), m_datasource(datasource) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_MODE), 0, 0, 1, 2);
  m_pFilter = KvControl<QLineEdit>(this, IDC_FILTER);
  m_pFilter->setMaxLength(10);
  auto* search = new QHBoxLayout;
  auto* label = new QLabel(KvResources::LoadString(kPelSearchLabel), this);
  label->setBuddy(m_pFilter);
  search->addWidget(label);
  search->addWidget(m_pFilter, 1);
  layout->addLayout(search, 1, 0);
  m_pCandidates = new KvlListCtrl(this);
  m_pCandidates->setObjectName(QString::number(IDC_CANDIDATES));
  m_pCandidates->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_pCandidates, 2, 0, 4, 1);
  for (int row = 1; int id : {IDC_ADD, IDC_REMOVE, IDC_PROPERTIES, IDC_REFRESH})
    layout->addWidget(KvControl<QPushButton>(this, id), row++, 1);
  m_pAllowed = KvControl<QListWidget>(this, IDC_ALLOWED);
  m_pAllowed->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_pAllowed, 0, 2, 6, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}), 6, 0, 1, 3);
  QObject::connect(m_pCandidates->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  QObject::connect(m_pAllowed, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  QObject::connect(m_pFilter, &QLineEdit::textEdited, this, [this](const QString& text) { OnFilter(text); });
  // A double click adds the whole selection, just as the Add button does.
  QObject::connect(m_pCandidates, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_pCandidates->selectionModel()->hasSelection()) OnAdd();
  });
  QObject::connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_PROPERTIES), &QPushButton::clicked, this, [this] { OnProperties(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_REFRESH), &QPushButton::clicked, this, [this] { LoadCandidates(1); });
}

// The list control is a child widget, deleted later by the QWidget destructor, so it still exists
// here and can be emptied before its items go.
CAdmOlapUserAccessDlg::~CAdmOlapUserAccessDlg() { FreeCandidates(); }

// Loads users whatever their access, so that OnAdd can find one who was removed earlier and update
// that row. The column order of the SELECT must match the indexes kName, kId, kLongName and
// kAccess. Values are trimmed because names and access are later compared as exact text.
bool CAdmOlapUserAccessDlg::LoadPermissions() {
  std::vector<AdmSqlRow> rows;
  AdmOlapTransaction read(m_datasource);
  read.BypassSecurity(true);
  if (!read.ReadRows("SELECT WiredName, WiredID, LongName, Access FROM usrperm", 256, rows)) {
    read.Fail();
    return false;
  }
  for (AdmSqlRow& values : rows) {
    Row row;
    for (int i = 0; i < 4 && i < static_cast<int>(values.values.size()); ++i) row.values[i] = AdmTrimmed(values.values[i]);
    m_rows.push_back(row);
  }
  return true;
}

// Returns true for profiles and false for Essbase users. Only a 'ValidateUser=0' line in CFG
// selects the latter, so finding no such line means profiles. The note added for an unusable
// library name is shown by OnInitDialog.
bool CAdmOlapUserAccessDlg::ReadMode() {
  CString library;
  CStringArray found;
  {
    AdmOlapTransaction read(m_datasource);
    read.Datasource().GetHostLibrary(library);
    library.TrimRight();
    // Only a system name goes into the statement; another means profiles.
    if (!AdmIsSystemName(library)) {
      m_notes.Add("CFG\n" + AdmOlapFormat(kAdmLibraryNotSystemName, library));
      return true;
    }
    read.ReadTexts("SELECT SRCDTA FROM " + library + "/CFG WHERE SRCDTA='ValidateUser=0'", 80, found);
  }
  return found.GetSize() == 0;
}

void CAdmOlapUserAccessDlg::FreeCandidates() {
  // The control must let go of its items before they are deleted or given back. Those in
  // m_ownItems belong to this dialog; profile items belong to the manager and are returned under
  // their list name.
  m_pCandidates->LoadNewItems(KvlListItemArray(), nullptr);
  for (int i = 0; i < m_ownItems.GetSize(); ++i) delete m_ownItems[i];
  m_ownItems.RemoveAll();
  // This method runs before every load and again in the destructor; the flag keeps a list from
  // being given back twice.
  if (m_bProfileListHeld) {
    CString name;
    KvlProfileManager::GenerateListName(m_datasource.GetConnectionName(), name);
    KvlProfileManager::GetObjectA()->FreeResults(name, 0);
    m_bProfileListHeld = false;
  }
}

// The refresh value matters only to the profile manager: 0 on opening, 1 from the Refresh button.
// Essbase users are listed anew on each call.
void CAdmOlapUserAccessDlg::LoadCandidates(int refresh) {
  FreeCandidates();
  if (m_bProfiles) {
    KvlListItemArray* items = nullptr;
    KvlProfileManager::GetObjectA()->GetListItems(m_datasource, nullptr, KvlProfileManager::kAllProfiles, refresh, items,
                                                  2, nullptr, nullptr);
    // Set even when no items came back, so that the request is still matched by a FreeResults.
    m_bProfileListHeld = true;
    if (items != nullptr) m_pCandidates->LoadNewItems(*items, nullptr);
  } else {
    KvlEssDatasourceManager* manager = KvlEssDatasourceManager::GetObject();
    // Without a manager or a connection the candidate list simply stays empty, and access already
    // granted can still be removed.
    KvlEssConnection* connection = manager != nullptr ? manager->OpenDefaultConnection() : nullptr;
    if (connection != nullptr) connection->ListUsersAndGroups(m_ownItems);
    m_pCandidates->LoadNewItems(m_ownItems, nullptr);
  }
  UpdateButtons();
}

BOOL CAdmOlapUserAccessDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  // Has to come first: the columns, the mode text and LoadCandidates all depend on m_bProfiles.
  m_bProfiles = ReadMode();
  if (m_notes.GetSize() > 0) KvlDisplayErrors(m_notes, nullptr);
  SetDlgItemText(IDC_MODE, KvToQString(AdmOlapText(m_bProfiles ? kAdmProfilesMode : kAdmOlapUsersMode)));
  if (m_bProfiles) {
    PelListSetManagerColumns(*KvlProfileManager::GetObjectA(), *m_pCandidates, TRUE);
  } else {
    KvlDisplayColumnArray headings;
    KvlAddColumnHeading(headings, kProfileNameHeading, "Profile Name", 0, KvlDisplayColumnHeading::kCharacter, 20, 1);
    PelListSetColumns(headings, *m_pCandidates, TRUE);
  }
  LoadCandidates(0);
  for (const Row& row : m_rows)
    if (row.values[kAccess] == kAllowed) m_pAllowed->addItem(KvToQString(row.values[kName]));
  UpdateButtons();
  return result;
}

void CAdmOlapUserAccessDlg::UpdateButtons() {
  CUIntArray selected;
  const int candidates = m_pCandidates->GetSelections(selected);
  GetDlgItem(IDC_ADD)->setEnabled(candidates > 0);
  GetDlgItem(IDC_PROPERTIES)->setEnabled(m_bProfiles && candidates == 1);
  GetDlgItem(IDC_REMOVE)->setEnabled(!m_pAllowed->selectedItems().isEmpty());
  // Enter adds while candidates are selected and confirms the dialog otherwise.
  GetDlgItem<QPushButton>(IDC_ADD)->setDefault(candidates > 0);
  if (auto* ok = GetDlgItem<QPushButton>(IDOK)) ok->setDefault(candidates == 0);
}

void CAdmOlapUserAccessDlg::OnFilter(const QString& text) {
  // Cleared first so that rows matched by the previous text do not stay selected beside the new
  // matches.
  PelListDeselectAll(*m_pCandidates);
  PelListSelectByPrefix(*m_pCandidates, KvToCString(text), TRUE);
}

void CAdmOlapUserAccessDlg::OnAdd() {
  KvlListItemArray selected;
  m_pCandidates->GetSelections(selected);
  for (int i = 0; i < selected.GetSize(); ++i) {
    CString name = selected[i]->GetString();
    // Names are compared exactly, here with the allowed list and below with m_rows, so both must
    // see the same upper-case form.
    name.MakeUpper();
    if (!m_pAllowed->findItems(KvToQString(name), Qt::MatchExactly).isEmpty()) continue;
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.values[kName] == name; });
    // A user who already has a row, for example with access 0, is switched back on there; a second
    // row would be inserted otherwise.
    if (found != m_rows.end()) {
      found->values[kAccess] = kAllowed;
      found->changed = true;
    } else {
      CString description;
      selected[i]->GetField(KvlProfileList::kText, description);
      Row row;
      row.values[kName] = name;
      row.values[kId] = kNotStored;
      row.values[kLongName] = AdmTrimmed(description);
      row.values[kAccess] = kAllowed;
      // added makes Store insert the row and keeps its placeholder number out of the number check.
      row.changed = row.added = true;
      m_rows.push_back(row);
    }
    m_pAllowed->addItem(KvToQString(name));
  }
  UpdateButtons();
}

void CAdmOlapUserAccessDlg::OnRemove() {
  // Runs backwards because taking an item out shifts the indexes of those after it. takeItem hands
  // over ownership, hence the delete.
  for (int i = m_pAllowed->count() - 1; i >= 0; --i) {
    if (!m_pAllowed->item(i)->isSelected()) continue;
    const CString name = KvToCString(m_pAllowed->item(i)->text());
    // The row stays and only its access becomes 0. A user added and removed again before OK is
    // therefore still inserted, with access 0.
    for (Row& row : m_rows)
      if (row.values[kName] == name) {
        row.values[kAccess] = kRemoved;
        row.changed = true;
      }
    delete m_pAllowed->takeItem(i);
  }
  m_pAllowed->setFocus();
  UpdateButtons();
}

void CAdmOlapUserAccessDlg::OnProperties() {
  KvlListItemArray selected;
  if (m_pCandidates->GetSelections(selected) == 1) PelShowObjectProperties(selected[0], this);
}

// The flags are not taken back, so removing a user and adding the same one again still counts as a
// change.
bool CAdmOlapUserAccessDlg::AnyChanged() const {
  return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.changed; });
}

// Reads the numbers in use, checks what goes unquoted into the statements, then inserts added rows
// and updates the others. The read is part of the same transaction as the writes, and its
// descending order puts the highest number first. Returning false keeps the dialog open with its
// changes.
bool CAdmOlapUserAccessDlg::Store() {
  AdmOlapTransaction change(m_datasource);
  change.BypassSecurity(true);
  std::vector<AdmSqlRow> numbers;
  // By name, not position: the suite's driver reads no DESC after a column number.
  if (!change.ReadRows("SELECT WiredID,Wiredname FROM usrperm ORDER BY WiredID DESC FOR UPDATE OF WIREDNAME", 64,
                       numbers)) {
    change.Fail();
    return false;
  }
  // Numbers from the host go into statements only when they read as numbers.
  CStringArray bad;
  for (const AdmSqlRow& row : numbers)
    if (!row.nulls[0] && !AdmReadsAsNumber(AdmTrimmed(row.values[0])))
      bad.Add("UsrPerm\n" + AdmOlapFormat(kAdmUserNotANumber, AdmTrimmed(row.values[1])));
  // An added row still carries its placeholder number, so only its access is checked; a stored row
  // also needs a valid number for the WHERE clause.
  for (const Row& row : m_rows)
    if (row.changed && (!AdmReadsAsNumber(row.values[kAccess]) || (!row.added && !AdmReadsAsNumber(row.values[kId]))))
      bad.Add("UsrPerm\n" + AdmOlapFormat(kAdmUserNotANumber, row.values[kName]));
  if (bad.GetSize() > 0) {
    KvlDisplayErrors(bad, nullptr);
    return false;
  }
  // Holds the last number used, as the loop increments before assigning. With 104 as the highest,
  // the first new user gets 105; with an empty table it starts at 99 and gives 100.
  long next = numbers.empty() || numbers[0].nulls[0] ? kFirstNumber - 1 : std::atol(AdmTrimmed(numbers[0].values[0]));
  // Copied before the loop writes new numbers into m_rows, so that a failed commit can restore the
  // placeholders.
  std::vector<Row> kept = m_rows;
  for (Row& row : m_rows) {
    if (!row.changed) continue;
    if (row.added) {
      if (row.values[kId] == kNotStored) row.values[kId].Format("%ld", ++next);
      change.Run("INSERT INTO UsrPerm VALUES (" + KvlSqlLiteralOrNull(row.values[kName]) + "," + row.values[kId] + "," +
                 KvlSqlLiteralOrNull(row.values[kLongName]) + "," + row.values[kAccess] + ",0,NULL)");
    } else {
      change.Run("UPDATE UsrPerm SET Access=" + row.values[kAccess] + " WHERE WiredID=" + row.values[kId]);
    }
  }
  if (!change.Commit()) {
    // The numbers given are not stored: the next try gives them again.
    m_rows = kept;
    change.Fail();
    return false;
  }
  return true;
}

void CAdmOlapUserAccessDlg::OnOK() {
  // Ends with IDOK even when nothing was changed; only a failed Store keeps the dialog open.
  if (!AnyChanged() || Store()) EndDialog(IDOK);
}

void CAdmOlapUserAccessDlg::OnCancel() {
  if (AnyChanged() && AfxMessageBox(AdmOlapText(kAdmDiscardChanges), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  PelDialog::OnCancel();
}
