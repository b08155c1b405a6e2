// The document server: its service name, the registered documents and the
// conversations on them, and how a topic name finds its document.
#include "DulDdeMdiServer.h"

#include "DulDdeMdiConversations.h"
#include "DulDdeMdiServerDocument.h"

#include <mfc/Lists.h>

#include <sys/stat.h>
#include <vector>

// Keeps the server's shared state in statics: the service name, the documents a topic can name and
// the conversations open on them. A connection takes two steps: OnConnect decides whether the
// topic can be served, opening a file if need be, and OnConnectConfirm looks the topic up again
// and builds the conversation. The lists exist from the server's constructor to its destructor, so
// a document created before the server is not entered in them.
CString* DulDdeMdiServer::fService = nullptr;
CPtrList* DulDdeMdiServer::fDocumentList = nullptr;
CPtrList* DulDdeMdiServer::fConversationList = nullptr;
UINT DulDdeMdiServer::fObjectCount = 0;

namespace {

// Copies the list into a vector, so entries may leave the list while a caller walks the result. A
// null list gives an empty vector. T must be the type whose pointers were stored, because the list
// holds them untyped.
template <class T>
std::vector<T*> Items(CPtrList* list)
{
    std::vector<T*> items;
    for (POSITION at = list ? list->GetHeadPosition() : nullptr; at;)
        items.push_back(static_cast<T*>(list->GetNext(at)));
    return items;
}

std::vector<DulDdeMdiDocumentConversation*> ConversationsOn(CPtrList* list,
                                                            DulDdeMdiServerDocument* document)
{
    std::vector<DulDdeMdiDocumentConversation*> on;
    for (auto* each : Items<DulDdeMdiDocumentConversation>(list))
        if (each->Document() == document)
            on.push_back(each);
    return on;
}

bool EndsWithDbq(const CString& name)
{
    return name.GetLength() >= 4 && name.Right(4).CompareNoCase(".DBQ") == 0;
}

}  // namespace

DulDdeMdiServer::DulDdeMdiServer(const char* service)
    : DulDde(CBF_FAIL_SELFCONNECTIONS | APPCMD_FILTERINITS)
{
    ++fObjectCount;
    // Deleting null does nothing, so the first construction can pass through here as well.
    delete fDocumentList;
    delete fConversationList;
    delete fService;
    fDocumentList = new CPtrList(10);
    fConversationList = new CPtrList(10);
    fService = new CString(service);
    RegisterService(service);
}

DulDdeMdiServer::~DulDdeMdiServer()
{
    --fObjectCount;
    UnregisterService(*fService);
    delete fService;
    fService = nullptr;
    delete fDocumentList;
    fDocumentList = nullptr;
    // The conversation list is still in place during this loop, so UnregisterConversation can find
    // it; the loop itself walks a copy.
    for (auto* conversation : Items<DulDdeMdiDocumentConversation>(fConversationList)) {
        conversation->DdeDisconnect();
        delete conversation;
    }
    delete fConversationList;
    fConversationList = nullptr;
}

BOOL DulDdeMdiServer::OnConnect(const CString&, const CString& topic)
{
    if (topic.CompareNoCase("System") == 0 || FindRegisteredDocument(topic))
        return 1;
    return OpenDocumentFile(topic);
}

DulDdeConversation* DulDdeMdiServer::OnConnectConfirm(const CString&, const CString& topic)
{
    if (topic.CompareNoCase("System") == 0)
        return new DulDdeMdiSystemConversation;
    // A document opened during OnConnect must by now be registered with a path or title that
    // matches the topic, or no conversation is made.
    DulDdeMdiServerDocument* document = FindRegisteredDocument(topic);
    if (!document)
        return nullptr;
    auto* conversation = new DulDdeMdiDocumentConversation(document);
    RegisterConversation(conversation);
    return conversation;
}

BOOL DulDdeMdiServer::OpenDocumentFile(const CString& path)
{
    struct stat status;
    if (path.IsEmpty() || stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return OpenApplicationDocument(path) != nullptr;
}

DulDdeMdiServerDocument* DulDdeMdiServer::OpenApplicationDocument(const CString&)
{
    // The base opens nothing, so OpenDocumentFile fails even for an existing file until a program
    // overrides this.
    return nullptr;
}

BOOL DulDdeMdiServer::OnDDECommand(const char*)
{
    return 0;
}

BOOL DulDdeMdiServer::RegisterDocument(DulDdeMdiServerDocument* document)
{
    if (fDocumentList)
        fDocumentList->AddTail(document);
    return 1;
}

BOOL DulDdeMdiServer::UnregisterDocument(DulDdeMdiServerDocument* document)
{
    // Conversations go before the document because they hold a pointer to it.
    for (auto* conversation : ConversationsOn(fConversationList, document)) {
        conversation->DdeDisconnect();
        delete conversation;
    }
    if (fDocumentList)
        if (POSITION at = fDocumentList->Find(document))
            fDocumentList->RemoveAt(at);
    return 1;
}

DulDdeMdiServerDocument* DulDdeMdiServer::FindRegisteredDocument(const char* name)
{
    CString wanted(name);
    // Paths are compared with the whole name, titles without the suffix: "Sales.dbq" has 9
    // characters, its first 5 give "Sales", and a document titled "SALES" matches. Empty paths and
    // titles are skipped, so an unnamed document cannot match an empty topic.
    CString bare = EndsWithDbq(wanted) ? wanted.Left(wanted.GetLength() - 4) : wanted;
    for (auto* document : Items<DulDdeMdiServerDocument>(fDocumentList)) {
        const CString& path = document->GetPathName();
        if (!path.IsEmpty() && path.CompareNoCase(wanted) == 0)
            return document;
        const CString& title = document->GetTitle();
        if (!title.IsEmpty() && title.CompareNoCase(bare) == 0)
            return document;
    }
    return nullptr;
}

BOOL DulDdeMdiServer::RegisterConversation(DulDdeConversation* conversation)
{
    // Document conversations alone belong here, since the list's readers cast its entries to that
    // type. An entry already present is not added twice.
    if (fConversationList && !fConversationList->Find(conversation))
        fConversationList->AddTail(conversation);
    return 1;
}

BOOL DulDdeMdiServer::UnregisterConversation(DulDdeConversation* conversation)
{
    if (fConversationList)
        if (POSITION at = fConversationList->Find(conversation))
            fConversationList->RemoveAt(at);
    return 1;
}
