/*
 * Runs the wizard pages on which a user gathers libraries, tables, columns or applications whose
 * security is to be edited. The base page owns the chosen list, its removal button and the finish
 * step, which hands the list to the sheet. The name page fills that list from typed names or
 * browse dialogs, the application page from a second list of what is available. Constructors only
 * build controls; OnInitDialog sets columns and connects signals, and each derived version calls
 * the base first. Whatever changes the chosen list must call UpdateWizardButtons, since Finish
 * depends on its row count.
 */
#include "CAdmFastSecPages.h"

#include "CAdmFastSecSheets.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlApplicationManager.h>
#include <KvlColumnManager.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlOwnerManager.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>
#include <PelListUtils.h>
#include <PelSelectDialogs.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kNotManaged = 15046;

// The text without trailing blanks, in upper case.
CString UpperTrimmed(const QLineEdit* edit) {
  // Only the end is trimmed; a leading blank stays part of the name.
  QString text = edit->text();
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return KvToCString(text.toUpper());
}

bool HasSelection(const KvlListCtrl* list) { return list->selectionModel()->hasSelection(); }

}  // namespace

// ---- every object page

CAdmFastSecPage::CAdmFastSecPage(UINT templateId, int chosenId)
    : CPropertyPage(templateId), m_layout(new QVBoxLayout(this)), m_chosen(KvControl<KvlListCtrl>(this, chosenId)) {
  // Placed first, so the data source label stands above whatever the derived constructors add to
  // the layout.
  m_layout->addWidget(KvControl<QLabel>(this, IDC_DATASOURCE));
}

// The cast is unchecked: these pages belong in a CAdmFastSecSheet only.
CAdmFastSecSheet* CAdmFastSecPage::Owner() const { return static_cast<CAdmFastSecSheet*>(Sheet()); }

BOOL CAdmFastSecPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // Manager is answered by the derived page, which a base constructor could not reach yet; that is
  // why the columns are set here.
  PelListSetManagerColumns(Manager(), *m_chosen, TRUE);
  KvlListShowSelectionAlways(*m_chosen, TRUE);
  m_chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(m_chosen->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnChosenSelectionChanged(); });
  connect(GetDlgItem<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
  // Nothing is selected or typed yet. The derived pages decide later when Add becomes available.
  GetDlgItem(IDC_ADD)->setEnabled(false);
  GetDlgItem(IDC_REMOVE)->setEnabled(false);
  return result;
}

BOOL CAdmFastSecPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  // Read at each activation, because the sheet may have a data source page before this one.
  if (KvlDatasourceListItem* item = Owner()->DatasourceItem())
    GetDlgItem<QLabel>(IDC_DATASOURCE)->setText(KvToQString(item->GetDatasourceName()));
  UpdateWizardButtons();
  return result;
}

