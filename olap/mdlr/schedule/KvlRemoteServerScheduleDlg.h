// The schedule definition sheet's common part: the caller's schedule and
// variables maps, the schedule page, the "save and copy" button 633 and the
// wait state; and the sheet kinds that pick a sheet by file extension.
#pragma once

#include "KvlRemoteScheduleSchedule.h"
#include "ScheduleWait.h"

#include <CPropertySheet.h>
#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <array>

class QPushButton;

class KvlRemoteServerScheduleDlg : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 5153, IDS_COPY = 25 };
    enum : int { IDC_SAVE_AND_COPY = 633 };
    enum : UINT { kSchedulePage = 277, kServerPage = 278, kVariablesPage = 279, kResultPage = 1566 };
    enum : int { kModeNew = 0, kModeExisting = 1, kModeCopy = 2 };

    explicit KvlRemoteServerScheduleDlg(QWidget* parent = nullptr);

    // Writes REFOBJ_NAME, PVX_SERVER and REPORT_TYPE; false without both maps.
    virtual BOOL SetNewInstance(QWidget* parent, const CString& server, const CString& path, CString reportType,
                                CMapStringToString* schedule, CMapStringToString* variables);
    // Takes file, server and report type from the map and starts again as new.
    virtual BOOL SetExistingInstance(QWidget* parent, CMapStringToString* schedule, CMapStringToString* variables,
                                     CString metadata);
    virtual void GetMaps(CMapStringToString*& schedule, CMapStringToString*& variables);
    CString GetMetadata() const { return m_strMetadata; }
    // One page (277, 278, 279, 1566) or all of them (0) into map.
    virtual void SavePage(CMapStringToString* map, UINT page);
    virtual void SetMode(int mode) { m_nMode = mode; }
    virtual int GetMode() const { return m_nMode; }

    // IDOK, IDCANCEL or 633; the maps are refilled unless cancelled.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void BeginWait() { m_wait.Begin(); }
    void EndWait() { m_wait.End(); }
    KvlRemoteScheduleSchedule& SchedulePage() { return m_schedulePage; }

protected:
    virtual void AddSchedulePage();
    virtual void AddOtherPages() = 0;
    virtual void SaveSchedulePage();
    virtual void SaveOtherPages() = 0;
    virtual void SaveInstanceKeys() = 0;
    // Whether the last page's input is complete (633 enabled), and its
    // checks when 633 is clicked.
    virtual BOOL LastPageComplete() { return TRUE; }
    virtual BOOL ValidateLastPage();
    bool event(QEvent* event) override;

    CMapStringToString* m_pSchedule = nullptr;
    CMapStringToString* m_pVariables = nullptr;
    CString m_strServer, m_strPath, m_strReportType, m_strMetadata;

private:
    INT_PTR RunPages();
    void ShowCopyButton();

    mdlr::ScheduleWait m_wait;
    int m_nMode = kModeNew;
    KvlRemoteScheduleSchedule m_schedulePage;
    QPushButton* m_copyButton = nullptr;
};

// Makes the sheet for files of one extension.
class KvlScheduleSheetKind {
public:
    KvlScheduleSheetKind(const char* extension, int kind) : m_extension(extension), m_kind(kind) {}
    virtual ~KvlScheduleSheetKind() = default;
    // A new sheet in *sheet (the caller's); false when none was made.
    virtual BOOL Create(KvlRemoteServerScheduleDlg** sheet) = 0;
    // The extension equals the kind's, ignoring case.
    virtual BOOL Matches(const CString& server, const CString& path, const CString& extension);
    int Kind() const { return m_kind; }

private:
    CString m_extension;
    int m_kind;
};

namespace mdlr {

// The kinds the manager searches in order (query files, report files);
// null entries are skipped.
using SheetKinds = std::array<KvlScheduleSheetKind*, 3>;
SheetKinds& ScheduleSheetKinds();

} // namespace mdlr
