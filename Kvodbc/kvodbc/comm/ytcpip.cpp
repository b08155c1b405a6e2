/*
 * Carries requests and replies over a socket router as blocks with a four-byte head: a big-endian
 * length that counts the head, then a word of flag bits. A request is opened by BeginSend, filled
 * by Write and sent as one block by SendBlock. For a reply, BeginReceive reads the head,
 * ReceivePiece fetches the data and EndRead decides whether the message is over. Both directions
 * share one buffer and its counters, so they must take turns.
 */
#include "ytcpip.h"

#include "commtext.h"
#include "yrouterlist.h"
#include "ytcprouter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

Y_DEFINE_CLASS(YTcpIp, "YComm", 223)

namespace {

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void PutBigEndian16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

} // namespace

// Takes ownership of the router, which the destructor destroys. Failures are only recorded through
// SetError, so the object exists even when it cannot be used.
YTcpIp::YTcpIp(YTcpRouterBase* router, const char* hostName, uint16_t port, uint16_t receiveBufferSize)
    : YComm(router), tcpRouter_(router), hostName_(hostName ? hostName : ""), port_(port),
      receiveBufferSize_(receiveBufferSize)
{
    if (!router) {
        SetError(kOutOfMemory);
        return;
    }
    if (router->IsAvailable()) {
        if (router->AllocEnv(receiveBufferSize_))
            envFlag_ = 1;
        else
            SetError(kLinkError);
        block_ = new (std::nothrow) uint8_t[kBlockSize];
        if (!block_) {
            SetError(kOutOfMemory);
            return;
        }
        // The data starts four bytes in, leaving room for SendBlock to put the head in front and
        // send both with one call.
        dataArea_ = block_ + 4;
        ClearBufferState();
        capacity_ = kCapacity;
    }
    if (!router->IsAvailable())
        SetError(kLinkError);
}

YTcpIp::~YTcpIp()
{
    if (!tcpRouter_)
        return;
    ClearBufferState();
    delete[] block_;
    block_ = nullptr;
    dataArea_ = nullptr;
    // The connection is closed before the environment is freed, and the router goes last because
    // both steps call it.
    if (tcpRouter_->IsAvailable()) {
        if (Connected())
            Close();
        if (envFlag_ && !tcpRouter_->FreeEnv())
            SetError(kLinkError);
    }
    YRouterList::Destroy(tcpRouter_);
}

bool YTcpIp::Connected() const { return tcpRouter_ && !tcpRouter_->IsIdle(); }

bool YTcpIp::IsOpen() const { return Connected(); }

void YTcpIp::BeginSend(uint16_t kind, uint16_t) { BeginSend(kind); }

void YTcpIp::BeginSend(uint16_t)
{
    if (RefuseWhenBroken())
        return;
    if (!Connected() || !block_) {
        SetError(kOutOfSequence);
        return;
    }
    // Clears the word left by the last received head, which SendBlock would otherwise send as this
    // request's flags.
    blockWord_ = 0;
    flags_ |= kSendOpen;
}

void YTcpIp::Write(const void* buffer, uint16_t n)
{
    // A write that does not fit is refused whole, with nothing copied and the counters unchanged.
    if (!(flags_ & kSendOpen) || size_t(position_) + n > capacity_) {
        // A request never spills into a second block.
        SetError(kOutOfSequence);
        return;
    }
    std::memcpy(dataArea_ + position_, buffer, n);
    position_ = static_cast<uint16_t>(position_ + n);
    count_ = static_cast<uint16_t>(count_ + n);
}

bool YTcpIp::SendBlock()
{
    // The length includes the head: 100 bytes of data give 104, sent as 00 68.
    PutBigEndian16(block_, static_cast<uint16_t>(count_ + 4));
    PutBigEndian16(block_ + 2, blockWord_);
    if (!tcpRouter_->Send(block_, count_ + 4)) {
        SetError(kLinkError);
        return false;
    }
    return true;
}

