// DulStatusWindow: the window of a shown DulStatusDialog (template 29000):
// the comment line, the status line, the activity bar in the placeholder's
// place and Cancel, which cancels the dialog.
#pragma once

#include <CDialog.h>
#include <mfc/CString.h>

class DulStatusDialog;
class QLabel;
class QProgressBar;

class DulStatusWindow : public CDialog {
public:
    enum : UINT { IDD = 29000 };
    enum : int { IDC_STATUS = 122, IDC_PLACEHOLDER = 123, IDC_BAR = 124, IDC_COMMENT = 1009 };

    DulStatusWindow(QWidget* parent, DulStatusDialog& owner);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void ShowStatus(const CString& text);
    void ShowComment(const CString& text);
    void SetBar(int position);

private:
    DulStatusDialog& m_owner;
    QLabel* m_comment;
    QLabel* m_status;
    QLabel* m_placeholder;
    QProgressBar* m_bar;
};
