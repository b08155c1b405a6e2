// The two kinds of the remote file dialog without data views: data files in
// the output formats (their extension taken from the chosen format), and
// report and query files (the dialog the transfer editor's prompt shows),
// whose type choice only filters the server tree.
#pragma once

#include "KvQueryFileDialog.h"

class KvQueryDataFileDialog : public KvQueryFileDialog {
public:
    KvQueryDataFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                          const char* lpszFilter, int autoListKind = kAutoListNone, BOOL bAutoListCollapse = FALSE,
                          QWidget* pParentWnd = nullptr);

protected:
    void OnOK() override;
};

class KvFolianFileDialog : public KvQueryFileDialog {
public:
    KvFolianFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                       const char* lpszFilter, int autoListKind = kAutoListNone, BOOL bAutoListCollapse = FALSE,
                       QWidget* pParentWnd = nullptr);

protected:
    void ApplyType() override;
};
