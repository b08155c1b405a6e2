// KvlGenPropertySheet and KvlGenPropertyPage: a plain sheet for general use
// that can turn OK into a Close button (no Cancel) and carry a Print button
// (id 101, its command left to a derived sheet), and a page that can give
// its own help id.
#pragma once

#include "KvsqlExport.h"

#include <CPropertySheet.h>

class CWnd;
class QPushButton;

class KVSQL_EXPORT KvlGenPropertySheet : public CPropertySheet {
public:
    enum : int { IDC_PRINT = 101 };

    KvlGenPropertySheet(UINT captionId, CWnd* parent, UINT selectPage = 0);
    KvlGenPropertySheet(const char* caption, CWnd* parent, UINT selectPage = 0);

    // Called before the sheet shows.
    void HideApplyButton();
    // OK becomes "Close" in Cancel's place; Cancel and Apply go.
    void CloseNoCancel();
    void EnablePrintButton();

    // Puts the button `controlId` in the place of `targetControlId` in the
    // button row.
    void MoveButton(int controlId, int targetControlId);

protected:
    BOOL OnInitDialog() override;

private:
    int m_closeNoCancel = 0;
    int m_printButton = 0;
    QPushButton* m_print = nullptr;
};

class KVSQL_EXPORT KvlGenPropertyPage : public CPropertyPage {
public:
    KvlGenPropertyPage(UINT templateId, int helpId, UINT captionId = 0);

    BOOL OnInitDialog() override;
    int IsInitialised() const { return m_initialised; }
    // The page's help id: the one given when it is above 0, else 0.
    int HelpId() const { return m_helpIdInForce; }

private:
    int m_initialised = 0;
    int m_helpId;
    int m_helpIdInForce = 0;
};
