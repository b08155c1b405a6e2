// The remote file dialog's OK: a typed path resolved and walked to, the
// name checked, the default extension, the existence question and the
// caller's record filled.
#include "KvQueryFileDialog.h"

#include "FileDialogTextIds.h"

#include "KvDataViewTreeCtrl.h"
#include "KvMetadataFileSheet.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvQueryTreeCtrl.h>
#include <KvlPvxListItems.h>
#include <KvlPvxPaths.h>

namespace {

const unsigned kTextInvalidName = 644, kTextMissing = 646, kTextRootFolder = 802;
const unsigned kTextTooLong = 806;

// A name given with a server but no scheme takes the current place's scheme.
CString Completed(const CString& typed)
{
    char server[kKvlPathSize] = {}, dir[kKvlPartSize] = {}, name[kKvlPartSize] = {}, ext[kKvlPartSize] = {};
    char scheme[kKvlSchemeSize] = {};
    KvlSplitPath(typed, server, dir, name, ext, scheme);
    if (server[0] == '\0' || scheme[0] != '\0')
        return typed;
    KvlPlaceManagerSet::Instance().GetScheme(scheme);
    char rebuilt[kKvlPathSize] = {};
    KvlMakePath(rebuilt, server, dir, name, ext, scheme);
    return rebuilt;
}

} // namespace

bool KvQueryFileDialog::ResolveTypedText()
{
    ReadControls();
    KvlPlaceManagerSet::Instance().MakeFullPath(Completed(m_strFileName), m_strPath);
    if (m_strPath.IsEmpty())
        return false;
    m_strFileName.Empty();
    FillControls();
    CString rest;
    if (!WalkPath(m_strPath, rest)) {
        if (!rest.IsEmpty() && KvlIsDirSep(rest[0]))
            rest = rest.Mid(1);
        m_strFileName = rest;
        FillControls();
        FocusName(true);
        return false;
    }
    auto* file = dynamic_cast<KvlIfsListItem*>(SelectedItem());
    if (m_bOpenFileDialog && file != nullptr && !file->HasChildren())
        m_strDefExt = file->GetFileExtension().Left(1) == "." ? file->GetFileExtension().Mid(1)
                                                              : file->GetFileExtension();
    return true;
}

void KvQueryFileDialog::OnOK()
{
    if (ValidateChoice() && m_bOpenFileDialog)
        EndWith(IDOK);
}

bool KvQueryFileDialog::ValidateChoice()
{
    if (m_autoListKind != kAutoListNone) {
        m_serverTree->GetAutoList(m_strFolder, m_strAutoList, m_autoListKind, m_bAutoListCollapse);
        return true;
    }
    ReadControls();
    TakeSheetTitle();
    BeginWait();
    m_strFileName.TrimLeft();
    m_strFileName.TrimRight();
    if (m_strFileName.IsEmpty() || m_strFileName[0] == '*') {
        EndWait();
        if (m_strFileName.IsEmpty())
            FocusName(false);
        else
            OnTypedWildcard();
        return false;
    }
    // The name left after the walk must name one object: a control character
    // would split the server's command record, a separator another folder.
    if (!ResolveTypedText() && !filedlg::IsOneName(m_strFileName)) {
        mdlr::MessageBox(mdlr::FormatText(kTextInvalidName, m_strPath), MB_OK);
        EndWait();
        return false;
    }
    const bool accepted = AcceptChosenPath();
    EndWait();
    if (accepted && m_ofn.nFileOffset < m_strPath.GetLength())
        return true;
    if (accepted)
        FocusName(false);
    return false;
}

// Steps after the name was resolved; false keeps the dialog open.
bool KvQueryFileDialog::AcceptChosenPath()
{
    if (RefuseRoot() || m_strFileName.IsEmpty())
        return false;
    if (!DataViewTypeSelected() && !filedlg::HasKnownExtension(m_strFileName, m_types))
        AppendDefaultExtension();
    FillControls();
    KvlPlaceManagerSet::Instance().MakeFullPath(m_strFileName, m_strPath);
    // A path other than the one last asked about (the default extension came
    // on after leaving the page) is asked about again: nothing is replaced unasked.
    if (m_strPath != m_strCheckedPath)
        m_bCheckExists = TRUE;
    if (!CheckExists())
        return false;
    if (KvQueryFileSheet* sheet = SaveSheet())
        sheet->SetMetadataTitle(m_strFileName);
    // A path the caller's buffers cannot hold whole is refused, never cut.
    if (!filedlg::FillResult(m_ofn, m_strPath, SelectedType() + 1)) {
        mdlr::MessageBox(mdlr::Text(kTextTooLong), MB_OK | MB_ICONEXCLAMATION);
        FocusName(true);
        return false;
    }
    if (m_ofn.nFileOffset > 0)
        KvlPlaceManagerSet::Instance().SetCurrentFolder(m_strPath.Left(m_ofn.nFileOffset));
    return true;
}

// Save mode: no file in the root folder of a server.
bool KvQueryFileDialog::RefuseRoot()
{
    CString server, folder;
    KvlParseRemotePath(m_strFolder, server, folder);
    folder.TrimLeft();
    folder.TrimRight();
    if (m_bOpenFileDialog || folder != "/")
        return false;
    mdlr::MessageBox(mdlr::Text(kTextRootFolder), MB_OK);
    return true;
}

void KvQueryFileDialog::AppendDefaultExtension()
{
    if (m_bOpenFileDialog || m_strFileName.IsEmpty() || m_strFileName[m_strFileName.GetLength() - 1] == '\\')
        return;
    m_strFileName = filedlg::WithDefaultExtension(m_strFileName, m_strDefExt);
}

// Open mode: the file must exist. Save mode: an existing file is replaced
// only when the user says so.
bool KvQueryFileDialog::CheckExists()
{
    if (m_bOpenFileDialog)
        m_bCheckExists = TRUE;
    if (!m_bCheckExists)
        return true;
    const bool exists = KvlPlaceManagerSet::Instance().PathExists(m_strPath);
    if (exists && !m_bOpenFileDialog &&
        mdlr::MessageBox(mdlr::FormatText(filedlg::kTextReplace, m_strPath), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        FocusName(true);
        return false;
    }
    m_strCheckedPath = m_strPath;
    if (!exists && m_bOpenFileDialog) {
        mdlr::MessageBox(mdlr::FormatText(kTextMissing, m_strPath), MB_OK);
        FocusName(true);
        return false;
    }
    return true;
}
