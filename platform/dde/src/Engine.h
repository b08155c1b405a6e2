// The part of the exchange layer that waits for traffic and turns it into
// callbacks: accepting partners, serving transactions, delivering notices.
#pragma once

#include "Instance.h"

namespace kvdde {

// Waits up to timeoutMs (-1: no limit) and handles what arrived; then
// delivers held-back work that may now run.
void Pump(Instance& instance, int timeoutMs);
// The partner is gone or misbehaved: the socket closes, and a disconnect
// notice waits for the next dispatch (never inside a caller's own call).
void EndConversation(Instance& instance, KvDdeConv* conversation);
// Sends a disconnect to the partner and forgets the conversation at once.
void CloseConversation(Instance& instance, KvDdeConv* conversation);
// Delivers held-back transactions of unblocked conversations and disconnect notices.
void DeliverHeld(Instance& instance);
// A partner knocks on a service's socket: accepted only when it runs as our user.
void AcceptPartner(Instance& instance, int listener);
// An accepted partner's first message: the connect, answered through the callback.
void ReadPending(Instance& instance, int fd);
// Makes the callback with temporary string handles for the two names.
HDDEDATA Call(Instance& instance, UINT type, UINT format, HCONV conversation,
              const std::string& name1, const std::string& name2, HDDEDATA data,
              ULONG_PTR data1 = 0, ULONG_PTR data2 = 0);

}  // namespace kvdde
