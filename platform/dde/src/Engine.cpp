// Waiting for traffic and serving it.
#include "Engine.h"

#include <cerrno>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Socket.h"

namespace kvdde {
namespace {

// Runs an instance's event handling: Pump waits on epoll, HandleEvent routes each ready
// descriptor, and ReadConversation cuts the bytes into messages for Receive. Receive stores
// replies for a waiting client call and answers, queues or serves the transactions. Serve runs the
// callback through Call, and Reply turns its result into the answer. A callback may close the
// conversation or end the whole instance, so code that goes on after one checks IsLive or
// FindInstance first. Held-back transactions and disconnect notices wait for DeliverHeld at the
// end of Pump.
constexpr std::size_t kMaxHeld = 256;  // held-back transactions before partners hear "busy"

// Makes one read per event; epoll is level-triggered here, so leftover bytes are reported again.
// False means the partner closed the socket or the read failed for good.
bool ReadInto(int fd, FrameReader& reader)
{
    std::uint8_t buffer[65536];
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (n <= 0)
        return false;
    reader.Feed(buffer, static_cast<std::size_t>(n));
    return true;
}

void Answer(KvDdeConv* conversation, const Message& request, Status status,
            std::vector<std::uint8_t> data = {})
{
    Message reply;
    reply.kind = Kind::Reply;
    reply.status = status;
    // The partner matches a reply to its waiting call by this id.
    reply.id = request.id;
    reply.format = request.format;
    reply.data = std::move(data);
    if (!SendMessage(conversation->fd, reply))
        conversation->dead = true;
}

UINT TypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Execute: return XTYP_EXECUTE;
    case Kind::Poke: return XTYP_POKE;
    case Kind::Request: return XTYP_REQUEST;
    case Kind::AdviseStart: return XTYP_ADVSTART;
    case Kind::AdviseStop: return XTYP_ADVSTOP;
    // The default serves AdviseData, the kind Receive passes to client conversations.
    default: return XTYP_ADVDATA;
    }
}

// For execute and poke the result is a set of flag bits carried in a pointer, so it must not be
// dereferenced. DDE_FACK wins over DDE_FBUSY, and null means not processed.
Status FlagsResult(HDDEDATA result)
{
    auto flags = reinterpret_cast<std::uintptr_t>(result);
    if (flags & DDE_FACK)
        return Status::Ack;
    return flags & DDE_FBUSY ? Status::Busy : Status::NotProcessed;
}

// Turns the callback's answer into the reply; false when the callback held it back.
bool Reply(Instance& instance, KvDdeConv* conversation, const Message& message, HDDEDATA result)
{
    // This comes before the switch because CBR_BLOCK is a marker, not a handle or flags. The
    // caller must put the message back at the front of the queue.
    if (result == CBR_BLOCK) {
        conversation->blocked = true;
        return false;
    }
    switch (message.kind) {
    case Kind::AdviseStart:
        // The link is kept only if the callback agreed. Links form a set, so starting the same
        // item and format twice leaves one.
        if (result)
            conversation->links.insert({Lower(message.name1), message.format});
        Answer(conversation, message, result ? Status::Ack : Status::NotProcessed);
        break;
    case Kind::AdviseStop:
        // The link goes whatever the callback returned, short of CBR_BLOCK.
        conversation->links.erase({Lower(message.name1), message.format});
        Answer(conversation, message, Status::Ack);
        break;
    case Kind::Request:
        if (!IsLive(result)) {
            Answer(conversation, message, Status::NotProcessed);
            break;
        }
        Answer(conversation, message, Status::Ack,
               {result->bytes.begin(), result->bytes.end() - 1});
        if (!result->appOwned)
            DeleteData(result);
        break;
    case Kind::AdviseData:
        break;
    default:
        Answer(conversation, message, FlagsResult(result));
    }
    return true;
}

