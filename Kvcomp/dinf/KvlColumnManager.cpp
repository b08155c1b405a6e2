/*
 * Reads, filters and names the cached lists of table columns. GenerateListName packs connection,
 * owner, table and column into a list name, and the list's BuildSQL or BuildDemoSQL later splits
 * that name again to form the query, so both sides must keep the same parameter order. Each row
 * read becomes a KvlColumnListItem unless the manager's retrieve filter rejects its authority. The
 * single manager is created on first use and registers itself with the manager set.
 */
#include "KvlColumnManager.h"

#include "KvlAuthority.h"
#include "KvlCatalogText.h"
#include "KvlColumnListItem.h"
#include "KvlDisplayColumns.h"
#include "KvlTableCatalogSql.h"

IMPLEMENT_DYNAMIC(KvlColumnList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlColumnManager, KvlDataManager)

KvlColumnManager* KvlColumnManager::m_Self = nullptr;

void KvlColumnList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    CString arguments[3];
    // When the name does not split into its three parameters, both output strings are left as they
    // came.
    if (KveTableListArguments(listName, arguments))
        KveCacheListCall("SP_CACHE_COLUMNS", arguments, sql, validateSql);
}

void KvlColumnList::BuildDemoSQL(const char* listName, CString& sql)
{
    CString arguments[3];
    if (!KveTableListArguments(listName, arguments))
        return;
    CString where;
    // The arguments are SQL text in list-name order: 0 owner, 1 table, 2 column. The bare word
    // NULL means no restriction, so 'LIB', 'ORD' and NULL give conditions on owner and table only.
    if (arguments[1] != "NULL")
        KveAppendDemoCondition(where, "\"TABLE\"", "SYSTEM_TABLE_NAME", arguments[1]);
    if (arguments[0] != "NULL")
        KveAppendDemoCondition(where, "OWNER", "System_Lib_Name", arguments[0]);
    if (arguments[2] != "NULL")
        KveAppendDemoCondition(where, "\"COLUMN\"", "SYSTEM_COLUMN_NAME", arguments[2]);
    // With no conditions the statement selects the entire demo table.
    sql = "select * from SP_CACHE_COLUMNS";
    if (!where.IsEmpty())
        sql += " WHERE " + where;
}

int KvlColumnList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

int KvlColumnList::GetDefaultFilter()
{
    return KvlColumnManager::GetObjectA()->GetRetrieveFilterOptions();
}

void KvlColumnList::GetPrivStr(CString& authority)
{
    GetField(kAuthority, authority);
}

KvlListItem* KvlColumnList::CreateNewItem()
{
    CString authority;
    GetPrivStr(authority);
    // A row that the filter rejects yields null instead of an item, so callers must expect null.
    if (KvlShouldFilter(authority, GetDefaultFilter()))
        return nullptr;
    return new KvlColumnListItem(16909, reinterpret_cast<long>(GetCurrentRowInfo()), this);
}

KvlColumnManager* KvlColumnManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlColumnManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlColumnManager::~KvlColumnManager()
{
    // Clears the shared pointer so that a later GetObjectA creates a new manager instead of
    // returning a deleted one.
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlColumnManager::GenerateListName(const char* connectionName, const char* owner, const char* table,
                                        const char* column, CString& name)
{
    // Connection CONN, owner LIB, table ORD and a null column give CONN\'LIB'\'ORD'\NULL. The
    // alias updates take parameters 1 and 2 from this form, so its order must not change.
    name = connectionName ? connectionName : "";
    KveAppendParameter(name, owner);
    KveAppendParameter(name, table);
    KveAppendParameter(name, column);
}

int KvlColumnManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using List = KvlColumnList;
    constexpr int kChar = KvlDisplayColumnHeading::kCharacter;
    constexpr int kNumber = KvlDisplayColumnHeading::kNumeric;
    KvlAddColumnHeading(headings, 16822, "Column Name", List::kColumn, kChar, 15, 1);
    KvlAddColumnHeading(headings, 16818, "Description", List::kText, kChar, 25, 1);
    KvlAddColumnHeading(headings, 16823, "Heading #1", List::kHeading1, kChar, 20, 0);
    KvlAddColumnHeading(headings, 16824, "Heading #2", List::kHeading2, kChar, 20, 0);
    KvlAddColumnHeading(headings, 16825, "Heading #3", List::kHeading3, kChar, 20, 0);
    KvlAddColumnHeading(headings, 16819, "System Name", List::kSystemColumn, kChar, 15, 1);
    KvlAddColumnHeading(headings, 16826, "Data Type", List::kTypeName, kChar, 0, 1);
    KvlAddColumnHeading(headings, 16827, "Length", List::kLength, kNumber, 0, 1);
    KvlAddColumnHeading(headings, 16829, "Precision", List::kPrecision, kNumber, 0, 1);
    KvlAddColumnHeading(headings, 16828, "Scale", List::kScale, kNumber, 0, 1);
    KvlAddColumnHeading(headings, 16820, "Privileges", List::kAuthority, kChar, 10, 1);
    return 1;
}

KvlObjectList* KvlColumnManager::AllocateNewList()
{
    // The alias updates cast the manager's cached lists to KvlColumnList without a check, so this
    // must keep returning that type.
    return new KvlColumnList;
}
