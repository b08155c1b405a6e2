// TC_GenericNetwork: the protocol state of one connection (scrambling
// offered and active, the session key, the request counter, the current
// reply, the outgoing text) and what it does on any transport: building
// requests, reading the greeting and running the connect handshake.
#pragma once

#include "ReplyBody.h"
#include "RequestText.h"
#include "Scrambler.h"

#include <optional>
#include <string>

namespace pvapi {

class TC_GenericNetwork {
public:
    virtual ~TC_GenericNetwork() = default;

    // Sending failed, or the wait ended without the reply.
    static constexpr int kSendFailed = -5;
    // The reply could not be read within its bytes.
    static constexpr int kUnreadable = -6;

    void AppendText(std::string_view text) { outgoing_.AppendText(text); }
    // The outgoing text as the request stream's bytes (scrambled while active).
    std::string FinishText(bool itemMode);
    void ClearOutgoing() { outgoing_.Clear(); }

    // Sends the stream (after a frame header and "?", code, DC1 when header
    // is set) and waits for the reply: the request's number, or kSendFailed
    // or kUnreadable.
    virtual int SendRequest(const std::string& stream, bool header, char kind, const std::string& code) = 0;

    // The current reply's body, when number is the latest request's.
    const std::string* GetReply(int number) const;
    void FreeReply(int number);
    // A reader of the current reply that unscrambles while scrambling is active.
    ReplyReader ReaderOf(const std::string& body) const { return ReplyReader(body, active_ ? &key_ : nullptr); }
    // Shows the server-message section at index, when there is one.
    static void ShowSection(ReplyFields& fields, int index, const std::string* expectedCode);

    // The greeting "OK" in body: true when read (its first field decides
    // whether scrambling is offered).
    bool ReadGreeting(const std::string& body);
    // "CN" with the application id: 1 on success, -1 on failure.
    int Handshake(int applicationId);

    bool ScramblingActive() const { return active_; }

protected:
    int NextRequestNumber() { return ++counter_; }
    void SetReply(std::string body) { reply_ = std::move(body); }
    void DropReply() { reply_.reset(); }
    void ResetProtocol();

private:
    bool offered_ = true;
    bool active_ = false;
    SessionKey key_{};
    int counter_ = 0;
    std::optional<std::string> reply_;
    RequestText outgoing_;
};

} // namespace pvapi
