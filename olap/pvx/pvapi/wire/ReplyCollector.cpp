/*
 * Assembles one reply as a state machine that accepts pieces of any size. The four length bytes
 * are taken singly, then the body in the largest runs available. TooLong and Beyond hold until
 * Reset, which TakeBody also performs to make the object ready for the next frame.
 */
#include "ReplyCollector.h"

#include "WireBytes.h"

#include <algorithm>

namespace pvapi {

void ReplyCollector::Reset()
{
    state_ = State::Waiting;
    lengthHave_ = 0;
    announced_ = 0;
    body_.clear();
}

void ReplyCollector::Feed(const char* data, size_t n)
{
    while (n > 0) {
        if (state_ == State::Complete)
            state_ = State::Beyond;
        if (state_ == State::TooLong || state_ == State::Beyond)
            return;
        if (lengthHave_ < 4) {
            state_ = State::Collecting;
            length_[lengthHave_++] = static_cast<unsigned char>(*data++);
            --n;
            if (lengthHave_ == 4) {
                announced_ = GetBigEndian32(length_);
                if (announced_ > kMaxBody)
                    state_ = State::TooLong;
                else if (announced_ == 0)
                    state_ = State::Complete;
            }
            continue;
        }
        // Takes no more than the frame still lacks; surplus bytes stay in n, and the next pass
        // turns Complete into Beyond.
        const size_t take = std::min<size_t>(n, announced_ - body_.size());
        body_.append(data, take);
        data += take;
        n -= take;
        if (body_.size() == announced_)
            state_ = State::Complete;
    }
}

std::string ReplyCollector::TakeBody()
{
    std::string body = std::move(body_);
    Reset();
    return body;
}

} // namespace pvapi
