/*
 * Carries messages over a socket as blocks, each a head of two 16-bit numbers followed by data.
 * ReplySender sends a reply either as plain full blocks gathered straight from the message or,
 * with the split option, as the bytes frameReply() builds in changing block forms. RequestReader
 * buffers what the socket gives: next() waits for the first byte, fills up to a head, checks it,
 * then fills up to the whole block. Deadlines are fixed points on the steady clock, so repeated
 * partial reads or writes do not extend them.
 */
#include "blocks.h"

#include "wire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kvhost {

namespace {

constexpr uint8_t kBlank = 0x40;
// The count shares its byte with two flag bits, which leaves six bits: 63 at most.
constexpr size_t kMaxRun = 63;

using Clock = std::chrono::steady_clock;

// A point `ms` milliseconds from now; none for a negative `ms` (no limit).
std::optional<Clock::time_point> deadlineIn(int ms)
{
    return ms < 0 ? std::nullopt : std::optional(Clock::now() + std::chrono::milliseconds(ms));
}

// Waits until the socket is ready for `events`, has failed or was closed;
// false when the deadline passed first.
bool waitFor(int fd, short events, std::optional<Clock::time_point> deadline)
{
    // A signal or an early wake-up comes round again with the time that is left. A poll error
    // counts as ready, so that the caller's next socket call reports it.
    while (true) {
        int ms = -1;
        if (deadline) {
            // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once and the
            // loop spin until the deadline.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            ms = static_cast<int>(std::min<long long>(left, INT_MAX));
        }
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, ms);
        if (r > 0 || (r < 0 && errno != EINTR))
            return true;
    }
}

// The head of a block of `n` data bytes that carries its length.
void putHead(uint8_t* head, size_t n, uint16_t word)
{
    // The length counts the head too; next() subtracts it again.
    putU16(head, static_cast<uint16_t>(n + kBlockHead));
    putU16(head + 2, word);
}

// `data` must not point into `out`, which may move when it grows. A zero head has no room for
// `word`, so its flags are lost.
void appendBlock(std::vector<uint8_t>& out, const uint8_t* data, size_t n, uint16_t word, bool zeroHead)
{
    size_t at = out.size();
    out.resize(at + kBlockHead);
    if (zeroHead) {
        putU16(out.data() + at, 0);
        putU16(out.data() + at + 2, static_cast<uint16_t>(n));
    } else {
        putHead(out.data() + at, n, word);
    }
    out.insert(out.end(), data, data + n);
}

// Drops `sent` bytes from the front of the parts from `at` on; the first
// part not yet sent whole.
size_t dropSent(std::vector<iovec>& parts, size_t at, size_t sent)
{
    // With parts of 4 and 10 bytes and 9 sent, the first is passed and the second starts 5 bytes
    // further with 5 left. An empty part is passed even when `sent` is 0, so the data part of an
    // empty message does not hold up sendParts().
    while (at < parts.size() && sent >= parts[at].iov_len) {
        sent -= parts[at].iov_len;
        ++at;
    }
    if (at < parts.size() && sent > 0) {
        parts[at].iov_base = static_cast<uint8_t*>(parts[at].iov_base) + sent;
        parts[at].iov_len -= sent;
    }
    return at;
}

} // namespace

// Codes runs as a count byte: below 0x40 that many literal bytes follow, 0x80 marks blanks with no
// byte after it, 0xC0 a run of the one byte that follows. C1 C1 40 40 40 becomes 02 C1 C1 83.
// Literals are only marked by `literalStart` and written out when a run or the end comes.
std::vector<uint8_t> rleEncode(const uint8_t* data, size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n + n / 32 + 2);
    size_t i = 0;
    size_t literalStart = 0;
    auto flushLiterals = [&](size_t end) {
        while (literalStart < end) {
            size_t len = end - literalStart < kMaxRun ? end - literalStart : kMaxRun;
            out.push_back(static_cast<uint8_t>(len));
            out.insert(out.end(), data + literalStart, data + literalStart + len);
            literalStart += len;
        }
    };
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < kMaxRun && data[i + run] == data[i])
            ++run;
        // Two blanks already shrink to one byte, but two of another byte would still take two, so
        // those stay literals.
        if (data[i] == kBlank && run >= 2) {
            flushLiterals(i);
            out.push_back(static_cast<uint8_t>(0x80 | run));
            i += run;
            literalStart = i;
        } else if (run >= 3) {
            flushLiterals(i);
            out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(data[i]);
            i += run;
            literalStart = i;
        } else {
            i += run;
        }
    }
    flushLiterals(n);
    return out;
}

