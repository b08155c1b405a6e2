/*
 * Builds the quick object sheets from a data-source page and one object page, runs them modally
 * and passes on what was chosen. The derived constructors add both pages; the favourite route then
 * takes the data-source page out again, after which DatasourceItem falls back to the item given
 * beforehand. Results leave by two routes: HandOver opens an editor on the main frame according to
 * the data-source page's mode, while the favourite sheet has no target and its object page is read
 * once DoModal returns.
 */
#include "CAdmFastSecSheets.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <PelConnect.h>
#include <PelEntryPoints.h>
#include <PelMainFrame.h>

#include <memory>

namespace {

constexpr UINT kFavoritesCaption = 3004;

}  // namespace

CAdmFastSecSheet::CAdmFastSecSheet(QWidget* parent, PelMainFrame* target, UINT captionId)
    : PelDataPropertySheet(captionId, parent, 0), m_pTarget(target), m_nCaptionId(captionId) {}

CAdmFastSecSheet::~CAdmFastSecSheet() = default;

// Call this from a derived constructor's body: the object page is a member of the derived sheet
// and does not exist yet while this base is being built.
void CAdmFastSecSheet::AddPages(CPropertyPage* objectPage) {
  AddPage(&m_datasourcePage);
  AddPage(objectPage);
  m_psh.dwFlags |= PSH_WIZARD;
}

BOOL CAdmFastSecSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  // The title is loaded here from m_nCaptionId, so a SetCaptionId made after construction but
  // before DoModal still takes effect.
  SetTitle(KvResources::LoadString(m_nCaptionId));
  return result;
}

// Both copies are needed: DatasourceItem reads the page's while that page is in the sheet, and the
// sheet's own once it has been removed.
void CAdmFastSecSheet::SetDatasourceItem(KvlDatasourceListItem* item) {
  m_pDatasourceItem = item;
  m_datasourcePage.m_pDatasourceItem = item;
}

bool CAdmFastSecSheet::HasDatasourcePage() const {
  return const_cast<CAdmFastSecSheet*>(this)->GetPageIndex(const_cast<PelWizSelectDatasourcePage*>(&m_datasourcePage)) >= 0;
}

KvlDatasourceListItem* CAdmFastSecSheet::DatasourceItem() const {
  return HasDatasourcePage() ? m_datasourcePage.m_pDatasourceItem : m_pDatasourceItem;
}

BOOL CAdmFastSecSheet::GetConnectedDatasource(KvlDatasource& datasource, bool busy) {
  KvlDatasourceListItem* item = DatasourceItem();
  if (item == nullptr) return FALSE;
  if (item->IsConnected()) {
    item->GetDatasource(datasource);
    return TRUE;
  }
  if (busy) BeginBusy();
  // A result of 1 is not enough: the item itself must also report the connection before the caller
  // may use the data source.
  const BOOL connected = PelConnectDatasource(item, datasource) == 1 && item->IsConnected();
  if (busy) EndBusy();
  return connected;
}

void CAdmFastSecSheet::HandOver(const KvlListItemArray& items) {
  const int mode = m_datasourcePage.m_nCheck;
  if (m_pTarget == nullptr || !HandlesMode(mode)) return;
  KvlListItemArray copy;
  copy.Append(items);
  BeginBusy();
  KvlDatasourceListItem* item = DatasourceItem();
  // The mode is compared for equality, so at most one editor opens. Mode 4, for example, skips the
  // first two tests and gives OpenAliasEditor the same copy for both of its lists.
  if (mode == kAdmFastSecurity) m_pTarget->OpenSecurityEditor(item, copy);
  if (mode == kAdmFastRowSecurity) m_pTarget->OpenRowSecurityEditor(item, copy);
  if (mode == kAdmFastAliases) m_pTarget->OpenAliasEditor(item, copy, copy);
  EndBusy();
}

