/*
 * Provides the wizard pages that choose from a single list: a library, a table or several
 * profiles. The base class lays out the controls and runs Reload, which saves the selected names,
 * has the derived LoadAvailable fill the list and selects those names again. Catalog notices enter
 * through eventFilter, which may save the names and drop the rows early; m_namesKept tells the
 * following Reload that this has happened. Each selection change updates the wizard buttons and
 * calls OnChoice, with which the library and table pages move the explorer tree.
 */
#include "PelWizChoicePages.h"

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
#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <KvlOwnerList.h>
#include <KvlOwnerManager.h>
#include <KvlProfileManager.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>
#include <KvlWinApp.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kAllLibrariesNode = 16917;

}  // namespace

PelWizChoicePage::PelWizChoicePage(UINT templateId, const Ids& ids, bool multiple)
    : PelWizListPage(templateId, ids.prompt), m_ids(ids), m_list(KvControl<KvlListCtrl>(this, ids.list)) {
  auto* layout = new QHBoxLayout(this);
  if (ids.picture != 0) {
    // Hidden until a bitmap shows, so that a page without one has no gap before its list.
    auto* picture = KvControl<QLabel>(this, ids.picture);
    picture->hide();
    layout->addWidget(picture, 0, Qt::AlignTop);
  }
  auto* column = new QVBoxLayout;
  if (ids.prompt != 0) {
    auto* prompt = KvControl<QLabel>(this, ids.prompt);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
  }
  QLineEdit* edit = PelAddSearchField(column, this, ids.edit);
  column->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, ids.properties));
  buttons->addWidget(KvControl<QPushButton>(this, ids.refresh));
  buttons->addStretch();
  column->addLayout(buttons);
  // The column is item 1 of the layout when there is a picture and item 0 when there is none;
  // PelWizColSelectParentsPage relies on index 1.
  layout->addLayout(column, 1);
  m_list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // The catalog's notices arrive as events of the list control, so the page has to watch the
  // control to see them.
  m_list->installEventFilter(this);
  // textEdited reports only what the user types, so setting the field's text from code starts no
  // search.
  QObject::connect(edit, &QLineEdit::textEdited, this,
                   [this](const QString& text) { OnSearch(KvToCString(text)); });
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    // A double-click stands for Next, but only with a selected row and inside a sheet.
    if (m_list->selectionModel()->hasSelection() && Sheet() != nullptr) Sheet()->PressNext();
  });
  QObject::connect(GetDlgItem<QPushButton>(ids.refresh), &QPushButton::clicked, this, [this] { Reload(1); });
  QObject::connect(GetDlgItem<QPushButton>(ids.properties), &QPushButton::clicked, this, [this] {
    if (KvlListItem* item = PelListGetFirstSelectedData(*m_list)) PelShowObjectProperties(item, this);
  });
}

BOOL PelWizChoicePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelListSetManagerColumns(Manager(), *m_list, TRUE);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateButtons();
    OnChoice();
  });
  return result;
}

void PelWizChoicePage::ShowBitmap(UINT id) {
  // m_nLoadedBitmap starts at 0, so a page without a bitmap id returns here and its picture stays
  // hidden. A later change from some id back to 0 gets past this test, loads a null image and
  // hides the label again.
  if (m_ids.picture == 0 || id == m_nLoadedBitmap) return;
  m_nLoadedBitmap = id;
  auto* picture = GetDlgItem<QLabel>(m_ids.picture);
  const QImage image = id == 0 ? QImage() : KvResources::LoadBitmap(id);
  picture->setPixmap(QPixmap::fromImage(image));
  picture->setVisible(!image.isNull());
}

void PelWizChoicePage::OnSearch(const CString& text) { PelListSelectByPrefix(*m_list, text, TRUE); }

