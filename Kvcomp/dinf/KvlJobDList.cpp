/*
 * Turns a list name into the call that reads job descriptions, and each row read into a list item.
 * The list name carries the library as parameter 1 and the name pattern as parameter 2.
 * KvlObjectList picks the procedure call or the demo SELECT, opens it, and then calls
 * CreateNewItem once per row.
 */
#include "KvlJobDList.h"

#include "KvlListParameters.h"

IMPLEMENT_DYNAMIC(KvlJobDList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlJobDListItem, KvlDataListItem)

void KvlJobDList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    // The procedure takes the name before the library, the reverse of the list name: 'MYLIB' and
    // '*ALL' give {CALL SP_LIST_OBJECTS('*ALL','MYLIB',NULL,'*JOBD')}.
    sql = "{CALL SP_LIST_OBJECTS(" + KveSqlParameter(listName, 2) + ", " + KveSqlParameter(listName, 1) + ",NULL" +
          ",'*JOBD')}";
    // An empty text makes Query and OpenFromCache pass a null validation statement.
    validateSql.Empty();
}

void KvlJobDList::BuildDemoSQL(const char* listName, CString& sql)
{
    sql = "select * from sp_list_objects";
    const CString library = KveSqlParameter(listName, 1);
    const CString name = KveSqlParameter(listName, 2);
    CString conditions;
    if (library != "NULL" && library != "''")
        conditions = "OBJECT_OWNER=" + library;
    // Every name: the library alone selects.
    if (name != "NULL" && name != "''" && name != "'*ALL'" && name != "'%'") {
        if (!conditions.IsEmpty())
            conditions += " AND ";
        // The value already has its quotes from KveSqlParameter, so adding more here would break
        // the statement.
        conditions += "OBJECT_NAME=" + name;
    }
    if (!conditions.IsEmpty())
        sql += " WHERE " + conditions;
}

KvlListItem* KvlJobDList::CreateNewItem()
{
    return new KvlJobDListItem(KvlJobDListItem::kImage, reinterpret_cast<long>(GetCurrentRowInfo()), this);
}

KvlJobDListItem::KvlJobDListItem(UINT imageId, long row, KvlResultData* list) : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlJobDList::kName);
}

BOOL KvlJobDListItem::GetToolTip(CString& tip) const
{
    CString lead, main, detail;
    KvlDataListItem::GetField(KvlJobDList::kTipLead, lead);
    KvlDataListItem::GetField(KvlJobDList::kTipMain, main);
    KvlDataListItem::GetField(KvlJobDList::kTipDetail, detail);
    // Lead A, main B and detail C read "A - B(C)"; empty parts bring no separators.
    if (!lead.IsEmpty())
        tip = lead + " - ";
    tip += main;
    if (!detail.IsEmpty())
        tip += "(" + detail + ")";
    return TRUE;
}