CAdmFastLibSecSheet::CAdmFastLibSecSheet(PelMainFrame* target, QWidget* parent)
    : CAdmFastSecSheet(parent != nullptr ? parent : target, target, 3009) {
  AddPages(&m_libraryPage);
}

void CAdmFastLibSecSheet::SetLibraryItem(long value) {
  m_nLibraryItem = value;
  // With the page gone, HasDatasourcePage turns false and the item from SetDatasourceItem is the
  // one in use.
  RemovePage(&m_datasourcePage);
}

CAdmFastTableSecSheet::CAdmFastTableSecSheet(PelMainFrame* target, QWidget* parent)
    : CAdmFastSecSheet(parent != nullptr ? parent : target, target, 3007) {
  AddPages(&m_tablePage);
}

void CAdmFastTableSecSheet::SetTableItem(long value) {
  m_nTableItem = value;
  RemovePage(&m_datasourcePage);
}

CAdmFastColumnSecSheet::CAdmFastColumnSecSheet(PelMainFrame* target, QWidget* parent)
    : CAdmFastSecSheet(parent != nullptr ? parent : target, target, 3008) {
  AddPages(&m_columnPage);
}

CAdmFastAppSecSheet::CAdmFastAppSecSheet(PelMainFrame* target, QWidget* parent)
    : CAdmFastSecSheet(parent != nullptr ? parent : target, target, 3006) {
  // HandlesMode accepts just this mode here, so another value would make HandOver do nothing.
  m_datasourcePage.m_nCheck = kAdmFastSecurity;
  AddPages(&m_applicationPage);
}

namespace {

// The numbers are those callers pass as the sheet kind. An unknown kind gives null, which the
// caller has to check unless it has limited the kinds itself.
std::unique_ptr<CAdmFastSecSheet> MakeSheet(int kind, PelMainFrame* target, QWidget* parent) {
  switch (kind) {
    case 0: return std::make_unique<CAdmFastLibSecSheet>(target, parent);
    case 1: return std::make_unique<CAdmFastTableSecSheet>(target, parent);
    case 2: return std::make_unique<CAdmFastColumnSecSheet>(target, parent);
    case 3: return std::make_unique<CAdmFastAppSecSheet>(target, parent);
    default: return nullptr;
  }
}

}  // namespace

int AdmSecRunQuickSheet(PelMainFrame* main, const PelQuickSheetRequest& request) {
  std::unique_ptr<CAdmFastSecSheet> sheet = MakeSheet(request.sheet, main, nullptr);
  if (sheet == nullptr) return IDCANCEL;
  sheet->SetDatasourceItem(request.item);
  // The application sheet's caption and mode are its own.
  if (request.captionId != 0 && request.sheet != 3) sheet->SetCaptionId(request.captionId);
  if (request.sheet != 3) sheet->m_datasourcePage.m_nCheck = request.check;
  sheet->m_datasourcePage.m_strPrompt = request.prompt;
  sheet->m_datasourcePage.m_nBitmapId = request.bitmapId;
  return static_cast<int>(sheet->DoModal());
}

// Appends the finished page's objects to the caller's array; a cancelled sheet or another kind
// leaves the array untouched.
BOOL AdmSecRunFavoriteSheet(QWidget* parent, int kind, KvlDatasourceListItem* item, KvlListItemArray& chosen) {
  if (kind != 0 && kind != 1) return FALSE;
  std::unique_ptr<CAdmFastSecSheet> sheet = MakeSheet(kind, nullptr, parent);
  sheet->SetDatasourceItem(item);
  // The value 0 matters less than the call: it removes the data-source page, since the item is
  // already known.
  if (kind == 0) static_cast<CAdmFastLibSecSheet&>(*sheet).SetLibraryItem(0);
  if (kind == 1) static_cast<CAdmFastTableSecSheet&>(*sheet).SetTableItem(0);
  sheet->SetCaptionId(kFavoritesCaption);
  if (sheet->DoModal() != ID_WIZFINISH) return FALSE;
  chosen.Append(sheet->ObjectPage().m_result);
  return TRUE;
}
