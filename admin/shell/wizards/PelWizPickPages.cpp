/*
 * Provides the wizard pages on which the user moves entries from an available list to a chosen
 * list: libraries, tables, columns and profiles. Add and Remove change the chosen list, update the
 * wizard buttons, and can show the choice in the explorer. Reload fills the available list through
 * the derived LoadAvailable and rebuilds the chosen one from it by name, using Add itself.
 * KeepNames saves the names beforehand, whether Reload or a catalog notice in eventFilter comes
 * first, and m_namesKept guards them until they have been restored.
 */
#include "PelWizPickPages.h"

#include "CAdmExplorerFrame.h"
#include "PelListLoad.h"
#include "PelListSearch.h"
#include "PelListUtils.h"
#include "PelPropsSheets.h"
#include "PelTreeSelect.h"
#include "PelWizardSheet.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlInfoManager.h>
#include <KvlColumnManager.h>
#include <KvlListCtrl.h>
#include <KvlOwnerManager.h>
#include <KvlProfileManager.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>
#include <KvlWinApp.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kAllLibrariesNode = 16917;

// Looks the button up by object name, which is its id in decimal: 15530 is searched for as
// "15530".
QPushButton* Button(QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

bool HasSelection(KvlListCtrl* list) { return list->selectionModel()->hasSelection(); }

void SelectedTexts(KvlListCtrl* list, CStringArray& names) { PelListGetSelectedTexts(*list, names); }

// Limits the row to those present: row 30 in a list of 10 becomes 9, and an empty list gives -1
// and is not scrolled.
void ShowRow(KvlListCtrl* list, int row) {
  row = std::min(row, list->GetItemCount() - 1);
  if (row >= 0) list->scrollTo(list->Model()->index(row, 0));
}

}  // namespace

// With sortChosen the chosen list is sorted after each Add; without it new entries stay at the
// end, where Add inserts them. Derived constructors that insert a label at position 1 count on the
// prompt being the first item of this layout.
PelWizPickPage::PelWizPickPage(UINT templateId, const Ids& ids, bool sortChosen)
    : PelWizListPage(templateId, ids.prompt),
      m_ids(ids),
      m_sortChosen(sortChosen),
      m_available(KvControl<KvlListCtrl>(this, ids.available)),
      m_chosen(KvControl<KvlListCtrl>(this, ids.chosen)) {
  auto* layout = new QVBoxLayout(this);
  if (ids.prompt != 0) {
    auto* prompt = KvControl<QLabel>(this, ids.prompt);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
  }
  QLineEdit* edit = PelAddSearchField(layout, this, ids.edit);
  auto* lists = new QHBoxLayout;
  lists->addWidget(m_available, 1);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(KvControl<QPushButton>(this, ids.add));
  moves->addWidget(KvControl<QPushButton>(this, ids.remove));
  moves->addStretch();
  lists->addLayout(moves);
  lists->addWidget(m_chosen, 1);
  layout->addLayout(lists, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, ids.properties));
  buttons->addWidget(KvControl<QPushButton>(this, ids.refresh));
  buttons->addStretch();
  layout->addLayout(buttons);
  for (KvlListCtrl* list : {m_available, m_chosen}) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Only the available list is watched, because a single requery notice there clears both lists.
  m_available->installEventFilter(this);

  QObject::connect(edit, &QLineEdit::textEdited, this,
                   [this](const QString& text) { OnSearch(KvToCString(text)); });
  QObject::connect(m_available, &QAbstractItemView::doubleClicked, this, [this] { Add(); });
  QObject::connect(Button(this, ids.add), &QPushButton::clicked, this, [this] { Add(); });
  QObject::connect(Button(this, ids.remove), &QPushButton::clicked, this, [this] { Remove(); });
  QObject::connect(Button(this, ids.refresh), &QPushButton::clicked, this, [this] { Reload(1); });
  QObject::connect(Button(this, ids.properties), &QPushButton::clicked, this, [this] {
    if (KvlListItem* item = PelListGetFirstSelectedData(*m_available)) PelShowObjectProperties(item, this);
  });
}

