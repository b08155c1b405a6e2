/*
 * Holds the request, reply and scrambling state that a transport builds on. Requests gather in
 * outgoing_, leave through the transport's SendRequest and come back as reply_, looked up by
 * request number. ReadGreeting has to run before Handshake, because it settles whether a client
 * key is offered; Handshake then decides whether later traffic is scrambled.
 */
#include "GenNet.h"

#include "Handshake.h"
#include "Library.h"
#include "Messages.h"
#include "ServerMessage.h"
#include "WireBytes.h"

#include <sys/random.h>

namespace pvapi {

std::string TC_GenericNetwork::FinishText(bool itemMode)
{
    return outgoing_.FinishText(itemMode, active_ ? &key_ : nullptr);
}

// The pointer leads into reply_, so it dies with FreeReply, a reset or the next request. A
// negative result of SendRequest matches no counter value and gives null here.
const std::string* TC_GenericNetwork::GetReply(int number) const
{
    return number == counter_ && reply_ ? &*reply_ : nullptr;
}

void TC_GenericNetwork::FreeReply(int number)
{
    if (number == counter_)
        reply_.reset();
}

// counter_ runs on across connections, so an old number cannot match a later request's reply.
void TC_GenericNetwork::ResetProtocol()
{
    offered_ = true;
    active_ = false;
    key_ = SessionKey{};
    reply_.reset();
    outgoing_.Clear();
}

void TC_GenericNetwork::ShowSection(ReplyFields& fields, int index, const std::string* expectedCode)
{
    if (std::optional<ServerMessage> message = TakeServerMessage(fields, index, expectedCode))
        ShowServerMessage(*message);
}

bool TC_GenericNetwork::ReadGreeting(const std::string& body)
{
    ReplyReader reader(body, nullptr); // the greeting is in clear
    const ReplyHeader header = reader.ReadHeader(kSTX);
    ReplyFields fields;
    int marker = -1;
    if (!header.matched || header.code != "OK" || !reader.ParseText(fields, marker))
        return false;
    ShowSection(fields, marker, nullptr);
    offered_ = GreetingOffersScrambling(fields);
    return true;
}

int TC_GenericNetwork::Handshake(int applicationId)
{
    key_ = SessionKey{};
    active_ = false;
    std::string keyField = "0";
    unsigned char random[10];
    if (offered_ && getrandom(random, sizeof random, 0) == static_cast<ssize_t>(sizeof random))
        keyField = ClientKeyHalf(random, key_);
    AppendText(PlainMessage("CN", ConnectFields(keyField, applicationId, UserLocaleFields(), Library().workstationId)));
    const int number = SendRequest(FinishText(false), false, ' ', "CN");
    bool success = false;
    if (const std::string* body = GetReply(number)) {
        ReplyReader reader(*body, nullptr); // the handshake's reply is in clear
        const ReplyHeader header = reader.ReadHeader(kSTX);
        ReplyFields fields;
        int marker = -1;
        const bool read = reader.ParseText(fields, marker);
        if (read && header.code == "CN") {
            ShowSection(fields, marker, nullptr);
            success = true;
            // Scrambling starts with the next request. A CN reply whose key half is missing or
            // refused still counts as success, and traffic stays in clear.
            active_ = !fields.empty() && ApplyServerKeyHalf(fields[0].text, key_);
        } else if (read && header.code == "MG") {
            ShowSection(fields, 0, nullptr);
        }
        FreeReply(number);
    }
    ClearOutgoing();
    return success ? 1 : -1;
}

} // namespace pvapi
