// YComm: a conversation with the host server. It collects the bytes of one
// or more requests, sends them as one message, and hands the bytes of the
// reply message back in whatever pieces the reader asks for. Errors are
// recorded, never thrown; the first one recorded stays until ClearError.
#pragma once

#include "yobject.h"
#include "ystring.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class YRouter;

class YComm : public YObject {
public:
    enum Flag : uint32_t {
        kEndOfMessage = 0x02,
        kCodedBlock = 0x04,
        kSendOpen = 0x08,
        kReceiveOpen = 0x10,
        kAllocateFailure = 0x20,
        kBusyFailure = 0x40,
    };
    enum ErrorKind : int32_t { kNoError = 0, kOutOfMemory = 1, kLinkError = 2, kOutOfSequence = 3 };
    // Why a link error ended the exchange.
    enum LinkCause : int32_t { kLinkBroken = 0, kLinkTimedOut = 1, kLinkCancelled = 2 };
    static constexpr uint16_t kCapacity = 32764;
    static constexpr uint16_t kExpansionSize = 32767;

    ~YComm() override;
    std::ostream& printOn(std::ostream& os) const override { return os; }
    bool isEqual(const YObject&) const override { return false; }

    virtual void BeginSend(uint16_t kind, uint16_t subkind) = 0;
    virtual void BeginSend(uint16_t kind) = 0;
    virtual void BeginReceive() = 0;
    // Sends what is collected (a send) or drops what is left (a receive).
    virtual void Flush();
    // Copies the next n bytes of the reply, receiving blocks as needed.
    virtual void Read(void* buffer, uint16_t n);
    virtual void Write(const void* buffer, uint16_t n) = 0;
    virtual bool AtEnd() const;
    virtual bool IsOpen() const = 0;
    virtual void Open(const char* user, const char* password) = 0;
    virtual void Close() = 0;
    virtual void Reset() = 0;
    virtual bool HasData() = 0;
    virtual void PrepareToReceive() = 0;
    virtual void GetErrorText(char* buffer, int32_t size) const;

    int32_t GetError() const { return error_; }
    void SetError(int32_t kind);
    // A link error whose text says what was wrong: a reply that cannot be
    // read, or a failed transport call (`cause`). The stream is out of step
    // from here on: every later exchange fails with the same reason.
    void FailLink(const std::string& text, int32_t cause = kLinkBroken);
    int32_t LinkFailureCause() const { return cause_; }
    bool IsBroken() const { return !lostReason_.empty(); }
    // Why the conversation broke; empty while it holds.
    const std::string& LostReason() const { return lostReason_; }
    void ClearError();
    bool TakeAllocateFailure();
    bool TakeBusyFailure();
    // Expands a coded piece into `target` (room for kExpansionSize bytes).
    bool ExpandRle(const uint8_t* coded, uint8_t* target, uint16_t codedLength, uint16_t* expandedLength) const;

    // The connection's conversation tag: second-level texts of host messages.
    int32_t Tag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }
    uint32_t Flags() const { return flags_; }
    YRouter* Router() const { return router_; }

    // Replies are read in the order their requests went out. The host owes
    // one reply per request message sent (Flush counts them); a reply whose
    // reader has gone (its statement dropped while waiting) is abandoned, and
    // the next reader reads it off first, never taking it for its own.
    uint32_t AbandonedReplies() const { return abandoned_; }
    void ReplyTaken();
    void AbandonOwedReplies() { abandoned_ = static_cast<uint32_t>(owed_.size()); }
    // Each reply item names the request it answers: one of the requests of
    // the oldest message whose reply has not been read.
    void NoteRequest(uint32_t number, const void* handle)
    {
        collecting_.push_back(number);
        caller_ = handle;
    }
    bool Answers(uint32_t number) const;
    // The requests the reply being read answers, for a message.
    std::string OwedRequestsText() const;

    // How long a reply may keep its reader waiting, in milliseconds (0: no
    // limit), when no statement's query timeout governs it: the login
    // timeout while signing on, else the connection's query timeout. A
    // reader that waits longer fails as timed out.
    void SetDefaultReplyTimeout(uint32_t milliseconds) { defaultTimeout_ = milliseconds; }
    uint32_t DefaultReplyTimeout() const { return defaultTimeout_; }
    // A call (by its handle) begins to read a reply, waiting at most
    // `milliseconds` for all of it; EndWait when it is done.
    void StartWait(uint32_t milliseconds, const void* handle);
    void EndWait();
    // Thread-safe: ends the transport wait of the call of `handle`, which then
    // fails as cancelled; a call of that handle that has sent its request but
    // not begun to wait yet fails as soon as it does. False when the last
    // request was not that handle's.
    bool Interrupt(const void* handle);

