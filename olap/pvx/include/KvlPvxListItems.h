// The list items of analysis-server browsing: a server, a folder or file on a
// server, and a model or lookup of a server. Fields are asked for by column
// number or by the heading text of the query program's string table.
#pragma once

#include "KvpvxExport.h"

#include <KvlListItemArray.h>
#include <KvlStringListItem.h>

// A server of the user's list; its children are its root folder's listing,
// read after a login (which may ask the user).
class KVPVX_EXPORT KvlServerListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlServerListItem)

public:
    KvlServerListItem(const char* name, UINT image);

    // "pvx://" name ":/".
    CString GetFullPathNameA() const;
    BOOL HasChildren() const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    // Shared children stay the manager's.
    void FreeChildren(CWnd*, int) override {}
    // 0 or "Name" the name; 1 or "Type" the kind of object.
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    // By name, byte by byte.
    int CompareFunction(KvlListItem* other, int column) override;

private:
    bool LoggedIn() const;
    CString fScratch;
};

// A folder or file on a server: its relative path is the folder that holds it.
class KVPVX_EXPORT KvlIfsListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlIfsListItem)

public:
    KvlIfsListItem(const char* name, const char* server, const char* relativePath, const char* modified, int folder,
                   const char* extension, UINT image);

    // A folder's path ends with a separator.
    CString GetFullPathNameA() const;
    bool IsFolder() const { return fFolder; }
    const CString& GetServerName() const { return fServer; }
    const CString& GetRelativePath() const { return fRelativePath; }
    const CString& GetFileExtension() const { return fExtension; }
    const CString& GetModified() const { return fModified; }
    // A folder's kind, a file's type by its extension, else "File".
    void GetFileDescription(CString& text) const;

    BOOL HasChildren() const override { return fFolder ? TRUE : FALSE; }
    // The folder's listing; no login is tried here.
    BOOL GetChildren(KvlListItemArray*& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    // 0 or "Name", 1 or "Type" the description, 2 or "Modified".
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    // Folders first, then by name in any case.
    int CompareFunction(KvlListItem* other, int column) override;

private:
    bool fFolder;
    CString fServer;
    CString fRelativePath;
    CString fModified;
    CString fExtension;
    CString fScratch;
};

// A data model or lookup: its name and the path of its definition file.
class KVPVX_EXPORT KvlPivoraListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlPivoraListItem)

public:
    KvlPivoraListItem(const char* name, const char* definitionPath, UINT image);

    // "Data Model" for ".sdm", "Lookup" for ".slp", else empty.
    CString TypeName() const;
    const CString& GetDefinitionPath() const { return fPath; }
    BOOL HasChildren() const override { return FALSE; }
    // 0 or "Name", 1 or "Path", 2 or "Type"; true only for a text that is not empty.
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    // 0 by name, 1 by path, 2 by type then name; byte by byte.
    int CompareFunction(KvlListItem* other, int column) override;

private:
    CString fPath;
    CString fScratch;
};
