// Conversations: connecting, client transactions, advise notices, holding
// callbacks back, and the dispatch that stands in for the message loop.
#include <algorithm>
#include <chrono>
#include <climits>
#include <unistd.h>

#include "Engine.h"
#include "Socket.h"

using namespace kvdde;

namespace {

constexpr int kConnectWaitMs = 10000;

// Liveness is checked before the instance id is read, since a caller may pass a handle whose
// conversation is already gone.
Instance* OwnerOf(HCONV conversation)
{
    return IsLive(conversation) ? FindInstance(conversation->instance) : nullptr;
}

// Waits for the reply to the message just sent; false on time-out or when the partner is gone.
bool AwaitReply(Instance& instance, KvDdeConv* conversation, DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // Kept apart from the instance because Pump can run callbacks, and one of them may end the
    // instance. The lookup below then fails, and neither reference may be touched again.
    DWORD id = instance.id;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!conversation->replied && !conversation->dead) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        // Each pass gets only the time still left, so unrelated traffic does not extend the wait.
        // A DWORD time-out can exceed INT_MAX and would turn negative without the cap.
        Pump(instance, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (FindInstance(id) != &instance)
            return false;
    }
    // A non-zero value marks a wait in progress: DdeDisconnect and DdeClientTransaction refuse the
    // conversation until it is cleared.
    conversation->awaited = 0;
    if (conversation->dead)
        instance.Wake();  // its disconnect notice was held back while we waited
    return conversation->replied;
}

// Sends a message that expects an answer and waits for it.
bool Exchange(Instance& instance, KvDdeConv* conversation, Message& message, DWORD timeoutMs)
{
    // Id 0 means that nothing is awaited, so a counter that wraps to 0 moves on to 1.
    message.id = ++instance.nextId == 0 ? ++instance.nextId : instance.nextId;
    conversation->awaited = message.id;
    conversation->replied = false;
    if (!SendMessage(conversation->fd, message)) {
        conversation->awaited = 0;
        EndConversation(instance, conversation);
        return false;
    }
    return AwaitReply(instance, conversation, timeoutMs);
}

KvDdeConv* NewClient(Instance& instance, int fd, const std::string& service,
                     const std::string& topic)
{
    auto owned = std::make_unique<KvDdeConv>();
    // Stays valid after the move below, which hands over ownership but leaves the object where it
    // is.
    KvDdeConv* conversation = owned.get();
    conversation->instance = instance.id;
    conversation->fd = fd;
    conversation->client = true;
    conversation->service = service;
    conversation->topic = topic;
    instance.conversations.push_back(std::move(owned));
    SetLive(conversation, true);
    instance.Watch(fd);
    return conversation;
}

// Opens the service's socket and asks for the topic; null when refused.
KvDdeConv* Open(Instance& instance, const std::string& service, const std::string& topic)
{
    std::string path = SocketPath(service);
    int fd = path.empty() ? -1 : ConnectTo(path);
    if (fd < 0)
        return nullptr;
    // A socket whose other end runs as another user is dropped before any message is sent.
    if (!PeerIsUser(fd, geteuid())) {
        close(fd);
        return nullptr;
    }
    KvDdeConv* conversation = NewClient(instance, fd, service, topic);
    Message connect;
    connect.kind = Kind::Connect;
    connect.name1 = service;
    connect.name2 = topic;
    DWORD id = instance.id;
    bool accepted = Exchange(instance, conversation, connect, kConnectWaitMs);
    // If the instance ended during the wait, its conversation must not be touched, so there is
    // nothing to destroy here.
    if (FindInstance(id) != &instance)
        return nullptr;
    if (!accepted) {
        instance.Destroy(conversation);
        return nullptr;
    }
    return conversation;
}

UINT TimeoutError(UINT type)
{
    switch (type) {
    case XTYP_ADVSTART: return DMLERR_ADVACKTIMEOUT;
    case XTYP_ADVSTOP: return DMLERR_UNADVACKTIMEOUT;
    case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
    case XTYP_POKE: return DMLERR_POKEACKTIMEOUT;
    // Only XTYP_REQUEST gets here, because MakeTransaction has already turned away types outside
    // its list.
    default: return DMLERR_DATAACKTIMEOUT;
    }
}

// The type must match exactly; one with extra flag bits set is refused, and the caller reports
// DMLERR_INVALIDPARAMETER.
bool MakeTransaction(UINT type, Message& message)
{
    switch (type) {
    case XTYP_EXECUTE: message.kind = Kind::Execute; return true;
    case XTYP_POKE: message.kind = Kind::Poke; return true;
    case XTYP_REQUEST: message.kind = Kind::Request; return true;
    case XTYP_ADVSTART: message.kind = Kind::AdviseStart; return true;
    case XTYP_ADVSTOP: message.kind = Kind::AdviseStop; return true;
    default: return false;
    }
}

