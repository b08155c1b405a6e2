// YAppc: the conversation over APPC or CPI-C. A message is a sequence of
// records (big-endian length, little-endian record kind); the end of a reply
// is reached when the partner turns the conversation back to send state.
#pragma once

#include "ycomm.h"

#include <string>

class YAppcRouter;

class YAppc : public YComm {
public:
    static constexpr uint16_t kRequestRecord = 0x0814;
    static constexpr uint16_t kCodedRecord = 0x0A14;
    static constexpr uint16_t kBufferSize = 32768;

    YAppc(YAppcRouter* router, const char* systemName, const char* programName, const char* modeName,
          const char* localName, const char* localProgram);
    ~YAppc() override;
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
    void PrepareToReceive() override;

protected:
    bool SendBlock() override;
    void ReadHead() override;
    void ReceivePiece() override;
    void EndRead() override;

private:
    void StartSend();
    void TurnConversation();

    YAppcRouter* appcRouter_;
    std::string system_, program_, mode_;
    uint32_t started_ = 0;
    uint16_t recordKind_ = 0;
};
