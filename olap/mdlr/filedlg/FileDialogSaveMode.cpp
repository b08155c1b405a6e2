// The remote file dialog as the first page of the save sheet: the file name
// kept equal to the metadata title, the existence question when the page is
// left, and the sheet given the server of the chosen folder.
#include "KvQueryFileDialog.h"

#include "FileDialogTextIds.h"

#include "KvMetadataFileSheet.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvlPvxPaths.h>

#include <QAbstractButton>

namespace {

const unsigned kTextSaveButton = 633;

} // namespace

KvQueryFileSheet* KvQueryFileDialog::SaveSheet() const
{
    return m_bOpenFileDialog ? nullptr : dynamic_cast<KvQueryFileSheet*>(Sheet());
}

// A title typed on the general page is the name to save.
void KvQueryFileDialog::TakeSheetTitle()
{
    KvQueryFileSheet* sheet = SaveSheet();
    if (sheet == nullptr)
        return;
    const CString title = sheet->GetMetadataTitle();
    if (!title.IsEmpty() && title != m_strFileName) {
        m_strFileName = title;
        FillControls();
        m_bCheckExists = TRUE;
    }
}

void KvQueryFileDialog::PrepareSaveSheet()
{
    KvQueryFileSheet* sheet = SaveSheet();
    if (sheet == nullptr)
        return;
    if (auto* ok = sheet->findChild<QAbstractButton*>(QString::number(IDOK)))
        ok->setText(KvToQString(mdlr::Text(kTextSaveButton)));
    if (!DataViewTypeSelected()) {
        m_bCheckExists = sheet->HasMetadata() && sheet->IsScheduledOutput() ? FALSE : TRUE;
        sheet->SetMetadataTitle(m_strFileName);
    }
}

BOOL KvQueryFileDialog::OnSetActive()
{
    CPropertyPage::OnSetActive();
    TakeSheetTitle();
    return TRUE;
}

BOOL KvQueryFileDialog::OnKillActive()
{
    KvQueryFileSheet* sheet = SaveSheet();
    if (sheet == nullptr)
        return CPropertyPage::OnKillActive();
    ReadControls();
    if (!KvlPlaceManagerSet::Instance().ConnectCurrentPlace())
        return FALSE;
    BeginWait();
    ResolveTypedText();
    if (m_strPath != m_strInitialFile)
        m_bCheckExists = TRUE;
    const bool checkDue = m_bCheckExists && !m_strFileName.IsEmpty();
    if (checkDue) {
        m_bCheckExists = FALSE;
        if (KvlPlaceManagerSet::Instance().PathExists(m_strPath) &&
            mdlr::MessageBox(mdlr::FormatText(filedlg::kTextReplace, m_strPath), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            FocusName(true);
            m_bCheckExists = TRUE;
            EndWait();
            return FALSE;
        }
        m_strCheckedPath = m_strPath;
    }
    if (!DataViewTypeSelected() && (checkDue || sheet->GetServer().IsEmpty()) && !SheetTakesServer()) {
        EndWait();
        return FALSE;
    }
    sheet->SetMetadataTitle(m_strFileName);
    EndWait();
    return CPropertyPage::OnKillActive();
}

// The sheet's lists come from the server of the folder shown.
bool KvQueryFileDialog::SheetTakesServer()
{
    CString server, folder;
    KvlParseRemotePath(m_strFolder, server, folder);
    KvQueryFileSheet* sheet = SaveSheet();
    return server == sheet->GetServer() || sheet->SetServer(server);
}