protected:
    explicit YComm(YRouter* router);
    // The area the current block is read from.
    uint8_t* ActiveArea() const { return (flags_ & kCodedBlock) ? expansion_ : dataArea_; }
    bool EnsureExpansionArea();
    void ClearBufferState();

    // The transport's part of a conversation.
    // Sends the collected bytes (count_ of them in dataArea_) as one block.
    virtual bool SendBlock() = 0;
    // Reads the head of the next block: sets remaining_ and the coding, or
    // marks the end of the message.
    virtual void ReadHead() = 0;
    // Receives the next piece of the current block and takes it (TakePiece).
    virtual void ReceivePiece() = 0;
    // Called when Read has copied all it was asked for.
    virtual void EndRead() = 0;
    // Starts the transport's deadline, dropping an interrupt left from
    // before; ends a transport wait from another thread.
    virtual void StartTransportWait() {}
    virtual void InterruptTransport() {}

    // Marks a coded block (expanded whole, so it must fit the data area) or
    // a plain one.
    void SetBlockCoding(bool coded);
    // Makes the `received` bytes now in dataArea_ the bytes to read; a coded
    // block is expanded when the reader asks for its bytes.
    void TakePiece(uint16_t received);
    // Expands the coded block as the reader asks for it: the runs that fit
    // `room` straight into the reader's `out` (no second copy), then a run
    // that does not fit alone into the expansion area. Returns the bytes
    // written to `out`.
    uint16_t ExpandCoded(uint8_t* out, uint16_t room);
    // Every byte of the current block handed out.
    bool BlockDrained() const { return position_ == count_ && codedAt_ == codedEnd_; }
    // Records the error; the reader sees the end of the message at once.
    void FailReceive(int32_t kind);
    void FailReceive(const std::string& text, int32_t cause = kLinkBroken);
    // A conversation broken earlier: records the link error again.
    bool RefuseWhenBroken();

    uint32_t flags_ = 0;
    int32_t error_ = kNoError;
    YString errorText_;
    int32_t tag_ = 0;
    YRouter* router_;
    uint8_t* dataArea_ = nullptr;
    uint8_t* expansion_ = nullptr;
    uint16_t blockWord_ = 0;
    uint16_t remaining_ = 0;
    uint16_t capacity_ = 0;
    uint16_t position_ = 0;
    uint16_t count_ = 0;
    // The coded block in dataArea_: its next run, its end, and the bytes it
    // has expanded to so far (at most kExpansionSize).
    uint16_t codedAt_ = 0;
    uint16_t codedEnd_ = 0;
    uint16_t blockExpanded_ = 0;
    uint32_t abandoned_ = 0;
    std::vector<uint32_t> collecting_;
    std::deque<std::vector<uint32_t>> owed_;
    std::string lostReason_;
    int32_t cause_ = kLinkBroken;
    uint32_t replyTimeout_ = 0;
    uint32_t defaultTimeout_ = 0;
    std::atomic<const void*> waiter_{nullptr};
    std::atomic<const void*> caller_{nullptr};     // whose request went last
    std::atomic<const void*> cancelled_{nullptr};  // whose wait is to end
};
