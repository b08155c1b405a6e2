/*
 * Keeps the state of one host conversation apart from the transport, which derived classes supply
 * through virtual calls. A send gathers bytes that Flush passes on as one block, and the request
 * numbers in it join a queue of owed replies that ReplyTaken shortens from the front. A receive
 * runs through Read, which pulls block heads and pieces from the transport and expands coded
 * blocks on demand. The first error is kept until cleared, while a recorded loss reason outlives
 * clearing and bars later exchanges.
 */
#include "ycomm.h"

#include "commtext.h"
#include "hostrle.h"
#include "languagelibrary.h"
#include "yrouter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

YComm::YComm(YRouter* router) : router_(router) {}

YComm::~YComm() { delete[] expansion_; }

bool YComm::AtEnd() const { return (flags_ & kEndOfMessage) && position_ == count_; }

// A link error breaks the conversation for good only while a send or receive is open; outside an
// exchange it is an ordinary error that ClearError removes. The router's text, when it has one, is
// taken before the loss reason is formed from it.
void YComm::SetError(int32_t kind)
{
    if (error_ != kNoError)
        return;
    error_ = kind;
    if (router_ && router_->GetErrorText()[0])
        errorText_.Assign(router_->GetErrorText());
    if (router_ && router_->ErrorClass() == YRouter::kBusy)
        flags_ |= kBusyFailure;
    // A link lost during an exchange leaves the stream out of step.
    if (kind == kLinkError && (flags_ & (kSendOpen | kReceiveOpen)) && lostReason_.empty())
        lostReason_ = errorText_.Length() > 0 ? errorText_.Text() : FormatCommText(16560, {});
}

// Unlike SetError, this records the loss reason whether or not an exchange is open. An earlier
// error of any kind makes it do nothing, so the conversation is then not marked broken here.
void YComm::FailLink(const std::string& text, int32_t cause)
{
    if (error_ != kNoError)
        return;
    error_ = kLinkError;
    errorText_.Assign(text.c_str());
    cause_ = cause;
    if (lostReason_.empty())
        lostReason_ = text;
}

bool YComm::RefuseWhenBroken()
{
    if (lostReason_.empty())
        return false;
    // ClearError leaves the loss reason in place, so the link error has to be raised anew for each
    // later exchange.
    if (error_ == kNoError) {
        error_ = kLinkError;
        errorText_.Assign(FormatCommText(16566, {lostReason_}).c_str());
        cause_ = kLinkBroken;
    }
    return true;
}

void YComm::StartWait(uint32_t milliseconds, const void* handle)
{
    replyTimeout_ = milliseconds;
    // The transport wait starts before the handle is published, because starting it drops an old
    // interrupt. The mark is read after publishing: a concurrent Interrupt sets the mark and then
    // looks at the waiter, so at least one side sees the other.
    StartTransportWait();
    waiter_ = handle;
    if (handle && cancelled_.load() == handle)
        InterruptTransport();
}

void YComm::EndWait()
{
    const void* handle = waiter_.exchange(nullptr);
    const void* expected = handle;
    // The mark is removed only if it still names this call; one set for another handle stays for
    // that call to find.
    if (handle)
        cancelled_.compare_exchange_strong(expected, nullptr);
}

bool YComm::Interrupt(const void* handle)
{
    if (!handle || (caller_.load() != handle && waiter_.load() != handle))
        return false;
    // Marked first: a call about to wait sees the mark, one waiting now is woken.
    cancelled_ = handle;
    if (waiter_.load() == handle)
        InterruptTransport();
    return true;
}

bool YComm::Answers(uint32_t number) const
{
    if (owed_.empty())
        return false;
    const std::vector<uint32_t>& requests = owed_.front();
    return std::find(requests.begin(), requests.end(), number) != requests.end();
}

std::string YComm::OwedRequestsText() const
{
    std::string text;
    for (uint32_t n : owed_.empty() ? std::vector<uint32_t>{} : owed_.front())
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text.empty() ? "none" : text;
}

void YComm::ClearError()
{
    error_ = kNoError;
    flags_ &= ~uint32_t(kAllocateFailure | kBusyFailure);
}

bool YComm::TakeAllocateFailure()
{
    bool set = flags_ & kAllocateFailure;
    flags_ &= ~uint32_t(kAllocateFailure);
    return set;
}

bool YComm::TakeBusyFailure()
{
    bool set = flags_ & kBusyFailure;
    flags_ &= ~uint32_t(kBusyFailure);
    return set;
}

// With two replies abandoned and a third request sent, three are owed; after two calls the count
// is 0 and the front entry is the third request's.
void YComm::ReplyTaken()
{
    // Abandoned replies are the oldest: until they are gone, each reply
    // taken off the stream is one of them.
    if (!owed_.empty())
        owed_.pop_front();
    if (abandoned_ > 0)
        --abandoned_;
}

void YComm::GetErrorText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return;
    if (error_ == kLinkError) {
        if (errorText_.Length() > 0)
            errorText_.GetText(buffer, size);
        else
            std::snprintf(buffer, static_cast<size_t>(size), "%s", FormatCommText(16560, {}).c_str());
        return;
    }
    int32_t id = error_ == kNoError ? 430 : error_ == kOutOfMemory ? 431 : 432;
    LoadDriverString(id, buffer, size);
}

