// KvlPropertySheet: the query builder's property sheet. It keeps every page
// it was given, in the order of AddPage, and shows exactly those that apply
// (a KvlPropertyPage's IsValid; other pages always apply), in that order.
// OK, Finish and Apply ask only the active page: the builder's pages write
// their changes into the shared statement as the user works. It carries a
// nested hourglass for the pages' long catalog work.
#pragma once

#include "KvsqlExport.h"

#include <CPropertySheet.h>
#include <DulMessageHandler.h>
#include <mfc/CString.h>

#include <vector>

class CWnd;

// Asks a builder sheet to revalidate its pages.
enum : unsigned { KVL_WM_VALIDATE_PAGES = 0x07F1 };

class KVSQL_EXPORT KvlPropertySheet : public CPropertySheet {
public:
    KvlPropertySheet(unsigned int captionId, CWnd* parent, int selectPage = 0);
    KvlPropertySheet(const char* caption, CWnd* parent, int selectPage = 0);
    ~KvlPropertySheet() override;

    // Adds the page to the sheet and to the tail of the list of pages; the
    // page stays the caller's. Validates at once when the sheet is showing.
    void AddPage(CPropertyPage* page);
    // Takes the first list entry of that page (or the entry at that list
    // position) out of the list; a page no longer listed is simply no longer
    // managed. Nothing happens for a page not listed or a position past the end.
    void RemovePage(CPropertyPage* page);
    void RemovePage(int listIndex);
    int ListedPages() const { return static_cast<int>(m_allPages.size()); }

    // The start page counts in list order; a start page that does not apply,
    // or lies outside the list, starts on the first page shown.
    INT_PTR DoModal() override;

    // Sends the validate-pages message to the sheet and returns once handled.
    void ValidatePages();
    // Keeps in the sheet exactly the listed pages that apply, in list order;
    // in a wizard sets the buttons. Returns the number of pages that apply.
    LRESULT OnValidatePages(WPARAM wParam, LPARAM lParam);

    // Nested hourglass: the first BeginWaiting shows it, the last EndWaiting
    // restores the cursor there was before.
    void BeginWaiting();
    void EndWaiting();
    int WaitCount() const { return m_waitCount; }

    // Before the sheet shows.
    void HideApplyButton();
    int IsWizardMode() const { return IsWizard() ? 1 : 0; }

    // Help goes to the active page.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // OK and Finish: the active page is left and applies; then the sheet ends with IDOK.
    void OnOK();
    // Apply: the active page is left and applies; then every page is marked
    // unchanged and the pages are validated.
    void OnApply();

    // Queues the wizard buttons for the page at that sheet index.
    void PostWizardButtons(int activeIndex);

protected:
    BOOL OnInitDialog() override;
    bool event(QEvent* event) override;

private:
    // Pages that were shown keep their order; the active page stays active
    // when it still applies.
    int ShowApplyingPages();
    static bool Applies(CPropertyPage* page);
    bool AskActivePage();

    std::vector<CPropertyPage*> m_allPages;
    int m_waitCount = 0;
    bool m_showing = false;
    DulOwnerWindowScope m_ownerWindow;  // a sign-on a page needs is asked over the program's window
};
