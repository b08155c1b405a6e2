// YTcpIp: the conversation over TCP/IP. A message is a sequence of blocks
// with a 4-byte big-endian head (length, block word); requests go out as one
// plain block, reply blocks may be run-length coded and continued.
#pragma once

#include "ycomm.h"

#include <cstdint>
#include <string>

class YTcpRouterBase;

class YTcpIp : public YComm {
public:
    static constexpr uint16_t kCodedBit = 0x8000;
    static constexpr uint16_t kContinuedBit = 0x4000;
    static constexpr size_t kBlockSize = 0x8000;

    // Takes the router (null: error 1); allocates the transport environment
    // and the block buffer.
    YTcpIp(YTcpRouterBase* router, const char* hostName, uint16_t port, uint16_t receiveBufferSize);
    ~YTcpIp() override;
    Y_DECLARE_CLASS();

    void BeginSend(uint16_t kind, uint16_t subkind) override;
    void BeginSend(uint16_t kind) override;
    void BeginReceive() override;
    void Write(const void* buffer, uint16_t n) override;
    bool IsOpen() const override;
    void Open(const char* user, const char* password) override;
    void Close() override;
    void Reset() override;
    bool HasData() override;
    void PrepareToReceive() override {}

    const std::string& HostName() const { return hostName_; }
    uint16_t Port() const { return port_; }

protected:
    bool SendBlock() override;
    void ReadHead() override;
    void ReceivePiece() override;
    // The end of the message shows when a block without the continued bit
    // has been read to its end.
    void EndRead() override;
    void StartTransportWait() override;
    void InterruptTransport() override;

private:
    bool Connected() const;
    // A failed receive: timed out, interrupted, or the link lost.
    void FailTransport();

    YTcpRouterBase* tcpRouter_;
    std::string hostName_;
    uint16_t port_;
    uint16_t receiveBufferSize_;
    uint32_t envFlag_ = 0;
    uint8_t* block_ = nullptr;
};
