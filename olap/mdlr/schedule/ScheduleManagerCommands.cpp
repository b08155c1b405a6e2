// The schedule manager's commands: new, copied and edited instances through
// the definition sheet and the server's add and update, delete, run now and
// the runs of an instance.
#include "CopyName.h"
#include "KvQueryFileDialog.h"
#include "KvlRemoteScheduleManagerDlg.h"
#include "KvlRemoteScheduleTraceDlg.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "ScheduleManagerState.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

const unsigned kTextFileTypes = 2448, kTextMoveServer = 2452, kTextCopyOf = 2466, kTextDeleteQuestion = 2467,
               kTextDeleteCaption = 2468, kTextNoSheet = 2472;

using Sheet = std::unique_ptr<KvlRemoteServerScheduleDlg>;

CString MapValue(const CMapStringToString& map, const char* key)
{
    CString value;
    map.Lookup(key, value);
    return value;
}

// The sheet of the first kind that takes the extension (the path's own when
// none is given); null when no kind does or it made none.
Sheet CreateSheet(const CString& server, const CString& path, CString extension)
{
    // The report type may be empty, as when OnNew runs for a filtered file without browsing; the
    // path's own extension then picks the kind.
    if (extension.IsEmpty()) {
        char ext[kKvlPartSize] = {};
        KvlSplitPath(path, nullptr, nullptr, nullptr, ext, nullptr);
        extension = ext;
    }
    // The order of the kinds decides: the first match ends the search even when its Create fails,
    // so a later kind is not tried.
    for (KvlScheduleSheetKind* kind : mdlr::ScheduleSheetKinds()) {
        KvlRemoteServerScheduleDlg* sheet = nullptr;
        if (kind != nullptr && kind->Matches(server, path, extension))
            return Sheet(kind->Create(&sheet) ? sheet : nullptr);
    }
    return nullptr;
}

} // namespace

// One sheet's run over the manager's maps and the saves that follow it.
class ScheduleManagerCommands {
public:
    explicit ScheduleManagerCommands(KvlRemoteScheduleManagerDlg& window) : m_window(window) {}

    void SetFile(const CString& server, const CString& path, const CString& extension)
    {
        m_server = server;
        m_path = path;
        m_extension = extension;
    }
    // Server, path and report type of the schedule map.
    void SetFileFromMap()
    {
        SetFile(MapValue(schedule, PVAPIKeys::PVX_SERVER), MapValue(schedule, PVAPIKeys::REFOBJ_NAME),
                MapValue(schedule, PVAPIKeys::REPORT_TYPE));
    }
    const CString& Path() const { return m_path; }

    // The sheet is given the addresses of both maps. They are declared before it and so are
    // destroyed after it; keep that order.
    CMapStringToString schedule, variables;
    CString metadata;
    Sheet sheet;
    INT_PTR outcome = IDCANCEL;

    // The new sheet is made before the old one is freed. When none can be made, sheet is null
    // afterwards and must be tested before use.
    bool Make() { return (sheet = CreateSheet(m_server, m_path, m_extension)) != nullptr; }
    void RunSheet(int mode, bool wizard);
    // Saves until the sheet is cancelled: save gives 0 (saved), -1 (no
    // server) or the server's failure, which shows the sheet again.
    void SaveLoop(const std::function<int()>& save, const std::function<void()>& saved,
                  const std::function<void()>& beforeCopy);

private:
    bool ShowAgain();
    void NumberedCopy();

    KvlRemoteScheduleManagerDlg& m_window;
    CString m_server, m_path, m_extension;
};

// Flag and mode have to be set before DoModal; the metadata is fetched once the sheet has closed,
// because the saves take it beside the two maps.
void ScheduleManagerCommands::RunSheet(int mode, bool wizard)
{
    if (wizard)
        sheet->m_psh.dwFlags |= PSH_WIZARD;
    sheet->SetMode(mode);
    outcome = sheet->DoModal();
    metadata = sheet->GetMetadata();
}

