// One OLAP report definition with what it needs against a server: the
// connection, output options, dimensions on rows, columns and pages with
// their member selections, restrictions, ranking, ordering, calculated
// columns, the login in use, its prompt variables and its last result.
#pragma once

#include "EssRptContext.h"
#include "EssbaseCalculation.h"
#include "EssbaseDimension.h"
#include "EssbaseRestriction.h"
#include "EssbaseSession.h"
#include "ReportVariableList.h"

#include <cstdint>

struct EssbaseReportOptions {
    std::int32_t suppressMissing = 1;
    std::int32_t suppressZero = 0;
    std::int32_t suppressDuplicateShared = 1;
    std::int32_t generateSparse = 0;
    std::int32_t descriptionFormat = kEssShowAlias;
};

class EssbaseResultSet;
class QWidget;
struct EssColumnMap;

class EssbaseReport {
public:
    explicit EssbaseReport(EssRptContext& context);
    // Shares the session and the last result; the prompt variables are rebuilt.
    EssbaseReport(const EssbaseReport& other);
    EssbaseReport& operator=(const EssbaseReport&) = delete;
    ~EssbaseReport();

    bool CanChooseDatabase() const { return !server.IsEmpty(); }
    bool CanNavigate() const { return CanChooseDatabase() && !application.IsEmpty() && !database.IsEmpty(); }
    bool CanRun() const { return CanNavigate() && !rowDimensions.IsEmpty() && !colDimensions.IsEmpty(); }
    bool CanModify() const;

    // An empty text is not added; texts are joined with "\n".
    void AddMessage(const CString& text);
    CString TakeMessage();
    const CString& GetPendingMessage() const { return m_strPendingMessage; }

    // The prompt variables of the selections on the axes, then of the
    // restrictions, each name made unique.
    void RebuildPromptVariables();
    ReportVariableList& PromptVariables() { return m_promptVariables; }
    const ReportVariableList& PromptVariables() const { return m_promptVariables; }
    // Asks the user for the prompt variables that need an answer (all of
    // them when asked), their answer lists filled from the outline first.
    // 1 when every prompt was answered or none was needed.
    int AskPromptVariables(QWidget* window, bool all);
    // Fills the variable's answer list with the members the selection
    // offers: the level-0 members for a time series, else its member's
    // relatives in its list mode. The list stays as it was on failure.
    bool FillAnswers(const EssbaseDimension& dimension, const EssbaseMemberSelection& selection,
                     DulPromptListVariable& variable, CString& message);
    // 0 usable, 1 not, 2 usable after the definition sheet ended with its run
    // button (only with a window, which may open the sheet); changed is set
    // when the sheet changed the report. The pending messages go into message.
    int Validate(const char* user, const char* encipheredPassword, CString& message);
    int Validate(QWidget* window, const char* user, const char* encipheredPassword, bool& changed, CString& message);
    // A new result set goes into result at once (the caller owns one
    // reference); 1 done, 0 failed with the reason in message.
    int Run(bool withData, EssbaseResultSet*& result, CString& message);
    EssbaseResultSet* GetLastResult() const { return m_lastResult; }
    // Takes over the caller's reference (a result read with the definition).
    void AdoptLastResult(EssbaseResultSet* result);

    // The window the report's boxes and dialogs go over while it lives; a
    // lost login is renewed and an expired password changed only with one.
    class WindowScope {
    public:
        WindowScope(EssbaseReport& report, QWidget* window) : m_report(report), m_previous(report.m_window)
        {
            report.m_window = window;
        }
        ~WindowScope() { m_report.m_window = m_previous; }
        WindowScope(const WindowScope&) = delete;
        WindowScope& operator=(const WindowScope&) = delete;

    private:
        EssbaseReport& m_report;
        QWidget* m_previous;
    };
    QWidget* Window() const { return m_window; }

    // The dialogs a caller opens on the report (EssReportDialogs.cpp); 1 when confirmed.
    int ShowEssbaseOptions(QWidget* window);
    int ShowTopBottom(QWidget* window);
    int ShowDataSort(QWidget* window);
    int ShowCalculations(QWidget* window);
    // The prompt variables are rebuilt after OK.
    int ShowRestrict(QWidget* window);
    int ShowLogin(QWidget* window, const char* server);

