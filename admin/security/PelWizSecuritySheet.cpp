/*
 * Guides the user from a kind of object to the objects, then the profiles, and at last to the
 * authority or row rule page. The first page sets up the shared library page for the chosen kind;
 * later pages pass their choices on through the sheet's m_objects and m_profiles. Editors are
 * opened before the profile page appears: GoToProfiles does it for authorities, the row table page
 * for row rules. A page answers Next or Back with a page id to jump to, 0 for the following page
 * or -1 to stay. CanClose has to run before an open editor is given up.
 */
#include "PelWizSecuritySheet.h"

#include "AdmSecTexts.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecRowEditFrame.h"

#include <CAdmExplorerFrame.h>
#include <KvQtString.h>
#include <KvlApplicationManager.h>
#include <KvlColumnManager.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlOwnerManager.h>
#include <KvlTableManager.h>
#include <KvlWinApp.h>
#include <PelListLoad.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelProfile.h>
#include <PelTreeSelect.h>
#include <PelWizardChooserDlg.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kWizSecCaption = 9029;
constexpr UINT kWizSecPrompt = 9034;
constexpr UINT kWizSecPicture = 9221;
constexpr UINT kSourceNode = 16917;
constexpr UINT kApplicationsNode = 16910;
constexpr const char* kLastKind = "LastSecTypeWizard";

// Per kind: the sheet title's addition.
constexpr UINT kKindTitles[] = {15019, 15020, 15021, 15023, 15022};

PelMainFrame* MainFrameOf(QWidget* owner) {
  // The search starts at the owner itself and climbs through its parents; null means that no main
  // frame was found, and then no editor can be opened.
  for (QWidget* window = owner; window != nullptr; window = window->parentWidget())
    if (auto* main = dynamic_cast<PelMainFrame*>(window)) return main;
  return nullptr;
}

void TakeAll(const KvlListCtrl& list, KvlListItemArray& items) {
  // The array is emptied first, so going back and choosing again doesn't leave objects of the
  // former choice in it.
  items.RemoveAll();
  KvlListGetAllListItems(list, items);
}

void SelectSourceNode(PelWizardSheet* sheet, UINT kind) {
  // A wizard started without an explorer, or with one that has no tree, simply leaves the tree
  // selection alone.
  if (CAdmExplorerFrame* explorer = sheet->GetExplorerFrame())
    if (explorer->TreeView() != nullptr) PelTreeSelectDatasource(*explorer->TreeView(), kind);
}

}  // namespace

// The kind.

PelWizSecurityTypePage::PelWizSecurityTypePage() : CPropertyPage(IDD), m_kinds(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_QUESTION));
  for (int kind = kWizSecLibrary; kind <= kWizSecApplication; ++kind) {
    auto* button = KvControl<QRadioButton>(this, IDC_KIND + kind);
    // The kind doubles as the button's id in the group, so checkedId gives the kind directly.
    m_kinds->addButton(button, kind);
    layout->addWidget(button);
  }
  layout->addStretch();
  // The last kind is stored as a decimal number. One that has no button is ignored by SetKind and
  // so checks nothing.
  m_nKind = PelReadDecimal(kPelPreviousValues, kLastKind);
  SetKind(m_nKind);
}

PelWizSecurityTypePage::~PelWizSecurityTypePage() {
  CString text;
  text.Format("%d", m_nKind);
  // m_nKind changes only when Next accepts a kind, so a button that was merely clicked before a
  // cancel isn't remembered.
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kLastKind, text);
}

PelWizSecuritySheet* PelWizSecurityTypePage::Wizard() const { return static_cast<PelWizSecuritySheet*>(Sheet()); }

// Gives -1 while no button is checked, which OnWizardNext turns away.
int PelWizSecurityTypePage::Kind() const { return m_kinds->checkedId(); }

void PelWizSecurityTypePage::SetKind(int kind) {
  if (QAbstractButton* button = m_kinds->button(kind)) button->setChecked(true);
}

BOOL PelWizSecurityTypePage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  PelWizSecuritySheet* wizard = Wizard();
  wizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  wizard->SetTitleId(0);
  SelectSourceNode(wizard, kSourceNode);
  return result;
}

