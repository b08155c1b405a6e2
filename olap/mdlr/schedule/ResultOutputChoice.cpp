// The result-options page's "..." menu: the output file chosen in the remote
// data-file dialog (on the save sheet, with the file's published metadata)
// or in the PC's data-file dialog, put into the page with its format.
#include "KvlRemoteScheduleResultOptionsDlg.h"

#include "KvMetadataFileSheet.h"
#include "KvRemoteFileDataDialog.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "MdlrTexts.h"

#include <DulFileDataDialog.h>
#include <KvOemDll.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlPvxPaths.h>

#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <memory>

namespace {

const unsigned kChooseOutputTitle = 2010, kSaveSheetCaption = 643;
const DWORD kHideReadOnly = 4;

CString OutputTrimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

// Menu 276's first submenu under the "..." button; its commands come back
// to the page.
void KvlRemoteScheduleResultOptionsDlg::AttachBrowseMenu()
{
    auto* button = GetDlgItem<QToolButton>(IDC_BROWSE);
    if (!m_browseMenu) {
        const KvResourceModule* texts = mdlr::TextModule();
        const KvResMenu* resource = texts != nullptr ? texts->FindMenu(IDR_BROWSE_MENU) : nullptr;
        if (resource == nullptr)
            return;
        m_browseMenu.reset(KvCreateMenu(*resource, this));
        if (KvOemDll::IsAttached())
            KvOemDll::OEMUpdateMenus(KvOemMenuId(IDR_BROWSE_MENU), m_browseMenu.get());
    }
    const QList<QAction*> items = m_browseMenu->actions();
    button->setMenu(items.isEmpty() ? nullptr : items.front()->menu());
    button->setPopupMode(QToolButton::InstantPopup);
}

BOOL KvlRemoteScheduleResultOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<UINT>(wParam)) {
    case ID_OUTPUT_FROM_SERVER:
        ChooseServerOutput();
        return TRUE;
    case ID_OUTPUT_FROM_PC:
        ChoosePcOutput();
        return TRUE;
    default:
        return CPropertyPage::OnCommand(wParam, lParam);
    }
}

// The save sheet of a server file starts from the output when it is one,
// else from the PC file's name; the file's metadata travels with it.
void KvlRemoteScheduleResultOptionsDlg::ChooseServerOutput()
{
    ReadControls();
    m_strOutput = OutputTrimmed(m_strOutput);
    CString initial = m_strOutput;
    if (!KvlIsRemoteFile(m_strOutput))
        initial = KvToCString(QFileInfo(KvToQString(m_strOutput)).fileName());
    const CString title = mdlr::Text(kChooseOutputTitle);
    std::unique_ptr<KvRemoteFileDataDialog> dialog;
    if (m_queryForm != 0)
        dialog = std::make_unique<KvRemoteFileDataDialog>(title, initial, nullptr, FALSE, m_strFormatName,
                                                          kHideReadOnly, Sheet());
    else
        dialog = std::make_unique<KvRemoteRWFileDataDialog>(title, initial, nullptr, FALSE, m_strFormatName,
                                                            kHideReadOnly, Sheet());
    KvQueryFileSheet sheet(&dialog->Dialog(), m_strMetadata, kSaveSheetCaption, Sheet());
    sheet.SetScheduledOutput(TRUE);
    if (sheet.DoModal() == IDOK) {
        const CString path = dialog->GetPathNameAndExtension();
        CString server, serverPath;
        KvlParseRemotePath(path, server, serverPath);
        TakeChosenOutput(path, dialog->GetSelectedFileFormat(), server);
        m_strMetadata = sheet.GetMetadataText();
    }
    ButtonState();
}

// A PC file: the dialog opens in the output's folder when that exists, else
// with its name. It takes a name that does not exist yet, as the output
// file usually is.
void KvlRemoteScheduleResultOptionsDlg::ChoosePcOutput()
{
    ReadControls();
    m_strOutput = OutputTrimmed(m_strOutput);
    auto* owner = dynamic_cast<KvlRemoteServerScheduleDlg*>(Sheet());
    if (owner != nullptr)
        owner->BeginWait();
    const QFileInfo output(KvToQString(m_strOutput));
    const bool inFolder = !m_strOutput.IsEmpty() && !output.path().isEmpty() && output.dir().exists();
    const CString initial = inFolder ? m_strOutput : KvToCString(output.fileName());
    if (owner != nullptr)
        owner->EndWait();
    const CString title = mdlr::Text(kChooseOutputTitle);
    std::unique_ptr<DulFileDataDialog> dialog;
    if (m_queryForm != 0)
        dialog = std::make_unique<DulFileDataDialog>(title, initial, nullptr, 1, m_strFormatName, kHideReadOnly, nullptr);
    else
        dialog = std::make_unique<DulRWFileDataDialog>(title, initial, nullptr, 1, m_strFormatName, kHideReadOnly,
                                                       nullptr);
    dialog->Dialog()->setFileMode(QFileDialog::AnyFile);
    if (dialog->DoModal() == IDOK)
        TakeChosenOutput(dialog->GetPathNameAndExtension(), dialog->GetSelectedFileFormat(), CString());
    ButtonState();
}

// The chosen file and format into the page: the format's entry selected
// (a format the page does not list leaves the one chosen), its extension
// cut, and the destination taken from the path.
void KvlRemoteScheduleResultOptionsDlg::TakeChosenOutput(const CString& path, int format, const CString& server)
{
    const int index = m_queryForm != 0 ? format : format - 2;
    if (index >= 0 && index < m_formatBox->count())
        m_formatBox->setCurrentIndex(index);
    m_strFormatName = KvToCString(m_formatBox->currentText());
    m_strOutput = path;
    CutExtension();
    m_outputModified = 1;
    GetDlgItem(IDC_FORMAT)->setEnabled(true);
    GetDlgItem(IDC_FORMAT_LABEL)->setEnabled(true);
    MaskAvailability();
    m_strDstServer = server;
    DestinationState();
    UpdateData(FALSE);
}
