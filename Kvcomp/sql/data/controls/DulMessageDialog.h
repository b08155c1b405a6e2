// DulMessageDialog: shows a long error text (data-engine and SQL errors) in
// a dialog 70 % of the screen wide: a text that fits stands in a label, a
// longer one in a scrolling box. In silent mode the text is collected as
// DulMessageBox collects its own, and nothing is shown.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class DulIconButton;
class QLabel;
class QPlainTextEdit;

class KVSQL_EXPORT DulMessageDialog : public CDialog {
public:
    enum : UINT { IDD = 62 };
    enum : int { IDC_ICON = 18562, IDC_SHORT_TEXT = 18563, IDC_LONG_TEXT = 18580 };

    // The owner is parent, else the active window; text may be null (the
    // caller then sets m_text before DoModal).
    explicit DulMessageDialog(const char* text = nullptr, QWidget* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The message; a pair of carriage returns separates paragraphs.
    CString m_text;

private:
    DulIconButton* m_icon;
    QLabel* m_short;
    QPlainTextEdit* m_long;
};