LRESULT PelWizSecurityTypePage::OnWizardNext() {
  const int kind = Kind();
  // This check also keeps the index into kKindTitles within its bounds, so the table needs one
  // entry for each kind, in the order of the kinds.
  if (kind < kWizSecLibrary || kind > kWizSecApplication) return -1;
  m_nKind = kind;
  PelWizSecuritySheet* wizard = Wizard();
  wizard->SetTitle(KvToQString(AdmSecText(kWizSecCaption) + " - " + AdmSecText(kKindTitles[kind])));
  PelWizSecTblSelectLibPage& library = wizard->m_tblLibPage;
  // Tables, columns and rows share one library page, so its links, prompt and picture are set anew
  // each time for the kind at hand.
  library.m_nBackPage = IDD;
  // The pages after the library load their lists again for the new kind.
  if (kind == kWizSecTable || kind == kWizSecColumn || kind == kWizSecRow) library.Forget();
  switch (kind) {
    // Returning 0 moves to the page added right after this one, so m_libPage has to follow
    // m_typePage in the constructor's list.
    case kWizSecLibrary: wizard->m_libPage.m_nScope = 0; return 0;
    case kWizSecTable:
      library.m_nNextPage = PelWizTableSelectPage::IDD;
      library.m_strPrompt = AdmSecText(9031);
      library.m_nBitmapId = 9223;
      return PelWizTblSelectLibPage::IDD;
    case kWizSecColumn:
      library.m_nNextPage = PelWizColSelectParentsPage::IDD;
      library.m_strPrompt = AdmSecText(9061);
      library.m_nBitmapId = 9224;
      wizard->m_colParentsPage.m_strPrompt = AdmSecText(9033);
      wizard->m_colParentsPage.m_nBitmapId = 9224;
      // The table list on the parents page was loaded for an earlier choice and must not be
      // reused.
      wizard->m_colParentsPage.Forget();
      return PelWizTblSelectLibPage::IDD;
    case kWizSecRow:
      library.m_nNextPage = PelWizSecRowSelectParentsPage::IDD;
      library.m_strPrompt = AdmSecText(9059);
      library.m_nBitmapId = 9225;
      wizard->m_rowParentsPage.m_strPrompt = AdmSecText(9060);
      wizard->m_rowParentsPage.m_nBitmapId = 9225;
      wizard->m_rowParentsPage.Forget();
      wizard->m_profilePage.m_nBackPage = PelWizSecRowSelectParentsPage::IDD;
      wizard->m_profilePage.m_nNextPage = PelWizSecRowPrivPage::IDD;
      return PelWizTblSelectLibPage::IDD;
    // After the range check only the application kind is left for this branch.
    default: SelectSourceNode(wizard, kApplicationsNode); return PelWizSecAppSelectPage::IDD;
  }
}

// The object pages.

LRESULT PelWizSecLibSelectPage::OnWizardBack() { return PelWizSecurityTypePage::IDD; }

LRESULT PelWizSecLibSelectPage::OnWizardNext() {
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  // An empty choice isn't caught here: GoToProfiles finds m_objects empty and returns -1, so the
  // page stays.
  TakeAll(*Chosen(), wizard->m_objects);
  return wizard->GoToProfiles(this, "", "", KvlOwnerManager::GetObjectA());
}

LRESULT PelWizSecTblSelectLibPage::OnWizardNext() {
  CString library;
  GetSelectedLibrary(library);
  if (library.IsEmpty()) return -1;
  // The table page needs the library before the base class moves on. It is set for columns and
  // rows too, where the next page is a different one and the value isn't used.
  static_cast<PelWizSecuritySheet*>(Sheet())->m_tablePage.m_strLibrary = library;
  return PelWizTblSelectLibPage::OnWizardNext();
}

LRESULT PelWizSecTableSelectPage::OnWizardNext() {
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  TakeAll(*Chosen(), wizard->m_objects);
  // The empty table text tells the authority page that the objects are tables, so Manage stays
  // available there.
  return wizard->GoToProfiles(this, m_strLibrary, "", KvlTableManager::GetObjectA());
}

PelWizSecuritySheet* PelWizSecColSelectParentsPage::Wizard() const {
  return static_cast<PelWizSecuritySheet*>(Sheet());
}

BOOL PelWizSecColSelectParentsPage::OnSetActive() {
  // The library is fetched on each activation and before the base class runs, so the list follows
  // a library changed after going back.
  Wizard()->m_tblLibPage.GetSelectedLibrary(m_strLibrary);
  return PelWizColSelectParentsPage::OnSetActive();
}

LRESULT PelWizSecColSelectParentsPage::OnWizardNext() {
  CString qualified, library, table;
  GetSelectedTable(qualified, library, table);
  // Without a table there are no columns to offer, so the page stays.
  if (table.IsEmpty()) return -1;
  PelWizSecColSelectPage& columns = Wizard()->m_colPage;
  columns.m_strTableText = qualified;
  columns.m_strLibrary = library;
  columns.m_strTable = table;
  return PelWizColSelectPage::IDD;
}

LRESULT PelWizSecColSelectPage::OnWizardNext() {
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  TakeAll(*Chosen(), wizard->m_objects);
  // With both library and table given, the authority page treats the objects as columns and hides
  // Manage.
  return wizard->GoToProfiles(this, m_strLibrary, m_strTable, KvlColumnManager::GetObjectA());
}

