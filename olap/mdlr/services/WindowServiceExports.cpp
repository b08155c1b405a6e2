// The entry points that open the library's windows for other programs: the
// remote file dialog (open, or the save sheet), the published-properties
// sheet, the server list, the migration and the schedule manager. A host
// without windows gets 0.
#include "CallerBuffers.h"
#include "ExportGuard.h"
#include "KvMetadataFileSheet.h"
#include "KvQueryFileDialog.h"
#include "KvlAutoMigrateDlg.h"
#include "KvlRemoteScheduleManagerDlg.h"
#include "ScheduleManagerState.h"
#include "MdlrExport.h"
#include "MdlrMessages.h"

#include <DulDataSourceManager.h>
#include <KvlPvxServers.h>
#include <KvlServerManager.h>

#include <QApplication>

#include <algorithm>
#include <cstring>

namespace {

const UINT kSaveCaption = 643, kPropertiesCaption = 801;

// What the dialog takes of the caller's record.
void TakeRecord(OPENFILENAME& mine, const OPENFILENAME& caller, bool takeFilter)
{
    mine.hwndOwner = caller.hwndOwner;
    mine.nFilterIndex = caller.nFilterIndex;
    mine.lpstrDefExt = caller.lpstrDefExt;
    mine.lpstrFile = caller.lpstrFile;
    mine.nMaxFile = caller.nMaxFile;
    mine.lpstrFileTitle = caller.lpstrFileTitle;
    mine.nMaxFileTitle = caller.nMaxFileTitle;
    mine.lpstrInitialDir = caller.lpstrInitialDir;
    mine.lpstrTitle = caller.lpstrTitle;
    mine.Flags = caller.Flags;
    if (takeFilter)
        mine.lpstrFilter = caller.lpstrFilter;
}

// The chosen path, title and type go back; the filter stays the caller's
// (the dialog's own copy ends with it).
void GiveRecord(const OPENFILENAME& mine, OPENFILENAME& caller)
{
    const char* filter = caller.lpstrFilter;
    const std::size_t size = std::min<std::size_t>(caller.lStructSize, sizeof(OPENFILENAME));
    std::memcpy(&caller, &mine, size);
    caller.lStructSize = static_cast<uint32_t>(size);
    caller.lpstrFilter = filter;
}

void CopyMap(const CMapStringToString& from, CMapStringToString& to)
{
    to.RemoveAll();
    CString key, value;
    for (POSITION at = from.GetStartPosition(); at != nullptr;) {
        from.GetNextAssoc(at, key, value);
        to.SetAt(key, value);
    }
}

int RunPromptFileName(int open, OPENFILENAME& record, unsigned helpId, const char* filter, char* metadata,
                      int extra)
{
    const char* initialName = record.lpstrFile != nullptr ? record.lpstrFile : "";
    KvQueryFileDialog dialog(open != 0, record.lpstrDefExt, initialName, record.Flags, 0, filter);
    if (helpId != 0)
        dialog.SetHelpId(helpId);
    TakeRecord(dialog.m_ofn, record, filter == nullptr);
    bool confirmed = false;
    if (open != 0) {
        confirmed = dialog.DoModal() == IDOK;
    } else {
        KvQueryFileSheet sheet(&dialog, mdlr::TextIn(metadata), kSaveCaption, QApplication::activeWindow());
        sheet.SetScheduledOutput(extra != 0);
        confirmed = sheet.DoModal() == IDOK;
        if (confirmed)
            mdlr::CopyTextOut(metadata, sheet.GetMetadataText());
    }
    if (confirmed)
        GiveRecord(dialog.m_ofn, record);
    return confirmed ? 1 : 0;
}

} // namespace

KV_MDLR_EXPORT int DoPromptFileName(int open, OPENFILENAME* record, unsigned helpId, const char* filter,
                                    char* metadata, int extra)
{
    return mdlr::Guarded(0, [&] {
        return record != nullptr && mdlr::HostHasWindows()
                   ? RunPromptFileName(open, *record, helpId, filter, metadata, extra)
                   : 0;
    });
}

KV_MDLR_EXPORT int UpdatePublishedProperties(const char* remotePath, char* metadata)
{
    return mdlr::Guarded(0, [&] {
        if (remotePath == nullptr || !mdlr::HostHasWindows())
            return 0;
        CString text;
        KvlServerManager::Instance()->GetMetadata(remotePath, text, nullptr);
        KvMetadataFileSheet sheet(text, kPropertiesCaption, QApplication::activeWindow());
        if (sheet.DoModal() != IDOK)
            return 0;
        text = sheet.GetMetadataText();
        KvlServerManager::Instance()->UpdateMetadata(remotePath, 1, text);
        mdlr::CopyTextOut(metadata, text);
        return 1;
    });
}

KV_MDLR_EXPORT void DoConfigServersDialog()
{
    mdlr::Guarded([] {
        if (!mdlr::HostHasWindows())
            return;
        KvlPvxServers dialog(0, nullptr);
        dialog.DoModal();
    });
}

// The run's data sources are made for the dialog and go with it.
KV_MDLR_EXPORT void DoAutoMigrate(int mode, mdlr::AutoMigrateCallback callback)
{
    mdlr::Guarded([&] {
        if (!mdlr::HostHasWindows())
            return;
        DulDataSourceManager sources("ORVEL", "4.0", 0, "", 6000, 0, "", 0);
        KvlAutoMigrateDlg dialog(mode, callback, sources);
        dialog.DoModal();
    });
}

// The caller's server, host, kind and file filter the manager for this
// showing only; the user's own filter comes back afterwards.
KV_MDLR_EXPORT void RemoteScheduleManager(const char* server, const char* hostName, const char* instanceType,
                                         const char* filePath)
{
    mdlr::Guarded([&] {
        if (!mdlr::HostHasWindows())
            return;
        const bool given = server != nullptr || hostName != nullptr || instanceType != nullptr || filePath != nullptr;
        CMapStringToString& filter = mdlr::ManagerState().filter;
        CMapStringToString users;
        if (given)
            CopyMap(filter, users);
        KvlRemoteScheduleManagerDlg::Run(server, hostName, instanceType, filePath);
        if (given)
            CopyMap(users, filter);
    });
}
