// Server-side calls: advise notices, holding callbacks back, conversation
// facts, and the dispatch that stands in for the message loop.
#include "Engine.h"
#include "Socket.h"

using namespace kvdde;

namespace {

// Asks the server's callback for the item's data and sends it to the advising client.
void Advise(Instance& instance, KvDdeConv* conversation, const std::string& item, UINT format)
{
    HDDEDATA data = Call(instance, XTYP_ADVREQ, format, conversation, conversation->topic, item,
                         nullptr);
    if (!IsLive(data) || !IsLive(conversation) || conversation->dead)
        return;
    Message notice;
    notice.kind = Kind::AdviseData;
    notice.name1 = item;
    notice.format = format;
    // The zero byte kept behind the data stays off the wire: a block of size 2 holds 3 bytes and
    // sends 2.
    notice.data.assign(data->bytes.begin(), data->bytes.end() - 1);
    // An application-owned handle survives, so the server can return the same one for further
    // notices.
    if (!data->appOwned)
        DeleteData(data);
    if (!SendMessage(conversation->fd, notice))
        EndConversation(instance, conversation);
}

}  // namespace

// A null topic or item matches all of them. Names are compared in lower case, the form in which
// links are stored when an advise starts.
BOOL DdePostAdvise(DWORD idInst, HSZ topic, HSZ item)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return 0;
    std::string topicKey = IsLive(topic) ? Lower(topic->text) : std::string();
    std::string itemKey = IsLive(item) ? Lower(item->text) : std::string();
    // The matching links are copied first because Advise runs the callback, which may add or
    // remove links and conversations and so invalidate the iterators.
    std::vector<std::pair<KvDdeConv*, std::pair<std::string, UINT>>> due;
    for (auto& conversation : instance->conversations) {
        if (conversation->client || conversation->dead ||
            (!topicKey.empty() && Lower(conversation->topic) != topicKey))
            continue;
        for (auto& link : conversation->links)
            if (itemKey.empty() || link.first == itemKey)
                due.push_back({conversation.get(), link});
    }
    DWORD id = instance->id;
    for (auto& [conversation, link] : due) {
        // A callback may have ended the instance; the saved id tells without touching the old
        // pointer.
        if (FindInstance(id) != instance)
            break;
        // An earlier notice's callback may have closed this conversation.
        if (IsLive(conversation))
            Advise(*instance, conversation, link.first, link.second);
    }
    return 1;
}

// A null conversation stands for the whole instance. EC_QUERYWAITING changes nothing and just
// reports whether held-back transactions exist.
BOOL DdeEnableCallback(DWORD idInst, HCONV conversation, UINT command)
{
    Instance* instance = FindInstance(idInst);
    if (!instance || (conversation && !IsLive(conversation)))
        return 0;
    if (command == EC_QUERYWAITING) {
        for (auto& each : instance->conversations)
            if ((!conversation || each.get() == conversation) && !each->queue.empty())
                return 1;
        return 0;
    }
    if (command != EC_ENABLEALL && command != EC_DISABLE) {
        instance->lastError = DMLERR_INVALIDPARAMETER;
        return 0;
    }
    bool block = command == EC_DISABLE;
    if (conversation)
        conversation->blocked = block;
    else {
        // The instance-wide flag also holds back conversations made after this call, whose own
        // flag starts out false.
        instance->allBlocked = block;
        for (auto& each : instance->conversations)
            each->blocked = block;
    }
    if (!block)
        instance->Wake();  // held-back transactions go out at the next dispatch
    return 1;
}

UINT DdeQueryConvInfo(HCONV conversation, DWORD, CONVINFO* info)
{
    // The instance comes from the conversation itself, which is read only once it is known to be
    // live.
    Instance* instance = IsLive(conversation) ? FindInstance(conversation->instance) : nullptr;
    if (!instance || !info)
        return 0;
    info->hUser = conversation->user;
    // Both names stay with the instance until it ends, like the handles the system hands out.
    info->hszSvcPartner = instance->MakeString(conversation->service);
    info->hszTopic = instance->MakeString(conversation->topic);
    // A connected server-side conversation that is held back reports ST_CONNECTED | ST_BLOCKED;
    // the absence of ST_CLIENT marks the server side.
    info->wStatus = (conversation->dead ? 0 : ST_CONNECTED) |
                    (conversation->client ? ST_CLIENT : 0) |
                    (conversation->blocked ? ST_BLOCKED : 0);
    // Unlike DdeGetLastError, this leaves the stored error in place.
    info->wLastError = instance->lastError;
    return sizeof(CONVINFO);
}

BOOL DdeSetUserHandle(HCONV conversation, DWORD, ULONG_PTR user)
{
    if (!IsLive(conversation))
        return 0;
    conversation->user = user;
    return 1;
}

// An epoll descriptor can itself be polled, so a program can add it to its own event loop and call
// DdeDispatch when it turns readable. It still belongs to the instance, which closes it in
// DdeUninitialize.
int DdeEventDescriptor(DWORD idInst)
{
    Instance* instance = FindInstance(idInst);
    return instance ? instance->poller : -1;
}

BOOL DdeDispatch(DWORD idInst, int timeoutMs)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return 0;
    Pump(*instance, timeoutMs);
    // The lookup is repeated because a callback may have uninitialized the instance; zero then
    // tells the caller to stop dispatching. A plain timeout still returns 1.
    return FindInstance(idInst) != nullptr;
}
