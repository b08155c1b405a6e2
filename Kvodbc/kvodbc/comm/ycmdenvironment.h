// What host commands need of the ODBC environment of their connection:
// queue diagnostics for the handle of the call in progress, read and set the
// numbered variables, and queue row counts on the current statement. The
// driver's environment object implements it.
#pragma once

#include <cstdint>

class YLog;

class YCmdEnvironment {
public:
    virtual ~YCmdEnvironment() = default;

    // A diagnostic by message id (text at the id, SQLSTATE at id + 1).
    virtual bool PostError(int32_t messageId, uint8_t origin, bool forceLog, int32_t nativeError, YLog* log,
                           int16_t value) = 0;
    // A diagnostic by message id whose text is replaced by `text`.
    virtual bool PostErrorWithText(int32_t messageId, const char* text, YLog* log) = 0;
    // A diagnostic with its own SQLSTATE and class bytes.
    virtual bool PostErrorText(const char* sqlState, uint8_t severity, uint8_t category, uint8_t level,
                               const char* text, uint8_t origin, bool forceLog, int32_t nativeError, YLog* log,
                               int16_t value) = 0;
    virtual bool SetVariableById(int32_t number, int32_t value, bool force) = 0;
    virtual int32_t GetVariableInt(int32_t number) = 0;
    // The log diagnostics go to when a command has none.
    virtual YLog* Log() = 0;
    virtual const void* CurrentHandle() = 0;
    // Queues a server code (a row count) when the current handle is a statement.
    virtual void QueueServerCode(int32_t code) = 0;
    // The query timeout in seconds of the current handle when it is a
    // statement (0: none), -1 when it is not.
    virtual int64_t StatementTimeout() { return -1; }
};
