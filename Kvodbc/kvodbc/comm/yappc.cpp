/*
 * Frames messages as records and carries them over a router conversation. Outgoing bytes gather in
 * dataArea_ once a send has begun and leave as a four-byte head followed by the body. Incoming
 * records begin with such a head, which fixes the kind and the bytes still to come, and the body
 * then arrives piece by piece in the same buffer. The router's send, receive or reset state
 * decides whether an operation is allowed and whether the conversation is turned first. Failures
 * are recorded through SetError.
 */
#include "yappc.h"

#include "yappcrouter.h"
#include "yrouterlist.h"

#include <algorithm>
#include <cstring>

Y_DEFINE_CLASS(YAppc, "YComm", 200)

YAppc::YAppc(YAppcRouter* router, const char* systemName, const char* programName, const char* modeName,
             const char* localName, const char* localProgram)
    : YComm(router), appcRouter_(router), system_(systemName ? systemName : ""),
      program_(programName ? programName : ""), mode_(modeName ? modeName : "")
{
    if (!router) {
        SetError(kOutOfMemory);
        return;
    }
    if (!router->IsAvailable()) {
        SetError(kLinkError);
        return;
    }
    // A failed Start records the error but does not stop the buffer allocation below; started_
    // stays 0, so the destructor will not call End.
    if (router->Start(localProgram, localName))
        started_ = 1;
    else
        SetError(kLinkError);
    dataArea_ = static_cast<uint8_t*>(router->AllocBuffer(kBufferSize));
    if (!dataArea_) {
        SetError(kOutOfMemory);
        return;
    }
    capacity_ = kBufferSize;
}

YAppc::~YAppc()
{
    if (!appcRouter_)
        return;
    ClearBufferState();
    if (dataArea_)
        appcRouter_->FreeBuffer(dataArea_);
    dataArea_ = nullptr;
    // Close records an out-of-sequence error on a reset conversation, hence the test first. End
    // pairs with a successful Start, and the router is destroyed last because the buffer and both
    // calls need it.
    if (appcRouter_->IsAvailable()) {
        if (!appcRouter_->IsReset())
            Close();
        if (started_ && !appcRouter_->End())
            SetError(kLinkError);
    }
    YRouterList::Destroy(appcRouter_);
}

bool YAppc::IsOpen() const { return appcRouter_ && appcRouter_->IsAvailable() && !appcRouter_->IsReset(); }

void YAppc::TurnConversation()
{
    if (appcRouter_->IsReset()) {
        SetError(kOutOfSequence);
        return;
    }
    // In send state the turn is ours to give; otherwise the partner has to be asked for it.
    bool ok = appcRouter_->IsSendState() ? appcRouter_->PrepareToReceive() : appcRouter_->RequestToSend();
    if (!ok)
        SetError(kLinkError);
}

void YAppc::BeginSend(uint16_t kind, uint16_t subkind)
{
    // The kind becomes the high byte: 8 and 20 give 8 * 256 + 20 = 0x0814, which is
    // kRequestRecord.
    recordKind_ = static_cast<uint16_t>(kind * 256 + subkind);
    StartSend();
}

void YAppc::BeginSend(uint16_t kind)
{
    recordKind_ = kind;
    StartSend();
}

void YAppc::StartSend()
{
    if (RefuseWhenBroken())
        return;
    if (!IsOpen() || !dataArea_) {
        SetError(kOutOfSequence);
        return;
    }
    if (!appcRouter_->IsSendState())
        TurnConversation();
    flags_ |= kSendOpen;
}

bool YAppc::SendBlock()
{
    // The head goes in its own call: length big-endian, kind little-endian.
    uint8_t head[4] = {static_cast<uint8_t>((count_ + 4) >> 8), static_cast<uint8_t>(count_ + 4),
                       static_cast<uint8_t>(recordKind_), static_cast<uint8_t>(recordKind_ >> 8)};
    // The length counts the head itself. With count_ 300 and kind 0x0814 it is 304, so the head is
    // 01 30 14 08.
    if (!appcRouter_->Send(head, 4) || !appcRouter_->Send(dataArea_, count_)) {
        SetError(kLinkError);
        return false;
    }
    return true;
}

void YAppc::Write(const void* buffer, uint16_t n)
{
    // One write has to fit into a single record, so with the 32768-byte buffer n may be at most
    // 32764.
    if (!(flags_ & kSendOpen) || n > capacity_ - 4) {
        SetError(kOutOfSequence);
        return;
    }
    // The record head must still fit when the record is sent.
    if (size_t(count_) + n > size_t(capacity_) - 4) {
        // With 32000 bytes held, a write of 1000 would pass 32764, so the 32000 go out as their
        // own record and the 1000 start the next one with the same kind.
        if (!SendBlock() || !appcRouter_->Flush()) {
            SetError(kLinkError);
            return;
        }
        position_ = count_ = 0;
    }
    std::memcpy(dataArea_ + count_, buffer, n);
    position_ = static_cast<uint16_t>(position_ + n);
    count_ = static_cast<uint16_t>(count_ + n);
}

