/*
 * Shows one data source in the controls and stands between it and the managers. The image id is
 * the item's state: whether it is connected, and whether it is own, demo or other, is read from
 * it, while m_pConnection answers the questions about variables and rights. Disconnecting and
 * reading children use m_strConnectionName as the key. UpdateDisplayString sets that name, so it
 * has to run again after the user or the connection changes.
 */
#include "KvlDatasourceListItem.h"

#include "KvlConnection.h"
#include "KvlDataClassManager.h"
#include "KvlDatasource.h"
#include "KvlDatasourceManager.h"

#include <KvlNumberText.h>

IMPLEMENT_DYNAMIC(KvlDatasourceListItem, KvlStringListItem)

namespace {

CString LoadText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}

} // namespace

KvlDatasourceListItem::KvlDatasourceListItem(const char* dsn, const char* description, const char* user,
                                             const char* driver, int imageId)
    : KvlStringListItem("", static_cast<UINT>(imageId)), m_strDsn(dsn), m_strDescription(description),
      m_strUser(user), m_strDriver(driver)
{
    UpdateDisplayString();
}

int KvlDatasourceListItem::IsConnected() const
{
    const UINT image = GetResource();
    return image == kOwnConnected || image == kDemoConnected || image == kOtherConnected;
}

int KvlDatasourceListItem::IsKestrovaDatasource() const
{
    // Depends on the order of the ids: each image from kOwnConnected through kDemo counts.
    return GetResource() >= kOwnConnected && GetResource() <= kDemo;
}

int KvlDatasourceListItem::IsDemoDatasource() const
{
    return GetResource() == kDemoConnected || GetResource() == kDemo;
}

int KvlDatasourceListItem::IsODBCDatasource() const
{
    return GetResource() == kOtherConnected || GetResource() == kOther;
}

void KvlDatasourceListItem::SetConnectedImage(int connected)
{
    // Connected images are the odd ids, each one below its not-connected form.
    const UINT image = GetResource();
    // The state test keeps a repeated call from stepping on to the image of another kind.
    if (connected && !IsConnected())
        SetResource(image - 1);
    else if (!connected && IsConnected())
        SetResource(image + 1);
}

void KvlDatasourceListItem::UpdateDisplayString()
{
    CString text = m_strDsn;
    // DSN "SALES" with user "ANN" shows as "SALES (ANN)", and without a user as "SALES".
    if (!m_strUser.IsEmpty())
        text += " (" + m_strUser + ")";
    SetString(text);
    // A connected item takes the live connection's name; otherwise a name is generated from the
    // DSN alone.
    if (IsConnected() && m_pConnection != nullptr)
        m_strConnectionName = m_pConnection->GetConnectionName();
    else
        KvlConnection::GenerateConnectionName(m_strDsn, "", "", "", 0, m_strConnectionName);
}

int KvlDatasourceListItem::Connect(KvlDatasource& datasource, const char* app, const char* appVersion)
{
    const int connected = KvlDatasourceManager::GetObjectA()->Connect(m_strDsn, app, appVersion, m_strUser, nullptr,
                                                                      0, 0, datasource);
    // m_pConnection is not set in this method, so the authorities load only if the item has its
    // connection by the time the manager returns.
    if (connected && m_pConnection != nullptr && !IsODBCDatasource())
        m_pConnection->LoadAuthorities();
    return connected;
}

void KvlDatasourceListItem::Disconnect()
{
    KvlDatasource datasource(m_strConnectionName);
    KvlDatasourceManager::GetObjectA()->Disconnect(datasource, 0);
    m_pConnection = nullptr;
    // Zero marks the version as unread, so the next connection is asked afresh.
    m_dHostVersion = 0;
}

KvlDatasource* KvlDatasourceListItem::GetDatasource() const
{
    return new KvlDatasource(m_strConnectionName);
}

void KvlDatasourceListItem::GetDatasource(KvlDatasource& datasource) const
{
    datasource.SetConnectionName(m_strConnectionName);
}

