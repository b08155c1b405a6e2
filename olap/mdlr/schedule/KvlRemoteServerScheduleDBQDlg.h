// The schedule definition sheet of query files (a query document or an OLAP
// report) and its report-file form (the definition embedded in the file):
// the definition read from the analysis server, the stored variable values
// put back, and the keys that name the file, its server and its data source.
#pragma once

#include "KvlRemoteScheduleResultOptionsDlg.h"
#include "KvlRemoteScheduleServer.h"
#include "KvlRemoteScheduleVariables.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "ScheduleDefinition.h"

class KvlRemoteServerScheduleDBQDlg : public KvlRemoteServerScheduleDlg {
public:
    explicit KvlRemoteServerScheduleDBQDlg(QWidget* parent = nullptr);

    // Reads and loads the file; false (the sheet is not shown) when the
    // server, the file or the definition fails or the user declines.
    BOOL SetNewInstance(QWidget* parent, const CString& server, const CString& path, CString reportType,
                        CMapStringToString* schedule, CMapStringToString* variables) override;
    // As new, then the stored values into the loaded variables.
    BOOL SetExistingInstance(QWidget* parent, CMapStringToString* schedule, CMapStringToString* variables,
                             CString metadata) override;
    virtual BOOL LoadDefinition(QWidget* parent, const BYTE* data, long length);
    void FreeDefinition() { m_definition.Free(); }
    BOOL ApplyVariableValues(QWidget* parent);
    const mdlr::ScheduleDefinition& Definition() const { return m_definition; }
    // Pages 278, 279 and 1566 here; the schedule page as the common part writes it.
    void SavePage(CMapStringToString* map, UINT page) override;
    KvlRemoteScheduleServer& ServerPage() { return m_serverPage; }
    KvlRemoteScheduleVariables& VariablesPage() { return m_variablesPage; }
    KvlRemoteScheduleResultOptionsDlg& ResultOptionsPage() { return m_resultPage; }

protected:
    KvlRemoteServerScheduleDBQDlg(QWidget* parent, const char* instanceType);
    void AddOtherPages() override;
    void SaveOtherPages() override;
    void SaveInstanceKeys() override;
    virtual void AddServerPage();
    // Only a definition with variables has the page.
    virtual void AddVariablesPage();
    // The metadata travels to the page and back under the key "Metadata".
    virtual void AddResultOptionsPage();
    virtual void SaveServerPage();
    virtual void SaveVariablesPage();
    virtual void SaveResultOptionsPage();
    BOOL LastPageComplete() override { return m_resultPage.IsComplete(); }
    BOOL ValidateLastPage() override { return m_resultPage.Validate(); }
    // The file's bytes from its logged-in server (the caller's, delete[]).
    BOOL ReadFile(QWidget* parent, BYTE*& data, long& length, bool sayWhy);

private:
    const char* m_instanceType;
    mdlr::ScheduleDefinition m_definition;
    KvlRemoteScheduleServer m_serverPage;
    KvlRemoteScheduleVariables m_variablesPage;
    KvlRemoteScheduleResultOptionsDlg m_resultPage;
};

class KvlRemoteServerScheduleRPTDlg : public KvlRemoteServerScheduleDBQDlg {
public:
    explicit KvlRemoteServerScheduleRPTDlg(QWidget* parent = nullptr);
    BOOL SetNewInstance(QWidget* parent, const CString& server, const CString& path, CString reportType,
                        CMapStringToString* schedule, CMapStringToString* variables) override;
};
