// Bindings of the APPC and CPI-C router libraries that an SNA product
// supplies. They are loaded from the driver's own folder; where no such
// library exists the binding stays unavailable with message 16384.
#pragma once

#include "yrouter.h"

#include <cstdint>
#include <string>
#include <vector>

// The operations an APPC/CPI-C conversation asks of its router.
class YAppcRouter : public YRouter {
public:
    // Conversation states kept by the APPC verb and EHNAPPC routers.
    enum State { kNoConversation = 0, kSendState = 1, kReceiveState = 2 };

    ~YAppcRouter() override;
    bool IsAvailable() const override { return available_; }

    virtual bool Start(const char* localProgram, const char* localName) = 0;
    virtual bool End() = 0;
    virtual bool Allocate(const char* program, const char* system, const char* user, const char* password,
                          const char* mode) = 0;
    virtual bool Deallocate() = 0;
    virtual bool Flush() = 0;
    virtual bool PrepareToReceive() = 0;
    virtual bool ReceiveAndWait(void* buffer, int32_t n) = 0;
    virtual bool ReceiveImmediate(void* buffer, int32_t n) = 0;
    virtual bool RequestToSend() = 0;
    virtual bool Send(const void* buffer, int32_t n) = 0;
    virtual bool SendError() = 0;
    virtual void* AllocBuffer(int32_t size);
    virtual void FreeBuffer(void* pointer);
    virtual bool IsSendState() = 0;
    virtual bool IsReceiveState() = 0;
    virtual bool IsReset() = 0;
    virtual int32_t ReceivedLength() const { return receivedLength_; }
    virtual int32_t WhatReceived() const { return whatReceived_; }
    virtual bool DataComplete() const = 0;
    virtual bool DataIncomplete() const = 0;

protected:
    YAppcRouter() = default;
    // Loads each library from the driver's folder and binds every named
    // entry point; a failure records 16384, 16385 or 16386 with class 1.
    bool LoadLibraries(const std::vector<const char*>& files, const std::vector<const char*>& entries);
    void* Entry(const char* name) const;
    void Fail(int32_t messageId, std::initializer_list<std::string> args, int32_t errorClass);

    bool available_ = false;
    int32_t receivedLength_ = 0;
    int32_t whatReceived_ = 0;
    int state_ = kNoConversation;

private:
    std::vector<void*> libraries_;
    std::vector<std::pair<std::string, void*>> entries_;
};

// CPI-C (kinds 2 and 19; 19 adds the WinCPIC start-up and clean-up).
class YCpicRouter : public YAppcRouter {
public:
    explicit YCpicRouter(uint16_t kind);
    ~YCpicRouter() override;

    bool Start(const char* localProgram, const char* localName) override;
    bool End() override { return true; }
    bool Allocate(const char* program, const char* system, const char* user, const char* password,
                  const char* mode) override;
    bool Deallocate() override;
    bool Flush() override;
    bool PrepareToReceive() override;
    bool ReceiveAndWait(void* buffer, int32_t n) override;
    bool ReceiveImmediate(void* buffer, int32_t n) override;
    bool RequestToSend() override;
    bool Send(const void* buffer, int32_t n) override;
    bool SendError() override;
    bool IsSendState() override;
    bool IsReceiveState() override;
    bool IsReset() override;
    bool DataComplete() const override { return whatReceived_ == 2; }
    bool DataIncomplete() const override { return whatReceived_ == 3; }

private:
    using Call1 = void (*)(unsigned char*, int32_t*);
    using CallInt = void (*)(unsigned char*, int32_t*, int32_t*);
    using CallText = void (*)(unsigned char*, unsigned char*, int32_t*, int32_t*);
    bool Check(int32_t rc);
    int32_t ConversationState();
    bool Receive(void* buffer, int32_t n, int32_t receiveType);
    bool SetInt(const char* entry, int32_t value);
    bool SetText(const char* entry, const std::string& text, size_t width);

    bool winStartup_ = false;
    unsigned char conversation_[8] = {};
    bool allocated_ = false;
    std::string localName_, partner_, user_;
};

// Routers whose libraries are bound but whose verb blocks and calls have
// layouts that belong to the outside products: each conversation operation
// fails with the router's "other code" message.
class YForeignVerbRouter : public YAppcRouter {
public:
    bool Start(const char*, const char*) override { return Unsupported(); }
    bool End() override { return true; }
    bool Allocate(const char*, const char*, const char*, const char*, const char*) override { return Unsupported(); }
    bool Deallocate() override { return Unsupported(); }
    bool Flush() override { return Unsupported(); }
    bool PrepareToReceive() override { return Unsupported(); }
    bool ReceiveAndWait(void*, int32_t) override { return Unsupported(); }
    bool ReceiveImmediate(void*, int32_t) override { return Unsupported(); }
    bool RequestToSend() override { return Unsupported(); }
    bool Send(const void*, int32_t) override { return Unsupported(); }
    bool SendError() override { return Unsupported(); }
    bool IsSendState() override { return state_ == kSendState; }
    bool IsReceiveState() override { return state_ == kReceiveState; }
    bool IsReset() override { return state_ == kNoConversation; }
    bool DataComplete() const override { return whatReceived_ == dataComplete_; }
    bool DataIncomplete() const override { return whatReceived_ == dataIncomplete_; }

protected:
    // otherCodeMessage: the router's message for an unknown return code;
    // dataComplete, dataIncomplete: its what-received values for them.
    YForeignVerbRouter(int32_t otherCodeMessage, int32_t dataComplete, int32_t dataIncomplete);

private:
    bool Unsupported();
    int32_t otherCodeMessage_;
    int32_t dataComplete_;
    int32_t dataIncomplete_;
};

// APPC verbs (kinds 1, 14 and 18).
class YAppcVerbRouter : public YForeignVerbRouter {
public:
    explicit YAppcVerbRouter(uint16_t kind);
    ~YAppcVerbRouter() override;

private:
    bool winStartup_ = false;
};

// EHNAPPC (kind 15).
class YEhnAppcRouter : public YForeignVerbRouter {
public:
    YEhnAppcRouter();
};
