// The document server's conversations: items of a document's topic served through
// the document's items, and the "System" topic's list of documents and commands.
#include "DulDdeMdiConversations.h"

#include "DulDde.h"
#include "DulDdeMdiServer.h"
#include "DulDdeMdiServerDocument.h"

#include <string>

// Answers the transactions of a document's topic from the document's items, and those of the
// "System" topic from the server. Each item transaction first finds the item by name and format
// through SupportedItem, then lets the item render or take the data. Advised items are remembered
// as bare pointers, which NotifyDdeChanged walks to announce changes; the layer then asks for the
// new data through OnRequest. An item must therefore be removed with ForgetItem before it is
// destroyed.
DulDdeMdiDocumentConversation::DulDdeMdiDocumentConversation(DulDdeMdiServerDocument* document)
    : fDocument(document)
{
}

DulDdeMdiDocumentConversation::~DulDdeMdiDocumentConversation()
{
    DulDdeMdiServer::UnregisterConversation(this);
}

void DulDdeMdiDocumentConversation::OnConnected(HCONV conversation, const char* service,
                                                const char* topic)
{
    DulDdeConversation::OnConnected(conversation, service, topic);
    // A conversation opened while its document is disabled starts with a request count of 1, so
    // its transactions are held from the beginning.
    if (!fDocument->AreRequestsEnabled())
        DisableRequests();
}

// Null covers both an unknown item and a format it does not support, and callers refuse either in
// the same way.
DulDdeMdiServerItem* DulDdeMdiDocumentConversation::SupportedItem(const CString& item, UINT format)
{
    DulDdeMdiServerItem* found = fDocument->GetServerItem(item);
    return found && found->IsFormatSupported(format) ? found : nullptr;
}

BOOL DulDdeMdiDocumentConversation::OnAdviseStart(const CString&, const CString& item, UINT format)
{
    DulDdeMdiServerItem* found = SupportedItem(item, format);
    if (!found)
        return 0;
    fAdvisedItems.AddTail(found);
    return 1;
}

void DulDdeMdiDocumentConversation::OnAdviseStop(const CString&, const CString& item, UINT)
{
    for (POSITION at = fAdvisedItems.GetHeadPosition(); at;) {
        // GetNext has already moved on when the entry is removed, so the walk continues from a
        // position that is still valid.
        POSITION here = at;
        auto* each = static_cast<DulDdeMdiServerItem*>(fAdvisedItems.GetNext(at));
        if (each->GetItemName().CompareNoCase(item) == 0)
            fAdvisedItems.RemoveAt(here);
    }
}

BOOL DulDdeMdiDocumentConversation::OnExecute(const CString&, const char* command)
{
    return fDocument->OnExecute(command);
}

HDDEDATA DulDdeMdiDocumentConversation::OnRequest(const CString&, const CString& item, UINT format)
{
    DulDdeMdiServerItem* found = SupportedItem(item, format);
    std::string data;
    // Null answers the client that there is no data, whether the item is missing or could not
    // render itself.
    if (!found || !found->OnRenderData(format, data))
        return nullptr;
    // The length comes from the string, so data with zero bytes inside is sent whole, and no
    // terminator is added.
    return DdeCreateDataHandle(data.data(), static_cast<DWORD>(data.size()), 0, item, format, 0);
}

BOOL DulDdeMdiDocumentConversation::OnPoke(const CString&, const CString& item, UINT format,
                                           const void* data, DWORD size)
{
    DulDdeMdiServerItem* found = SupportedItem(item, format);
    return found && found->OnSetData(format, data, size);
}

// Compares names without regard to case, as OnAdviseStop does.
BOOL DulDdeMdiDocumentConversation::IsDdeLinked(const char* item) const
{
    for (POSITION at = fAdvisedItems.GetHeadPosition(); at;)
        if (static_cast<DulDdeMdiServerItem*>(fAdvisedItems.GetNext(at))
                ->GetItemName()
                .CompareNoCase(item) == 0)
            return 1;
    return 0;
}

void DulDdeMdiDocumentConversation::NotifyDdeChanged()
{
    for (POSITION at = fAdvisedItems.GetHeadPosition(); at;)
        DdePostAdvise(static_cast<DulDdeMdiServerItem*>(fAdvisedItems.GetNext(at))->GetItemName());
}

// Announces the item without looking at the advised list.
void DulDdeMdiDocumentConversation::NotifyDdeChanged(const char* item)
{
    DdePostAdvise(item);
}

void DulDdeMdiDocumentConversation::ForgetItem(DulDdeMdiServerItem* item)
{
    // Searches again after each removal, because an item is listed once for every advise that was
    // started on it.
    while (POSITION at = fAdvisedItems.Find(item))
        fAdvisedItems.RemoveAt(at);
}

BOOL DulDdeMdiSystemConversation::OnExecute(const CString&, const char* command)
{
    // The cast gives null when there is no instance or it is another kind of DulDde, and the
    // command is then refused.
    auto* server = dynamic_cast<DulDdeMdiServer*>(DulDde::Instance());
    return server && server->OnDDECommand(command);
}

BOOL DulDdeMdiSystemConversation::OnGetSystemTopics(CString& text)
{
    text = "System";
    CPtrList* documents = DulDdeMdiServer::DocumentMap();
    // Without a document list the loop does not run and the answer is just "System".
    for (POSITION at = documents ? documents->GetHeadPosition() : nullptr; at;) {
        auto* document = static_cast<DulDdeMdiServerDocument*>(documents->GetNext(at));
        // The path is preferred and the title stands in for a document without one, giving for
        // example "System", "/tmp/a.txt" and "Untitled" separated by tabs.
        const CString& name =
            document->GetPathName().IsEmpty() ? document->GetTitle() : document->GetPathName();
        // A document with neither is left out, so that no empty field appears between two tabs.
        if (!name.IsEmpty())
            text += "\t" + name;
    }
    return 1;
}
