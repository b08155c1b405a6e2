/*
 * Edits one metadata document through a property sheet: DoModal adds the pages, which read the
 * document as they are added, and writes their contents back unless the sheet was cancelled.
 * SetServer reads a second, root document from a server and makes the pages treat their lists as
 * unfilled. Waits, whether begun directly or by a message from a tree, share one busy count that
 * disables the sheet. The derived save sheet puts a file page in front, shows or removes the
 * metadata pages while it is open, and closes on OK only after the file page has accepted the
 * choice.
 */
#include "KvMetadataFileSheet.h"

#include "KvQueryFileDialog.h"
#include "MdlrTexts.h"

#include <KvWindowMessage.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlSECTreeCtrl.h>
#include <KvlServerManager.h>
#include <KvlShowCommonHelp.h>
#include <KvlWinApp.h>

#include <QKeySequence>
#include <QShortcut>

KvMetadataFileSheet::KvMetadataFileSheet(const CString& metadataXml, UINT captionId, QWidget* parent)
    : CPropertySheet(captionId, parent)
{
    SetTextSource(&mdlr::TextSource());
    if (!metadataXml.IsEmpty())
        m_metadata.ParseXml(metadataXml);
    // The Help button arrives in OnCommand as IDHELP and the key fires the shortcut; both end in
    // ShowPageHelp.
    m_psh.dwFlags |= PSH_HASHELP;
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { ShowPageHelp(); });
}

BOOL KvMetadataFileSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command id; the high word may carry a notification code, so it is
    // masked off before comparing.
    if ((wParam & 0xFFFF) != IDHELP)
        return CPropertySheet::OnCommand(wParam, lParam);
    ShowPageHelp();
    return TRUE;
}

// The file page answers its own help id; the metadata pages are known by their template.
void KvMetadataFileSheet::ShowPageHelp()
{
    CPropertyPage* page = GetActivePage();
    if (auto* filePage = dynamic_cast<KvQueryFileDialog*>(page))
        KvSendMessage(filePage, KV_WM_COMMAND, KvQueryFileDialog::IDC_HELP);
    else if (page != nullptr)
        KvlShowCommonHelp(this, page->GetTemplateId());
}

KvMetadataFileSheet::~KvMetadataFileSheet()
{
    // The pages are members, destroyed after this body but before the base sheet, which must not
    // be left holding them.
    RemovePage(&m_securityPage);
    RemovePage(&m_generalPage);
}

INT_PTR KvMetadataFileSheet::DoModal()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // AddPages is virtual and is called here rather than in the constructor, where an override in
    // a derived sheet would not run yet.
    AddPages();
    const INT_PTR result = CPropertySheet::DoModal();
    if (result != IDCANCEL) {
        m_metadata.PrepareToAdd();
        SaveToXml();
    }
    return result;
}

void KvMetadataFileSheet::AddPages()
{
    AddMetadataPages();
}

// A folder's permissions start as its folder's: its pages read the document
// with that choice.
void KvMetadataFileSheet::AddMetadataPages()
{
    m_generalPage.LoadFromXml(m_metadata);
    AddPage(&m_generalPage);
    m_securityPage.LoadFromXml(m_metadata);
    AddPage(&m_securityPage);
}

void KvMetadataFileSheet::SaveToXml()
{
    m_generalPage.SaveToXml(m_metadata);
    m_securityPage.SaveToXml(m_metadata);
}

CString KvMetadataFileSheet::GetMetadataText()
{
    return m_metadata.HasMetadata() ? m_metadata.GetDocumentXml() : CString();
}

bool KvMetadataFileSheet::SetServer(const CString& name)
{
    // The same name returns at once without reading again, so SetFolder and MarkSaveSheet must
    // come before the first call for a server: LoadRootMetadata depends on both flags.
    if (name == m_server)
        return true;
    CString rootText;
    if (!LoadRootMetadata(name, rootText))
        return false;
    // The name is stored only after a successful read, so a failed server leaves the old name and
    // can be tried again.
    m_server = name;
    if (!rootText.IsEmpty())
        m_rootMetadata.ParseXml(rootText);
    m_generalPage.SetListsFilled(FALSE);
    m_securityPage.SetListsFilled(FALSE);
    return true;
}

