// A folder or file on an analysis server as a browser item.
#include "KvlPvxListItems.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "KvlPvxPaths.h"
#include "KvlServerManager.h"

#include <QMimeDatabase>

#include <cstring>
#include <strings.h>

IMPLEMENT_DYNAMIC(KvlIfsListItem, KvlStringListItem)

using namespace kvpvx;

KvlIfsListItem::KvlIfsListItem(const char* name, const char* server, const char* relativePath, const char* modified,
                               int folder, const char* extension, UINT image)
    : KvlStringListItem(name, image), fFolder(folder != 0), fServer(server), fRelativePath(relativePath),
      fModified(modified), fExtension(extension)
{
}

CString KvlIfsListItem::GetFullPathNameA() const
{
    char out[kKvlPathSize];
    // The parent path gets a closing separator only when it has text without one: "/sales" becomes
    // "/sales/", an empty path stays empty.
    CString folder = fRelativePath;
    if (!folder.IsEmpty() && !KvlIsDirSep(folder[folder.GetLength() - 1]))
        folder += '/';
    // A folder becomes part of the directory argument, with an empty file name: "q1" under
    // "/sales" gives "/sales/q1/". A file "q1.txt" keeps "/sales/" as directory and passes its
    // name whole, so the extension argument stays empty.
    if (fFolder)
        KvlMakePath(out, fServer, folder + GetString() + "/", "", "", "pvx");
    else
        KvlMakePath(out, fServer, folder, GetString(), "", "pvx");
    return out;
}

// The desktop's MIME database names a file's type by its extension.
void KvlIfsListItem::GetFileDescription(CString& text) const
{
    if (fFolder) {
        text = Text(kTextFolderKind);
        return;
    }
    // Only the text from the last dot counts: "a.tar.gz" is looked up as "file.gz". A name without
    // a dot, or ending in one, skips the look-up and gets the general file text.
    const char* dot = std::strrchr(GetString(), '.');
    const QString name = "file" + QString::fromUtf8(dot != nullptr ? dot : "");
    const QMimeType type =
        dot != nullptr && dot[1] != '\0' ? QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension)
                                          : QMimeType();
    // The default type is what Qt gives for an extension it does not know, so it is dropped here
    // in favour of the general file text below.
    text = type.isValid() && !type.isDefault() ? CString(type.comment().toUtf8().constData()) : CString();
    if (text.IsEmpty())
        text = Text(kTextFileKind);
}

BOOL KvlIfsListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    items = nullptr;
    // A file stops at fFolder, so the manager is asked for folders only.
    return fFolder && KvlServerManager::Instance()->GetListItems(items, refresh, GetFullPathNameA());
}

BOOL KvlIfsListItem::GetChildren(KvlListItemArray& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    return fFolder && KvlServerManager::Instance()->GetListItems(items, refresh, GetFullPathNameA());
}

BOOL KvlIfsListItem::GetField(long column, CString& value) const
{
    value.Empty();
    if (column == 0)
        value = GetString();
    else if (column == 1)
        GetFileDescription(value);
    else if (column == 2)
        value = fModified;
    return !value.IsEmpty();
}

BOOL KvlIfsListItem::GetField(const char* heading, CString& value) const
{
    return GetField(ColumnOfHeading(heading, {kTextName, kTextType, kTextModified}), value);
}

const CString& KvlIfsListItem::GetField(long column)
{
    // The returned reference is to fScratch, so the next call on this item overwrites it.
    GetField(column, fScratch);
    return fScratch;
}

int KvlIfsListItem::CompareFunction(KvlListItem* other, int)
{
    // Folders sort before files whatever the column. Within one kind, and against other item
    // classes, the names decide without regard to case, so "Sales" and "sales" compare equal.
    auto* item = dynamic_cast<KvlIfsListItem*>(other);
    if (item != nullptr && item->fFolder != fFolder)
        return fFolder ? -1 : 1;
    return Sign(strcasecmp(GetString(), other->GetString()));
}
