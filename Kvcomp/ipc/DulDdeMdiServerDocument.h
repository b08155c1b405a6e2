// DulDdeMdiServerDocument and DulDdeMdiServerItem: the bases of a program's documents
// and of their items as the exchange server sees them. An item renders and takes its
// data in the clipboard formats it lists.
#pragma once

#include "KvIpcExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>

#include <string>
#include <vector>

class DulDdeMdiServerItem;

class KVIPC_API DulDdeMdiServerDocument : public CObject {
    DECLARE_DYNAMIC(DulDdeMdiServerDocument)
public:
    DulDdeMdiServerDocument();
    ~DulDdeMdiServerDocument() override;

    const CString& GetPathName() const { return fPathName; }
    void SetPathName(const char* path) { fPathName = path; }
    const CString& GetTitle() const { return fTitle; }
    // A title ending in ".DBQ" (any case) is kept without it.
    virtual void SetTitle(const char* title);

    virtual DulDdeMdiServerItem* OnGetLinkedItem(const char* name);
    virtual BOOL OnExecute(const char* command);
    // Makes the item for a name the document knows; null by default.
    virtual DulDdeMdiServerItem* OnGetLinkedDdeItem(const char* itemName);

    DulDdeMdiServerItem* GetServerItem(const char* name);
    void RemoveServerItem(DulDdeMdiServerItem* item);

    void DisableRequests();
    void EnableRequests();
    BOOL AreRequestsEnabled() const { return fRequestBlocks == 0; }
    BOOL IsDdeLinked();
    void NotifyDdeChanged();

private:
    CString fPathName;
    CString fTitle;
    CPtrList fServerItems{10};
    int fRequestBlocks = 0;
};

class KVIPC_API DulDdeMdiServerItem : public CObject {
    DECLARE_DYNAMIC(DulDdeMdiServerItem)
public:
    DulDdeMdiServerItem(DulDdeMdiServerDocument* document, const char* name);
    ~DulDdeMdiServerItem() override;

    DulDdeMdiServerDocument* GetDocument() const { return fDocument; }
    const CString& GetItemName() const { return fName; }

    // The clipboard formats the item renders; none by default.
    virtual void EnumFormats(std::vector<UINT>& formats) const;
    // The item's data in a format it lists; false when it has none.
    virtual BOOL OnRenderData(UINT format, std::string& data);
    // Data given to the item; false refuses it.
    virtual BOOL OnSetData(UINT format, const void* data, unsigned size);

    BOOL IsFormatSupported(UINT format) const;
    BOOL IsDdeLinked();
    void NotifyDdeChanged();

private:
    DulDdeMdiServerDocument* fDocument;
    CString fName;
};