// For a folder, the permission of the folder above (the remembered folder,
// itself when saving) with the server's world group and groups.
bool KvMetadataFileSheet::LoadRootMetadata(const CString& name, CString& rootText)
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name);
    if (server == nullptr)
        return false;
    // For a file this result decides the outcome. For a folder a missing root is no failure; the
    // flag is only passed on to the merge.
    const bool rootFound = server->GetRootMetadata(rootText, nullptr);
    if (!m_bFolder)
        return rootFound;
    CString path;
    KvlServerManager::Instance()->GetCurrentPath(path);
    // Cuts the last name off: "/a/b/" is trimmed to "/a/b", its last slash is at 2, and Left(3)
    // gives "/a/". A path without a slash becomes empty and is turned into "/" below.
    if (!m_bSaveSheet) {
        path.TrimRight('/');
        path = path.Left(path.ReverseFind('/') + 1);
    }
    if (path.IsEmpty() || path[path.GetLength() - 1] != '/')
        path += '/';
    CStringArray names;
    names.Add("permission");
    CString folderText;
    if (!KvlServerManager::Instance()->GetMetadata(path, folderText, &names))
        return false;
    rootText = filedlg::MergeFolderPermission(folderText, rootFound, rootText);
    return true;
}

// Depth 0 to 1 shows the wait cursor and disables the sheet; back to 0 undoes both.
void KvMetadataFileSheet::BeginBusy()
{
    if (m_busy++ == 0) {
        if (KvlWinApp* app = KvlWinApp::App())
            app->BeginWaitCursor();
        setEnabled(false);
    }
}

void KvMetadataFileSheet::EndBusy()
{
    // Testing for a positive count first makes an unmatched EndBusy harmless to the count: it
    // neither goes below zero nor enables the sheet.
    if (m_busy > 0 && --m_busy == 0) {
        setEnabled(true);
        if (KvlWinApp* app = KvlWinApp::App())
            app->EndWaitCursor();
    }
    if (m_busy < 0)
        m_busy = 0;
}

bool KvMetadataFileSheet::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message != nullptr &&
        (message->Message() == KvlSECTreeCtrl::nBeginWaitMsg || message->Message() == KvlSECTreeCtrl::nEndWaitMsg)) {
        message->Message() == KvlSECTreeCtrl::nBeginWaitMsg ? BeginBusy() : EndBusy();
        // The sender gets the depth after its own change, so 0 means that no wait is left.
        message->SetResult(m_busy);
        return true;
    }
    return CPropertySheet::event(event);
}

KvQueryFileSheet::KvQueryFileSheet(KvQueryFileDialog* page, const CString& metadataXml, UINT captionId,
                                   QWidget* parent)
    : KvMetadataFileSheet(metadataXml, captionId, parent), m_filePage(page)
{
    m_bSaveSheet = TRUE;
}

void KvQueryFileSheet::AddPages()
{
    AddPage(m_filePage);
    AddMetadataPages();
}

void KvQueryFileSheet::ShowMetadataPages(BOOL show)
{
    if (!show) {
        // The count is 1 with the file page alone and 3 with the metadata pages, so repeated calls
        // neither remove nor add them twice.
        if (GetPageCount() > 1) {
            RemovePage(&m_generalPage);
            RemovePage(&m_securityPage);
        }
        return;
    }
    // What was typed stays; the document is read again only while no title was given.
    if (GetMetadataTitle().IsEmpty()) {
        m_generalPage.LoadFromXml(m_metadata);
        m_securityPage.LoadFromXml(m_metadata);
    }
    if (GetPageCount() < 2) {
        AddPage(&m_generalPage);
        AddPage(&m_securityPage);
    }
}

// OK: the shown page must agree to be left and the file page's checks pass.
BOOL KvQueryFileSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != IDOK)
        return KvMetadataFileSheet::OnCommand(wParam, lParam);
    BeginBusy();
    CPropertyPage* active = GetActivePage();
    // A page that refuses to be left stops the test here, and ValidateChoice is not run.
    const bool done = (active == nullptr || active->OnKillActive()) && m_filePage->ValidateChoice();
    EndBusy();
    if (done)
        QDialog::done(IDOK);
    // The command counts as handled even when a check failed, which keeps the base class from
    // closing the sheet.
    return TRUE;
}
