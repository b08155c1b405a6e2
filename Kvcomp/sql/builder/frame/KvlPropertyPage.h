// KvlPropertyPage: a page of the query builder's sheet. A page applies only
// while its IsValid holds; the sheet shows exactly the pages that apply, in
// the order they were added.
#pragma once

#include "KvsqlExport.h"

#include <CPropertyPage.h>
#include <mfc/CString.h>

class KvlPropertySheet;

class KVSQL_EXPORT KvlPropertyPage : public CPropertyPage {
public:
    KvlPropertyPage(UINT templateId, UINT captionId = 0);

    // Whether the page applies now.
    virtual BOOL IsValid() const;

    // As the base's; in a wizard it also offers Back, Next or Finish for
    // this page's place.
    BOOL OnSetActive() override;

    // The nested hourglass of the sheet the page is in (none outside a
    // builder sheet).
    void BeginWaiting();
    void EndWaiting();

    // The tab's title; the page keeps its own copy.
    void SetPageTitle(const CString& title);

    // Help (the sheet's button) opens the program's help at the page's own
    // topic, its template id.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    KvlPropertySheet* BuilderSheet() const;

private:
    CString m_title;
};
