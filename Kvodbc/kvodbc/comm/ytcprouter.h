// YTcpRouter: the binding of the TCP/IP transport library KVTCP32.
#pragma once

#include "yrouter.h"

#include <string>

// The operations a TCP/IP conversation asks of its router.
class YTcpRouterBase : public YRouter {
public:
    virtual bool AllocEnv(int32_t receiveBufferSize) = 0;
    virtual bool FreeEnv() = 0;
    virtual bool Send(const void* buffer, int32_t length) = 0;
    virtual bool Receive(void* buffer, int32_t length) = 0;
    virtual bool HasData() = 0;
    virtual bool Connect(const char* host, uint16_t port) = 0;
    virtual bool Disconnect() = 0;
    virtual bool IsIdle() const = 0;
    // Starts a reply's wait: receives fail once `milliseconds` have passed
    // (0: no limit). Interrupt ends a receive waiting now, from any thread.
    virtual void SetReceiveTimeout(int32_t) {}
    virtual void Interrupt() {}
    // The socket code of the last failed call (0 when none).
    int32_t LastSocketCode() const { return lastCode_; }

protected:
    int32_t lastCode_ = 0;
};

class YTcpRouter : public YTcpRouterBase {
public:
    // Loads KVTCP32 from the driver's folder; a failure leaves the router
    // unavailable with its message and class 1.
    YTcpRouter();
    ~YTcpRouter() override;

    bool IsAvailable() const override { return usable_; }
    bool AllocEnv(int32_t receiveBufferSize) override;
    bool FreeEnv() override;
    bool Send(const void* buffer, int32_t length) override;
    bool Receive(void* buffer, int32_t length) override;
    bool HasData() override;
    bool Connect(const char* host, uint16_t port) override;
    bool Disconnect() override;
    bool IsIdle() const override { return !connected_; }
    void SetReceiveTimeout(int32_t milliseconds) override;
    void Interrupt() override;

    static const char* LibraryName() { return "KVTCP32.so"; }

private:
    void RecordSocketError();

    bool connected_ = false;
    void* env_ = nullptr;
    void* library_ = nullptr;
    bool usable_ = false;
    int (*allocTcpEnv_)(void**, int) = nullptr;
    void (*freeTcpEnv_)(void*) = nullptr;
    int (*connect_)(void*, const char*, unsigned int) = nullptr;
    void (*disconnect_)(void*) = nullptr;
    int (*sendData_)(void*, const void*, int) = nullptr;
    int (*receiveAndWait_)(void*, void*, int) = nullptr;
    int (*isDataAvailable_)(void*) = nullptr;
    int (*isInterfaceOk_)() = nullptr;
    int (*getLastError_)() = nullptr;
    void (*setReceiveTimeout_)(void*, int) = nullptr;
    void (*interrupt_)(void*) = nullptr;
    std::string host_;
};

struct SocketMessage {
    int32_t messageId;
    bool withHost;
    int32_t errorClass;
};

// The driver message that reports a Windows Sockets code.
SocketMessage SocketMessageFor(int32_t code, bool connected);
