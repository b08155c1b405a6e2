/*
 * Gives the browsing tree its items and the lists that hold them. An item works out its path from
 * its own name and, in a catalog, the path of its list, then asks KvlOdbcManager for the children
 * under that path; it stores no children itself. The manager's KvlOdbcObjectList owns the items,
 * so pointers handed out earlier are dead once Clear or RemoveView has deleted them.
 */
#include "KvlOdbcListItems.h"

#include "KvlOdbcManager.h"
#include "MdlrTexts.h"

#include <KvlPvxPaths.h>

#include <cstring>

IMPLEMENT_DYNAMIC(KvlOdbcDatasourceListItem, KvlStringListItem)
IMPLEMENT_DYNAMIC(KvlOdbcCatalogListItem, KvlStringListItem)

namespace {

const unsigned kHeadingName = 17032;
const unsigned kHeadingDescription = 16818;
const unsigned kHeadingModified = 17034;

// The column whose heading text is given; -1 for none.
long ColumnOfHeading(const char* heading)
{
    // The order here must match the column numbers in both GetField(long) methods: the text of
    // kHeadingDescription gives 1. A null or unknown heading gives -1, for which they yield an
    // empty value and FALSE.
    const unsigned headings[] = {kHeadingName, kHeadingDescription, kHeadingModified};
    for (long column = 0; column < 3; ++column) {
        if (heading != nullptr && mdlr::Text(headings[column]).Compare(heading) == 0)
            return column;
    }
    return -1;
}

// Copies the item pointers into the caller's array; the items still belong to the manager's list.
BOOL Children(const CString& path, KvlListItemArray& items, int refresh)
{
    return KvlOdbcManager::Instance()->GetList(path, refresh != 0, items) ? TRUE : FALSE;
}

// Points items at the manager's own array, which a later refresh empties and fills again.
BOOL Children(const CString& path, KvlListItemArray*& items, int refresh)
{
    return KvlOdbcManager::Instance()->GetList(path, refresh != 0, items) ? TRUE : FALSE;
}

} // namespace

KvlOdbcDatasourceListItem::KvlOdbcDatasourceListItem(const char* name, const char* description, bool root, UINT image)
    : KvlStringListItem(name, image), m_root(root), m_description(description)
{
}

CString KvlOdbcDatasourceListItem::GetFullPathName() const
{
    // KvlOdbcManager::Fill tests for this exact path to list data sources instead of reading a
    // catalog.
    if (m_root)
        return "*";
    char path[kKvlPathSize] = {};
    KvlMakePath(path, GetString(), "/", nullptr, nullptr, "odbc://");
    return path;
}

BOOL KvlOdbcDatasourceListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return Children(GetFullPathName(), items, refresh);
}

BOOL KvlOdbcDatasourceListItem::GetChildren(KvlListItemArray& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return Children(GetFullPathName(), items, refresh);
}

BOOL KvlOdbcDatasourceListItem::GetField(long column, CString& value) const
{
    value = column == 0 ? GetString() : column == 1 ? m_description : CString();
    return !value.IsEmpty();
}

BOOL KvlOdbcDatasourceListItem::GetField(const char* heading, CString& value) const
{
    return GetField(ColumnOfHeading(heading), value);
}

const CString& KvlOdbcDatasourceListItem::GetField(long column)
{
    // The reference is to m_scratch, which the next call on this item overwrites.
    GetField(column, m_scratch);
    return m_scratch;
}

int KvlOdbcDatasourceListItem::CompareFunction(KvlListItem* other, int)
{
    return std::strcmp(GetString(), other->GetString());
}

// The base class is initialised first, so name and kind are read before std::move empties the
// pointer. The object must not be null.
KvlOdbcCatalogListItem::KvlOdbcCatalogListItem(std::unique_ptr<KvlOdbcObjectInfo> object, const char* listPath)
    : KvlStringListItem(object->name,
                        object->kind == KvlOdbcObjectInfo::Collection ? kOdbcCollectionImage : kOdbcViewImage),
      m_object(std::move(object)), m_listPath(listPath)
{
}

CString KvlOdbcCatalogListItem::GetFullPathName() const
{
    CString path = m_listPath;
    if (path.IsEmpty() || !KvlIsDirSep(path[path.GetLength() - 1]))
        path += "/";
    path += GetString();
    if (m_object->kind == KvlOdbcObjectInfo::Collection)
        path += "/";
    return path;
}

BOOL KvlOdbcCatalogListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return Children(GetFullPathName(), items, refresh);
}

BOOL KvlOdbcCatalogListItem::GetChildren(KvlListItemArray& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return Children(GetFullPathName(), items, refresh);
}

BOOL KvlOdbcCatalogListItem::GetField(long column, CString& value) const
{
    const bool view = m_object->kind == KvlOdbcObjectInfo::View;
    value = column == 0 ? GetString() : column == 1 ? m_object->text : column == 2 && view ? m_object->changed : CString();
    return !value.IsEmpty();
}

BOOL KvlOdbcCatalogListItem::GetField(const char* heading, CString& value) const
{
    return GetField(ColumnOfHeading(heading), value);
}

const CString& KvlOdbcCatalogListItem::GetField(long column)
{
    GetField(column, m_scratch);
    return m_scratch;
}

int KvlOdbcCatalogListItem::CompareFunction(KvlListItem* other, int)
{
    return std::strcmp(GetString(), other->GetString());
}

void KvlOdbcObjectList::Clear()
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        delete m_items.GetAt(i);
    m_items.RemoveAll();
}

void KvlOdbcObjectList::InsertInNameOrder(KvlListItem* item)
{
    int at = 0;
    // Equal names are passed too, so a new item lands after them: "Beta" put into ALPHA, beta,
    // GAMMA goes to index 2. The place is right only if the list is already in this order.
    while (at < m_items.GetSize() && m_items.GetAt(at)->GetString().CompareNoCase(item->GetString()) <= 0)
        ++at;
    m_items.InsertAt(at, item);
}

bool KvlOdbcObjectList::RemoveView(const CString& name)
{
    for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* item = dynamic_cast<KvlOdbcCatalogListItem*>(m_items.GetAt(i));
        // Items with children are collections, so one of the same name is passed over.
        if (item != nullptr && !item->HasChildren() && item->GetString().CompareNoCase(name) == 0) {
            delete item;
            m_items.RemoveAt(i);
            return true;
        }
    }
    return false;
}
