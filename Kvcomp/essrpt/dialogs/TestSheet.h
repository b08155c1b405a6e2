// The test sheet of a report (caption 3089): a private copy of the report is
// prompted and run once; its result table (at most 1000 rows) shows on one
// page, the script sent on the other. The report itself is not changed.
#pragma once

#include <CPropertyPage.h>
#include <CPropertySheet.h>
#include <mfc/CString.h>

#include <memory>

class EssbaseReport;
class EssbaseResultSet;
class QPlainTextEdit;
class QTreeWidget;

class TestResultsPage : public CPropertyPage {
public:
    enum : UINT { IDD = 21505 };
    enum : int { IDC_RESULTS = 1029 };
    enum : int { kMostRows = 1000 };

    explicit TestResultsPage(const EssbaseReport& report);
    ~TestResultsPage() override;

    BOOL OnInitDialog() override;
    // Fills the list from a result: its columns in display order, its rows
    // (the ranked view when it has calculated columns) up to kMostRows.
    void ShowResult(const EssbaseResultSet& result);

private:
    void RunAndShow();

    std::unique_ptr<EssbaseReport> m_report;
    EssbaseResultSet* m_result = nullptr;
    QTreeWidget* m_list;
};

class TestScriptPage : public CPropertyPage {
public:
    enum : UINT { IDD = 21517 };
    enum : int { IDC_SCRIPT = 1037 };

    TestScriptPage();
    BOOL OnSetActive() override;

private:
    QPlainTextEdit* m_edit;
};

class TestSheet : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 3089 };

    TestSheet(const EssbaseReport& report, QWidget* parent, int firstPage = 0);

    const CString& Script() const { return m_script; }
    void SetScript(const CString& script) { m_script = script; }
    // Ends the sheet as Close does, once it runs (the prompts were cancelled).
    void CloseWhenShown();

protected:
    BOOL OnInitDialog() override;

private:
    TestResultsPage m_results;
    TestScriptPage m_scriptPage;
    CString m_script;
};