int KvlDatasourceListItem::IsAllObj() const
{
    return m_pConnection != nullptr && m_pConnection->IsAllObj();
}

int KvlDatasourceListItem::IsSecAdmin() const
{
    return m_pConnection != nullptr && m_pConnection->IsSecAdmin();
}

int KvlDatasourceListItem::IsDataAdmin() const
{
    return m_pConnection != nullptr && m_pConnection->IsDataAdmin();
}

double KvlDatasourceListItem::GetHostVersion()
{
    CString text;
    // Asks while the stored version is 0; an empty or failed answer leaves it 0 and the next call
    // tries again.
    if (m_dHostVersion == 0 && GetVariable("HOSTVERSION", text) && !text.IsEmpty())
        m_dHostVersion = KvlParseDouble(text);
    return m_dHostVersion;
}

int KvlDatasourceListItem::GetSystemValue(const char* name, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetSystemValue(name, value);
}

int KvlDatasourceListItem::GetVariable(const char* name, CString& value)
{
    value.Empty();
    return m_pConnection != nullptr && m_pConnection->GetVariable(name, value);
}

int KvlDatasourceListItem::GetHostLibrary(CString& value)
{
    return GetVariable("HOSTLIBRARY", value);
}

BOOL KvlDatasourceListItem::GetToolTip(CString& tip) const
{
    tip = m_strDescription;
    // The loaded text opens the quote and the code closes it, so a translation has to end in one:
    // "Sales" with user "ANN" gives "Sales (connected as 'ANN')".
    if (IsConnected())
        tip += LoadText(16815, " (connected as '") + m_strUser + "')";
    else
        tip += LoadText(16816, " (not connected)");
    return TRUE;
}

const CString* KvlDatasourceListItem::FieldText(long column) const
{
    // This order is the column numbering and has to match the headings in GetField by name.
    const CString* fields[] = {&m_strDsn, &m_strDescription, &m_strUser, &m_strDriver};
    return column >= 0 && column < 4 ? fields[column] : nullptr;
}

const CString& KvlDatasourceListItem::GetField(long column)
{
    const CString* text = FieldText(column);
    // The returned reference is to m_strScratch, so the next call overwrites it; a column outside
    // 0 to 3 gives an empty text.
    m_strScratch = text ? *text : CString();
    return m_strScratch;
}

BOOL KvlDatasourceListItem::GetField(long column, CString& value) const
{
    const CString* text = FieldText(column);
    value = text ? *text : CString();
    return text != nullptr;
}

BOOL KvlDatasourceListItem::GetField(const char* name, CString& value) const
{
    static const std::pair<UINT, const char*> headings[] = {
        {16811, "Datasource"}, {16818, "Description"}, {16812, "User"}, {16813, "Driver"}};
    for (long column = 0; column < 4; ++column) {
        // The name has to equal the heading as loaded, so with translated resources the English
        // word is not found.
        if (LoadText(headings[column].first, headings[column].second) == name)
            return GetField(column, value);
    }
    value.Empty();
    return FALSE;
}

BOOL KvlDatasourceListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    array = nullptr;
    KvlDatasource datasource(m_strConnectionName);
    // An item that is not connected returns 0 before the manager is asked, so no list is built and
    // array stays null.
    return IsConnected() && KvlDataClassManager::GetObjectA()->GetListItems(datasource, flag, array, control);
}

BOOL KvlDatasourceListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    KvlDatasource datasource(m_strConnectionName);
    return IsConnected() && KvlDataClassManager::GetObjectA()->GetListItems(datasource, flag, array, control);
}

void KvlDatasourceListItem::FreeChildren(CWnd* control, int flag)
{
    KvlDatasource datasource(m_strConnectionName);
    // Must precede FreeResults, which may delete the list that holds the registration.
    KvlDataClassManager::GetObjectA()->UnregisterControl(datasource, control);
    KvlDataClassManager::GetObjectA()->FreeResults(datasource, flag);
}
