// Block framing of the host conversation: request blocks in, reply blocks
// out, plain, run-length coded and continued.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/uio.h>
#include <vector>

namespace kvhost {

constexpr size_t kBlockHead = 4;
constexpr size_t kMaxBlockData = 32764;
constexpr size_t kMaxExpanded = 32767;
constexpr uint16_t kCodedBit = 0x8000;
constexpr uint16_t kContinuedBit = 0x4000;

// How replies are cut into blocks. `split` makes every reply go out in small
// blocks of `splitSize` message bytes that cycle through the coded, plain and
// zero-length-head forms, so that a client's block reader meets all of them.
struct BlockOptions {
    bool split = false;
    size_t splitSize = 509;
};

// Run-length codes `n` bytes: blank runs, repeated-byte runs and literals.
std::vector<uint8_t> rleEncode(const uint8_t* data, size_t n);

// The wire bytes of one reply message.
std::vector<uint8_t> frameReply(const std::vector<uint8_t>& message, const BlockOptions& options);

enum class ReadResult { Ok, Closed, Malformed, TimedOut };

// How long a peer may keep a job waiting, in milliseconds (-1: no limit):
// for the first byte of its next request, then for the rest of it.
struct PeerTimeouts {
    int firstByteMs = -1;
    int restMs = -1;
};

// Reads a connection's request blocks. Requests are single plain blocks; a
// head with a length of 1 to 3, flag bits, or more than 32,764 data bytes is
// malformed. What the socket holds is taken in one read where it fits, so a
// request costs one read for its head and data together; bytes of the next
// request read with it wait here for the next call.
class RequestReader {
public:
    explicit RequestReader(int fd) : fd_(fd), buffer_(2 * (kBlockHead + kMaxBlockData)) {}
    ReadResult next(std::vector<uint8_t>& data, std::string& why, PeerTimeouts timeouts = {});

private:
    // At least `n` bytes buffered, reading what has arrived and waiting
    // until `deadline` when nothing has.
    ReadResult fill(size_t n, std::optional<std::chrono::steady_clock::time_point> deadline);
    // Waits up to `firstByteMs` (-1: no limit) for the next request and reads
    // what has come of it.
    ReadResult awaitRequest(int firstByteMs);

    int fd_;
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    int waitMs_ = -1;  // the socket's receive timeout as last set (-1: none)
};

// Sends a connection's replies, each within `timeoutMs` (-1: no limit).
// Plain blocks go straight from the message with their heads beside them, in
// one call when the socket takes them all; split replies are framed first.
class ReplySender {
public:
    ReplySender(int fd, const BlockOptions& options, int timeoutMs)
        : fd_(fd), options_(options), timeoutMs_(timeoutMs)
    {
    }
    // False when the peer is gone or does not take the reply in time.
    bool send(const std::vector<uint8_t>& message);

private:
    bool sendParts();

    int fd_;
    BlockOptions options_;
    int timeoutMs_;
    // Kept between replies so that a reply allocates nothing.
    std::vector<std::array<uint8_t, kBlockHead>> heads_;
    std::vector<iovec> parts_;
};

} // namespace kvhost