LRESULT PelWizSecRowSelectParentsPage::OnWizardNext() {
  PelWizSecuritySheet* wizard = Wizard();
  KvlListItemArray tables;
  List()->GetSelections(tables);
  CString qualified, library, table;
  GetSelectedTable(qualified, library, table);
  // Checked before the editor is opened; it also makes tables[0] below valid.
  if (tables.GetSize() == 0 || table.IsEmpty()) return -1;
  wizard->BeginBusy();
  // Row rules have an editor of their own, so this page does the work that GoToProfiles does for
  // the other kinds.
  const BOOL opened = wizard->OpenRowEditor(tables);
  wizard->EndBusy();
  // The sheet's row values and the profile page's links change only once the editor is open.
  if (!opened) return -1;
  wizard->GetDatasource(wizard->m_profilePage.m_datasource);
  wizard->m_strRowLibrary = library;
  wizard->m_strRowTable = table;
  // The row page derives its table key from this item and uses it to find the table in the editor.
  wizard->m_pRowTable = tables[0];
  wizard->m_profilePage.m_nBackPage = IDD;
  wizard->m_profilePage.m_nNextPage = PelWizSecRowPrivPage::IDD;
  return PelWizSelectProfilePage::IDD;
}

// The applications.

PelWizSecAppSelectPage::PelWizSecAppSelectPage()
    : PelWizPickPage(IDD, {15516, 9537, 15530, 15529, 15518, 15521, 15522, 0}, true) {
  // Applications are chosen from the list alone.
  findChild<QLineEdit*>("15516")->hide();
}

BOOL PelWizSecAppSelectPage::OnSetActive() {
  // The applications node is expanded before the base class activates the page.
  if (CAdmExplorerTreeView* tree = ExplorerTree()) PelTreeExpandSelected(*tree, kApplicationsNode);
  return PelWizPickPage::OnSetActive();
}

CString PelWizSecAppSelectPage::LoadKey() const {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  // The applications depend on the data source alone, so its connection name is enough to identify
  // the list.
  return datasource.GetConnectionName();
}

KvlInfoManager& PelWizSecAppSelectPage::Manager() const { return *KvlApplicationManager::GetObjectA(); }

void PelWizSecAppSelectPage::LoadAvailable(int refresh) {
  KvlDatasource datasource;
  GetSheetDatasource(datasource);
  PelListLoadApplications(*m_available, datasource, "*TOP", refresh, FALSE, TRUE);
}

LRESULT PelWizSecAppSelectPage::OnWizardBack() {
  static_cast<PelWizardSheet*>(Sheet())->SetTitleId(0);
  return PelWizSecurityTypePage::IDD;
}

LRESULT PelWizSecAppSelectPage::OnWizardNext() {
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  TakeAll(*Chosen(), wizard->m_objects);
  return wizard->GoToProfiles(this, "", "", KvlApplicationManager::GetObjectA());
}

// The profiles.

LRESULT PelWizSecSelectProfilePage::OnWizardBack() {
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  // The editors were opened for the objects of the page before, so they are closed on the way
  // back; Next on that page opens them again. If the user wants to keep the changes, -1 stays
  // here.
  return wizard->CanClose() ? static_cast<LRESULT>(m_nBackPage) : -1;
}

LRESULT PelWizSecSelectProfilePage::OnWizardNext() {
  // The base class runs first, and the profiles are read only afterwards; its own result isn't
  // used.
  PelWizSelectProfilePage::OnWizardNext();
  if (m_profiles.GetSize() == 0) return -1;
  auto* wizard = static_cast<PelWizSecuritySheet*>(Sheet());
  // The sheet keeps a copy of its own, which the last pages read. Emptying it first prevents
  // duplicates when the user passes this page twice.
  wizard->m_profiles.RemoveAll();
  wizard->m_profiles.Append(m_profiles);
  return m_nNextPage;
}

BOOL PelWizSecSelectProfilePage::OnQueryCancel() { return static_cast<PelWizSecuritySheet*>(Sheet())->CanClose(); }

// The sheet.

PelWizSecuritySheet::PelWizSecuritySheet(QWidget* parent, KvlDatasourceListItem* item, QWidget* owner)
    : PelWizardSheet(parent, kWizSecCaption, 1), m_pOwner(owner) {
  m_datasourcePage.m_strPrompt = AdmSecText(kWizSecPrompt);
  m_datasourcePage.m_nBitmapId = kWizSecPicture;
  m_datasourcePage.m_nCheck = kPelCheckSecurityAdministrator;
  m_datasourcePage.m_pDatasourceItem = item;
  m_colParentsPage.m_nNextPage = PelWizColSelectPage::IDD;
  // The order matters only where a page returns 0 from Next: the library page has to come right
  // after the kind page. The other steps jump by page id.
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
           &m_typePage, &m_libPage, &m_profilePage, &m_privPage, &m_tblLibPage, &m_tablePage, &m_colParentsPage,
           &m_colPage, &m_appPage, &m_rowParentsPage, &m_rowPage})
    AddPage(page);
}