// The answer of a finished transaction, as the caller receives it.
HDDEDATA Outcome(Instance& instance, KvDdeConv* conversation, const Message& sent, DWORD* result)
{
    const Message& reply = conversation->reply;
    if (reply.status != Status::Ack) {
        instance.lastError = reply.status == Status::Busy ? DMLERR_BUSY : DMLERR_NOTPROCESSED;
        if (result)
            *result = reply.status == Status::Busy ? DDE_FBUSY : DDE_FNOTPROCESSED;
        return nullptr;
    }
    if (result)
        *result = DDE_FACK;
    // Links are recorded only once acknowledged, under the lower-case item and the format, so
    // "Rows" and "rows" in one format are one link. DdeReconnect replays this set.
    if (sent.kind == Kind::AdviseStart)
        conversation->links.insert({Lower(sent.name1), sent.format});
    if (sent.kind == Kind::AdviseStop)
        conversation->links.erase({Lower(sent.name1), sent.format});
    // A plain success marker, not a data handle; only a request returns data.
    if (sent.kind != Kind::Request)
        return reinterpret_cast<HDDEDATA>(1);
    return NewData(instance.id, reply.data.data(), static_cast<DWORD>(reply.data.size()),
                   sent.name1, reply.format, false);
}

}  // namespace

HCONV DdeConnect(DWORD idInst, HSZ service, HSZ topic, void*)
{
    Instance* instance = FindInstance(idInst);
    if (!instance)
        return nullptr;
    KvDdeConv* conversation = IsLive(service) && IsLive(topic)
                                  ? Open(*instance, service->text, topic->text)
                                  : nullptr;
    // The instance is looked up again because Open waits for a reply, and callbacks run meanwhile
    // may have ended it.
    if (!conversation && FindInstance(idInst) == instance)
        instance->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return conversation;
}

BOOL DdeDisconnect(HCONV conversation)
{
    Instance* instance = OwnerOf(conversation);
    // Refused during a wait, because AwaitReply further up the stack is still using the
    // conversation.
    if (!instance || conversation->awaited != 0)
        return 0;
    bool wasConnected = !conversation->dead;
    CloseConversation(*instance, conversation);
    if (!wasConnected)
        instance->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return wasConnected;
}

HCONV DdeReconnect(HCONV conversation)
{
    Instance* instance = OwnerOf(conversation);
    if (!instance || !conversation->client || !conversation->dead)
        return nullptr;
    auto& ended = instance->ended;
    ended.erase(std::remove(ended.begin(), ended.end(), conversation), ended.end());
    KvDdeConv* fresh = Open(*instance, conversation->service, conversation->topic);
    if (!fresh) {
        ended.push_back(conversation);
        return nullptr;
    }
    // The handle stays the caller's: the new socket moves into the old conversation.
    std::swap(conversation->fd, fresh->fd);
    conversation->dead = false;
    // A partial frame left from the old socket must not be joined to the first bytes of the new
    // one.
    conversation->reader = kvdde::FrameReader();
    // After the swap this holds the old descriptor, so destroying it leaves the new connection
    // alone.
    instance->Destroy(fresh);
    // Moved out so that the loop does not walk the set it inserts into. Links the server no longer
    // acknowledges drop out, and each one may wait up to 10 seconds.
    auto links = std::move(conversation->links);
    for (auto& [item, format] : links) {
        Message start;
        start.kind = Kind::AdviseStart;
        start.name1 = item;
        start.format = format;
        if (Exchange(*instance, conversation, start, kConnectWaitMs) &&
            conversation->reply.status == Status::Ack)
            conversation->links.insert({item, format});
    }
    return conversation;
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ item,
                              UINT format, UINT type, DWORD timeout, DWORD* result)
{
    Instance* instance = OwnerOf(conversation);
    if (result)
        *result = 0;
    if (!instance)
        return nullptr;
    Message message;
    message.format = format;
    message.name1 = IsLive(item) ? item->text : std::string();
    if (data)
        message.data.assign(data, data + size);
    // Asynchronous transactions are not offered, only the client side may start one, and
    // everything but an execute needs an item name.
    if (!MakeTransaction(type, message) || timeout == TIMEOUT_ASYNC || !conversation->client ||
        (message.kind != Kind::Execute && message.name1.empty())) {
        instance->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    // A callback run during a wait can call back in here; a conversation has room for one awaited
    // reply only.
    if (conversation->awaited != 0) {
        instance->lastError = DMLERR_REENTRANCY;
        return nullptr;
    }
    if (conversation->dead) {
        instance->lastError = DMLERR_NO_CONV_ESTABLISHED;
        return nullptr;
    }
    DWORD id = instance->id;
    bool answered = Exchange(*instance, conversation, message, timeout);
    // Checked before anything else is read, since either object may have gone during the wait.
    if (FindInstance(id) != instance || !IsLive(conversation))
        return nullptr;
    if (!answered) {
        instance->lastError = conversation->dead ? DMLERR_NO_CONV_ESTABLISHED : TimeoutError(type);
        return nullptr;
    }
    return Outcome(*instance, conversation, message, result);
}

BOOL DdeAbandonTransaction(DWORD idInst, HCONV conversation, DWORD transaction)
{
    // Every transaction here is synchronous, so none is ever outstanding.
    return FindInstance(idInst) && transaction == 0;
}
