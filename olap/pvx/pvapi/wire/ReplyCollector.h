// Gathers one reply frame from the bytes as they are received: a 32-bit
// big-endian body length (which may arrive split), then that many bytes.
// A length over the limit, or a byte past the frame, ends the collection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvapi {

class ReplyCollector {
public:
    // The longest reply body taken; a longer announced length is refused.
    static constexpr uint32_t kMaxBody = 64u << 20;

    enum class State { Waiting, Collecting, Complete, TooLong, Beyond };

    void Reset();
    // Takes received bytes. Bytes that arrive once the frame is complete
    // belong to no request: the state becomes Beyond.
    void Feed(const char* data, size_t n);
    State Current() const { return state_; }
    bool Done() const { return state_ == State::Complete; }
    // The number of bytes taken of this frame so far (length included).
    size_t Received() const { return lengthHave_ + body_.size(); }
    std::string TakeBody();

private:
    State state_ = State::Waiting;
    unsigned char length_[4] = {};
    size_t lengthHave_ = 0;
    uint32_t announced_ = 0;
    std::string body_;
};

} // namespace pvapi