bool YComm::ExpandRle(const uint8_t* coded, uint8_t* target, uint16_t codedLength, uint16_t* expandedLength) const
{
    size_t n = 0;
    if (!HostRleExpand(coded, codedLength, target, kExpansionSize, &n))
        return false;
    *expandedLength = static_cast<uint16_t>(n);
    return true;
}

bool YComm::EnsureExpansionArea()
{
    if (!expansion_)
        expansion_ = new (std::nothrow) uint8_t[kExpansionSize];
    return expansion_ != nullptr;
}

void YComm::ClearBufferState()
{
    position_ = count_ = remaining_ = blockWord_ = 0;
    codedAt_ = codedEnd_ = blockExpanded_ = 0;
    flags_ &= ~uint32_t(kEndOfMessage | kCodedBlock);
}

void YComm::Flush()
{
    if (!(flags_ & (kSendOpen | kReceiveOpen))) {
        SetError(kOutOfSequence);
        return;
    }
    // A message counts as owing a reply only if its block went out. The collected numbers are
    // cleared either way, so a failed send cannot leak them into the next message.
    if ((flags_ & kSendOpen) && position_ > 0 && SendBlock())
        owed_.push_back(collecting_);
    if (flags_ & kSendOpen)
        collecting_.clear();
    flags_ &= ~uint32_t(kSendOpen | kReceiveOpen);
    ClearBufferState();
}

// Bytes are sought in a fixed order: the active area, the rest of the coded block, then a new
// piece or head. On an error it returns with the buffer perhaps partly filled, so callers must
// check GetError before using it.
void YComm::Read(void* buffer, uint16_t n)
{
    if (!(flags_ & kReceiveOpen)) {
        SetError(kOutOfSequence);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint16_t copied = 0;
    while (copied < n) {
        if (error_ != kNoError)
            return;
        if (position_ == count_) {
            if (codedAt_ < codedEnd_) {
                copied = static_cast<uint16_t>(copied + ExpandCoded(out + copied, n - copied));
                continue;
            }
            if (remaining_ == 0 && !(flags_ & kEndOfMessage))
                EndRead();
            if (flags_ & kEndOfMessage) {
                // The reader asks for more than the message holds: the next
                // block on the wire belongs to another message.
                FailReceive(FormatCommText(16561, {}));
                return;
            }
            if (remaining_ == 0)
                ReadHead();
            else
                ReceivePiece();
            continue;
        }
        uint16_t take = std::min<uint16_t>(n - copied, count_ - position_);
        std::memcpy(out + copied, ActiveArea() + position_, take);
        position_ = static_cast<uint16_t>(position_ + take);
        copied = static_cast<uint16_t>(copied + take);
    }
    EndRead();
}

void YComm::SetBlockCoding(bool coded)
{
    if (!coded) {
        flags_ &= ~uint32_t(kCodedBlock);
        return;
    }
    if (!EnsureExpansionArea() || remaining_ > capacity_) {
        FailReceive(expansion_ ? kLinkError : kOutOfMemory);
        return;
    }
    flags_ |= kCodedBlock;
}

void YComm::TakePiece(uint16_t received)
{
    remaining_ = static_cast<uint16_t>(remaining_ - received);
    position_ = 0;
    // For a coded piece the active area is left empty, which sends Read to ExpandCoded; a plain
    // piece is readable at once.
    if (flags_ & kCodedBlock) {
        count_ = 0;
        codedAt_ = 0;
        codedEnd_ = received;
        blockExpanded_ = 0;
    } else {
        count_ = received;
    }
}

uint16_t YComm::ExpandCoded(uint8_t* out, uint16_t room)
{
    // A block may expand to nothing (runs of length 0): the reader goes on
    // to the next. The whole block expands to at most kExpansionSize bytes.
    size_t limit = kExpansionSize - blockExpanded_;
    size_t direct = 0;
    size_t used = HostRleExpandPart(dataArea_ + codedAt_, codedEnd_ - codedAt_, out, std::min<size_t>(room, limit),
                                    &direct);
    codedAt_ = static_cast<uint16_t>(codedAt_ + used);
    blockExpanded_ = static_cast<uint16_t>(blockExpanded_ + direct);
    position_ = count_ = 0;
    // Room left over with codes remaining means the next run is larger than that room. With room
    // 10, direct 6 and a run of 20, the run goes to the expansion area, 6 is returned, and Read
    // copies 4 bytes from there and keeps 16 for later.
    if (direct < room && codedAt_ < codedEnd_) {
        size_t run = 0;
        used = HostRleExpandRun(dataArea_ + codedAt_, codedEnd_ - codedAt_, expansion_, limit - direct, &run);
        if (used == 0) {
            FailReceive(kLinkError);
            return 0;
        }
        codedAt_ = static_cast<uint16_t>(codedAt_ + used);
        blockExpanded_ = static_cast<uint16_t>(blockExpanded_ + run);
        count_ = static_cast<uint16_t>(run);
    }
    return static_cast<uint16_t>(direct);
}

void YComm::FailReceive(const std::string& text, int32_t cause)
{
    // The text is recorded first; the second call then finds an error already set and only ends
    // the message.
    FailLink(text, cause);
    FailReceive(kLinkError);
}

void YComm::FailReceive(int32_t kind)
{
    SetError(kind);
    // Marking the end and emptying every position makes AtEnd true and stops loops that read until
    // the end.
    flags_ |= kEndOfMessage;
    position_ = count_;
    codedAt_ = codedEnd_;
    remaining_ = 0;
}
