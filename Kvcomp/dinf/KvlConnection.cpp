/*
 * Opens a catalog connection, names it, sets the driver's private options and reads system values
 * over it. Connect fills the state that the other members depend on: first the database object,
 * then the DSN, which tells whether this is the demo source, then driver flag, names and
 * authorities. On the demo source, variables and system values come from a table instead of the
 * host, and the authority questions answer yes. Disconnect drops the database object, after which
 * reads return 0.
 */
#include "KvlConnection.h"

#include "KvlCatalogText.h"

#include <KvlDatabase.h>
#include <KvlStatement.h>

#include <KvProfile.h>

#include <sqlext.h>

#include <cctype>
#include <cstdint>

IMPLEMENT_DYNAMIC(KvlConnection, CObject)

int KvlSetDriverOption(SQLHDBC handle, SQLUSMALLINT option, SQLULEN value)
{
    // The connect-option call: the Driver Manager hands private options of an
    // ODBC 2 driver on only in this form, not as connection attributes.
    return SQL_SUCCEEDED(SQLSetConnectOption(handle, option, value));
}

namespace {

// Private connect options of the suite's driver (KvlSetDriverOption); other drivers ignore or refuse them.
enum : SQLUSMALLINT { kOptionCatalogMode = 1608, kOptionPrompt = 1609, kOptionCursor = 1143, kOptionAsync = 1147,
                    kOptionSecurityOff = 1616 };


// System value and variable names are letters, digits and underscores;
// anything else would change the statement it is put into.
bool IsSystemValueName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    // The cast is needed because isalnum is undefined for negative char values.
    for (const char* p = name; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    return true;
}

bool ForceAsyncStatements()
{
    // Asynchronous statements are on unless the profile holds something other than YES, in any
    // case.
    return KvProfile::GetString("Preferences", "ForceAsyncStatements", "YES").compare("YES", Qt::CaseInsensitive) == 0;
}

} // namespace

KvlConnection::~KvlConnection()
{
    Disconnect();
}

void KvlConnection::GenerateConnectionName(const char* dsn, const char* app, const char* appVersion,
                                           const char* user, int number, CString& name)
{
    // A null part stays as an empty field, so the positions hold: DSN1, APP, 2, null and 1 give
    // "DSN1;APP;2;;1".
    name.Format("%s;%s;%s;%s;%d", dsn ? dsn : "", app ? app : "", appVersion ? appVersion : "", user ? user : "",
                number);
}

int KvlConnection::IsDemoDatasourceName(const char* dsn)
{
    CString demo;
    if (!demo.LoadString(16948))
        demo = "Kestrova Demo";
    // Only the beginning of the DSN is compared, so with the fallback text "kestrova demo 2" also
    // counts as the demo source.
    const CString head = CString(dsn ? dsn : "").Left(demo.GetLength());
    return head.CompareNoCase(demo) == 0;
}

const CString& KvlConnection::GetUser() const
{
    // The function returns a reference, so the empty result must outlive the call.
    static const CString none;
    return m_pDatabase ? m_pDatabase->m_strUser : none;
}

int KvlConnection::IsKestrovaDatasource() const
{
    return m_bKestrovaDriver;
}

int KvlConnection::IsKestrovaDemoDatasource() const
{
    return IsDemoDatasourceName(m_strDsn);
}

int KvlConnection::IsAllObj() const
{
    // The length is tested first because the string may be empty. "YN" grants this authority but
    // not the one in IsSecAdmin.
    return IsKestrovaDemoDatasource() || (m_strSpecialAuthority.GetLength() >= 1 && m_strSpecialAuthority[0] == 'Y');
}

int KvlConnection::IsSecAdmin() const
{
    return IsKestrovaDemoDatasource() || (m_strSpecialAuthority.GetLength() >= 2 && m_strSpecialAuthority[1] == 'Y');
}

