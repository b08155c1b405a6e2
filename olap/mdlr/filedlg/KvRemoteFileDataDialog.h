// The data-file dialogs over the remote file dialog: a file on an analysis
// server together with its data format, in the output formats or in the
// formats both read and written, behind the interface of the local ones.
#pragma once

#include <DulFileDataDialog.h>

#include <memory>

class KvQueryFileDialog;

class KvRemoteFileDataDialog : public DulFileDataDialogBase {
public:
    KvRemoteFileDataDialog(const char* title, const char* fileName, const char* defExt, BOOL bOpen,
                           const char* formatName, DWORD flags, QWidget* pParent);
    ~KvRemoteFileDataDialog() override;

    CString GetPathNameAndExtension() const override;
    // The output format (0 the first) of the chosen type.
    int GetSelectedFileFormat() const override;
    int DoModal() override;
    KvQueryFileDialog& Dialog() const { return *m_dialog; }

    // The preselected format of a name among the format texts firstText..lastText:
    // the last whose name (before its '|') equals it, walking down to the
    // second; 0 when none does.
    static int PreselectedFormat(const char* formatName, unsigned firstText, unsigned lastText);

protected:
    KvRemoteFileDataDialog(const char* title, const char* fileName, const char* defExt, BOOL bOpen,
                           const char* formatName, DWORD flags, QWidget* pParent, bool readWrite);

    std::unique_ptr<KvQueryFileDialog> m_dialog;
    CString m_title;
};

class KvRemoteRWFileDataDialog : public KvRemoteFileDataDialog {
public:
    KvRemoteRWFileDataDialog(const char* title, const char* fileName, const char* defExt, BOOL bOpen,
                             const char* formatName, DWORD flags, QWidget* pParent);
    // The read/write format: its list starts two formats later.
    int GetSelectedFileFormat() const override;
};