BOOL PelWizPickPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelListSetManagerColumns(Manager(), *m_available, TRUE);
  PelListSetManagerColumns(Manager(), *m_chosen, TRUE);
  QObject::connect(m_available->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateButtons();
    // Makes Add the default button as soon as there is something to add.
    if (HasSelection(m_available)) Button(this, m_ids.add)->setDefault(true);
  });
  QObject::connect(m_chosen->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  return result;
}

void PelWizPickPage::OnSearch(const CString& text) { PelListSelectByPrefix(*m_available, text, TRUE); }

void PelWizPickPage::UpdateButtons() {
  // Rows are counted, not cells. Properties needs exactly one row, while Add takes any number.
  const int selected = static_cast<int>(m_available->selectionModel()->selectedRows().size());
  Button(this, m_ids.add)->setEnabled(selected > 0);
  Button(this, m_ids.properties)->setEnabled(selected == 1);
  Button(this, m_ids.remove)->setEnabled(HasSelection(m_chosen));
  // Next depends on the chosen list having entries, not on what is selected in either list.
  if (CPropertySheet* sheet = Sheet())
    sheet->SetWizardButtons(m_chosen->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void PelWizPickPage::Add() {
  KvlWinApp::App()->BeginWaitCursor();
  KvlListItemArray selected;
  // The available list keeps its rows; Add only puts the selected items into the chosen list as
  // well.
  m_available->GetSelections(selected);
  KvlListInsertUniqueItems(*m_chosen, selected, m_chosen->GetItemCount(), m_chosen->UseImages());
  if (m_sortChosen)
    m_chosen->Model()->SortWith([](KvlListItem* a, KvlListItem* b) { return PelListCompareItems(a, b, 0); },
                                Qt::AscendingOrder);
  KvlWinApp::App()->EndWaitCursor();
  // Needed although the selection handlers call it too: inserting rows need not change a
  // selection, yet the first chosen entry has to enable Next.
  UpdateButtons();
  if (m_showOnAdd) ShowChosenInExplorer();
  OnAdded(selected);
}

void PelWizPickPage::Remove() {
  KvlListItemArray removed;
  // Collected before the rows go, because OnRemoved gets them afterwards.
  m_chosen->GetSelections(removed);
  KvlListRemoveSelections(*m_chosen);
  UpdateButtons();
  if (m_showOnRemove) ShowChosenInExplorer();
  OnRemoved(removed);
}

void PelWizPickPage::ShowChosenInExplorer() {
  PelWizardSheet* sheet = WizardSheet();
  CAdmExplorerFrame* frame = sheet != nullptr ? sheet->GetExplorerFrame() : nullptr;
  // Without an explorer, or one without a detail list, the choice is simply not shown there.
  if (frame == nullptr || frame->DetailList() == nullptr) return;
  frame->SetDetailViewActive(true);
  PelListSelectItemsOf(*m_chosen, *frame->DetailList());
}

bool PelWizPickPage::eventFilter(QObject* watched, QEvent* event) {
  KvWindowMessage* message = watched == m_available ? KvWindowMessage::From(event) : nullptr;
  if (message == nullptr || (message->Message() != KVL_NOTICE_REQUERY && message->Message() != KVL_NOTICE_REBUILT))
    return CPropertyPage::eventFilter(watched, event);
  if (message->Message() == KVL_NOTICE_REQUERY && !m_loading) {
    // The chosen rows are items taken from the available list, so both lists are emptied here, and
    // their names have to be saved first.
    KeepNames();
    m_available->Model()->Clear();
    m_chosen->Model()->Clear();
    // Makes a page that is hidden now reload on its next activation, when LoadKey gives any text.
    m_lastKey.Empty();
  } else if (message->Message() == KVL_NOTICE_REBUILT && !m_loading && isVisible()) {
    // Runs once control is back in the event loop, so the notice is answered before the lists are
    // refilled.
    QTimer::singleShot(0, this, [this] { Reload(0); });
  }
  message->SetResult(1);
  return true;
}

void PelWizPickPage::KeepNames() {
  // The first call wins. After a requery notice the lists are empty, and the KeepNames call in
  // Reload would otherwise overwrite the saved names with nothing.
  if (m_namesKept) return;
  m_namesKept = true;
  PelListGetAllTexts(*m_chosen, m_chosenNames);
  SelectedTexts(m_available, m_availableSelected);
  SelectedTexts(m_chosen, m_chosenSelected);
}

void PelWizPickPage::Reload(int refresh) {
  KvlWinApp::App()->BeginWaitCursor();
  auto* busy = dynamic_cast<PelDataPropertySheet*>(Sheet());
  if (busy != nullptr) busy->BeginBusy();
  // Hides the emptying and refilling of the chosen list; painting is turned on again at the end.
  m_chosen->setUpdatesEnabled(false);
  KeepNames();
  // Both positions have to be measured before any rows are dropped.
  const int availableLast = LastVisibleRow(m_available);
  const int chosenLast = LastVisibleRow(m_chosen);
  m_chosen->Model()->Clear();

  // While this is set, eventFilter answers notices without clearing the lists or scheduling
  // another Reload.
  m_loading = true;
  LoadAvailable(refresh);
  m_loading = false;
  m_lastKey = LoadKey();

  // The chosen list takes the fresh items of the names still listed.
  PelListDeselectAll(*m_available);
  // With A, B and C chosen before and B no longer listed, A and C get selected and added, and B
  // drops out of the choice.
  PelListSelectNames(*m_available, m_chosenNames);
  // Stops Add from moving the explorer during a reload. Add still calls OnAdded, so that hook runs
  // on each reload too, and not only when the user adds something.
  const bool show = m_showOnAdd;
  m_showOnAdd = false;
  Add();
  m_showOnAdd = show;
  // The selection so far only served Add, so it is replaced by what the user had selected in each
  // list.
  PelListDeselectAll(*m_available);
  PelListSelectNames(*m_available, m_availableSelected);
  PelListSelectNames(*m_chosen, m_chosenSelected);
  // From here on the lists themselves hold the current state, and the next KeepNames reads them
  // afresh.
  m_namesKept = false;
  ShowRow(m_available, availableLast);
  ShowRow(m_chosen, chosenLast);

  m_chosen->setUpdatesEnabled(true);
  m_chosen->viewport()->update();
  if (busy != nullptr) busy->EndBusy();
  KvlWinApp::App()->EndWaitCursor();
  UpdateButtons();
}

// Libraries.

PelWizLibSelectPage::PelWizLibSelectPage()
    : PelWizPickPage(IDD, {15527, 15528, 15530, 15529, 15518, 15521, 15522, 3551}, true) {}

KvlInfoManager& PelWizLibSelectPage::Manager() const { return *KvlOwnerManager::GetObjectA(); }

BOOL PelWizLibSelectPage::OnSetActive() {
  // Expands the tree before the base call, whose reload may show the chosen libraries in the
  // explorer.
  if (CAdmExplorerTreeView* tree = ExplorerTree()) PelTreeExpandSelected(*tree, kAllLibrariesNode);
  return PelWizPickPage::OnSetActive();
}

CString PelWizLibSelectPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  return datasource.GetConnectionName();
}

void PelWizLibSelectPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  // Scope 1 lists only *LIBL. The scope is not part of LoadKey, so a change to it shows at the
  // next Reload and not through the key comparison.
  PelListLoadLibraries(*m_available, datasource, m_nScope == 1 ? "*LIBL" : "%", refresh, TRUE, TRUE);
}

