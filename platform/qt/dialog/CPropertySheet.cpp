/*
 * Builds the sheet and keeps its page list in step with the tab widget: a page's index in m_pages
 * is also its tab's index. While m_switching is set, OnTabChanged ignores tab changes made by the
 * sheet itself. m_active is the index of the shown page, or -1 for none; until the sheet is
 * initialised, m_psh.nStartPage stands in for it.
 */
#include "CPropertySheet.h"

#include "KvDialogTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(UINT nIDCaption, QWidget* pParentWnd, UINT iSelectPage)
    : QDialog(pParentWnd), KvDialogCore(this, KV_IDD_STANDARD_BUTTONS), m_captionId(nIDCaption) {
  m_psh.nStartPage = iSelectPage;
  Build();
}

CPropertySheet::CPropertySheet(const char* pszCaption, QWidget* pParentWnd, UINT iSelectPage)
    : QDialog(pParentWnd), KvDialogCore(this, KV_IDD_STANDARD_BUTTONS), m_caption(QString::fromUtf8(pszCaption ? pszCaption : "")) {
  m_psh.nStartPage = iSelectPage;
  Build();
}

CPropertySheet::~CPropertySheet() {
  // The pages are the caller's: take them out before the sheet's children go,
  // showing none of the others on the way.
  m_switching = true;
  for (const QPointer<CPropertyPage>& page : m_pages) {
    if (page.isNull()) continue;
    page->m_sheet = nullptr;
    page->setParent(nullptr);
  }
}

void CPropertySheet::Build() {
  m_tabs = new QTabWidget(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Every button is made in both modes, because the PSH_ flags can only be set after construction;
  // ShowButtons picks the visible ones when the sheet is initialised.
  for (int id : {static_cast<int>(ID_WIZBACK), static_cast<int>(ID_WIZNEXT), static_cast<int>(ID_WIZFINISH), IDOK, IDCANCEL,
                 static_cast<int>(ID_APPLY_NOW), IDHELP}) {
    auto* button = KvControl<QPushButton>(this, id);
    // An auto-default button would become the default on taking the focus, and Enter would then
    // press it instead of the one chosen with setDefault.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    if (id == ID_APPLY_NOW) m_apply = button;
  }
  GetDlgItem<QPushButton>(IDOK)->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs, 1);
  layout->addLayout(buttons);
  QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == nullptr || GetPageIndex(pPage) >= 0) return;
  // Comes before the call of Title, which looks the tab's text up in this source. A page with a
  // source of its own keeps it.
  if (OwnTextSource() != nullptr && pPage->OwnTextSource() == nullptr) pPage->SetTextSource(OwnTextSource());
  pPage->m_sheet = this;
  m_pages.emplace_back(pPage);
  m_switching = true;  // the first page added becomes current without being activated
  m_tabs->addTab(pPage, pPage->Title());
  m_switching = false;
  // In a sheet already running without a shown page, the new page is activated at once.
  if (m_initialized && m_active < 0) ShowPage(0);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  CPropertyPage* page = GetPage(nPage);
  // An index out of range, such as the -1 for a page that is not in the sheet, ends here.
  if (page == nullptr) return;
  // Keeps OnTabChanged from acting on the new tab index while m_pages still holds the removed
  // page.
  m_switching = true;
  m_tabs->removeTab(nPage);
  m_switching = false;
  m_pages.erase(m_pages.begin() + nPage);
  page->m_sheet = nullptr;
  page->setParent(nullptr);
  // With page 2 shown, removing page 0 makes it page 1; removing page 2 itself leaves -1, and the
  // tab widget's new current page is shown below. The removed page is not asked through
  // OnKillActive.
  if (m_active == nPage) m_active = -1;
  else if (m_active > nPage) --m_active;
  if (m_initialized && m_active < 0 && GetPageCount() > 0) ShowPage(m_tabs->currentIndex());
  UpdateApplyButton();
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  // Also null for a page that was destroyed while its entry is still in the list.
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage].data() : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[i] == pPage) return i;
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }
int CPropertySheet::GetActiveIndex() const { return m_initialized ? m_active : static_cast<int>(m_psh.nStartPage); }

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (GetPage(nPage) == nullptr) return FALSE;
  if (!m_initialized) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  m_tabs->setCurrentIndex(nPage);
  // The tab change runs OnTabChanged before setCurrentIndex returns. If the shown page refuses to
  // be left, m_active keeps its old value and the answer is FALSE.
  return m_active == nPage ? TRUE : FALSE;
}

void CPropertySheet::SetTitle(const QString& caption) {
  m_caption = caption;
  // Without an id, Initialize keeps this caption instead of loading the string over it.
  m_captionId = 0;
  setWindowTitle(caption);
}
