// The bases of the document server's documents and items: registration with the
// server, items found by name, held-back requests and change notices.
#include "DulDdeMdiServerDocument.h"

#include "DulDdeMdiServer.h"

#include <algorithm>
#include <vector>

// Ties documents and their items to the server for as long as they live. A document registers
// itself on construction, and on destruction has its conversations closed before it deletes its
// items. Items are found by name or made on demand through OnGetLinkedDdeItem, and change notices
// pass through the server to the conversations concerned.
IMPLEMENT_DYNAMIC(DulDdeMdiServerDocument, CObject)
IMPLEMENT_DYNAMIC(DulDdeMdiServerItem, CObject)

DulDdeMdiServerDocument::DulDdeMdiServerDocument()
{
    DulDdeMdiServer::RegisterDocument(this);
}

DulDdeMdiServerDocument::~DulDdeMdiServerDocument()
{
    // The loop below ends because each item removes itself from the head of the list, so a listed
    // item must have been constructed with this document.
    DulDdeMdiServer::UnregisterDocument(this);
    // The document keeps its items; each takes itself off the list as it goes.
    while (!fServerItems.IsEmpty())
        delete static_cast<DulDdeMdiServerItem*>(fServerItems.GetHead());
}

void DulDdeMdiServerDocument::SetTitle(const char* title)
{
    CString text(title);
    // FindRegisteredDocument strips the same suffix from a topic, so "Sales.DBQ" and "Sales" both
    // reach the title "Sales".
    if (text.GetLength() >= 4 && text.Right(4).CompareNoCase(".DBQ") == 0)
        text = text.Left(text.GetLength() - 4);
    fTitle = text;
}

DulDdeMdiServerItem* DulDdeMdiServerDocument::OnGetLinkedItem(const char* name)
{
    return GetServerItem(name);
}

BOOL DulDdeMdiServerDocument::OnExecute(const char*)
{
    return 0;
}

DulDdeMdiServerItem* DulDdeMdiServerDocument::OnGetLinkedDdeItem(const char*)
{
    return nullptr;
}

DulDdeMdiServerItem* DulDdeMdiServerDocument::GetServerItem(const char* name)
{
    for (POSITION at = fServerItems.GetHeadPosition(); at;) {
        auto* item = static_cast<DulDdeMdiServerItem*>(fServerItems.GetNext(at));
        if (item->GetItemName().CompareNoCase(name) == 0)
            return item;
    }
    DulDdeMdiServerItem* made = OnGetLinkedDdeItem(name);
    // From here the document owns the item. The Find keeps an item returned under a second name
    // from being listed twice, which would leave a dangling entry after its deletion.
    if (made && !fServerItems.Find(made))
        fServerItems.AddTail(made);
    return made;
}

void DulDdeMdiServerDocument::RemoveServerItem(DulDdeMdiServerItem* item)
{
    if (POSITION at = fServerItems.Find(item))
        fServerItems.RemoveAt(at);
}

void DulDdeMdiServerDocument::DisableRequests()
{
    // Blocks nest: after two calls here, one EnableRequests leaves the count at 1 and
    // AreRequestsEnabled still false.
    ++fRequestBlocks;
    DulDdeMdiServer::DisableRequests(this);
}

void DulDdeMdiServerDocument::EnableRequests()
{
    // A surplus call stops here, so the count stays at zero or above and the conversations get no
    // unmatched enable.
    if (fRequestBlocks == 0)
        return;
    --fRequestBlocks;
    DulDdeMdiServer::EnableRequests(this);
}

BOOL DulDdeMdiServerDocument::IsDdeLinked()
{
    return DulDdeMdiServer::IsDdeLinked(this);
}

void DulDdeMdiServerDocument::NotifyDdeChanged()
{
    if (IsDdeLinked())
        DulDdeMdiServer::NotifyDdeChanged(this);
}

// Construction does not put the item on the document's list; GetServerItem does that.
DulDdeMdiServerItem::DulDdeMdiServerItem(DulDdeMdiServerDocument* document, const char* name)
    : fDocument(document), fName(name)
{
}

DulDdeMdiServerItem::~DulDdeMdiServerItem()
{
    DulDdeMdiServer::ForgetItem(this);
    if (fDocument)
        fDocument->RemoveServerItem(this);
}

void DulDdeMdiServerItem::EnumFormats(std::vector<UINT>&) const {}

BOOL DulDdeMdiServerItem::OnRenderData(UINT, std::string&)
{
    return 0;
}

BOOL DulDdeMdiServerItem::OnSetData(UINT, const void*, unsigned)
{
    return 0;
}

BOOL DulDdeMdiServerItem::IsFormatSupported(UINT format) const
{
    // With the default EnumFormats the list stays empty and no format is supported.
    std::vector<UINT> formats;
    EnumFormats(formats);
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

BOOL DulDdeMdiServerItem::IsDdeLinked()
{
    return fDocument && DulDdeMdiServer::IsDdeLinked(fDocument, fName);
}

void DulDdeMdiServerItem::NotifyDdeChanged()
{
    // The check also keeps a null document from the server, where null would select the
    // conversations of all documents.
    if (IsDdeLinked())
        DulDdeMdiServer::NotifyDdeChanged(fDocument, fName);
}
