/*
 * Gives the file dialog's page a window of its own, passing the window's opening and its OK on to
 * the page.
 */
#include "FileDialogFrame.h"

#include "KvQueryFileDialog.h"
#include "MdlrTexts.h"

#include <QVBoxLayout>

FileDialogFrame::FileDialogFrame(KvQueryFileDialog* page) : CDialog(KvQueryFileDialog::IDD, nullptr), m_page(page)
{
    SetTextSource(&mdlr::TextSource());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the page to the layout makes the frame its Qt parent, so the page is deleted with the
    // frame.
    layout->addWidget(page);
}

BOOL FileDialogFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_page->OnSetActive();
    return TRUE;
}

// Enter anywhere in the window is the page's OK.
void FileDialogFrame::OnOK()
{
    m_page->OnOK();
}
