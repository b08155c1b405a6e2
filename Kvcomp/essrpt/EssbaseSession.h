// One login to an OLAP server with its active application, database and
// alias table: every server request of a report goes through it. A failed
// operation leaves a pending message and an error class (EssMessageClass).
#pragma once

#include "EssApi.h"
#include "EssbaseLineTable.h"
#include "EssbaseMember.h"
#include "EssbaseSubstitutionVariable.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <utility>
#include <vector>

class EssbaseSession {
public:
    EssbaseSession() = default;
    ~EssbaseSession();
    EssbaseSession(const EssbaseSession&) = delete;
    EssbaseSession& operator=(const EssbaseSession&) = delete;

    // Shared by a report and its copies; the last Release deletes it.
    void AddRef() { ++m_nRefCount; }
    int Release();

    bool Login(const char* server, const char* user, const char* password);
    bool ChangePassword(const char* server, const char* user, const char* oldPassword, const char* newPassword);
    void Logout();
    bool IsLoggedIn() const { return m_hContext != 0; }
    void GetApplications(CStringArray& applications) const;
    void GetDatabases(const char* application, CStringArray& databases) const;
    // "release.version.revision"; empty on failure.
    CString GetServerVersion();
    // aliasTable null: leave the alias table as it is.
    bool SetActive(const char* application, const char* database, const char* aliasTable);
    bool GetAliasTables(CStringArray& tables);
    bool IsTimeDimension(const char* dimension, bool& isTime);
    bool GetTimeSeriesMembers(EssbaseMemberList& members);
    bool QueryMembers(const char* memberQuery, EssbaseMemberList& members);
    bool GetSubstitutionVariables(const char* server, const char* application, const char* database,
                                  EssbaseSubstitutionVariableList& variables);
    bool RunReport(const char* script, EssbaseLineTable& lines);

    const CString& GetServer() const { return m_strServer; }
    const CString& GetUser() const { return m_strUser; }
    const CString& GetPassword() const { return m_strPassword; }
    const CString& GetApplication() const { return m_strApplication; }
    const CString& GetDatabase() const { return m_strDatabase; }
    const CString& GetAliasTable() const { return m_strAliasTable; }

    const CString& GetPendingMessage() const { return m_strPendingMessage; }
    int GetErrorClass() const { return m_nErrorClass; }
    // Each cleared when taken.
    CString TakePendingMessage();
    int TakeErrorClass();

    // The message of a member list that is not three fields a line.
    static const char* const kInvalidMemberList;

private:
    using Application = std::pair<CString, std::vector<CString>>;

    // Takes the module's message class and text as this session's.
    void RecordFailure();
    bool RequireLogin();
    bool Fail(const CString& message, int errorClass);
    void TakeLogin(const char* server, const char* user, const char* password, std::uint16_t count, void* pairs);
    void Free(void* block) const;
    // Reads the output of the last report or member query; false when a read fails.
    bool ReadOutput(EssbaseLineTable& lines);
    bool ReadMemberLines(const EssbaseLineTable& lines, EssbaseMemberList& members);
    void ClearLogin();

    int m_nRefCount = 1;
    EssHandle m_hContext = 0;
    std::vector<Application> m_applications; // in the order the login gave them
    CString m_strServer;
    CString m_strUser;
    CString m_strPassword;
    CString m_strApplication;
    CString m_strDatabase;
    CString m_strAliasTable;
    CString m_strPendingMessage;
    int m_nErrorClass = 0;
};