void YAppc::BeginReceive()
{
    if (RefuseWhenBroken())
        return;
    if (!IsOpen() || !dataArea_) {
        SetError(kOutOfSequence);
        return;
    }
    if (!appcRouter_->IsReceiveState())
        TurnConversation();
    flags_ |= kReceiveOpen;
    position_ = count_ = 0;
    ReadHead();
}

void YAppc::ReadHead()
{
    uint8_t head[4];
    int32_t received = 0;
    position_ = count_ = 0;
    while (received < 4) {
        if (!appcRouter_->ReceiveAndWait(head + received, 4 - received)) {
            FailReceive(kLinkError);
            return;
        }
        // Only the first receive can mean the end; once part of a head has arrived, the rest of
        // its four bytes is required.
        if (received == 0 && appcRouter_->IsSendState()) {
            // The partner turned the conversation: the message has ended.
            flags_ |= kEndOfMessage;
            recordKind_ = remaining_ = 0;
            return;
        }
        int32_t got = appcRouter_->ReceivedLength();
        if (got <= 0 || got > 4 - received) {
            FailReceive(kLinkError);
            return;
        }
        received += got;
    }
    flags_ &= ~uint32_t(kEndOfMessage);
    // A head of 00 0E 14 0A announces 14 bytes, leaving 10, and kind 0x0A14, which switches block
    // coding on. A length of 4 or less fails, so an empty record is an error.
    int32_t rest = (head[0] << 8 | head[1]) - 4;
    if (rest <= 0) {
        FailReceive(kLinkError);
        return;
    }
    remaining_ = static_cast<uint16_t>(rest);
    recordKind_ = static_cast<uint16_t>(head[2] | head[3] << 8);
    SetBlockCoding(recordKind_ == kCodedRecord);
}

void YAppc::ReceivePiece()
{
    // A body can be larger than the buffer: 40000 bytes give a first piece of 32768.
    uint16_t piece = std::min<uint16_t>(remaining_, capacity_);
    uint16_t received = 0;
    // The router may hand a record over in several receives.
    while (received < piece) {
        if (!appcRouter_->ReceiveAndWait(dataArea_ + received, piece - received)) {
            FailReceive(kLinkError);
            return;
        }
        int32_t got = appcRouter_->ReceivedLength();
        if (got <= 0 || got > piece - received) {
            FailReceive(kLinkError);
            return;
        }
        received = static_cast<uint16_t>(received + got);
        // A coded record is expanded whole; a plain one may be handed out in parts.
        if (appcRouter_->DataComplete() && !(flags_ & kCodedBlock))
            break;
    }
    TakePiece(received);
}

void YAppc::EndRead()
{
    // The end shows when the next record head turns out to be the turn.
    if (BlockDrained() && remaining_ == 0 && error_ == kNoError)
        ReadHead();
}

// The conversation must not be open yet. An allocation refusal is marked with its own flag besides
// the link error, so it can be told from other failures.
void YAppc::Open(const char* user, const char* password)
{
    if (IsOpen()) {
        SetError(kOutOfSequence);
        return;
    }
    if (!appcRouter_ || !appcRouter_->IsAvailable() ||
        !appcRouter_->Allocate(program_.c_str(), system_.c_str(), user, password, mode_.c_str())) {
        SetError(kLinkError);
        if (appcRouter_ && appcRouter_->ErrorClass() == YRouter::kAllocationFailure)
            flags_ |= kAllocateFailure;
    }
}

void YAppc::Close()
{
    if (!IsOpen()) {
        SetError(kOutOfSequence);
        return;
    }
    if (!appcRouter_->Deallocate())
        SetError(kLinkError);
}

void YAppc::Reset()
{
    if (!IsOpen()) {
        SetError(kOutOfSequence);
        return;
    }
    collecting_.clear();
    if (!appcRouter_->SendError())
        SetError(kLinkError);
}

bool YAppc::HasData()
{
    if (!IsOpen())
        return false;
    if (!appcRouter_->IsReceiveState())
        TurnConversation();
    // A zero-length receive takes no data out of the conversation; the what-received value and the
    // state it leaves behind give the answer. A turn to send state counts as data too.
    if (!appcRouter_->ReceiveImmediate(nullptr, 0)) {
        SetError(kLinkError);
        return false;
    }
    return appcRouter_->DataIncomplete() || appcRouter_->DataComplete() || appcRouter_->IsSendState();
}

void YAppc::PrepareToReceive()
{
    if (!IsOpen() || !appcRouter_->IsSendState()) {
        SetError(kOutOfSequence);
        return;
    }
    if (!appcRouter_->PrepareToReceive())
        SetError(kLinkError);
}
