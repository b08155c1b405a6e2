// The data-source manager's list of data sources: those of the suite's
// driver and the demo data sources, read from the ODBC settings, sorted,
// and merged on refresh so that connected items stay.
#include "KvlDatasourceManager.h"

#include "KvlDatasourceListItem.h"

#include <KvWindowMessage.h>

#include <QWidget>

#include <odbcinst.h>
#include <sqlext.h>

#include <algorithm>

namespace {

CString LoadText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}

bool BeginsWith(const CString& text, const CString& head)
{
    // A text shorter than head comes back whole from Left and fails the comparison; an empty head
    // matches any text.
    return text.Left(head.GetLength()).CompareNoCase(head) == 0;
}

KvlDatasourceListItem* ItemAt(const KvlListItemArray& items, int index)
{
    // Unchecked cast: the arrays may hold nothing but the items AddDatasource makes.
    return static_cast<KvlDatasourceListItem*>(items[index]);
}

} // namespace

int KvlDatasourceManager::GetListItems(int refresh, KvlListItemArray& items, CWnd* window)
{
    LoadItems(refresh);
    items.Copy(m_items);
    RegisterControl(window);
    return m_items.GetSize() > 0;
}

int KvlDatasourceManager::GetListItems(int refresh, KvlListItemArray*& items, CWnd* window)
{
    LoadItems(refresh);
    // Points at the manager's own array, so a later refresh changes what the caller sees.
    items = &m_items;
    RegisterControl(window);
    return m_items.GetSize() > 0;
}

void KvlDatasourceManager::LoadItems(int refresh)
{
    // A refresh on an empty list reads the settings twice: once to fill it, once to merge.
    if (m_items.GetSize() == 0)
        LoadDatasources(m_items);
    if (!refresh)
        return;
    // The merge can delete items, so windows are told before it and again when the list is whole.
    NotifyControls(KVL_NOTICE_REFRESH_BEGIN, 0);
    KvlListItemArray fresh;
    LoadDatasources(fresh);
    UpdateDatasources(fresh);
    NotifyControls(KVL_NOTICE_REFRESH_END, 0);
}

void KvlDatasourceManager::LoadDatasources(KvlListItemArray& items)
{
    const CString demo = LoadText(16948, "Kestrova Demo");
    const CString maker = LoadText(16949, "Kestrova");
    // unixODBC keeps names longer than the ODBC minimum of 32: room for any.
    SQLCHAR dsn[256] = {};
    SQLCHAR driver[128] = {};
    SQLSMALLINT dsnLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Ends at the first result that is not a success, which includes the end of the list; a
    // truncated text still counts as success.
    while (SQL_SUCCEEDED(SQLDataSources(m_Env.m_henv, direction, dsn, sizeof dsn, &dsnLength, driver, sizeof driver,
                                       &driverLength))) {
        direction = SQL_FETCH_NEXT;
        const CString name(reinterpret_cast<char*>(dsn));
        const CString driverText(reinterpret_cast<char*>(driver));
        char description[128] = {};
        SQLGetPrivateProfileString(name, "description", "", description, sizeof description, "ODBC.INI");
        if (BeginsWith(name, demo) || BeginsWith(driverText, maker))
            AddDatasource(name, description, driverText, items);
    }
}

void KvlDatasourceManager::AddDatasource(const char* dsn, const char* description, const char* driver,
                                         KvlListItemArray& items)
{
    const CString demo = LoadText(16948, "Kestrova Demo");
    // The description can mark an entry as demo here, though LoadDatasources admits entries by
    // name and driver alone.
    const bool isDemo = BeginsWith(dsn, demo) || BeginsWith(description, demo);
    auto* item = new KvlDatasourceListItem(dsn, description, "", driver,
                                           isDemo ? KvlDatasourceListItem::kDemo : KvlDatasourceListItem::kOwn);
    int at = 0;
    // Keeps the array sorted without regard to case; an equal name goes after those present, so
    // "beta" put into "Alpha", "Beta" lands at 2.
    while (at < items.GetSize() && items[at]->GetString().CompareNoCase(dsn) <= 0)
        ++at;
    items.InsertAt(at, item);
}

void KvlDatasourceManager::UpdateDatasources(KvlListItemArray& fresh)
{
    // Take held A, B and C with only B connected, against fresh B and D: A and C are deleted, B
    // stays and its fresh twin is dropped, then D is added, which leaves B and D.
    for (int i = 0; i < m_items.GetSize();) {
        KvlDatasourceListItem* held = ItemAt(m_items, i);
        int match = 0;
        while (match < fresh.GetSize() && ItemAt(fresh, match)->GetDatasourceName() != held->GetDatasourceName())
            ++match;
        if (match < fresh.GetSize()) {
            delete fresh[match];
            fresh.RemoveAt(match);
        } else if (!held->IsConnected()) {
            // The next item moves into this index, so i is not advanced.
            m_items.RemoveAt(i);
            delete held;
            continue;
        }
        ++i;
    }
    for (int i = 0; i < fresh.GetSize(); ++i) {
        KvlDatasourceListItem* item = ItemAt(fresh, i);
        // Makes a new item at its sorted place, so the fresh one can go.
        AddDatasource(item->GetDatasourceName(), item->GetDescription(), item->GetDriver(), m_items);
        delete item;
    }
    fresh.RemoveAll();
}

KvlDatasourceListItem* KvlDatasourceManager::GetDatasourceItem(KvlConnection* connection)
{
    // Without the null test a null connection would match an item that is not connected.
    for (int i = 0; connection != nullptr && i < m_items.GetSize(); ++i)
        if (ItemAt(m_items, i)->GetConnection() == connection)
            return ItemAt(m_items, i);
    return nullptr;
}

void KvlDatasourceManager::RegisterControl(CWnd* window)
{
    if (window != nullptr && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void KvlDatasourceManager::UnregisterControl(CWnd* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void KvlDatasourceManager::NotifyControls(UINT message, KvLParam lParam)
{
    // A window may register or unregister while it handles the message, which would invalidate a
    // loop over m_windows itself.
    const std::vector<CWnd*> windows = m_windows;
    for (CWnd* window : windows)
        KvSendMessage(reinterpret_cast<QWidget*>(window), message, 0, lParam);
}
