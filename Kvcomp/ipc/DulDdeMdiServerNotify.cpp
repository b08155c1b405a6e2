// The document server's calls that reach every conversation on one document:
// holding requests back, asking for links and telling of changes.
#include "DulDdeMdiServer.h"

#include "DulDdeMdiConversations.h"

#include <mfc/Lists.h>

#include <vector>

namespace {

// Carries a document's calls to the conversations open on it. On picks them from the shared list
// into a vector, with a null document selecting them all, and the server's static methods then
// call the method of the same purpose on each one. With no server the list is null and the calls
// do nothing.
std::vector<DulDdeMdiDocumentConversation*> On(CPtrList* list, DulDdeMdiServerDocument* document)
{
    std::vector<DulDdeMdiDocumentConversation*> on;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;) {
        auto* each = static_cast<DulDdeMdiDocumentConversation*>(list->GetNext(at));
        if (!document || each->Document() == document)
            on.push_back(each);
    }
    return on;
}

}  // namespace

void DulDdeMdiServer::DisableRequests(DulDdeMdiServerDocument* document)
{
    for (auto* conversation : On(fConversationList, document))
        conversation->DisableRequests();
}

void DulDdeMdiServer::EnableRequests(DulDdeMdiServerDocument* document)
{
    for (auto* conversation : On(fConversationList, document))
        conversation->EnableRequests();
}

BOOL DulDdeMdiServer::IsDdeLinked(DulDdeMdiServerDocument* document)
{
    // An open conversation is enough here; whether it has an advise link on some item is not
    // asked.
    return !On(fConversationList, document).empty();
}

BOOL DulDdeMdiServer::IsDdeLinked(DulDdeMdiServerDocument* document, const char* item)
{
    for (auto* conversation : On(fConversationList, document))
        if (conversation->IsDdeLinked(item))
            return 1;
    return 0;
}

void DulDdeMdiServer::NotifyDdeChanged(DulDdeMdiServerDocument* document)
{
    for (auto* conversation : On(fConversationList, document))
        conversation->NotifyDdeChanged();
}

void DulDdeMdiServer::NotifyDdeChanged(DulDdeMdiServerDocument* document, const char* item)
{
    // Two clients may watch different items of one document, so the link is checked for each
    // conversation.
    for (auto* conversation : On(fConversationList, document))
        if (conversation->IsDdeLinked(item))
            conversation->NotifyDdeChanged(item);
}

void DulDdeMdiServer::ForgetItem(DulDdeMdiServerItem* item)
{
    // Null widens the search to all documents, so the item's own document pointer is not needed.
    for (auto* conversation : On(fConversationList, nullptr))
        conversation->ForgetItem(item);
}
