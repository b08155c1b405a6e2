// KvlPropertyPage: a page that applies while its test holds.
#include "KvlPropertyPage.h"

#include "KvlPropertySheet.h"

#include <KvlShowCommonHelp.h>

// A sheet page that applies unless a derived class overrides its test. It finds its sheet by a
// checked cast, so in any other kind of sheet the waiting calls do nothing and activation stops at
// the base's work. In a builder wizard, activation also has the sheet set its buttons.
KvlPropertyPage::KvlPropertyPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId)
{
}

BOOL KvlPropertyPage::IsValid() const
{
    return TRUE;
}

KvlPropertySheet* KvlPropertyPage::BuilderSheet() const
{
    return dynamic_cast<KvlPropertySheet*>(Sheet());
}

BOOL KvlPropertyPage::OnSetActive()
{
    const BOOL active = CPropertyPage::OnSetActive();
    if (!active)
        return active;
    KvlPropertySheet* sheet = BuilderSheet();
    if (sheet == nullptr || !sheet->IsWizardMode())
        return TRUE;
    sheet->PostWizardButtons(sheet->GetPageIndex(this));
    return TRUE;
}

void KvlPropertyPage::BeginWaiting()
{
    if (KvlPropertySheet* sheet = BuilderSheet())
        sheet->BeginWaiting();
}

void KvlPropertyPage::EndWaiting()
{
    if (KvlPropertySheet* sheet = BuilderSheet())
        sheet->EndWaiting();
}

void KvlPropertyPage::SetPageTitle(const CString& title)
{
    m_title = title;
    m_psp.dwFlags |= PSP_USETITLE;
    // The header only points into m_title, so the member must be assigned first and stay unchanged
    // while the pointer is in use.
    m_psp.pszTitle = static_cast<const char*>(m_title);
}

BOOL KvlPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if ((wParam & 0xFFFF) != IDHELP)
        return CPropertyPage::OnCommand(wParam, lParam);
    KvlShowCommonHelp(this, GetTemplateId());
    return TRUE;
}
