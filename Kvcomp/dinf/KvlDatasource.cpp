/*
 * Carries a connection name and forwards calls to the connection attached under it. Attach borrows
 * a connection from KvlDatasourceManager and Release gives it back; the variable, transaction and
 * SQL calls in between use the held connection and do not attach by themselves. The two IsKestrova
 * questions differ: they attach for the length of the question when the handle holds nothing.
 */
#include "KvlDatasource.h"

#include "KvlConnection.h"
#include "KvlDatasourceManager.h"

IMPLEMENT_DYNAMIC(KvlDatasource, CObject)

KvlDatasource::KvlDatasource(const char* connectionName) : m_strName(connectionName)
{
}

KvlDatasource::KvlDatasource(KvlConnection* connection)
{
    if (connection != nullptr)
        m_strName = connection->GetConnectionName();
}

// m_pConnection keeps its null initialiser, so the copy has to attach for itself.
KvlDatasource::KvlDatasource(const KvlDatasource& other) : CObject(), m_strName(other.m_strName)
{
}

KvlDatasource& KvlDatasource::operator=(const KvlDatasource& other)
{
    m_strName = other.m_strName;
    m_pConnection = nullptr;
    return *this;
}

void KvlDatasource::GetDatasourceName(CString& name) const
{
    // A name without ";" is a plain data-source name.
    const int end = m_strName.Find(';');
    // "SALES;ANN" has its first ";" at 5 and gives "SALES".
    name = end < 0 ? m_strName : m_strName.Left(end);
}

int KvlDatasource::Attach()
{
    // Repeated calls take no further connection, so one Release undoes them.
    if (m_pConnection != nullptr)
        return 1;
    m_pConnection = KvlDatasourceManager::GetObjectA()->Attach(m_strName);
    return m_pConnection != nullptr;
}

void KvlDatasource::Release()
{
    if (m_pConnection != nullptr)
        KvlDatasourceManager::GetObjectA()->Release(m_pConnection);
    // Cleared so that a second Release does not hand the same connection back twice.
    m_pConnection = nullptr;
}

int KvlDatasource::IsKestrovaDatasource()
{
    // True only when this call did the attaching, so a connection the caller already held is still
    // attached afterwards. A failed attach makes the answer 0.
    const bool attached = !IsAttached() && Attach();
    const int result = m_pConnection != nullptr && m_pConnection->IsKestrovaDatasource();
    if (attached)
        Release();
    return result;
}

int KvlDatasource::IsKestrovaDemoDatasource()
{
    const bool attached = !IsAttached() && Attach();
    const int result = m_pConnection != nullptr && m_pConnection->IsKestrovaDemoDatasource();
    if (attached)
        Release();
    return result;
}

int KvlDatasource::GetVariable(const char* name, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetVariable(name, value);
}

int KvlDatasource::GetSystemValue(const char* name, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetSystemValue(name, value);
}

int KvlDatasource::GetHostLibrary(CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetHostLibrary(value);
}

int KvlDatasource::ByPassODBCSecurity(int on)
{
    return m_pConnection != nullptr && m_pConnection->ByPassODBCSecurity(on);
}

int KvlDatasource::GetInfo(unsigned short infoType, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetInfo(infoType, value);
}

int KvlDatasource::EnableTransactions(int on)
{
    return m_pConnection != nullptr && m_pConnection->EnableTransactions(on);
}

int KvlDatasource::StartTransaction()
{
    return m_pConnection != nullptr && m_pConnection->StartTransaction();
}

int KvlDatasource::Commit()
{
    return m_pConnection != nullptr && m_pConnection->Commit();
}

int KvlDatasource::Rollback()
{
    return m_pConnection != nullptr && m_pConnection->Rollback();
}

int KvlDatasource::ExecuteSQL(const char* sql)
{
    return m_pConnection != nullptr && m_pConnection->ExecuteSQL(sql);
}

const CStringArray& KvlDatasource::GetErrors() const
{
    // Static because a reference is returned: it must outlive the call.
    static const CStringArray none;
    return m_pConnection != nullptr ? m_pConnection->GetErrors() : none;
}
