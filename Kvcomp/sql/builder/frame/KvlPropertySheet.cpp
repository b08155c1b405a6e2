// KvlPropertySheet: the builder's sheet: its list of pages, OK and Apply
// through the active page, and the nested hourglass.
#include "KvlPropertySheet.h"

#include "KvlPropertyPage.h"

#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>

namespace {

// Keeps the full list of pages apart from the pages the base sheet holds, and brings the two into
// line. While the sheet shows, adding or removing a page and a successful Apply go through
// ValidatePages, whose message event() hands to OnValidatePages and on to ShowApplyingPages;
// DoModal calls the latter directly before the dialog exists. m_showing tells these two phases
// apart. The hourglass is a shared count, and the cursor is touched only when a GUI application is
// running.
bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// Every builder page answers Help with its own topic: the sheet offers the button.
KvlPropertySheet::KvlPropertySheet(unsigned int captionId, CWnd* parent, int selectPage)
    : CPropertySheet(captionId, KvWidget(parent), static_cast<UINT>(selectPage))
{
    m_psh.dwFlags |= PSH_HASHELP;
}

KvlPropertySheet::KvlPropertySheet(const char* caption, CWnd* parent, int selectPage)
    : CPropertySheet(caption, KvWidget(parent), static_cast<UINT>(selectPage))
{
    m_psh.dwFlags |= PSH_HASHELP;
}

KvlPropertySheet::~KvlPropertySheet()
{
    // However deep the waits were nested, only one override cursor was set, so one restore is
    // enough.
    if (m_waitCount > 0 && HasGui())
        QGuiApplication::restoreOverrideCursor();
}

void KvlPropertySheet::AddPage(CPropertyPage* page)
{
    if (page == nullptr)
        return;
    // The base gets the page even if it does not apply; ShowApplyingPages takes it out again, at
    // once or in DoModal.
    CPropertySheet::AddPage(page);
    m_allPages.push_back(page);
    if (m_showing)
        ValidatePages();
}

void KvlPropertySheet::RemovePage(CPropertyPage* page)
{
    auto entry = std::find(m_allPages.begin(), m_allPages.end(), page);
    if (entry != m_allPages.end())
        RemovePage(static_cast<int>(entry - m_allPages.begin()));
}

void KvlPropertySheet::RemovePage(int listIndex)
{
    if (listIndex < 0 || listIndex >= ListedPages())
        return;
    m_allPages.erase(m_allPages.begin() + listIndex);
    if (m_showing)
        ValidatePages();
}

bool KvlPropertySheet::Applies(CPropertyPage* page)
{
    auto* builderPage = dynamic_cast<KvlPropertyPage*>(page);
    return builderPage == nullptr || builderPage->IsValid();
}

int KvlPropertySheet::ShowApplyingPages()
{
    CPropertyPage* active = m_showing ? GetActivePage() : nullptr;
    int applying = 0;
    for (CPropertyPage* page : m_allPages) {
        const int shownAt = GetPageIndex(page);
        const bool applies = Applies(page);
        if (applies && shownAt < 0) {
            // Added at the end, it moves to its place when the pages shown
            // after that place leave; they come back behind it in list order.
            CPropertySheet::AddPage(page);
            // If A, B, C are listed, A and C shown, and B starts to apply, the sheet becomes A, C,
            // B; C is then removed, and the next round adds it behind B. Counting down keeps the
            // remaining indexes right while pages leave.
            for (int index = GetPageCount() - 2; index >= applying; --index)
                CPropertySheet::RemovePage(index);
            ++applying;
        } else if (applies) {
            ++applying;
        } else if (shownAt >= 0) {
            CPropertySheet::RemovePage(shownAt);
        }
    }
    // Taking pages out and back can move the activation, so the page that was active gets it back
    // if it is still in the sheet.
    if (active != nullptr && GetPageIndex(active) >= 0 && GetActivePage() != active)
        SetActivePage(active);
    return applying;
}

LRESULT KvlPropertySheet::OnValidatePages(WPARAM, LPARAM)
{
    const int applying = ShowApplyingPages();
    if (IsWizard() && m_showing)
        PostWizardButtons(GetActiveIndex());
    return applying;
}

void KvlPropertySheet::ValidatePages()
{
    KvSendMessage(this, KVL_WM_VALIDATE_PAGES);
}

void KvlPropertySheet::PostWizardButtons(int activeIndex)
{
    // Queued, so the buttons are set after the running activation or page shuffle is over. The
    // state is tested again inside because it may have changed by then, and with this as context
    // Qt drops the call if the sheet is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, activeIndex] {
            if (!IsWizard() || m_allPages.empty() || activeIndex < 0)
                return;
            const DWORD back = activeIndex > 0 ? DWORD(PSWIZB_BACK) : DWORD(0);
            // Finish belongs to the last listed page, not the last shown. With A, B, C listed and
            // C not applying, B gets a disabled Next.
            if (GetPage(activeIndex) == m_allPages.back()) {
                SetWizardButtons(PSWIZB_FINISH | back);
                return;
            }
            SetWizardButtons(PSWIZB_NEXT | back);
            // The last page shown is not the last page listed: nothing to go on to.
            if (activeIndex + 1 == GetPageCount())
                GetDlgItem(ID_WIZNEXT)->setEnabled(false);
        },
        Qt::QueuedConnection);
}