void YTcpIp::BeginReceive()
{
    if (RefuseWhenBroken())
        return;
    if (!Connected() || !block_) {
        SetError(kOutOfSequence);
        return;
    }
    flags_ |= kReceiveOpen;
    position_ = count_ = 0;
    ReadHead();
}

void YTcpIp::StartTransportWait()
{
    // The timeout is unsigned and the router takes a signed value, so it is capped to keep it from
    // turning negative.
    tcpRouter_->SetReceiveTimeout(static_cast<int32_t>(std::min<uint32_t>(replyTimeout_, INT32_MAX)));
}

void YTcpIp::InterruptTransport() { tcpRouter_->Interrupt(); }

void YTcpIp::FailTransport()
{
    int32_t code = tcpRouter_->LastSocketCode();
    // The message shows the timeout divided by 1000 and rounded up, so 1500 reads as 2. Code 10004
    // is reported as a cancelled receive, and other codes as a plain link error.
    if (code == 10060)
        FailReceive(FormatCommText(16567, {std::to_string((replyTimeout_ + 999) / 1000)}), kLinkTimedOut);
    else if (code == 10004)
        FailReceive(FormatCommText(16568, {}), kLinkCancelled);
    else
        FailReceive(kLinkError);
}

void YTcpIp::EndRead()
{
    // The message ends only when the buffer is used up, nothing of the block is left to receive
    // and its head did not announce another block.
    if (BlockDrained() && remaining_ == 0 && !(blockWord_ & kContinuedBit))
        flags_ |= kEndOfMessage;
}

// Starts a block by taking its data size and flags from the head. A length of 104 means 100 bytes
// follow; a length of 4 means none and is refused.
void YTcpIp::ReadHead()
{
    uint8_t head[4];
    if (!tcpRouter_->Receive(head, 4)) {
        FailTransport();
        return;
    }
    uint16_t length = BigEndian16(head);
    blockWord_ = BigEndian16(head + 2);
    // A zero length takes the data length from the block word.
    uint32_t data = length == 0 ? blockWord_ : length >= 4 ? length - 4u : 0;
    // Blocks that are short, empty or longer than a block are never sent by
    // the host; reading on would lose the framing.
    if ((length != 0 && length < 4) || data == 0 || data > kCapacity) {
        FailReceive(FormatCommText(16562, {std::to_string(length), std::to_string(blockWord_)}));
        return;
    }
    remaining_ = static_cast<uint16_t>(data);
    position_ = count_ = 0;
    // Cleared for every block, since EndRead must judge the end anew; the coding is likewise set
    // per block from its own flag.
    flags_ &= ~uint32_t(kEndOfMessage);
    SetBlockCoding(blockWord_ & kCodedBit);
}

void YTcpIp::ReceivePiece()
{
    // A coded block is taken whole so that no run is cut between pieces.
    uint16_t piece = std::min<uint16_t>(remaining_, capacity_);
    // Data lands at the start of the buffer, over the previous piece.
    if (!tcpRouter_->Receive(dataArea_, piece)) {
        FailTransport();
        return;
    }
    TakePiece(piece);
}

// Ignores both arguments: host and port are those given to the constructor.
void YTcpIp::Open(const char*, const char*)
{
    if (Connected() || !tcpRouter_ || !tcpRouter_->IsAvailable()) {
        SetError(Connected() ? kOutOfSequence : kLinkError);
        return;
    }
    if (!tcpRouter_->Connect(hostName_.c_str(), port_))
        SetError(kLinkError);
}

void YTcpIp::Close()
{
    if (!Connected()) {
        SetError(kOutOfSequence);
        return;
    }
    if (!tcpRouter_->Disconnect())
        SetError(kLinkError);
}

// Drops buffered and collected data but leaves the connection open.
void YTcpIp::Reset()
{
    if (!Connected()) {
        SetError(kOutOfSequence);
        return;
    }
    ClearBufferState();
    collecting_.clear();
}

bool YTcpIp::HasData() { return tcpRouter_ && tcpRouter_->HasData(); }