void CAdmFastSecPage::UpdateWizardButtons() {
  if (Owner() == nullptr) return;
  const DWORD back = Owner()->HasDatasourcePage() ? PSWIZB_BACK : 0u;
  // Finish needs at least one chosen row, and Back is offered only when there is a data source
  // page to return to.
  Owner()->SetWizardButtons(back | (m_chosen->GetItemCount() > 0 ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CAdmFastSecPage::OnChosenSelectionChanged() { GetDlgItem(IDC_REMOVE)->setEnabled(HasSelection(m_chosen)); }

void CAdmFastSecPage::SetDefaultButton(int id) {
  auto* button = GetDlgItem<QPushButton>(id);
  if (button != nullptr && !button->isDefault()) button->setDefault(true);
}

void CAdmFastSecPage::OnRemove() {
  CUIntArray rows;
  m_chosen->GetSelections(rows);
  if (rows.GetSize() == 0) return;
  // Ends as the highest removed row, which decides where the selection goes afterwards.
  int last = 0;
  // From the last to the first, so the rows still to go keep their places.
  for (int i = static_cast<int>(rows.GetSize()) - 1; i >= 0; --i) {
    last = std::max(last, static_cast<int>(rows[i]));
    m_chosen->Model()->RemoveRows(static_cast<int>(rows[i]), 1);
  }
  // With rows 1 and 2 of five removed, last is 2 and three rows remain, so row 2, the former row
  // 4, is selected. Removing the final row selects the new final one; an emptied list gets no
  // selection.
  if (m_chosen->GetItemCount() > 0) KvlListSelectItem(*m_chosen, std::min(last, m_chosen->GetItemCount() - 1));
  UpdateWizardButtons();
  m_chosen->setFocus();
}

BOOL CAdmFastSecPage::OnWizardFinish() {
  if (SelectAllOnFinish()) m_chosen->selectAll();
  // Emptied first, so that a repeated finish does not add the rows a second time.
  m_result.RemoveAll();
  KvlListGetAllListItems(*m_chosen, m_result);
  // The sheet gets the result before the base class goes on with the finish.
  Owner()->HandOver(m_result);
  return CPropertyPage::OnWizardFinish();
}

// ---- library, table and column pages

CAdmFastNamePage::CAdmFastNamePage(UINT templateId, int chosenId, int kind)
    : CAdmFastSecPage(templateId, chosenId), m_kind(kind) {
  // Both tables are indexed by level, and the kind is also the highest level shown: a library page
  // builds one row, a column page three. A position in m_entries or m_browse is therefore its
  // level.
  static constexpr int kEntries[] = {IDC_LIBRARY, IDC_TABLE, IDC_COLUMN};
  static constexpr int kBrowse[] = {IDC_BROWSE_LIBRARIES, IDC_BROWSE_TABLES, IDC_BROWSE_COLUMNS};
  auto* form = new QFormLayout;
  for (int level = 0; level <= kind; ++level) {
    auto* row = new QHBoxLayout;
    m_entries.push_back(KvControl<QLineEdit>(this, kEntries[level]));
    m_browse.push_back(KvControl<QPushButton>(this, kBrowse[level]));
    row->addWidget(m_entries.back(), 1);
    row->addWidget(m_browse.back());
    // The label's id is the entry's id plus 10000, so a new entry needs its label at that
    // distance.
    form->addRow(KvControl<QLabel>(this, kEntries[level] + 10000), row);
  }
  m_layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
  buttons->addStretch(1);
  m_layout->addLayout(buttons);
  m_layout->addWidget(m_chosen, 1);
}

KvlInfoManager& CAdmFastNamePage::Manager() const {
  if (m_kind == kAdmFastLibrary) return *KvlOwnerManager::GetObjectA();
  if (m_kind == kAdmFastTable) return *KvlTableManager::GetObjectA();
  return *KvlColumnManager::GetObjectA();
}

BOOL CAdmFastNamePage::OnInitDialog() {
  // Goes first because the base disables Add; UpdateEntries at the end then sets the state that
  // fits the entries.
  const BOOL result = CAdmFastSecPage::OnInitDialog();
  for (QLineEdit* entry : m_entries) {
    connect(entry, &QLineEdit::textChanged, this, [this] { UpdateEntries(); });
    entry->installEventFilter(this);
  }
  connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_browse[0], &QPushButton::clicked, this, [this] { OnBrowseLibraries(); });
  // The lower browse buttons exist only on pages of that kind, so an unconditional index would run
  // past the list.
  if (m_kind >= kAdmFastTable) connect(m_browse[1], &QPushButton::clicked, this, [this] { OnBrowseTables(); });
  if (m_kind == kAdmFastColumn) connect(m_browse[2], &QPushButton::clicked, this, [this] { OnBrowseColumns(); });
  UpdateEntries();
  return result;
}

// Selecting the text waits for a zero timer, because the mouse press that gave the focus is still
// being handled and would clear the selection again.
bool CAdmFastNamePage::eventFilter(QObject* watched, QEvent* event) {
  // An entry gaining the focus selects its whole text.
  if (event->type() == QEvent::FocusIn)
    if (auto* entry = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, entry, &QLineEdit::selectAll);
  // Enter in an entry presses the page's default button, not the sheet's.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault() && button->isEnabled()) {
          button->click();
          // The click can make another button the default, so going on could press a second one.
          break;
        }
      // The key is swallowed even when no button was pressed; otherwise it would reach the sheet.
      return true;
    }
  }
  return CAdmFastSecPage::eventFilter(watched, event);
}

CString CAdmFastNamePage::Name(int level) const { return UpperTrimmed(m_entries[level]); }