std::vector<uint8_t> frameReply(const std::vector<uint8_t>& message, const BlockOptions& options)
{
    std::vector<uint8_t> out;
    // Coded blocks hold at most 32,000 message bytes so that the coded form
    // (at worst 64 bytes for 63) stays within one block.
    size_t piece = options.split ? options.splitSize : kMaxBlockData;
    // A piece of 0 would never advance `pos`.
    if (piece == 0)
        piece = 1;
    if (options.split && piece > 32000)
        piece = 32000;
    size_t pos = 0;
    int form = 0;
    // Runs at least once, so an empty message still gives one block. In split mode 10 bytes in
    // pieces of 4 give a coded block of 4, a plain one of 4 and a last one of 2 with a zero
    // length.
    do {
        size_t n = message.size() - pos < piece ? message.size() - pos : piece;
        bool last = pos + n == message.size();
        uint16_t word = last ? 0 : kContinuedBit;
        const uint8_t* p = message.data() + pos;
        if (!options.split) {
            appendBlock(out, p, n, word, false);
        } else {
            switch (form++ % 3) {
            case 0: {
                std::vector<uint8_t> coded = rleEncode(p, n);
                appendBlock(out, coded.data(), coded.size(), word | kCodedBit, false);
                break;
            }
            case 1:
                appendBlock(out, p, n, word, false);
                break;
            default:
                // The zero-length head carries the data length in the block
                // word, so it only fits a last block shorter than 0x4000.
                appendBlock(out, p, n, word, last && n < kContinuedBit);
                break;
            }
        }
        pos += n;
    } while (pos < message.size());
    return out;
}

// Makes at least `n` unread bytes available from `begin_`; `n` must not exceed the buffer's size.
// It may read past `n`, and the surplus serves later calls. On a timeout the bytes already read
// stay, so a later call goes on from them.
ReadResult RequestReader::fill(size_t n, std::optional<Clock::time_point> deadline)
{
    if (end_ - begin_ >= n)
        return ReadResult::Ok;
    // Moves the unread bytes to the front so that the whole rest of the buffer can take the block.
    if (begin_ > 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_), buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
                  buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < n) {
        // Never blocks here: the socket's receive timeout belongs to awaitRequest(), while this
        // loop keeps to `deadline`.
        ssize_t r = ::recv(fd_, buffer_.data() + end_, buffer_.size() - end_, MSG_DONTWAIT);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd_, POLLIN, deadline))
                return ReadResult::TimedOut;
            continue;
        }
        if (r == 0 || (r < 0 && errno != EINTR))
            return ReadResult::Closed;
        if (r > 0)
            end_ += static_cast<size_t>(r);
    }
    return ReadResult::Ok;
}