// The pages go before the sheet's base; the editors stay the console's.
PelWizSecuritySheet::~PelWizSecuritySheet() = default;

PelMainFrame* PelWizSecuritySheet::MainFrame() const { return MainFrameOf(m_pOwner); }

void PelWizSecuritySheet::ChosenProfileNames(CStringArray& names) const {
  names.RemoveAll();
  for (int i = 0; i < m_profiles.GetSize(); ++i) {
    CString name = m_profiles[i]->GetString();
    // Trailing blanks are removed, so "ABC  " becomes "ABC". The names keep the order and count of
    // m_profiles, and callers rely on the shared index.
    name.TrimRight();
    names.Add(name);
  }
}

BOOL PelWizSecuritySheet::OpenSecurityEditor(const KvlListItemArray& objects) {
  PelMainFrame* main = MainFrame();
  if (main == nullptr || objects.GetSize() == 0) return FALSE;
  // Cleared first, because the result is judged by this pointer alone: if OpenEditor doesn't set
  // it, the method returns FALSE. An editor still open has to be closed through CanClose before
  // this.
  m_pEditor = nullptr;
  CAdmSecEditFrame::OpenEditor(objects, main, m_pEditor, true, true);
  return m_pEditor != nullptr;
}

BOOL PelWizSecuritySheet::OpenRowEditor(const KvlListItemArray& tables) {
  PelMainFrame* main = MainFrame();
  // The tables aren't checked for being empty here; the calling page has done that.
  if (main == nullptr) return FALSE;
  m_pRowEditor = nullptr;
  CAdmSecRowEditFrame::OpenEditor(tables, main, m_pRowEditor, true, true);
  return m_pRowEditor != nullptr;
}

LRESULT PelWizSecuritySheet::GoToProfiles(CPropertyPage* from, const CString& library, const CString& table,
                                          KvlInfoManager* manager) {
  // This one test serves all four object pages, which copy their choice to m_objects before the
  // call.
  if (m_objects.GetSize() == 0) return -1;
  BeginBusy();
  GetDatasource(m_profilePage.m_datasource);
  const BOOL opened = OpenSecurityEditor(m_objects);
  EndBusy();
  if (!opened) return -1;
  // The profile page is shared by all kinds, so Back has to lead to the page that called. Both
  // links are set after the editor has opened, so a failure leaves them alone.
  m_profilePage.m_nBackPage = from->GetTemplateId();
  m_profilePage.m_nNextPage = PelWizSecPrivPage::IDD;
  CString source;
  // Without an item the source text stays empty, and the authority page then hides that row.
  if (KvlDatasourceListItem* item = GetDatasourceItem()) source = item->GetString();
  m_privPage.SetHeader(source, library, table, manager);
  return PelWizSelectProfilePage::IDD;
}

BOOL PelWizSecuritySheet::CanClose() {
  BOOL result = TRUE;
  // The pointer is null when no editor was opened or when Finish has handed it over to the
  // console, so an editor kept for viewing isn't touched.
  if (m_pEditor != nullptr) {
    if (m_pEditor->IsModified()) {
      if (AfxMessageBox(AdmSecText(15042), MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
      // The changes are removed before SaveAndClose, so closing finds nothing left to save.
      // Answering No leaves the editor and its changes as they are.
      m_pEditor->RemoveChanges();
    }
    result = m_pEditor->SaveAndClose();
    if (result) {
      // The pointer and the objects are dropped only once the editor has really closed; the object
      // pages fill m_objects again on Next.
      m_pEditor = nullptr;
      m_objects.RemoveAll();
    }
  }
  if (m_pRowEditor != nullptr) {
    if (m_pRowEditor->IsModified()) {
      if (AfxMessageBox(AdmSecText(15042), MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
      // The row editor follows the same order: ask, undo, then close, so that its closing finds no
      // pending changes.
      m_pRowEditor->UndoAllChanges();
    }
    result = m_pRowEditor->CloseWithPrompt();
    if (result) m_pRowEditor = nullptr;
  }
  return result;
}

int PelWizSecuritySheet::DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  // The search for the main frame starts at this widget, so the explorer is preferred when there
  // is one.
  QWidget* owner = explorer != nullptr ? static_cast<QWidget*>(explorer) : parent;
  PelWizSecuritySheet sheet(parent, item != nullptr ? *item : nullptr, owner);
  sheet.SetExplorerFrame(explorer);
  const int result = static_cast<int>(sheet.DoModal());
  // The data source is handed back after a cancel as well, whatever the result, provided one was
  // chosen.
  if (item != nullptr && sheet.GetDatasourceItem() != nullptr) *item = sheet.GetDatasourceItem();
  return result;
}
