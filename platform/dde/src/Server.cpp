// The server side of connecting: accepting a partner and answering its connect.
#include <sys/socket.h>
#include <unistd.h>

#include "Engine.h"
#include "Socket.h"

namespace kvdde {
namespace {

// Takes a partner from a service's listening socket to a conversation. AcceptPartner parks the new
// socket in pending with its own FrameReader, and ReadPending collects the first message there. A
// connect goes through MayConnect to Confirm or Refuse, while a close request just triggers a
// callback. Confirm moves the socket from pending to a conversation, after which Destroy closes it
// instead of Drop.
void Drop(Instance& instance, int fd)
{
    instance.pending.erase(fd);
    instance.Unwatch(fd);
    close(fd);
}

void Refuse(Instance& instance, int fd)
{
    Message refusal;
    refusal.kind = Kind::Refuse;
    SendMessage(fd, refusal);
    Drop(instance, fd);
}

bool MayConnect(Instance& instance, int fd, const Message& message)
{
    pid_t partner = 0;
    if (!instance.services.count(Lower(message.name1)) || (instance.flags & CBF_FAIL_CONNECTIONS))
        return false;
    // Called for the partner's process id; the user was already checked on accepting.
    PeerIsUser(fd, geteuid(), &partner);
    if ((instance.flags & CBF_FAIL_SELFCONNECTIONS) && partner == getpid())
        return false;
    // The topic is passed first and the service second; the last argument is 1 when the partner is
    // this same process.
    HDDEDATA answer = Call(instance, XTYP_CONNECT, 0, nullptr, message.name2, message.name1,
                           nullptr, 0, partner == getpid());
    return answer != nullptr;
}

void Confirm(Instance& instance, int fd, const Message& message)
{
    auto owned = std::make_unique<KvDdeConv>();
    KvDdeConv* conversation = owned.get();
    conversation->instance = instance.id;
    conversation->fd = fd;
    conversation->service = message.name1;
    conversation->topic = message.name2;
    // The epoll registration stays as it is; from here on, events find the conversation by
    // descriptor.
    instance.pending.erase(fd);
    instance.conversations.push_back(std::move(owned));
    // Must precede the confirm callback, which may pass this handle to calls that check IsLive.
    SetLive(conversation, true);
    Message accept;
    accept.kind = Kind::Accept;
    accept.id = message.id;
    if (!SendMessage(fd, accept)) {
        // The callback has not been told of this conversation, so it goes without a disconnect
        // notice.
        instance.Destroy(conversation);
        return;
    }
    if (!(instance.flags & CBF_SKIP_CONNECT_CONFIRMS))
        Call(instance, XTYP_CONNECT_CONFIRM, 0, conversation, message.name2, message.name1,
             nullptr);
}

}  // namespace

void AcceptPartner(Instance& instance, int listener)
{
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // The socket's mode keeps other users out; this refuses them should it be loosened.
    if (!PeerIsUser(fd, geteuid())) {
        close(fd);
        return;
    }
    LimitSendTime(fd);
    // Indexing creates the empty reader, and the entry itself marks the socket as awaiting a
    // connect.
    instance.pending[fd];
    instance.Watch(fd);
}

void ReadPending(Instance& instance, int fd)
{
    uint8_t buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            Drop(instance, fd);
        return;
    }
    FrameReader& reader = instance.pending[fd];
    reader.Feed(buffer, static_cast<std::size_t>(n));
    std::vector<std::uint8_t> payload;
    FrameReader::Result result = reader.Next(payload);
    // A partial frame stays in the reader until more bytes arrive.
    if (result == FrameReader::NeedMore)
        return;
    Message message;
    bool decoded = result != FrameReader::Bad && Decode(payload.data(), payload.size(), message);
    if (decoded && message.kind == Kind::Close) {
        // Dropped before the callback, which may end the instance and leave nothing to clean up
        // with.
        Drop(instance, fd);
        if (instance.services.count(Lower(message.name1)))
            Call(instance, XTYP_KVCLOSE, 0, nullptr, message.name1, "", nullptr);
        return;
    }
    if (!decoded || message.kind != Kind::Connect) {
        Drop(instance, fd);
        return;
    }
    DWORD id = instance.id;
    bool accepted = MayConnect(instance, fd, message);
    // The connect callback may have ended the instance, or dispatched events that dropped this
    // socket.
    if (FindInstance(id) != &instance || !instance.pending.count(fd))
        return;
    if (accepted)
        Confirm(instance, fd, message);
    else
        Refuse(instance, fd);
}

}  // namespace kvdde