// Runs one transaction through the callback; false when it was held back.
bool Serve(Instance& instance, KvDdeConv* conversation, const Message& message)
{
    bool carriesData = message.kind == Kind::Execute || message.kind == Kind::Poke ||
                       message.kind == Kind::AdviseData;
    HDDEDATA data = carriesData ? NewData(instance.id, message.data.data(),
                                          static_cast<DWORD>(message.data.size()),
                                          message.name1, message.format, false)
                                : nullptr;
    UINT format = message.kind == Kind::Execute ? CF_TEXT : message.format;
    // The callback may itself dispatch messages; while this flag is set, Receive answers further
    // requests on the conversation with Busy.
    conversation->inCallback = true;
    HDDEDATA result = Call(instance, TypeOf(message.kind), format, conversation,
                           conversation->topic, message.name1, data);
    if (IsLive(conversation))
        conversation->inCallback = false;
    // The block lives just for the callback. DeleteData ignores null and handles the callback has
    // already freed.
    DeleteData(data);
    // True here keeps the caller from putting the message back into a conversation that no longer
    // exists.
    if (!IsLive(conversation))
        return true;
    return Reply(instance, conversation, message, result);
}

void Receive(Instance& instance, KvDdeConv* conversation, Message& message)
{
    if (message.kind == Kind::Reply || (message.kind == Kind::Accept && conversation->client)) {
        // An id of 0 means no call is waiting. A reply that comes too late matches nothing and is
        // dropped.
        if (message.id == conversation->awaited && conversation->awaited != 0) {
            conversation->reply = std::move(message);
            conversation->replied = true;
        }
        return;
    }
    bool forServer = !conversation->client && message.kind >= Kind::Execute &&
                     message.kind <= Kind::AdviseStop;
    bool forClient = conversation->client && message.kind == Kind::AdviseData;
    // A message that does not fit this side's role ends the conversation just as a disconnect
    // does.
    if (message.kind == Kind::Disconnect || (!forServer && !forClient)) {
        EndConversation(instance, conversation);
        return;
    }
    if (conversation->inCallback && forServer) {
        Answer(conversation, message, Status::Busy);
        return;
    }
    // A non-empty queue also holds new messages back, so they can't overtake older ones.
    if (conversation->blocked || instance.allBlocked || !conversation->queue.empty()) {
        // With 256 messages held, the next request gets Busy instead of a place in the queue.
        if (conversation->queue.size() >= kMaxHeld && forServer)
            Answer(conversation, message, Status::Busy);
        else
            conversation->queue.push_back(std::move(message));
        return;
    }
    if (!Serve(instance, conversation, message))
        conversation->queue.push_front(std::move(message));
}

void ReadConversation(Instance& instance, KvDdeConv* conversation)
{
    if (!ReadInto(conversation->fd, conversation->reader)) {
        EndConversation(instance, conversation);
        return;
    }
    std::vector<std::uint8_t> payload;
    FrameReader::Result result;
    // One read may bring several frames. The conversation is checked first because serving the
    // previous frame may have destroyed it.
    while (IsLive(conversation) && !conversation->dead &&
           (result = conversation->reader.Next(payload)) != FrameReader::NeedMore) {
        Message message;
        if (result == FrameReader::Bad || !Decode(payload.data(), payload.size(), message)) {
            EndConversation(instance, conversation);
            return;
        }
        Receive(instance, conversation, message);
    }
    // Catches a failed Answer, which sets dead but leaves the descriptor open; EndConversation
    // would have set it to -1.
    if (IsLive(conversation) && conversation->dead && conversation->fd >= 0)
        EndConversation(instance, conversation);
}

bool IsListener(const Instance& instance, int fd)
{
    for (auto& [name, listener] : instance.services)
        if (listener == fd)
            return true;
    return false;
}

// An event for a descriptor that was closed earlier in the same batch matches no branch and is
// ignored.
void HandleEvent(Instance& instance, int fd)
{
    if (fd == instance.wake) {
        // Reading resets the eventfd's counter; unread, it would make each later epoll_wait return
        // at once.
        std::uint64_t count;
        (void)!read(fd, &count, sizeof count);
    } else if (IsListener(instance, fd)) {
        AcceptPartner(instance, fd);
    } else if (instance.pending.count(fd)) {
        ReadPending(instance, fd);
    } else if (KvDdeConv* conversation = instance.ByDescriptor(fd)) {
        ReadConversation(instance, conversation);
    }
}

}  // namespace

