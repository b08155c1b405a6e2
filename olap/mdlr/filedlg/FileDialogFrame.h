// The window around the file dialog's page when it runs on its own (open
// and auto-list modes): the page fills it, and its OK and Escape go to the page.
#pragma once

#include <CDialog.h>

class KvQueryFileDialog;

class FileDialogFrame : public CDialog {
public:
    explicit FileDialogFrame(KvQueryFileDialog* page);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    KvQueryFileDialog* m_page;
};