// Each round saves what the last showing left in the maps. With a plain OK and a result of 0 there
// is one save and the loop ends. With Save and copy, a result of 0 leads to saved, beforeCopy and
// a numbered copy, whose own outcome decides whether another round follows.
void ScheduleManagerCommands::SaveLoop(const std::function<int()>& save, const std::function<void()>& saved,
                                       const std::function<void()>& beforeCopy)
{
    while (outcome != IDCANCEL) {
        const int result = save();
        // saved has to run before beforeCopy: in OnEdit it reads the sheet's mode to tell an add
        // from an update, and beforeCopy changes that mode.
        if (result == 0)
            saved();
        else if (result > 0 || result < -1) {
            if (!ShowAgain())
                return;
            continue;
        }
        if (outcome != KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)
            return;
        beforeCopy();
        NumberedCopy();
    }
}

// A refused save: the same kind of sheet over the maps as they are, in
// property mode; the mode it had comes back for the next save.
bool ScheduleManagerCommands::ShowAgain()
{
    // Read before Make replaces the sheet. OnEdit's save chooses add or update by the mode, so a
    // refused copy must come back as kModeCopy to be added and not written over the original.
    const int mode = sheet->GetMode();
    if (!Make() || !sheet->SetExistingInstance(&m_window, &schedule, &variables, metadata))
        return false;
    sheet->SetMode(KvlRemoteServerScheduleDlg::kModeExisting);
    const INT_PTR again = sheet->DoModal();
    metadata = sheet->GetMetadata();
    if (again == IDCANCEL)
        return false;
    sheet->SetMode(mode);
    // A pending Save and copy keeps its outcome whichever button but Cancel closed this sheet, so
    // the copy still follows the repeated save; the wizard flag is for that next showing.
    // Otherwise the new button counts.
    if (outcome == KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)
        sheet->m_psh.dwFlags |= PSH_WIZARD;
    else
        outcome = again;
    return true;
}

void ScheduleManagerCommands::NumberedCopy()
{
    CString name;
    if (schedule.Lookup(PVAPIKeys::INST_NAME, name))
        schedule.SetAt(PVAPIKeys::INST_NAME, mdlr::NumberedCopyName(name));
    // The output file belongs to the instance just saved and is not carried into the copy.
    schedule.RemoveKey(PVAPIKeys::OUTPUT_FILE);
    // From the last page down, so the indexes still to come stay valid: with three pages, 2, 1 and
    // 0 go in turn. The same sheet object is then shown again over the changed map.
    for (int page = sheet->GetPageCount() - 1; page >= 0; --page)
        sheet->RemovePage(page);
    outcome = sheet->DoModal();
    metadata = sheet->GetMetadata();
}

namespace {

bool BrowseRemoteFile(QWidget* parent, const CString& start, CString& server, CString& path, CString& extension)
{
    KvQueryFileDialog dialog(TRUE, nullptr, start.IsEmpty() ? nullptr : static_cast<const char*>(start), 6, 1,
                             mdlr::Text(kTextFileTypes), KvQueryFileDialog::kAutoListNone, FALSE, parent);
    // The filter index counts from 1: kind 0 (query) starts on the second filter, kind 1 (report)
    // on the third. It has to be set before DoModal.
    dialog.m_ofn.nFilterIndex = static_cast<uint32_t>(mdlr::ManagerState().browseKind + 2);
    if (dialog.DoModal() != IDOK)
        return false;
    extension = dialog.GetDefExt();
    KvlParseRemotePath(dialog.GetPathName(), server, path);
    return true;
}

// An instance kept on another server than the current one moves to it when
// the user agrees.
bool ConfirmServer(CMapStringToString& schedule)
{
    const CString& current = mdlr::ManagerState().server;
    const CString server = MapValue(schedule, PVAPIKeys::PVX_SERVER);
    if (server.CompareNoCase(current) == 0)
        return true;
    CString question = mdlr::FormatText(kTextMoveServer, server, current);
    if (mdlr::MessageBox(question, MB_YESNO) == IDNO)
        return false;
    mdlr::MoveToServer(schedule, current);
    return true;
}

} // namespace

