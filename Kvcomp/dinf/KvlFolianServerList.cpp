/*
 * Reads a data source's report servers and folds the joined rows, one per attribute, into one item
 * per server. Query takes ownership of the data source, opens the statement from BuildSQL with the
 * security checks bypassed, and then has BuildListItems walk the rows. Servers added later are
 * held in a separate array with its own cleanup.
 */
#include "KvlFolianServerList.h"

#include "KvlDatasource.h"
#include "KvlFolianServerManager.h"

#include <KvlNumberText.h>

IMPLEMENT_DYNAMIC(KvlFolianServerList, KvlObjectList)

namespace {

CString TrimmedField(KvlResultData& list, int column)
{
    CString value;
    list.GetField(column, value);
    // Padding from fixed-width columns would otherwise make the id and keyword comparisons fail.
    value.TrimRight();
    return value;
}

} // namespace

KvlFolianServerList::KvlFolianServerList()
{
    SetByPassSecurity(1);
}

KvlFolianServerList::~KvlFolianServerList()
{
    CleanupAdded();
    CleanupList();
}

void KvlFolianServerList::CleanupAdded()
{
    for (int i = 0; i < m_added.GetSize(); ++i)
        delete m_added[i];
    m_added.RemoveAll();
}

void KvlFolianServerList::BuildSQL(const char*, CString& sql, CString& validateSql)
{
    // VALUE is a word of the host's SQL: the column goes in quotes.
    sql.Format("SELECT OBINST.OBJECTID, OBINST.OBJECTNAME, OBATR.KEYWORD, OBATR.\"VALUE\", OBINST.VERSION "
               "FROM %s OBINST, %s OBATR WHERE OBINST.OBJECTID=OBATR.OBJECTID AND OBINST.TYPE=1200"
               " ORDER BY OBINST.OBJECTNAME ASC",
               GetObInst(), GetObAtr());
    validateSql.Empty();
}

void KvlFolianServerList::BuildDemoSQL(const char*, CString& sql)
{
    sql.Empty();
}

int KvlFolianServerList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

int KvlFolianServerList::GetDefaultFilter()
{
    return KvlFolianServerManager::GetObjectA()->GetRetrieveFilterOptions();
}

KvlFolianServerListItem* KvlFolianServerList::CreateNewListItem()
{
    return new KvlFolianServerListItem(KvlFolianServerListItem::kImage, reinterpret_cast<long>(GetCurrentRowInfo()),
                                       this);
}

int KvlFolianServerList::BuildListItems(int rebuild)
{
    if (rebuild)
        CleanupList();
    // Without rebuild, existing items are kept, so a repeated call does not list the servers
    // twice.
    if (m_items.GetSize() > 0)
        return 1;
    InitListSize();
    // One item per server: its attribute rows follow each other.
    KvlFolianServerListItem* item = nullptr;
    CString previousId;
    const int count = GetRecordCount();
    for (int index = 0; index < count; ++index) {
        MoveTo(index, 1);
        const CString id = TrimmedField(*this, kObjectId);
        // Rows with ids 100, 100, 101 give two items: the first is stored when 101 appears, the
        // second after the loop.
        if (item == nullptr || id != previousId) {
            if (item != nullptr)
                m_items.Add(item);
            item = CreateNewListItem();
            item->SetObjectId(id);
            previousId = id;
        }
        const CString keyword = TrimmedField(*this, kKeyword);
        const CString value = TrimmedField(*this, kValue);
        if (keyword == "HOST_DOMAIN_NAME")
            item->SetHost(value);
        else if (keyword == "HOST_PORT")
            item->SetPort(value);
        else if (keyword == "SERVERSERVICE")
            item->SetServerType(value);
        item->SetVersion(KvlParseDouble(TrimmedField(*this, kVersion).Left(10)));
    }
    // The last server has no following row to trigger its storing; with no rows at all, item is
    // still null.
    if (item != nullptr)
        m_items.Add(item);
    m_nItemFilter = GetDefaultFilter();
    return 1;
}

int KvlFolianServerList::Query(KvlDatasource* datasource)
{
    // Deletes the data source of an earlier query and owns the new one even when the attach below
    // fails, so the caller must not delete it.
    m_pDatasource.reset(datasource);
    if (datasource == nullptr || !datasource->Attach())
        return 0;
    m_pConnection = datasource->GetConnection();
    ByPassSecurity(1);
    Create(m_pConnection, 1, 0, -1, -1);
    CString sql, validateSql;
    BuildSQL(*datasource, "", sql, validateSql);
    // The result is kept while the bypass is switched off and the data source released, so both
    // happen after a failed open too.
    const int opened = !sql.IsEmpty() && Open(sql, nullptr);
    ByPassSecurity(0);
    datasource->Release();
    if (!opened)
        return 0;
    m_strListName = sql;
    BuildListItems(1);
    return 1;
}
