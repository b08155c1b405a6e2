// The PC's own folders as a shell namespace: item id lists (a series of
// items, each a 16-bit byte count that counts itself and then the bytes of
// one path part, a zero count last), the folder objects that list, name and
// compare their children, and the static helpers over id lists.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>
#include <mfc/CTime.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Byte-packed: an item follows the previous one's bytes at any address.
struct __attribute__((packed)) SHITEMID {
    uint16_t cb;
    uint8_t abID[1];
};
struct __attribute__((packed)) ITEMIDLIST {
    SHITEMID mkid;
};

// Names a folder gives its children: the shown name, or the absolute path.
enum : unsigned { SHGDN_NORMAL = 0, SHGDN_FORPARSING = 0x8000 };
enum : unsigned { SFGAO_FOLDER = 0x20000000, SFGAO_HASSUBFOLDER = 0x80000000 };
// Icon kinds asked of GetIcon.
enum : unsigned { SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2 };

// The allocator of id lists: every list the helpers hand out is freed with it.
class KVPVX_EXPORT KvShellMalloc {
public:
    void* Alloc(size_t size);
    void Free(void* block);
};
KVPVX_EXPORT KvShellMalloc* KvShellGetMalloc();

// A folder of the namespace. The desktop's children are the home folder
// (its part is the home folder's absolute path) and "/" ; every other
// folder is a directory whose children's parts are their names.
class KVPVX_EXPORT KvShellFolder {
public:
    static std::shared_ptr<KvShellFolder> Desktop();
    explicit KvShellFolder(std::string path) : fPath(std::move(path)) {}

    // The children's one-part id lists (the caller frees them), hidden names
    // left out; false when the folder cannot be read.
    bool EnumObjects(std::vector<ITEMIDLIST*>& children) const;
    // The last part's shown name (SHGDN_NORMAL) or absolute path (SHGDN_FORPARSING).
    bool GetDisplayNameOf(const ITEMIDLIST* pidl, unsigned flags, std::string& name) const;
    unsigned GetAttributesOf(const ITEMIDLIST* pidl) const;
    // Folders first, then by name in any case; the order in the low 16 bits.
    int32_t CompareIDs(const ITEMIDLIST* first, const ITEMIDLIST* second) const;
    // The child as a folder; null when it is none or cannot be read.
    std::shared_ptr<KvShellFolder> BindToObject(const ITEMIDLIST* pidl) const;
    // The absolute path of a child id list (one or more parts); empty for the desktop.
    std::string PathOf(const ITEMIDLIST* pidl) const;
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

class KVPVX_EXPORT KvWinShell {
public:
    // pidl: a fully qualified id list.
    static CString GetTypeName(const ITEMIDLIST* pidl);
    // False when the file has no time (gone, unreadable, or 0).
    static bool GetModifiedTime(const KvShellFolder* folder, const ITEMIDLIST* pidl, CTime& time);
    // The index of the file's icon in the system image list.
    static int GetIcon(const ITEMIDLIST* pidl, unsigned flags);
    static void GetNormalAndSelectedIcons(const ITEMIDLIST* pidl, int& normal, int& selected);
    static const ITEMIDLIST* Next(const ITEMIDLIST* pidl);
    // Bytes of the list with its 2-byte terminator; 0 for null.
    static size_t GetSize(const ITEMIDLIST* pidl);
    // A zeroed block from the allocator.
    static ITEMIDLIST* CreatePIDL(size_t size);
    static ITEMIDLIST* ConcatPidls(const ITEMIDLIST* first, const ITEMIDLIST* second);
    // The first item and a terminator.
    static ITEMIDLIST* CopyITEMID(KvShellMalloc* allocator, const ITEMIDLIST* pidl);
    // The name written whole into buffer (size bytes with the NUL); false, and
    // buffer empty, when it does not fit or the folder has no such child.
    static bool GetName(const KvShellFolder* folder, const ITEMIDLIST* pidl, unsigned flags, char* buffer,
                        size_t size);
    // The id list from the desktop of the child's absolute path.
    static ITEMIDLIST* GetFullyQualPidl(const KvShellFolder* folder, const ITEMIDLIST* pidl);
    // The id list from the desktop of an absolute path; null for a relative one.
    static ITEMIDLIST* PidlOfPath(const std::string& path);
};

// The image ids of the system icons in the shared image list: above every
// resource id, so that no bitmap of a resource table is covered.
constexpr unsigned kKvShellImageBase = 0x10000;