int KvlConnection::Connect(KvlEnvironment& environment, const char* dsn, const char* app, const char* appVersion,
                           const char* user, const char* password, int number, CStringArray& errors)
{
    m_pDatabase = new KvlDatabase(environment);
    if (!m_pDatabase->AllocConnect() || !m_pDatabase->Connect(dsn, app, appVersion, user, password, nullptr)) {
        // SQL_NO_DATA marks a cancelled sign-on; errors is then left untouched so the caller has
        // nothing to show.
        if (m_pDatabase->m_nRetCode != SQL_NO_DATA)
            errors.Copy(m_pDatabase->m_strErrors);
        delete m_pDatabase;
        m_pDatabase = nullptr;
        return 0;
    }
    // Must be set before the demo checks below, in GetVariable too, because they look only at this
    // DSN.
    m_strDsn = dsn;
    // The host gives its values padded to their width.
    m_pDatabase->m_strUser.TrimRight();
    m_bKestrovaDriver = m_pDatabase->IsKestrovaDataSource();
    SetDriverOptions();
    // The first name carries the user the database object reports after sign-on, the second the
    // user the caller passed. They can differ, for instance when the caller passes no user, so
    // both are kept.
    GenerateConnectionName(dsn, app, appVersion, m_pDatabase->m_strUser, number, m_strName);
    GenerateConnectionName(dsn, app, appVersion, user, number, m_strRequestedName);
    m_nInUse = 0;
    if (IsKestrovaDemoDatasource())
        m_strSpecialAuthority = "YYYYYYYYYYYYYYYYYYYY";
    else
        GetVariable("SPECIALAUTHORITY", m_strSpecialAuthority);
    // Comes last because it reads the host library and the trimmed user name over the finished
    // connection.
    m_bDataAdmin = LoadDataAdmin();
    return 1;
}

void KvlConnection::SetDriverOptions()
{
    // Whatever the driver: one that does not know them leaves them alone.
    SQLHDBC handle = m_pDatabase->m_hdbc;
    KvlSetDriverOption(handle, kOptionCatalogMode, 1);
    KvlSetDriverOption(handle, kOptionPrompt, 0);
    KvlSetDriverOption(handle, kOptionCursor, 2);
    if (ForceAsyncStatements())
        KvlSetDriverOption(handle, kOptionAsync, 1);
}

int KvlConnection::ReadFirstValue(const char* sql, int column, CString& value)
{
    value.Empty();
    KvlStatement statement(*m_pDatabase);
    int isNull = 0;
    // The chain stops at the first failing step. SQL_NO_DATA is checked separately so that an
    // empty result counts as a failure.
    if (!statement.AllocateStatement() || !statement.ExecuteDirect(sql) || !statement.NumResultCols() ||
        !statement.Fetch() || statement.m_nRetCode == SQL_NO_DATA || !statement.GetData(column, value, 256, isNull)) {
        // Clears whatever a failed GetData may have left in value.
        value.Empty();
        return 0;
    }
    return 1;
}

int KvlConnection::GetVariable(const char* name, CString& value)
{
    value.Empty();
    if (m_pDatabase == nullptr || !IsSystemValueName(name))
        return 0;
    if (!IsKestrovaDemoDatasource())
        return m_pDatabase->GetVariable(name, value);
    // The demo table keeps variables under an "@@" prefix: SPECIALAUTHORITY is looked up as
    // '@@SPECIALAUTHORITY'. GetSystemValue uses the plain name.
    const CString sql = "SELECT SYSTEM_VALUE FROM SP_SYSTEM_VALUES WHERE SYSTEM_VALUE_NAME=" +
                        KveQuoteSqlText(CString("@@") + name);
    return ReadFirstValue(sql, 1, value);
}

int KvlConnection::GetSystemValue(const char* name, CString& value)
{
    value.Empty();
    if (m_pDatabase == nullptr || !IsSystemValueName(name))
        return 0;
    if (IsKestrovaDemoDatasource())
        return ReadFirstValue("SELECT SYSTEM_VALUE FROM SP_SYSTEM_VALUES WHERE SYSTEM_VALUE_NAME=" +
                                  KveQuoteSqlText(name), 1, value);
    // The name goes into the call unquoted, which is why IsSystemValueName must accept it first.
    // The value is in column 2 here, but in column 1 of the demo query.
    return ReadFirstValue(CString("{CALL SP_SYSTEM_VALUES(") + name + ")}", 2, value);
}

int KvlConnection::ByPassODBCSecurity(int on)
{
    // Without a connection or the suite's driver there is nothing to switch, and that counts as
    // success.
    if (m_pDatabase == nullptr || !m_bKestrovaDriver)
        return 1;
    return KvlSetDriverOption(m_pDatabase->m_hdbc, kOptionSecurityOff, on ? 1 : 0);
}

void KvlConnection::Disconnect()
{
    // Deleting null does nothing, so this may run repeatedly, including from the destructor after
    // a failed Connect.
    delete m_pDatabase;
    m_pDatabase = nullptr;
    // Makes the next authority question load the module levels again instead of using those of the
    // closed connection.
    m_bLevelsLoaded = 0;
}