// Entries are usable up to the first empty one. On a column page with only the library filled,
// firstEmpty is 1: the table entry is open and the column entry closed. The last browse button's
// id is read back from its object name, which therefore has to stay the numeric id.
void CAdmFastNamePage::UpdateEntries() {
  int firstEmpty = -1;
  for (int level = 0; level <= m_kind && firstEmpty < 0; ++level)
    if (Name(level).IsEmpty()) firstEmpty = level;
  for (int level = 1; level <= m_kind; ++level) m_entries[level]->setEnabled(firstEmpty < 0 || level <= firstEmpty);
  GetDlgItem(IDC_ADD)->setEnabled(firstEmpty < 0);
  // A missing library is browsed for; below it, the last level's dialog fills both.
  if (firstEmpty < 0)
    SetDefaultButton(IDC_ADD);
  else
    SetDefaultButton(firstEmpty == 0 ? IDC_BROWSE_LIBRARIES : m_browse.back()->objectName().toInt());
}

// FALSE means there was no connection; TRUE with an empty result means nothing of that name was
// found. OnAdd shows its message only for the second.
BOOL CAdmFastNamePage::Lookup(KvlListItemArray& found) {
  KvlDatasource datasource;
  if (!Owner()->GetConnectedDatasource(datasource, true)) return FALSE;
  const CString& connection = datasource.GetConnectionName();
  CString listName;
  // One of these three applies; the list name carries the typed names, which narrows the request
  // to them.
  if (m_kind == kAdmFastLibrary) KvlOwnerManager::GenerateListName(connection, Name(0), listName);
  if (m_kind == kAdmFastTable) KvlTableManager::GenerateListName(connection, Name(0), Name(1), nullptr, listName);
  if (m_kind == kAdmFastColumn) KvlColumnManager::GenerateListName(connection, Name(0), Name(1), Name(2), listName);
  Owner()->BeginBusy();
  static_cast<KvlDataManager&>(Manager()).GetListItems(datasource, listName, 0, found, 2, nullptr, nullptr);
  Owner()->EndBusy();
  return TRUE;
}

void CAdmFastNamePage::OnAdd() {
  KvlListItemArray found;
  if (Lookup(found)) {
    if (found.GetSize() == 0) {
      AfxMessageBox(AdmSecFastNotFoundText(m_kind, Name(0), m_kind > 0 ? Name(1) : CString(),
                                           m_kind > 1 ? Name(2) : CString()),
                    MB_OK);
      SetDefaultButton(IDC_ADD);
    } else {
      AddFound(found);
    }
  }
  // Runs after success and failure alike. Gaining the focus selects the entry's text, so the next
  // name can be typed over it.
  m_entries.back()->setFocus();
}

