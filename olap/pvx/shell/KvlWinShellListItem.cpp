// A file or folder of the PC as a list item, and the copy of the system
// icons into the shared image list.
#include "KvlWinShell.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "ShellImages.h"

#include <KvlSharedImageList.h>

IMPLEMENT_DYNAMIC(KvlWinShellListItem, KvlStringListItem)

namespace {

KvlSharedImageList* g_images = nullptr;
// Index of the last system icon copied into g_images; -1 means none yet.
int g_copied = -1;

} // namespace

KvlWinShellListItem::KvlWinShellListItem(const char* name, std::shared_ptr<KvShellFolder> folder,
                                         const ITEMIDLIST* parentPidl, const ITEMIDLIST* pidl, UINT image)
    : KvlStringListItem(name, image), fFolder(std::move(folder))
{
    SetItemIDList(pidl);
    ITEMIDLIST* full = KvWinShell::ConcatPidls(parentPidl, pidl);
    SetFullyQualifiedItemIDList(full);
    // The setter made its own copy, so the joined list is released here.
    KvShellGetMalloc()->Free(full);
}

KvlWinShellListItem::~KvlWinShellListItem()
{
    KvShellGetMalloc()->Free(fPidl);
    KvShellGetMalloc()->Free(fFullPidl);
}

void KvlWinShellListItem::SetItemIDList(const ITEMIDLIST* pidl)
{
    KvShellGetMalloc()->Free(fPidl);
    // Joining with nothing copies the whole list, so the item owns its lists and the caller keeps
    // its own.
    fPidl = pidl != nullptr ? KvWinShell::ConcatPidls(nullptr, pidl) : nullptr;
}

void KvlWinShellListItem::SetFullyQualifiedItemIDList(const ITEMIDLIST* pidl)
{
    KvShellGetMalloc()->Free(fFullPidl);
    fFullPidl = pidl != nullptr ? KvWinShell::ConcatPidls(nullptr, pidl) : nullptr;
}

void KvlWinShellListItem::GetUniqueShellName(CString& name) const
{
    char buffer[260];
    // The full path is used if it fits in 259 bytes, otherwise the display name; if neither fits,
    // the name is empty. GetChildren uses the result as the key of the manager's list.
    if (!KvWinShell::GetName(fFolder.get(), fPidl, SHGDN_FORPARSING, buffer, sizeof buffer))
        KvWinShell::GetName(fFolder.get(), fPidl, SHGDN_NORMAL, buffer, sizeof buffer);
    name = buffer;
}

BOOL KvlWinShellListItem::HasChildren() const
{
    // Empty directories count too, since the folder reports the attribute without looking inside.
    return (fFolder->GetAttributesOf(fPidl) & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER)) != 0;
}

// The array handed out belongs to the manager's list and must not be deleted by the caller. It
// stays null when the folder cannot be opened, but an empty folder gives FALSE with a valid array.
BOOL KvlWinShellListItem::GetChildren(KvlListItemArray*& items, CWnd*, int refresh, KvlWaitCallBackData*)
{
    items = nullptr;
    const std::shared_ptr<KvShellFolder> folder = fFolder->BindToObject(fPidl);
    if (folder == nullptr)
        return FALSE;
    CString key;
    GetUniqueShellName(key);
    const bool found = KvlWinShellManager::Instance()->GetListItems(folder, fFullPidl, key, refresh, items);
    // Runs after the list is built, because looking up the children's icons may have added images.
    UpdateImageList();
    return found;
}

BOOL KvlWinShellListItem::GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait)
{
    KvlListItemArray* own = nullptr;
    if (!GetChildren(own, control, refresh, wait))
        return FALSE;
    // Appends the pointers only; the items still belong to the manager's list, and a refresh there
    // deletes them.
    items.Append(*own);
    return TRUE;
}

BOOL KvlWinShellListItem::GetField(long column, CString& value) const
{
    value.Empty();
    CTime time;
    if (column == 0)
        value = GetString();
    else if (column == 1)
        value = KvWinShell::GetTypeName(fFullPidl);
    else if (column == 2 && KvWinShell::GetModifiedTime(fFolder.get(), fPidl, time))
        value = time.Format("%c");
    return !value.IsEmpty();
}

BOOL KvlWinShellListItem::GetField(const char* heading, CString& value) const
{
    using namespace kvpvx;
    // The headings must stand in the column order of the numeric GetField: name, type, modified
    // time.
    return GetField(ColumnOfHeading(heading, {kTextName, kTextType, kTextModified}), value);
}

const CString& KvlWinShellListItem::GetField(long column)
{
    GetField(column, fScratch);
    // The next call overwrites this text, so callers must copy what they want to keep.
    return fScratch;
}

int KvlWinShellListItem::CompareFunction(KvlListItem* other, int)
{
    auto* item = dynamic_cast<KvlWinShellListItem*>(other);
    if (item == nullptr)
        return 0;
    // The cast restores the sign CompareIDs packed away: 65535 becomes -1. Both lists are resolved
    // against this item's folder.
    return static_cast<int16_t>(fFolder->CompareIDs(fPidl, item->fPidl) & 0xFFFF);
}

void KvlWinShellListItem::RegisterImageList(KvlSharedImageList* list)
{
    if (list == g_images)
        return;
    g_images = list;
    // A new list holds none of the icons yet, so copying starts again from index 0. The lookup
    // below comes before the copy so that any image it adds is included.
    g_copied = -1;
    kvpvx::ShellImages::Get().IndexFor("/", false);
    UpdateImageList();
}

void KvlWinShellListItem::UpdateImageList()
{
    const kvpvx::ShellImages& images = kvpvx::ShellImages::Get();
    // Returning here leaves g_copied alone, so the skipped images are copied by a later call.
    if (g_images == nullptr || KvlSharedImageList::GetList() != g_images)
        return;
    // Copies only what is new: with g_copied at 4 and seven images, 5 and 6 are added. The base
    // offset matches the image numbers AddChild gives its items.
    for (int index = g_copied + 1; index < images.Count(); ++index)
        g_images->Add(QPixmap::fromImage(images.At(index)), kKvShellImageBase + index);
    g_copied = images.Count() - 1;
}
