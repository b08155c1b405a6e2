// One catalog connection: an ODBC connection of KVDATA with its connection
// name, the user's special authority and the variables and system values
// read on it. Made, handed out and deleted only by KvlDatasourceManager.
#pragma once

#include "KvdinfExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class KvlDatabase;
class KvlEnvironment;

// Sets a private connect option of the suite's driver on a connected handle.
int KvlSetDriverOption(void* connectionHandle, unsigned short option, unsigned long value);

class KVDINF_EXPORT KvlConnection : public CObject {
    DECLARE_DYNAMIC(KvlConnection)
    friend class KvlDatasourceManager;

public:
    // DSN, application, version, user and number joined by ";".
    static void GenerateConnectionName(const char* dsn, const char* app, const char* appVersion, const char* user,
                                       int number, CString& name);
    // Whether a DSN names the demo data source ("Kestrova Demo", any case).
    static int IsDemoDatasourceName(const char* dsn);

    const CString& GetConnectionName() const { return m_strName; }
    // The name made from what the caller asked for (its user as given).
    const CString& GetRequestedName() const { return m_strRequestedName; }
    void GetConnectionName(CString& name) const { name = m_strName; }
    KvlDatabase* GetConnectionObject() const { return m_pDatabase; }
    const CString& GetUser() const;
    int IsKestrovaDatasource() const;
    int IsKestrovaDemoDatasource() const;
    // Position 1 and 2 of the special authority; everything on the demo source.
    int IsAllObj() const;
    int IsSecAdmin() const;
    // The data-administrator flag read at connect time; everything on the demo source.
    int IsDataAdmin() const;
    // Whether the product's application settings name the user a data
    // administrator (keyword KVSECOFR); 0 on any failure.
    int LoadDataAdmin();

    // The product's modules whose levels the user's application rows give.
    enum : int { kDistributionServer = 1, kFullOdbc, kReadOnlyOdbc, kQuery, kReportDesigner, kAdministration,
                 kAliasManager, kResourceManager, kSecurityManager, kModuleCount = kSecurityManager };
    // Level per module from the application list: 2 manage, 1 run, 0 none.
    // 0 when the list cannot be read (the next question tries again).
    int LoadAuthorities();
    // Load the levels first when they are not loaded; 0 when that fails.
    int IsRunAllowed(int module);
    int IsManageAllowed(int module);

    int GetVariable(const char* name, CString& value);
    int GetSystemValue(const char* name, CString& value);
    int GetHostLibrary(CString& value) { return GetVariable("HOSTLIBRARY", value); }
    // SQLGetInfo as text; a failure's diagnostics are kept, not shown.
    int GetInfo(unsigned short infoType, CString& value);
    // Switches the suite's driver's own security checks off (1) or on (0).
    int ByPassODBCSecurity(int on);

    // Transactions: StartTransaction, Commit and Rollback give 0 until
    // EnableTransactions(1) succeeded; failures are shown.
    int EnableTransactions(int on);
    int StartTransaction();
    int Commit();
    int Rollback();
    // Nothing to do on the demo source; a failure's texts replace GetErrors().
    int ExecuteSQL(const char* sql);
    const CStringArray& GetErrors() const;

private:
    KvlConnection() = default;
    ~KvlConnection() override;

    // On failure errors holds the driver's messages (none when the user cancelled the sign-on).
    int Connect(KvlEnvironment& environment, const char* dsn, const char* app, const char* appVersion,
                const char* user, const char* password, int number, CStringArray& errors);
    void SetDriverOptions();
    int ReadFirstValue(const char* sql, int column, CString& value);
    void Disconnect();
    int ModuleLevel(int module);
    int EndTransaction(short completion);
    int DriverTransactions(int on);
    void ShowDiagnostics();

    CString m_strName;
    CString m_strRequestedName;
    CString m_strDsn;
    CString m_strSpecialAuthority;
    KvlDatabase* m_pDatabase = nullptr;
    int m_nInUse = 0;
    int m_bKestrovaDriver = 0;
    int m_bTransactions = 0;
    int m_bDataAdmin = 0;
    int m_nModuleLevels[kModuleCount + 1] = {};
    int m_bLevelsLoaded = 0;
};