// Typed names and browse results both end here. Only the kAdd verdict inserts anything, and
// kNotManaged is the one refusal that shows a message.
void CAdmFastNamePage::AddFound(const KvlListItemArray& found) {
  const AdmSecFastFound verdict = AdmSecFastClassify(found);
  if (verdict == AdmSecFastFound::kNotManaged) AfxMessageBox(kNotManaged, MB_OK);
  if (verdict != AdmSecFastFound::kAdd) return;
  if (m_kind == kAdmFastLibrary) {
    KvlListInsertUniqueItems(*m_chosen, found, m_chosen->GetItemCount(), m_chosen->UseImages());
  } else {
    // Tables and columns are compared with the listed rows first, then the new ones go in as one
    // batch.
    KvlListItemArray listed, added;
    KvlListGetAllListItems(*m_chosen, listed);
    AdmSecFastNewItems(listed, found, added);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painting stops during the insert; this and the override cursor must both be undone before
    // leaving.
    m_chosen->setUpdatesEnabled(false);
    KvlListInsertItems(*m_chosen, added, m_chosen->GetItemCount(), m_chosen->UseImages());
    m_chosen->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  // Typed and browsed additions both pass here, so Finish follows the new row count.
  UpdateWizardButtons();
}

void CAdmFastNamePage::OnBrowseLibraries() {
  PelSelectLibraryDlg dialog(Owner()->DatasourceItem(), this);
  // Mode 1 goes with the branch that adds the whole result, mode 0 with the one that takes only
  // its first item.
  dialog.m_nSelectionMode = m_kind == kAdmFastLibrary ? 1 : 0;
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  if (m_kind == kAdmFastLibrary) {
    AddFound(dialog.m_result);
    m_entries[0]->clear();
    m_entries[0]->setFocus();
    return;
  }
  m_entries[0]->setText(KvToQString(dialog.m_result[0]->GetString()));
  // The old table and column names belonged to the former library. Clearing them also runs
  // UpdateEntries through the text signal.
  m_entries[1]->clear();
  if (m_kind == kAdmFastColumn) m_entries[2]->clear();
}

void CAdmFastNamePage::OnBrowseTables() {
  PelSelectTableDlg dialog(Owner()->DatasourceItem(), this);
  dialog.m_strLibrary = Name(0);
  dialog.m_nSelectionMode = m_kind == kAdmFastTable ? 1 : 0;
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  // The dialog starts from the typed library but may come back with another, so the entry takes
  // the dialog's value.
  m_entries[0]->setText(KvToQString(dialog.m_strLibrary));
  if (m_kind == kAdmFastTable) {
    AddFound(dialog.m_result);
    m_entries[1]->clear();
    m_entries[1]->setFocus();
    return;
  }
  CString table;
  // The entry takes the table's system name, asked from the table item, where the library branch
  // uses the item's plain string.
  static_cast<KvlTableListItem*>(dialog.m_result[0])->GetTableSystemName(table);
  m_entries[1]->setText(KvToQString(table));
}

void CAdmFastNamePage::OnBrowseColumns() {
  PelSelectColumnDlg dialog(Owner()->DatasourceItem(), this);
  dialog.m_strLibrary = Name(0);
  dialog.m_strTable = Name(1);
  dialog.m_nSelectionMode = 1;
  if (dialog.DoModal() != IDOK || dialog.m_result.GetSize() == 0) return;
  // Library and table are written back as well, so the entries agree with the columns just added
  // and the next column can be typed at once.
  m_entries[0]->setText(KvToQString(dialog.m_strLibrary));
  m_entries[1]->setText(KvToQString(dialog.m_strTable));
  AddFound(dialog.m_result);
  m_entries[2]->clear();
  m_entries[2]->setFocus();
}

// ---- application page

CAdmFastAppSecPage::CAdmFastAppSecPage()
    : CAdmFastSecPage(IDD, IDC_CHOSEN), m_available(KvControl<KvlListCtrl>(this, IDC_AVAILABLE)) {
  auto* lists = new QHBoxLayout;
  lists->addWidget(m_available, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
  buttons->addStretch(1);
  lists->addLayout(buttons);
  lists->addWidget(m_chosen, 1);
  m_layout->addLayout(lists, 1);
}

KvlInfoManager& CAdmFastAppSecPage::Manager() const { return *KvlApplicationManager::GetObjectA(); }

BOOL CAdmFastAppSecPage::OnInitDialog() {
  const BOOL result = CAdmFastSecPage::OnInitDialog();
  PelListSetManagerColumns(Manager(), *m_available, TRUE);
  m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(m_available->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { GetDlgItem(IDC_ADD)->setEnabled(HasSelection(m_available)); });
  connect(m_available, &QAbstractItemView::doubleClicked, this, [this] {
    // A double click made while several rows are selected adds nothing, so it cannot bring in the
    // whole selection by accident.
    if (m_available->selectionModel()->selectedRows().size() == 1) OnAdd();
  });
  connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  return result;
}

BOOL CAdmFastAppSecPage::OnSetActive() {
  const BOOL result = CAdmFastSecPage::OnSetActive();
  // Loaded at each activation, since the data source may have changed on an earlier page; the
  // chosen rows are left as they are.
  LoadAvailable();
  m_available->setFocus();
  return result;
}

void CAdmFastAppSecPage::LoadAvailable() {
  // Emptied before connecting, so that a failed connection shows an empty list and not the items
  // of an earlier load.
  m_items.RemoveAll();
  KvlDatasource datasource;
  if (Owner()->GetConnectedDatasource(datasource, true)) {
    CString listName;
    KvlApplicationManager::GenerateListName(datasource.GetConnectionName(), "*ALL", "*USER", listName);
    Owner()->BeginBusy();
    KvlApplicationManager::GetObjectA()->GetListItems(datasource, listName, "*TOP", 0, m_items, 2, nullptr,
                                                      nullptr);
    Owner()->EndBusy();
  }
  m_available->LoadNewItems(m_items, nullptr);
  // Set from the selection as it stands after loading, without relying on a selection signal.
  GetDlgItem(IDC_ADD)->setEnabled(HasSelection(m_available));
}

void CAdmFastAppSecPage::OnAdd() {
  KvlListItemArray selected;
  m_available->GetSelections(selected);
  // A double click gets here too, without the check that the Add button's state gives.
  if (selected.GetSize() == 0) return;
  // The items also stay in the available list; the unique insert keeps one from being chosen
  // twice.
  KvlListInsertUniqueItems(*m_chosen, selected, m_chosen->GetItemCount(), m_chosen->UseImages());
  UpdateWizardButtons();
  m_chosen->setFocus();
}