    // The definition sheet over the window, as a wizard when asked, opened at
    // that page: 0 changed and confirmed, 1 cancelled or unchanged, 2 ended
    // with its run button (EssReportSheet.cpp).
    int MainDialog(QWidget* window, bool wizard, int firstPage);
    // Logs in to the server (the login dialog when needed) and makes the
    // report's database active: 0 no login, 1 the user went back to the
    // previous server, 2 logged in with the database set or cleared. Needs a window.
    int CheckConnection(const char* server, const char* user, const char* password);

    // The connection (EssbaseReportConnection.cpp, EssReportLoginWindows.cpp).
    bool Login(const char* server, const char* user, const char* password);
    bool LoginWithNewPassword(const char* server, const char* user, const char* oldPassword, const char* newPassword);
    // aliasTable null leaves the alias table as it is.
    bool SetActive(const char* application, const char* database, const char* aliasTable);
    bool ListAliasTables(CStringArray& tables, CString& message);
    bool ListSubstitutionVariables();
    void Reactivate();
    // Tries a given or cached login first; else, or after a refusal with a
    // message, asks in the login dialog. Needs a window.
    bool LoginWithDialog(const char* server, const char* user, const char* password);
    // The login dialog for the server; a confirmed login is recorded.
    bool LoginThroughDialog(const char* server);
    // Logs out and forgets the login; with a window asks for a new one and
    // makes the database active again.
    bool Reconnect(const char* application, const char* database, const char* aliasTable);

    // The outline (EssbaseReportOutline.cpp).
    bool QueryMembers(const char* query, EssbaseMemberList& members, int& errorClass, CString& message);
    bool QueryRelatives(const EssbaseDimension& dimension, const CString& member, int relation,
                        EssbaseMemberList& members, CString& message);
    bool QueryChildren(const CString& member, EssbaseMemberList& members, CString& message);
    bool QueryLeafDescendants(const EssbaseDimension& dimension, EssbaseMemberList& members, CString& message);
    bool QueryDescription(const CString& member, CString& description);
    bool QueryDimensions(EssbaseMemberList& dimensions);
    bool RefreshDimensions();
    bool CheckMembers();

    EssbaseSession& Session() const { return *m_session; }
    EssRptContext& Context() const { return m_context; }

    CString server;
    CString database;
    CString application;
    CString aliasTable;
    EssbaseReportOptions options;
    EssbaseDimensionList rowDimensions;
    EssbaseDimensionList colDimensions;
    EssbaseDimensionList filterDimensions;
    EssbaseDimensionList otherDimensions;
    EssbaseRestrictionList restrictions;
    EssbaseTopBottom topBottom;
    EssbaseOrderBy orderBy;
    EssbaseCalculationList calculations;
    EssbaseSubstitutionVariableList substitutionVariables;
    CString userId;
    CString reportPassword; // in memory only

private:
    // After a failed call of that class: true when the login was renewed, so the call may be tried again.
    bool RenewedAfter(int errorClass);
    bool ChangeExpiredPassword(const CString& server, const CString& user, const CString& password);
    void ShowBox(const CString& text, unsigned type) const;
    void AddSessionMessage() { AddMessage(m_session->TakePendingMessage()); }
    bool CheckAxis(const EssbaseDimensionList& axis, CString& missing, CString& badMembers);
    bool CheckSelection(EssbaseDimension& dimension, EssbaseMemberSelection& selection);
    bool CheckTimeSeries(EssbaseDimension& dimension, EssbaseMemberSelection& selection);
    void ReplaceLastResult(EssbaseResultSet* result);
    // The run's steps (EssReportRun.cpp).
    bool SendScript(const CString& script, EssbaseLineTable& lines, CString& message);
    int RunInto(EssbaseResultSet& result, bool withData, CString& message);
    bool FollowLayout(EssbaseResultSet& result, EssColumnMap& map, CString& message);
    int RunFinal(EssbaseResultSet& result, bool withData, CString& message);

    EssRptContext& m_context;
    EssbaseSession* m_session;
    EssbaseResultSet* m_lastResult = nullptr;
    QWidget* m_window = nullptr;
    ReportVariableList m_promptVariables;
    CString m_strPendingMessage;
};
