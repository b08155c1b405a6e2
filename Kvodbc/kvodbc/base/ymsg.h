// Diagnostic records of the driver (what SQLError returns) and the
// environment's queue of them.
#pragma once

#include "ycollection.h"
#include "ystring.h"

class YLog;

class YMsg : public YString {
public:
    YMsg();
    YMsg(int32_t messageId, const void* handle, uint8_t origin, int32_t nativeError);
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override { return os; }
    bool isEqual(const YObject& other) const override;
    bool isLess(const YObject& other) const override;

    bool LoadMessage(int32_t messageId, const void* handle, uint8_t origin, int32_t nativeError);
    bool Set(const char* sqlState, uint8_t severity, uint8_t category, uint8_t level, const char* text,
             const void* handle, uint8_t origin, int32_t nativeError);
    void SetText(const char* text) { text_.Assign(text); }
    int32_t GetDiagnostic(char* sqlStateOut, int32_t* nativeErrorOut, char* buffer, int32_t size) const;
    bool WriteToLog(YLog* log, bool force) const;

    const void* Handle() const { return handle_; }
    void SetHandle(const void* handle) { handle_ = handle; }
    const char* SqlState() const { return sqlState_; }
    int32_t NativeError() const { return nativeError_; }
    uint32_t ClassWord() const { return classWord_; }
    uint8_t Severity() const { return uint8_t(classWord_ >> 24); }
    uint8_t Category() const { return uint8_t(classWord_ >> 16); }
    uint8_t Level() const { return uint8_t(classWord_ >> 8); }
    uint8_t Origin() const { return uint8_t(classWord_); }
    int16_t Value() const { return value_; }
    void SetValue(int16_t value) { value_ = value; }
    const YString& MessageText() const { return text_; }

    static uint32_t MakeClassWord(uint8_t severity, uint8_t category, uint8_t level, uint8_t origin);

private:
    const void* handle_ = nullptr;
    char sqlState_[6] = "00000";
    int32_t nativeError_ = 0;
    uint32_t classWord_ = 0;
    int16_t value_ = 0;
    YString text_;
};

// The filter of the trace: forced, or category not masked and level reached.
bool YLogPasses(const YLog* log, uint32_t classWord, bool force);

class YMsgQue : public YQueue {
public:
    YMsgQue();
    Y_DECLARE_CLASS();

    // Logs the record and queues it; on false the caller still owns it.
    bool Post(YMsg* record, bool force, YLog* log);
    // The head (no handle) or the first record of that handle; else the null object.
    YObject* TakeFor(const void* handle);
    void ReplaceHandle(const void* oldHandle, const void* newHandle);
};