void PelWizChoicePage::UpdateButtons() {
  const bool selected = m_list->selectionModel()->hasSelection();
  GetDlgItem(m_ids.properties)->setEnabled(selected);
  if (CPropertySheet* sheet = Sheet()) sheet->SetWizardButtons(selected ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

bool PelWizChoicePage::eventFilter(QObject* watched, QEvent* event) {
  KvWindowMessage* message = watched == m_list ? KvWindowMessage::From(event) : nullptr;
  if (message == nullptr || (message->Message() != KVL_NOTICE_REQUERY && message->Message() != KVL_NOTICE_REBUILT))
    return CPropertyPage::eventFilter(watched, event);
  if (message->Message() == KVL_NOTICE_REQUERY && !m_loading) {
    // Only the first notice saves the names. A second one before the reload would read the cleared
    // list and lose them.
    if (!m_namesKept) PelListGetSelectedTexts(*m_list, m_selected);
    m_namesKept = true;
    m_list->Model()->Clear();
    // With the key emptied, a page that is hidden now compares unequal on its next activation, if
    // its LoadKey gives any text, and reloads then.
    m_lastKey.Empty();
  } else if (message->Message() == KVL_NOTICE_REBUILT && !m_loading && isVisible()) {
    // The reload waits for the event loop, so this notice is answered before the list is filled
    // again. Having the page as context drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { Reload(0); });
  }
  // Notices that arrive during the page's own load are answered and consumed too, but have no
  // other effect.
  message->SetResult(1);
  return true;
}

void PelWizChoicePage::Reload(int refresh) {
  KvlWinApp::App()->BeginWaitCursor();
  auto* busy = dynamic_cast<PelDataPropertySheet*>(Sheet());
  if (busy != nullptr) busy->BeginBusy();
  // After a requery notice the list is already empty and m_selected holds the names, so they must
  // not be read again.
  if (!m_namesKept) PelListGetSelectedTexts(*m_list, m_selected);
  const int last = LastVisibleRow(m_list);
  // Keeps eventFilter from clearing the rows or scheduling another Reload while LoadAvailable is
  // at work.
  m_loading = true;
  LoadAvailable(refresh);
  m_loading = false;
  // Storing the key marks the list as current, so OnSetActive skips the load until the key
  // changes.
  m_lastKey = LoadKey();
  PelListDeselectAll(*m_list);
  PelListSelectNames(*m_list, m_selected);
  m_namesKept = false;
  // Brings the former bottom row back into view, limited to the rows there are now. With row 40
  // before and 25 rows after the load, this gives 24; an empty list gives -1 and nothing scrolls.
  const int row = std::min(last, m_list->GetItemCount() - 1);
  if (row >= 0) m_list->scrollTo(m_list->Model()->index(row, 0));
  if (busy != nullptr) busy->EndBusy();
  KvlWinApp::App()->EndWaitCursor();
  // Sets the buttons for a result without any selection too, for which no selection signal need
  // have come.
  UpdateButtons();
}

// The library of the tables.

PelWizTblSelectLibPage::PelWizTblSelectLibPage()
    : PelWizChoicePage(IDD, {15527, 15528, 15521, 15522, 3551, 15546}, false) {}

// Without a selection the name is left as the caller passed it, not emptied.
void PelWizTblSelectLibPage::GetSelectedLibrary(CString& name) const {
  KvlListItem* item = PelListGetFirstSelectedData(*m_list);
  if (item == nullptr) return;
  name = item->GetField(static_cast<long>(KvlOwnerList::kSystemName));
  name.TrimRight();
}

BOOL PelWizTblSelectLibPage::OnSetActive() {
  ShowBitmap(m_nBitmapId);
  // The node is expanded before the base call, because that call may reload and restore a
  // selection, upon which OnChoice selects a child of this same node.
  if (CAdmExplorerTreeView* tree = ExplorerTree()) PelTreeExpandSelected(*tree, kAllLibrariesNode);
  return PelWizChoicePage::OnSetActive();
}

void PelWizTblSelectLibPage::OnChoice() {
  KvlListItem* item = PelListGetFirstSelectedData(*m_list);
  CAdmExplorerTreeView* tree = ExplorerTree();
  if (item != nullptr && tree != nullptr) PelTreeSelectChildOfKind(*tree, kAllLibrariesNode, item);
}

LRESULT PelWizTblSelectLibPage::OnWizardBack() { return m_nBackPage; }

LRESULT PelWizTblSelectLibPage::OnWizardNext() {
  // This is a pointer to the listed item, not a copy, and it is set only here; a later Reload does
  // not renew it.
  m_pLibrary = PelListGetFirstSelectedData(*m_list);
  OnChoice();
  return m_nNextPage;
}

CString PelWizTblSelectLibPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  return datasource.GetConnectionName();
}

KvlInfoManager& PelWizTblSelectLibPage::Manager() const { return *KvlOwnerManager::GetObjectA(); }

void PelWizTblSelectLibPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  PelListLoadLibraries(*m_list, datasource, "%", refresh, FALSE, TRUE);
}

