/*
 * Shows a server's defaults on pages of radio buttons and sends back what the user changes. The
 * constructor reads the server before the sheet is shown, because the version and library-list
 * setting decide whether the cache page is added. From then on m_server holds what the server is
 * known to have, and the pages' members hold what the user wants; comparing the two drives the
 * Save button and the question on closing. Each radio page reports clicks and cancel requests
 * through callbacks that lead back here.
 */
#include "PelServerOptionsSheet.h"

#include "PelDialog.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlWinApp.h>

#include <QPushButton>

namespace {

constexpr UINT kSaveText = 15011;
constexpr UINT kCloseText = 15050;
constexpr UINT kSaveQuestion = 15007;
constexpr UINT kNotAdministrator = 3085;
constexpr UINT kInvalidateQuestion = 3024;
constexpr UINT kInvalidated = 3025;

}  // namespace

PelServerOptionsSheet::PelServerOptionsSheet(QWidget* parent, KvlDatasourceListItem* item)
    : PelDataPropertySheet(IDS_CAPTION, parent, 0), m_pItem(item) {
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_general, &m_security, &m_allObject,
                                                                   &m_libraryAccess, &m_clearBatch})
    AddPage(page);
  // The cache page gets its callbacks here although it may never be added; its value still takes
  // part in PageValues, so it has to be a sound one either way.
  for (PelServerRadioPage* page : std::initializer_list<PelServerRadioPage*>{&m_security, &m_allObject,
                                                                             &m_libraryAccess, &m_clearBatch, &m_jde}) {
    page->m_changed = [this] { UpdateSaveButton(); };
    page->m_queryCancel = [this] { return QueryClose(); };
  }
  m_jde.m_invalidate = [this] { InvalidateCaches(); };
  item->GetDatasource(m_datasource);
  m_info.user = item->GetUser();
  Read(false);
  // Possible only after Read, which fills both values. A library-list setting of 1 on version 5.4
  // adds the page; on version 4.5 it does not.
  if (m_info.libListEnv > 0 && m_info.hostVersionNumber >= 5.0) AddPage(&m_jde);
  m_allObject.m_dHostVersion = m_info.hostVersionNumber;
}

// Reads the server's values; with keepEdits the pages keep what was typed.
void PelServerOptionsSheet::Read(bool keepEdits) {
  m_datasource.Attach();
  PelReadServerDefaults(m_datasource, m_server, m_info);
  // Without a cache page this 1 also reaches the page's member through ShowValues, so the
  // comparison sees no difference and no cache statement is sent.
  m_server.cacheUsage = 1;
  if (m_info.libListEnv > 0 && m_info.hostVersionNumber >= 5.0) {
    CString usage;
    long value = 1;
    if (m_datasource.GetVariable("JDE_CACHE_USAGE", usage) && !usage.IsEmpty()) {
      usage.TrimRight();
      value = std::atol(usage);
    }
    m_server.cacheUsage = value != 0 ? 1 : 0;
  }
  m_datasource.Release();
  if (!keepEdits) ShowValues(m_server);
}

// Fills the pages' members, not their buttons; a page's DoDataExchange carries them over to the
// buttons.
void PelServerOptionsSheet::ShowValues(const PelServerSettings& values) {
  m_security.m_nLibraryAuthority = values.libraryAuthority;
  m_security.m_nFileAuthority = values.fileAuthority;
  m_allObject.m_nEnforce = values.enforceAllObject;
  m_libraryAccess.m_nLibraryAccess = values.libraryAccess;
  m_clearBatch.m_nClearByOwner = values.clearByOwner;
  m_clearBatch.m_nClearForGroup = values.clearForGroup;
  m_jde.m_nCacheUsage = values.cacheUsage;
}

// The members are up to date without an UpdateData here, because a click stores its page's buttons
// at once.
PelServerSettings PelServerOptionsSheet::PageValues() const {
  PelServerSettings values;
  values.libraryAuthority = m_security.m_nLibraryAuthority;
  values.fileAuthority = m_security.m_nFileAuthority;
  values.enforceAllObject = m_allObject.m_nEnforce;
  values.libraryAccess = m_libraryAccess.m_nLibraryAccess;
  values.clearByOwner = m_clearBatch.m_nClearByOwner;
  values.clearForGroup = m_clearBatch.m_nClearForGroup;
  values.cacheUsage = m_jde.m_nCacheUsage;
  return values;
}

BOOL PelServerOptionsSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  setWindowTitle(KvResources::LoadString(IDS_CAPTION) + " - " + KvToQString(m_info.datasourceName));
  PelSheetRemoveApplyButton(this);
  GetDlgItem<QPushButton>(IDCANCEL)->setText(KvResources::LoadString(kCloseText));
  m_general.Show(m_info);
  UpdateSaveButton();
  return result;
}

void PelServerOptionsSheet::UpdateSaveButton() {
  auto* save = GetDlgItem<QPushButton>(IDOK);
  save->setText(KvResources::LoadString(kSaveText));
  save->setEnabled(m_bSaveAllowed && !(PageValues() == m_server));
}

BOOL PelServerOptionsSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK means Save here and is not passed to the base class, so the sheet stays open.
  if (wParam == IDOK) {
    Save();
    return TRUE;
  }
  if (wParam == IDCANCEL) {
    if (QueryClose()) done(IDCANCEL);
    return TRUE;
  }
  return PelDataPropertySheet::OnCommand(wParam, lParam);
}

int PelServerOptionsSheet::Save() {
  KvlWinApp::App()->BeginWaitCursor();
  BeginBusy();
  const PelServerSettings values = PageValues();
  const int saved = PelServerDefaultsApplier(m_datasource, m_server).Apply(this, values);
  // After a refusal the server is read again, so that what it took counts as saved.
  if (saved)
    m_server = values;
  else
    Read(true);
  EndBusy();
  KvlWinApp::App()->EndWaitCursor();
  UpdateSaveButton();
  return saved;
}

BOOL PelServerOptionsSheet::QueryClose() {
  if (PageValues() == m_server) return TRUE;
  // Without the right to save, the user is told so and the sheet may close; the edits are dropped.
  if (!m_bSaveAllowed) {
    AfxMessageBox(kNotAdministrator, MB_OK);
    return TRUE;
  }
  switch (AfxMessageBox(kSaveQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // A refused save keeps the sheet open, so the remaining edits are not lost.
    case IDYES: return Save() == 1 ? TRUE : FALSE;
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

// Acts on the server at once, apart from Save: pending edits are neither sent nor dropped, and
// m_server stays as it is.
void PelServerOptionsSheet::InvalidateCaches() {
  const QString question = KvResources::LoadString(kInvalidateQuestion).arg(KvToQString(m_info.hostLibrary));
  if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  KvlWinApp::App()->BeginWaitCursor();
  m_datasource.Attach();
  const int done = m_datasource.ExecuteSQL("SET INVALIDATE_CACHES=1");
  m_datasource.Release();
  KvlWinApp::App()->EndWaitCursor();
  if (done == 1) AfxMessageBox(kInvalidated, MB_OK);
}

int PelRunServerOptionsSheet(QWidget* parent, KvlDatasourceListItem* item, BOOL saveAllowed) {
  PelServerOptionsSheet sheet(parent, item);
  // Has to be set before DoModal, since OnInitDialog works out the state of the Save button from
  // it.
  sheet.m_bSaveAllowed = saveAllowed;
  return static_cast<int>(sheet.DoModal());
}