ReadResult RequestReader::awaitRequest(int firstByteMs)
{
    if (firstByteMs == 0)
        return waitFor(fd_, POLLIN, deadlineIn(0)) ? ReadResult::Ok : ReadResult::TimedOut;
    // One blocking read both waits for the request and takes it; the
    // socket's receive timeout is the wait's limit (0: none).
    if (firstByteMs != waitMs_) {
        timeval limit{};
        if (firstByteMs > 0) {
            limit.tv_sec = firstByteMs / 1000;
            limit.tv_usec = (firstByteMs % 1000) * 1000;
        }
        if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
            return waitFor(fd_, POLLIN, deadlineIn(firstByteMs)) ? ReadResult::Ok : ReadResult::TimedOut;
        waitMs_ = firstByteMs;
    }
    while (true) {
        // Overwrites the buffer from its start, which holds only because next() calls this when no
        // byte is unread.
        ssize_t r = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
        if (r > 0) {
            begin_ = 0;
            end_ = static_cast<size_t>(r);
            return ReadResult::Ok;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return ReadResult::TimedOut;
        return ReadResult::Closed;
    }
}

ReadResult RequestReader::next(std::vector<uint8_t>& data, std::string& why, PeerTimeouts timeouts)
{
    if (begin_ == end_) {
        if (ReadResult r = awaitRequest(timeouts.firstByteMs); r != ReadResult::Ok)
            return r;
    }
    // Once a request has begun, all of it must come within the read timeout.
    std::optional<Clock::time_point> deadline = deadlineIn(timeouts.restMs);
    if (ReadResult r = fill(kBlockHead, deadline); r != ReadResult::Ok)
        return r;
    const uint8_t* head = buffer_.data() + begin_;
    uint16_t length = getU16(head);
    uint16_t word = getU16(head + 2);
    size_t n;
    // A zero length means that the second number is the data length, the form that frameReply()
    // also writes.
    if (length == 0) {
        n = word;
    } else if (length < kBlockHead) {
        why = "block length below its head";
        return ReadResult::Malformed;
    } else {
        n = length - kBlockHead;
        if (word != 0) {
            why = "request block with flag bits";
            return ReadResult::Malformed;
        }
    }
    // Must come before the fill: either head form can announce more than this, and fill() relies
    // on the buffer having room.
    if (n > kMaxBlockData) {
        why = "request block longer than 32,768 bytes";
        return ReadResult::Malformed;
    }
    if (ReadResult r = fill(kBlockHead + n, deadline); r != ReadResult::Ok)
        return r;
    const uint8_t* body = buffer_.data() + begin_ + kBlockHead;
    data.assign(body, body + n);
    begin_ += kBlockHead + n;
    if (begin_ == end_)
        begin_ = end_ = 0;
    return ReadResult::Ok;
}

bool ReplySender::send(const std::vector<uint8_t>& message)
{
    if (options_.split) {
        std::vector<uint8_t> wire = frameReply(message, options_);
        // The part points into `wire`, which therefore has to live until sendParts() returns.
        parts_.assign(1, iovec{wire.data(), wire.size()});
        return sendParts();
    }
    // Rounds up: 32,768 bytes make one block and 32,769 make two; an empty message still needs its
    // head.
    size_t blocks = message.empty() ? 1 : (message.size() + kMaxBlockData - 1) / kMaxBlockData;
    // Sized before pointers into it are taken, since growing later would move the heads.
    heads_.resize(blocks);
    parts_.clear();
    size_t pos = 0;
    for (size_t b = 0; b < blocks; ++b) {
        size_t n = std::min(message.size() - pos, kMaxBlockData);
        putHead(heads_[b].data(), n, b + 1 < blocks ? kContinuedBit : 0);
        parts_.push_back({heads_[b].data(), kBlockHead});
        parts_.push_back({const_cast<uint8_t*>(message.data() + pos), n});
        pos += n;
    }
    return sendParts();
}

bool ReplySender::sendParts()
{
    // One limit for the whole message, not for each wait; on false a part of it may already be
    // sent.
    std::optional<Clock::time_point> deadline = deadlineIn(timeoutMs_);
    size_t at = 0;
    // The socket is waited on only once it takes no more.
    while (at < parts_.size()) {
        msghdr m{};
        m.msg_iov = parts_.data() + at;
        // The system takes at most IOV_MAX parts in a call; the rest goes in the next rounds.
        m.msg_iovlen = std::min<size_t>(parts_.size() - at, IOV_MAX);
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would
        // by default end the process.
        ssize_t r = ::sendmsg(fd_, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd_, POLLOUT, deadline))
                return false;
            continue;
        }
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at = dropSent(parts_, at, static_cast<size_t>(r));
    }
    return true;
}

} // namespace kvhost