// The table of the columns.

PelWizColSelectParentsPage::PelWizColSelectParentsPage(UINT templateId)
    : PelWizChoicePage(templateId, {15535, 15508, 15540, 15536, 3553, 15548}, false) {
  // This page has a picture, so the text column is item 1. Position 1 within the column puts the
  // library label right below the prompt.
  auto* column = static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout());
  column->insertWidget(1, KvControl<QLabel>(this, 15527));
}

// All three results stay unchanged when no row is selected or the row is not a table item. Padding
// is trimmed before joining, so "LIB  " and "TAB " give "LIB/TAB".
void PelWizColSelectParentsPage::GetSelectedTable(CString& qualified, CString& library, CString& table) const {
  auto* item = dynamic_cast<KvlTableListItem*>(PelListGetFirstSelectedData(*m_list));
  if (item == nullptr) return;
  item->GetOwnerSystemName(library);
  item->GetTableSystemName(table);
  library.TrimRight();
  table.TrimRight();
  qualified = library + "/" + table;
}

BOOL PelWizColSelectParentsPage::OnSetActive() {
  // The owner has to set m_strLibrary before activation: the label takes it here, and LoadKey
  // includes it, so that another library causes a reload.
  GetDlgItem<QLabel>(15527)->setText(KvToQString(m_strLibrary));
  ShowBitmap(m_nBitmapId);
  if (CAdmExplorerTreeView* tree = ExplorerTree())
    PelTreeExpandSelectedOfClass(*tree, RUNTIME_CLASS(KvlOwnerListItem));
  return PelWizChoicePage::OnSetActive();
}

void PelWizColSelectParentsPage::OnChoice() {
  KvlListItem* item = PelListGetFirstSelectedData(*m_list);
  CAdmExplorerTreeView* tree = ExplorerTree();
  if (item != nullptr && tree != nullptr) PelTreeSelectChildOfClass(*tree, RUNTIME_CLASS(KvlOwnerListItem), item);
}

LRESULT PelWizColSelectParentsPage::OnWizardNext() { return m_nNextPage; }

CString PelWizColSelectParentsPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  // The line break keeps the parts apart. Without it "AB" with "C" and "A" with "BC" would give
  // the same key, and the list would not be reloaded.
  return datasource.GetConnectionName() + "\n" + m_strLibrary;
}

KvlInfoManager& PelWizColSelectParentsPage::Manager() const { return *KvlTableManager::GetObjectA(); }

void PelWizColSelectParentsPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  PelListLoadTables(*m_list, datasource, m_strLibrary, "%", refresh, TRUE, TRUE);
}

// Profiles.

PelWizSelectProfilePage::PelWizSelectProfilePage()
    : PelWizChoicePage(IDD, {15516, 15517, 15521, 15522, 0, 0}, true) {}

BOOL PelWizSelectProfilePage::OnSetActive() {
  // Drops the result of an earlier pass, so m_profiles has entries only after Next has collected
  // the current selection.
  m_profiles.RemoveAll();
  return PelWizChoicePage::OnSetActive();
}

LRESULT PelWizSelectProfilePage::OnWizardNext() {
  m_list->GetSelections(m_profiles);
  return CPropertyPage::OnWizardNext();
}

// Nothing is listed until the owner names the data source.
CString PelWizSelectProfilePage::LoadKey() const { return m_datasource.GetConnectionName(); }

KvlInfoManager& PelWizSelectProfilePage::Manager() const { return *KvlProfileManager::GetObjectA(); }

void PelWizSelectProfilePage::LoadAvailable(int refresh) {
  PelListLoadProfiles(*m_list, m_datasource, "*ALLPROFILES", 2, refresh, TRUE);
}

void PelWizSelectProfilePage::OnSearch(const CString& text) {
  // Several rows can be selected here, so earlier picks are dropped before the prefix search makes
  // its own selection.
  PelListDeselectAll(*m_list);
  PelWizChoicePage::OnSearch(text);
}