void KvlRemoteScheduleManagerDlg::OnNew()
{
    BeginBusy();
    mdlr::ScheduleManagerState& state = mdlr::ManagerState();
    CString server, path, extension, start, identifier;
    const CString filtered = mdlr::FilterValue(PVAPIKeys::REFOBJ_NAME);
    if (!filtered.IsEmpty()) {
        if (m_bForFile)
            path = filtered;
        start = "pvx://" + state.server + ":" + filtered;
    }
    const bool chosen = m_bForFile || BrowseRemoteFile(this, start, server, path, extension);
    if (m_bForFile)
        server = state.server;
    if (chosen) {
        ScheduleManagerCommands run(*this);
        run.SetFile(server, path, extension);
        if (!mdlr::FilterValue(PVAPIKeys::HOST_NAME).IsEmpty())
            run.schedule.SetAt(PVAPIKeys::HOST_NAME, mdlr::FilterValue(PVAPIKeys::HOST_NAME));
        if (!run.Make()) {
            mdlr::MessageBox(mdlr::Text(kTextNoSheet), MB_OK | MB_ICONSTOP);
        } else if (run.sheet->SetNewInstance(this, server, path, extension, &run.schedule, &run.variables)) {
            run.RunSheet(KvlRemoteServerScheduleDlg::kModeNew, true);
            run.SaveLoop(
                [&] {
                    // Looked up again at each save. Without a connected server the -1 makes
                    // SaveLoop skip both saved and the second showing.
                    KvlPVXControlServer* target = KvlPVXControlServerMgr::Instance()->ServerAt(server);
                    if (target == nullptr || !target->IsConnected())
                        return -1;
                    return target->AddScheduleInstance(identifier, run.schedule, run.variables, run.metadata);
                },
                [&] {
                    // After an add on another server of the box the window moves there, so the
                    // Refresh below lists the new instance; a server missing from the box leaves
                    // the window where it is.
                    const int entry = m_serverBox->findText(KvToQString(server), Qt::MatchFixedString);
                    if (server != state.server && entry >= 0) {
                        m_serverBox->setCurrentIndex(entry);
                        state.server = m_strServer = server;
                    }
                },
                [] {});
        }
        // Comes after the saves because the path is joined to the current server, which saved may
        // have changed. A cancelled sheet still has its path remembered.
        mdlr::RememberRemotePath(path);
    }
    // The request counts for one New; the next one browses unless it is set again.
    m_bForFile = FALSE;
    if (ConnectedServer() != nullptr) {
        Refresh();
        SelectIdentifier(identifier);
        UpdateData(FALSE);
    }
    EndBusy();
}

void KvlRemoteScheduleManagerDlg::OnCopy()
{
    BeginBusy();
    const KvlRemoteScheduleInstanceInfo* record = SelectedRecord();
    KvlPVXControlServer* server = ConnectedServer();
    ScheduleManagerCommands run(*this);
    CString identifier;
    // The order of the tests matters: the record is checked before its Name is read, and the
    // server question comes up only once the instance has been read.
    if (record == nullptr || server == nullptr ||
        server->GetInstanceInfo(record->Name, run.schedule, run.variables, run.metadata) != 0 ||
        !ConfirmServer(run.schedule)) {
        EndBusy();
        return;
    }
    // Users and passwords of the original are taken out before the sheet gets the map, so the copy
    // starts without them.
    for (const char* key : {PVAPIKeys::PVX_USER, PVAPIKeys::PVX_PWD, PVAPIKeys::PVX_USER_DST, PVAPIKeys::PVX_PWD_DST,
                            PVAPIKeys::ODBC_USER, PVAPIKeys::ODBC_PWD})
        run.schedule.RemoveKey(key);
    // Read after ConfirmServer, which may have moved the map to the current server.
    run.SetFileFromMap();
    CString name;
    if (run.Make() && run.schedule.Lookup(PVAPIKeys::INST_NAME, name))
        run.schedule.SetAt(PVAPIKeys::INST_NAME, mdlr::Text(kTextCopyOf) + name);
    if (run.sheet != nullptr && run.sheet->SetExistingInstance(this, &run.schedule, &run.variables, run.metadata)) {
        run.RunSheet(KvlRemoteServerScheduleDlg::kModeCopy, true);
        run.SaveLoop([&] { return server->AddScheduleInstance(identifier, run.schedule, run.variables, run.metadata); },
                     [&] {
                         Refresh();
                         SelectIdentifier(identifier);
                         UpdateData(FALSE);
                     },
                     [] {});
    }
    if (run.sheet != nullptr)
        mdlr::RememberRemotePath(run.Path());
    EndBusy();
}

