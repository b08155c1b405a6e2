// YEnv: the driver's ODBC environment behind an HENV. It owns the diagnostic
// queue of every handle (locked: applications call from several threads), the
// current handle of each calling thread, the numbered variables and the name
// of an open named transaction.
#pragma once

#include "ycmdenvironment.h"
#include "ydatatypemap.h"
#include "ymsg.h"

#include <atomic>
#include <mutex>
#include <vector>

class YEnv : public YObject, public YCmdEnvironment {
public:
    YEnv();
    ~YEnv() override;
    YEnv(const YEnv&) = delete;
    YEnv& operator=(const YEnv&) = delete;
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override { return os; }
    bool isEqual(const YObject& other) const override;

    // The application's handle and every connection object hold a reference;
    // the last release deletes the environment.
    void AddRef() { refs_.fetch_add(1); }
    void Release();

    // The handle the calling thread's ODBC call works on; diagnostics posted
    // from this thread belong to it.
    void SetCurrentHandle(const void* handle);
    const void* CurrentHandle() override;
    // Makes the handle current and drops its queued diagnostics.
    void MakeCurrent(const void* handle);

    bool PostError(int32_t messageId, uint8_t origin, bool forceLog, int32_t nativeError, YLog* log,
                   int16_t value) override;
    bool PostErrorWithText(int32_t messageId, const char* text, YLog* log) override;
    bool PostErrorText(const char* sqlState, uint8_t severity, uint8_t category, uint8_t level, const char* text,
                       uint8_t origin, bool forceLog, int32_t nativeError, YLog* log, int16_t value) override;
    // A diagnostic by message id with a text appended to its own.
    bool PostErrorAppending(int32_t messageId, int32_t appendTextId, YLog* log);
    YLog* Log() override { return log_; }
    void SetLog(YLog* log) { log_ = log; }
    void QueueServerCode(int32_t code) override;
    int64_t StatementTimeout() override;

    void ClearErrors(const void* handle);
    // -1 counts every record, 0 those of the current handle.
    int16_t ErrorCount(const void* handle);
    // The oldest record of the handle, removed; null when none. Caller deletes.
    YMsg* TakeFor(const void* handle);
    void ReplaceHandle(const void* oldHandle, const void* newHandle);

    // Numbered variables 120 to 134 (yenvvariables.cpp).
    bool SetVariable(const char* name, const char* text, bool force);
    bool SetVariableByIdText(int32_t number, const char* text, bool force);
    bool SetVariableById(int32_t number, int32_t value, bool force) override;
    int32_t GetVariable(const char* name, char* buffer, int32_t size) const;
    int32_t GetVariableInt(int32_t number) override;
    bool HasVariable(const char* name) const;
    bool DefineTypeMapping(const char* text);
    const YDataTypeMap& TypeMap() const { return typeMap_; }
    bool FlagA() const { return flagA_; }
    bool FlagB() const { return flagB_; }

    // Named transactions: kept (variable 133) and the AUTOCOMMIT value new
    // statements send (variable 134); whether one is active.
    bool KeepsNamedTransactions() const { return flagC_; }
    bool SendsTransactionValue() const { return flagD_; }
    bool TransactionActive() const { return transactionActive_; }
    void SetTransactionName(const char* name);
    bool MatchTransactionName(const char* name, bool any);

private:
    struct Variable {
        int32_t number;
        YString name;
        YString text;
        bool readOnly;
    };
    bool Queue(YMsg* record, bool force, YLog* log);
    void LoadVariables();
    Variable* FindVariable(const char* name);
    const Variable* FindVariable(const char* name) const;
    Variable* FindVariableById(int32_t number);
    int32_t ApplyVariable(Variable& v, const char* text, bool force);
    int32_t ApplyChoice(Variable& v, const char* text, int32_t lowId, int32_t highId);
    int32_t ApplyCategories(Variable& v, const char* text);

    YDataTypeMap typeMap_;
    // Records queued, written under queueLock_: calls that find none clear
    // and count without the lock every connection of the environment shares.
    // A thread posts only for its own current handle, so an empty count read
    // on the way into a call is never stale for that handle.
    std::atomic<int32_t> queued_{0};
    std::mutex queueLock_;
    // Variables are written by every post (120); taken before queueLock_.
    mutable std::recursive_mutex varLock_;
    YMsgQue queue_;
    std::vector<Variable> variables_;
    bool flagA_ = true;
    bool flagB_ = false;
    bool flagC_ = false;
    bool flagD_ = false;
    bool transactionActive_ = false;
    YString transactionName_;
    YLog* log_ = nullptr;
    std::atomic<int32_t> refs_{1};
};
