// The user's collection: a setting per data source and user in the settings
// folder, shown as the text and pattern of the user's-collection node.
#include "KvlDataClassManager.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataClassList.h"
#include "KvlDataClassListItem.h"
#include "KvlDatasource.h"
#include "KvlSettingsFiles.h"
#include "KvlSortedFavoritesList.h"

// Needs a connected data source, because the user's name in the path comes from the connection.
// Without one it returns 0 and path is empty. Readers pass create as 0, the writer passes 1.
int KvlDataClassManager::SettingsPath(KvlDatasource& datasource, int create, CString& path)
{
    path.Empty();
    KvlConnection* connection = datasource.GetConnection();
    if (connection == nullptr)
        return 0;
    CString dsn;
    datasource.GetDatasourceName(dsn);
    return KvlSettingsFilePath(dsn, connection->GetUser(), "OPT.TRB", create, path);
}

void KvlDataClassManager::ReadUserCollection(KvlDatasource& datasource, CString& name)
{
    // Nonzero only if this call did the attaching, so the Release at the end undoes just that and
    // leaves a source the caller had attached as it was.
    const int attached = datasource.IsAttached() ? 0 : datasource.Attach();
    CString path;
    std::string text;
    if (SettingsPath(datasource, 0, path) && KvlReadWholeFile(path, text)) {
        CString value;
        // The name is replaced only after a successful read; otherwise the caller's value stands.
        if (KvlReadUserCollectionText(text, value))
            name = value;
    }
    // The current library is the fallback for a name that is still empty, whether the file was
    // absent, unreadable or held an empty name. A name the caller passed in filled also prevents
    // the fallback.
    if (name.IsEmpty() && datasource.IsAttached()) {
        datasource.GetVariable("CURLIB", name);
        name.TrimRight();
    }
    if (attached)
        datasource.Release();
}

// Replaces the node instead of changing it, and returns the new one. If the data source has no
// list, or the list has no such node, it returns null before anything is written.
KvlCollectionClassListItem* KvlDataClassManager::SetUserCollection(KvlDatasource& datasource, const char* name)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return nullptr;
    KvlListItemArray& nodes = list->GetNodes();
    int index = 0;
    while (index < nodes.GetSize() && nodes[index]->GetResource() != KvlDataClassListItem::kUserCollection)
        ++index;
    if (index == nodes.GetSize())
        return nullptr;
    auto* old = static_cast<KvlCollectionClassListItem*>(nodes[index]);
    // A null name counts as empty: the node then shows its plain text without a suffix, and an
    // empty collection is saved. With the texts given here, KVDEMO shows as "User-specified
    // Library (KVDEMO)".
    const CString collection = name ? name : "";
    CString text = KveLoadText(16843, "User-specified Library");
    if (!collection.IsEmpty()) {
        CString suffix;
        suffix.Format(static_cast<const char*>(KveLoadText(16844, " (%s)")), static_cast<const char*>(collection));
        text += suffix;
    }
    auto* node = new KvlCollectionClassListItem(text, collection, KvlDataClassListItem::kUserCollection,
                                                old->GetConnection());
    // A window may still hold the old node: it lives on with the favourites.
    nodes.SetAt(index, node);
    list->GetFavorites().Retire(old);
    // The settings path needs the connection's user, so the source is attached for the write if it
    // was not already.
    const int attached = datasource.IsAttached() ? 0 : datasource.Attach();
    CString path;
    if (SettingsPath(datasource, 1, path))
        KvlWriteWholeFile(path, KvlUserCollectionText(collection));
    if (attached)
        datasource.Release();
    return node;
}

// Answers from the node in the list, not from the settings file. Without a list or a matching
// node, name keeps its value.
void KvlDataClassManager::GetUserCollection(KvlDatasource& datasource, CString& name)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return;
    KvlListItemArray& nodes = list->GetNodes();
    for (int i = 0; i < nodes.GetSize(); ++i)
        if (nodes[i]->GetResource() == KvlDataClassListItem::kUserCollection)
            name = static_cast<KvlCollectionClassListItem*>(nodes[i])->GetSysName();
}