void KvlRemoteScheduleManagerDlg::OnEdit()
{
    BeginBusy();
    const KvlRemoteScheduleInstanceInfo* record = SelectedRecord();
    KvlPVXControlServer* server = ConnectedServer();
    const CString identifier = record != nullptr ? record->Name : CString();
    ScheduleManagerCommands run(*this);
    CString added;
    if (record == nullptr || server == nullptr ||
        server->GetInstanceInfo(identifier, run.schedule, run.variables, run.metadata) != 0 ||
        !ConfirmServer(run.schedule)) {
        EndBusy();
        return;
    }
    run.SetFileFromMap();
    // Needed only while the sheet is loaded and first shown; it is taken out before the saves, so
    // the server does not get it as part of the map.
    run.schedule.SetAt("instID", identifier);
    if (run.Make() && run.sheet->SetExistingInstance(this, &run.schedule, &run.variables, run.metadata)) {
        run.RunSheet(KvlRemoteServerScheduleDlg::kModeExisting, false);
        run.schedule.RemoveKey("instID");
        // The mode steers this run: the first save updates identifier. After Save and copy the
        // third function sets kModeCopy, so the next save adds an instance, whose identifier goes
        // into added.
        run.SaveLoop(
            [&] {
                return run.sheet->GetMode() == KvlRemoteServerScheduleDlg::kModeCopy
                           ? server->AddScheduleInstance(added, run.schedule, run.variables, run.metadata)
                           : server->UpdateScheduleInstance(identifier, run.schedule, run.variables, run.metadata);
            },
            [&] {
                Refresh();
                if (run.sheet->GetMode() == KvlRemoteServerScheduleDlg::kModeCopy)
                    SelectIdentifier(added);
                UpdateData(FALSE);
            },
            [&] { run.sheet->SetMode(KvlRemoteServerScheduleDlg::kModeCopy); });
        mdlr::RememberRemotePath(run.Path());
    }
    EndBusy();
}

void KvlRemoteScheduleManagerDlg::OnDelete()
{
    BeginBusy();
    const bool ask = !m_list->selectedItems().isEmpty();
    if (ask && mdlr::MessageBox(mdlr::Text(kTextDeleteQuestion), MB_YESNO | MB_ICONQUESTION,
                                mdlr::Text(kTextDeleteCaption)) == IDYES) {
        // The list is refreshed only after the loop, so rows and records hold still while it runs.
        // Rows without a record are passed over.
        if (KvlPVXControlServer* server = ConnectedServer())
            for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = m_list->topLevelItem(row);
                if (item->isSelected() && RecordOf(item) != nullptr)
                    server->RemoveScheduleInstance(RecordOf(item)->Name);
            }
        Refresh();
        UpdateData(FALSE);
    }
    EndBusy();
}

void KvlRemoteScheduleManagerDlg::OnRunNow()
{
    BeginBusy();
    if (KvlPVXControlServer* server = ConnectedServer()) {
        int rows = 0, successes = 0;
        CString failures;
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (!item->isSelected())
                continue;
            // Rows without a record count here but are neither run nor named: three selected, one
            // of them without a record and two run well, gives RunNowMessage 3 and 2.
            ++rows;
            if (RecordOf(item) == nullptr)
                continue;
            if (server->ExecuteScheduleInstance(RecordOf(item)->Name) == 0)
                ++successes;
            else
                failures += "\n" + KvToCString(item->text(0));
        }
        // The failed names go only with message 2497; the newline put before each starts it on its
        // own line.
        const unsigned message = mdlr::RunNowMessage(rows, successes);
        mdlr::MessageBox(mdlr::Text(message) + (message == 2497 ? failures : CString()), MB_OK, "");
        Refresh();
        UpdateData(FALSE);
    }
    EndBusy();
}

void KvlRemoteScheduleManagerDlg::OnMessages()
{
    BeginBusy();
    if (const KvlRemoteScheduleInstanceInfo* record = SelectedRecord()) {
        // Opens on the selected instance but gets the address of all the manager's records, which
        // must stay in place until DoModal returns.
        KvlRemoteScheduleTraceDlg runs(this);
        runs.SetInstances(mdlr::ManagerState().server, &m_records, record->Name);
        runs.DoModal();
    }
    EndBusy();
}
