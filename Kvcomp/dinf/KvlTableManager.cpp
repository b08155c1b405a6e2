/*
 * Turns a list name into the query for a library's tables, and each row read into a list item.
 * GenerateListName packs connection, owner, table and type into one name, and the two SQL builders
 * take their arguments back out of it, so the name has to carry everything the query depends on.
 * CreateNewItem then decides row by row whether the user's authority lets the row appear. The
 * manager is a single shared object, created at first use, which also supplies the default filter
 * and the columns to show.
 */
#include "KvlTableManager.h"

#include "KvlAuthority.h"
#include "KvlCatalogText.h"
#include "KvlDisplayColumns.h"
#include "KvlTableCatalogSql.h"
#include "KvlTableListItem.h"

IMPLEMENT_DYNAMIC(KvlTableList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlTableManager, KvlDataManager)

KvlTableManager* KvlTableManager::m_Self = nullptr;

namespace {

// Image of a table row by its type text.
UINT TableImage(const CString& type)
{
    if (type.CompareNoCase("Table") == 0)
        return 16913;
    if (type.CompareNoCase("View") == 0)
        return 16915;
    if (type.CompareNoCase("Logical File") == 0)
        return 16956;
    if (type.CompareNoCase("Member Alias") == 0)
        return 72;
    // Any other type text, also an empty one, gets this image. The comparisons above ignore case,
    // so "VIEW" and "View" both give 16915.
    return 16914;
}

} // namespace

void KvlTableList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    CString arguments[3];
    // When the name yields no arguments, both texts stay as the caller passed them.
    if (KveTableListArguments(listName, arguments))
        KveCacheListCall("SP_CACHE_TABLES", arguments, sql, validateSql);
}

void KvlTableList::BuildDemoSQL(const char* listName, CString& sql)
{
    CString arguments[3];
    if (!KveTableListArguments(listName, arguments))
        return;
    const CString& owner = arguments[0];
    const CString& table = arguments[1];
    // The type has no demo column to select on: a type alone selects every table.
    CString where;
    // The text NULL stands for a parameter that was not given. With table and owner both NULL,
    // where stays empty and the statement has no WHERE at all.
    if (table != "NULL") {
        where = "\"TABLE\" IS NOT NULL";
        KveAppendDemoCondition(where, "\"TABLE\"", "System_Table_Name", table);
    }
    if (owner != "NULL")
        KveAppendDemoCondition(where, "OWNER", "System_Lib_Name", owner);
    sql = "select * from SP_CACHE_TABLES";
    if (!where.IsEmpty())
        sql += " WHERE " + where;
}

void KvlTableList::InitListSize()
{
    m_items.SetSize(0, 250);
}

int KvlTableList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

int KvlTableList::GetDefaultFilter()
{
    return KvlTableManager::GetObjectA()->GetRetrieveFilterOptions();
}

void KvlTableList::GetPrivStr(CString& authority)
{
    GetField(kAuthority, authority);
}

KvlListItem* KvlTableList::CreateNewItem()
{
    CString authority;
    GetPrivStr(authority);
    // Returning null leaves the row without an item. The check comes first, so nothing is
    // allocated for a row that is filtered out.
    if (KvlShouldFilter(authority, GetDefaultFilter()))
        return nullptr;
    return new KvlTableListItem(TableImage(GetField(kType)), reinterpret_cast<long>(GetCurrentRowInfo()), this);
}

KvlTableManager* KvlTableManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlTableManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlTableManager::~KvlTableManager()
{
    // Clearing the pointer lets a later GetObjectA build a new manager instead of handing out the
    // deleted one.
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlTableManager::GenerateListName(const char* connectionName, const char* owner, const char* table,
                                       const char* type, CString& name)
{
    // The order fixes each parameter's number for whoever reads the name back. Connection C, owner
    // LIB, no table and type VIEW give C\'LIB'\NULL\'VIEW'; a null connection leaves the first
    // part empty.
    name = connectionName ? connectionName : "";
    KveAppendParameter(name, owner);
    KveAppendParameter(name, table);
    KveAppendParameter(name, type);
}

int KvlTableManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16821, "Table Name", KvlTableList::kTable, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16818, "Description", KvlTableList::kText, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16845, "Type", KvlTableList::kType, Heading::kCharacter, 10, 1);
    KvlAddColumnHeading(headings, 16819, "System Name", KvlTableList::kSystemTable, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 16820, "Privileges", KvlTableList::kAuthority, Heading::kCharacter, 10, 1);
    return 1;
}

KvlObjectList* KvlTableManager::AllocateNewList()
{
    return new KvlTableList;
}
