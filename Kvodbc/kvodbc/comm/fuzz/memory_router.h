// A TCP/IP router whose peer is a byte buffer: receives take the next bytes
// of the buffer, sends are dropped. It lets the conversation and the reply
// loop run over arbitrary bytes without a socket.
#pragma once

#include "ytcprouter.h"

#include <cstring>

class MemoryRouter : public YTcpRouterBase {
public:
    MemoryRouter(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool IsAvailable() const override { return true; }
    bool AllocEnv(int32_t) override { return true; }
    bool FreeEnv() override { return true; }
    bool Send(const void*, int32_t) override { return connected_; }
    bool Receive(void* buffer, int32_t length) override
    {
        if (!connected_ || length < 0 || size_t(length) > size_ - position_) {
            SetError("The peer closed the connection", kLinkError);
            connected_ = false;
            return false;
        }
        std::memcpy(buffer, data_ + position_, size_t(length));
        position_ += size_t(length);
        return true;
    }
    bool HasData() override { return position_ < size_; }
    bool Connect(const char*, uint16_t) override { return connected_ = true; }
    bool Disconnect() override
    {
        connected_ = false;
        return true;
    }
    bool IsIdle() const override { return !connected_; }

    void Rewind()
    {
        position_ = 0;
        connected_ = true;
    }
    bool Exhausted() const { return position_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool connected_ = false;
};
