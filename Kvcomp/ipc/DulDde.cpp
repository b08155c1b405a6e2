// The process's exchange instance: set-up, service names, string handles and the
// list of open conversations.
#include "DulDde.h"

#include "DulDdeConversation.h"
#include "DulDdeSystemConversation.h"

#include <mfc/Lists.h>

#include <vector>

// Holds the state of the exchange layer in static members, so that the layer's plain callback and
// the conversation objects can reach it without an instance. The constructor starts the layer and
// the destructor closes the open conversations before it shuts the layer down. Conversations enter
// the list once they have a handle and leave it when they forget that handle, and FromHandle leads
// from one to the other. The string helpers all depend on the instance id, so they need a live
// DulDde.
DulDde* DulDde::fMyself = nullptr;
DWORD DulDde::fIdInstance = 0;
CPtrList* DulDde::fConversationList = nullptr;
WORD DulDde::fBlockCount = 0;
PFNCALLBACK DulDde::fCallback = &DulDde::Callback;

DulDde::DulDde() : DulDde(APPCMD_CLIENTONLY | APPCMD_FILTERINITS) {}

DulDde::DulDde(DWORD afCmd)
{
    fMyself = this;
    // The list holds bare pointers, so deleting one left by an earlier instance deletes no
    // conversation.
    delete fConversationList;
    fConversationList = new CPtrList(10);
    fBlockCount = 0;
    // DdeInitialize takes a zero id as the request for a new instance.
    fIdInstance = 0;
    ::DdeInitialize(&fIdInstance, fCallback, afCmd, 0);
}

DulDde::~DulDde()
{
    // Copy first: disconnecting takes a conversation off the list.
    std::vector<DulDdeConversation*> open;
    for (POSITION at = fConversationList->GetHeadPosition(); at;)
        open.push_back(static_cast<DulDdeConversation*>(fConversationList->GetNext(at)));
    for (DulDdeConversation* conversation : open) {
        bool owned = conversation->OwnedByDde();
        if (conversation->DdeIsConnected())
            conversation->DdeDisconnect();
        RemoveConversation(conversation);
        // Client conversations are only disconnected here; their makers still delete them.
        if (owned)
            delete conversation;
    }
    ::DdeUninitialize(fIdInstance);
    fIdInstance = 0;
    delete fConversationList;
    // A client conversation may be destroyed after this object. Its RemoveConversation call then
    // finds no list and returns.
    fConversationList = nullptr;
    if (fMyself == this)
        fMyself = nullptr;
}

BOOL DulDde::OnConnect(const CString&, const CString& topic)
{
    return topic.CompareNoCase("System") == 0;
}

// An override must return an object made with new, since Confirm marks it as owned and it is
// deleted when the conversation ends.
DulDdeConversation* DulDde::OnConnectConfirm(const CString&, const CString& topic)
{
    if (topic.CompareNoCase("System") == 0)
        return new DulDdeSystemConversation;
    return nullptr;
}

void DulDde::OnError(WORD) {}
void DulDde::OnRegister(const CString&, const CString&) {}
void DulDde::OnUnregister(const CString&, const CString&) {}

static BOOL NameService(const char* name, UINT command)
{
    HSZ hsz = DulDde::CreateStringHandle(name);
    if (!hsz)
        return 0;
    BOOL done = ::DdeNameService(DulDde::IdInstance(), hsz, nullptr, command) != nullptr;
    DulDde::FreeStringHandle(hsz);
    return done;
}

BOOL DulDde::RegisterService(const char* name)
{
    return NameService(name, DNS_REGISTER);
}

BOOL DulDde::UnregisterService(const char* name)
{
    return NameService(name, DNS_UNREGISTER);
}

BOOL DulDde::DisableService()
{
    // Only the step from 0 to 1 reaches the layer; a second disable just raises the count to 2.
    if (fBlockCount++ == 0)
        return ::DdeEnableCallback(fIdInstance, nullptr, EC_DISABLE);
    return 1;
}

BOOL DulDde::EnableService()
{
    // An enable without a disable counts as success and must not lower the count, which is
    // unsigned and would wrap round.
    if (fBlockCount == 0)
        return 1;
    if (--fBlockCount == 0)
        return ::DdeEnableCallback(fIdInstance, nullptr, EC_ENABLEALL);
    return 1;
}

HSZ DulDde::CreateStringHandle(const char* text, int codePage)
{
    return ::DdeCreateStringHandle(fIdInstance, text ? text : "", codePage);
}

// Accepts a null handle, so callers can free without checking first.
BOOL DulDde::FreeStringHandle(HSZ hsz)
{
    return hsz ? ::DdeFreeStringHandle(fIdInstance, hsz) : 0;
}

BOOL DulDde::KeepStringHandle(HSZ hsz)
{
    return ::DdeKeepStringHandle(fIdInstance, hsz);
}

CString DulDde::QueryString(HSZ hsz, int codePage)
{
    if (!hsz)
        return CString();
    // The first call only measures, without the terminator: "System" gives 6, so the buffer needs
    // 7.
    DWORD length = ::DdeQueryString(fIdInstance, hsz, nullptr, 0, codePage);
    CString text;
    char* buffer = text.GetBuffer(static_cast<int>(length) + 1);
    ::DdeQueryString(fIdInstance, hsz, buffer, length + 1, codePage);
    text.ReleaseBuffer(static_cast<int>(length));
    return text;
}

DulDdeConversation* DulDde::FromHandle(HCONV conversation)
{
    if (!fConversationList || !conversation)
        return nullptr;
    for (POSITION at = fConversationList->GetHeadPosition(); at;) {
        auto* each = static_cast<DulDdeConversation*>(fConversationList->GetNext(at));
        if (each->Handle() == conversation)
            return each;
    }
    return nullptr;
}

HCONV DulDde::DdeReconnect(HCONV conversation)
{
    return ::DdeReconnect(conversation);
}

int DulDde::EventDescriptor()
{
    return ::DdeEventDescriptor(fIdInstance);
}

BOOL DulDde::Dispatch(int timeoutMs)
{
    return ::DdeDispatch(fIdInstance, timeoutMs);
}

void DulDde::AddConversation(DulDdeConversation* conversation)
{
    // A conversation is listed once at most, so RemoveConversation needs to remove only one entry.
    if (fConversationList && !fConversationList->Find(conversation))
        fConversationList->AddTail(conversation);
}

void DulDde::RemoveConversation(DulDdeConversation* conversation)
{
    if (!fConversationList)
        return;
    if (POSITION at = fConversationList->Find(conversation))
        fConversationList->RemoveAt(at);
}