// Only what the user types searches; the search's own changes do not.
void PelWizLibSelectPage::OnSearch(const CString& text) {
  if (GetDlgItem(m_ids.edit)->hasFocus()) PelWizPickPage::OnSearch(text);
}

// Tables.

PelWizTableSelectPage::PelWizTableSelectPage()
    : PelWizPickPage(IDD, {15535, 15508, 15530, 15529, 15518, 15521, 15522, 3552}, true) {
  // Removing a table leaves the explorer as it is, while adding one still shows the choice there
  // unless m_showOnAdd is turned off.
  m_showOnRemove = false;
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, KvControl<QLabel>(this, 15527));
}

BOOL PelWizTableSelectPage::OnSetActive() {
  GetDlgItem<QLabel>(15527)->setText(KvToQString(m_strLibrary));
  if (CAdmExplorerTreeView* tree = ExplorerTree()) tree->ExpandNode(tree->SelectedIndex());
  return PelWizPickPage::OnSetActive();
}

KvlInfoManager& PelWizTableSelectPage::Manager() const { return *KvlTableManager::GetObjectA(); }

CString PelWizTableSelectPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  // With the library in the key, going back and choosing another one reloads the tables on the
  // next activation.
  return datasource.GetConnectionName() + "\n" + m_strLibrary;
}

void PelWizTableSelectPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  PelListLoadTables(*m_available, datasource, m_strLibrary, "%", refresh, TRUE, TRUE);
}

// Columns.

PelWizColSelectPage::PelWizColSelectPage()
    : PelWizPickPage(IDD, {15537, 15514, 15530, 15529, 15518, 15521, 15522, 3554}, false) {
  // The false passed above leaves the chosen columns unsorted. The table label goes right below
  // the prompt.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, KvControl<QLabel>(this, 15538));
}

BOOL PelWizColSelectPage::OnSetActive() {
  GetDlgItem<QLabel>(15538)->setText(KvToQString(m_strTableText));
  if (CAdmExplorerTreeView* tree = ExplorerTree())
    PelTreeExpandSelectedOfClass(*tree, RUNTIME_CLASS(KvlTableListItem));
  return PelWizPickPage::OnSetActive();
}

KvlInfoManager& PelWizColSelectPage::Manager() const { return *KvlColumnManager::GetObjectA(); }

CString PelWizColSelectPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  // All three parts count: the same table name in another library is a different key and reloads
  // the columns.
  return datasource.GetConnectionName() + "\n" + m_strLibrary + "\n" + m_strTable;
}

void PelWizColSelectPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  PelListLoadColumns(*m_available, datasource, m_strLibrary, m_strTable, "%", refresh, FALSE, TRUE);
}

void PelWizColSelectPage::OnSearch(const CString& text) { PelListSelectNextByPrefix(*m_available, text); }

// Profiles.

PelWizAddProfilesPage::PelWizAddProfilesPage() : PelWizAddProfilesPage(IDD) {}

PelWizAddProfilesPage::PelWizAddProfilesPage(UINT templateId)
    : PelWizPickPage(templateId, {15516, 15517, 15520, 15519, 15518, 15521, 15522, 0}, true) {
  // The picture of the choice in the explorer is not used for profiles, neither after Add nor
  // after Remove.
  m_showOnAdd = false;
  m_showOnRemove = false;
}

KvlInfoManager& PelWizAddProfilesPage::Manager() const { return *KvlProfileManager::GetObjectA(); }

BOOL PelWizAddProfilesPage::OnInitDialog() {
  const BOOL result = PelWizPickPage::OnInitDialog();
  // Fills the list when the page is created. The base call has to come first because it sets up
  // the columns, and as Reload stores the key, the first activation does not load again unless the
  // key has changed.
  Reload(0);
  return result;
}

BOOL PelWizAddProfilesPage::OnSetActive() {
  // Empties the result on each activation, so it is filled only by Next.
  m_profiles.RemoveAll();
  return PelWizPickPage::OnSetActive();
}

void PelWizAddProfilesPage::UpdateButtons() {
  const int selected = static_cast<int>(m_available->selectionModel()->selectedRows().size());
  GetDlgItem(m_ids.add)->setEnabled(selected > 0);
  GetDlgItem(m_ids.properties)->setEnabled(selected == 1);
  GetDlgItem(m_ids.remove)->setEnabled(HasSelection(m_chosen));
  // Unlike the base version this never offers Back; with nothing chosen both buttons are off.
  if (CPropertySheet* sheet = Sheet()) sheet->SetWizardButtons(m_chosen->GetItemCount() > 0 ? PSWIZB_NEXT : 0u);
}

LRESULT PelWizAddProfilesPage::OnWizardNext() {
  // Takes every entry of the chosen list, whether selected or not.
  KvlListGetAllListItems(*m_chosen, m_profiles);
  return CPropertyPage::OnWizardNext();
}

void PelWizAddProfilesPage::LoadAvailable(int refresh) {
  PelListLoadProfiles(*m_available, m_datasource, "*ALLPROFILES", 2, refresh, TRUE);
}

void PelWizAddProfilesPage::OnSearch(const CString& text) {
  // Earlier picks go first, so that Add does not also take rows left selected from before the
  // search.
  PelListDeselectAll(*m_available);
  PelWizPickPage::OnSearch(text);
}