INT_PTR KvlPropertySheet::DoModal()
{
    const UINT start = m_psh.nStartPage;
    ShowApplyingPages();
    // The start page is translated from list order to sheet order: with A, B, C listed, start 2
    // and B not applying, C is found at 1. A negative start became a huge UINT in the constructor
    // and fails the range test too.
    const int shownAt = start < m_allPages.size() ? GetPageIndex(m_allPages[start]) : -1;
    m_psh.nStartPage = shownAt >= 0 ? static_cast<UINT>(shownAt) : 0;
    const INT_PTR result = CPropertySheet::DoModal();
    m_showing = false;
    // The list position goes back so that a second DoModal translates it afresh.
    m_psh.nStartPage = start;
    return result;
}

BOOL KvlPropertySheet::OnInitDialog()
{
    m_showing = true;
    return CPropertySheet::OnInitDialog();
}

bool KvlPropertySheet::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event); message != nullptr && message->Message() == KVL_WM_VALIDATE_PAGES) {
        message->SetResult(OnValidatePages(message->WParam(), message->LParam()));
        return true;
    }
    return CPropertySheet::event(event);
}

BOOL KvlPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFFF) {
    case IDOK:
    case ID_WIZFINISH:
        OnOK();
        return TRUE;
    case ID_APPLY_NOW:
        OnApply();
        return TRUE;
    case IDHELP:
        // Help is the shown page's: it knows its topic.
        if (CPropertyPage* page = GetActivePage())
            page->OnCommand(wParam, lParam);
        return TRUE;
    default:
        return CPropertySheet::OnCommand(wParam, lParam);
    }
}

bool KvlPropertySheet::AskActivePage()
{
    CPropertyPage* page = GetActivePage();
    // OnApply runs only if OnKillActive agreed, and a refusal by either stops OK and Apply alike.
    return page == nullptr || (page->OnKillActive() && page->OnApply());
}

void KvlPropertySheet::OnOK()
{
    BeginWaiting();
    if (AskActivePage())
        done(IDOK);
    EndWaiting();
}

void KvlPropertySheet::OnApply()
{
    BeginWaiting();
    if (AskActivePage()) {
        for (int index = 0; index < GetPageCount(); ++index)
            GetPage(index)->SetModified(FALSE);
        ValidatePages();
    }
    EndWaiting();
}

void KvlPropertySheet::BeginWaiting()
{
    if (m_waitCount == 0 && HasGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_waitCount;
}

void KvlPropertySheet::EndWaiting()
{
    // A surplus EndWaiting is ignored, which keeps the count from going negative.
    if (m_waitCount == 0)
        return;
    if (--m_waitCount == 0 && HasGui())
        QGuiApplication::restoreOverrideCursor();
}

void KvlPropertySheet::HideApplyButton()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}