void Pump(Instance& instance, int timeoutMs)
{
    epoll_event events[16];
    // The id is copied because a callback may free the instance, after which only its address may
    // be compared.
    DWORD id = instance.id;
    int count = epoll_wait(instance.poller, events, 16, timeoutMs);
    for (int i = 0; i < count && FindInstance(id) == &instance; ++i)
        HandleEvent(instance, events[i].data.fd);
    if (FindInstance(id) == &instance)
        DeliverHeld(instance);
}

HDDEDATA Call(Instance& instance, UINT type, UINT format, HCONV conversation,
              const std::string& name1, const std::string& name2, HDDEDATA data,
              ULONG_PTR data1, ULONG_PTR data2)
{
    // An empty name reaches the callback as a null handle.
    HSZ hsz1 = name1.empty() ? nullptr : instance.MakeString(name1);
    HSZ hsz2 = name2.empty() ? nullptr : instance.MakeString(name2);
    DWORD id = instance.id;
    HDDEDATA result = instance.callback
        ? instance.callback(type, format, conversation, hsz1, hsz2, data, data1, data2)
        : nullptr;
    // If the callback ended the instance, its strings are already gone. Otherwise the temporary
    // references are dropped; a callback that wants to keep a handle must add its own reference.
    if (FindInstance(id) == &instance) {
        instance.FreeString(hsz2);
        instance.FreeString(hsz1);
    }
    return result;
}

// The object stays allocated and registered until DeliverHeld destroys it, so callers up the stack
// can still read it. Held-back transactions are discarded, since nobody is left to answer.
void EndConversation(Instance& instance, KvDdeConv* conversation)
{
    conversation->dead = true;
    if (conversation->fd >= 0) {
        instance.Unwatch(conversation->fd);
        close(conversation->fd);
        conversation->fd = -1;
    }
    conversation->queue.clear();
    instance.ended.push_back(conversation);
    // Without the wake-up, the notice could wait until other traffic arrives.
    instance.Wake();
}

void CloseConversation(Instance& instance, KvDdeConv* conversation)
{
    if (conversation->fd >= 0)
        SendMessage(conversation->fd, Message{});
    instance.Destroy(conversation);
}

void DeliverHeld(Instance& instance)
{
    DWORD id = instance.id;
    // An index is used because callbacks may add or remove conversations, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < instance.conversations.size(); ++i) {
        KvDdeConv* conversation = instance.conversations[i].get();
        while (!conversation->blocked && !instance.allBlocked && !conversation->dead &&
               !conversation->inCallback && !conversation->queue.empty()) {
            Message message = std::move(conversation->queue.front());
            conversation->queue.pop_front();
            bool served = Serve(instance, conversation, message);
            if (FindInstance(id) != &instance)
                return;
            if (!IsLive(conversation))
                break;
            // Reply has set blocked by now, so putting the message back also ends the while loop.
            if (!served)
                conversation->queue.push_front(std::move(message));
        }
    }
    // A conversation whose caller still waits on it hears of its end once the call returned.
    std::vector<KvDdeConv*> later;
    while (!instance.ended.empty()) {
        KvDdeConv* conversation = instance.ended.front();
        instance.ended.erase(instance.ended.begin());
        if (conversation->awaited != 0) {
            later.push_back(conversation);
            continue;
        }
        // The flag suppresses just the callback; the conversation is destroyed either way.
        if (!(instance.flags & CBF_SKIP_DISCONNECTS))
            Call(instance, XTYP_DISCONNECT, 0, conversation, {}, {}, nullptr);
        if (FindInstance(id) != &instance)
            return;
        if (IsLive(conversation))
            instance.Destroy(conversation);
    }
    // These go back after the loop, because adding them inside would keep ended from running
    // empty.
    instance.ended.insert(instance.ended.end(), later.begin(), later.end());
}

}  // namespace kvdde
