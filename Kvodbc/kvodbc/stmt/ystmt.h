// YStmt: the statement object behind an HSTMT (the handle is its address).
// It holds the state word, options, cursor name, server statement number,
// results, bound columns and parameters; its operations live in ystmt_*.cpp
// files by area (admission and cursor, prepare and execute, fetch, params).
#pragma once

#include "sqlpsr.h"
#include "yparameterset.h"
#include "yrecord.h"
#include "ystring.h"

#include <sql.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Ast;
class YCatalogCache;
class YCatalogServer;
class YCmdObject;
class YCmdPrepare;
struct YCatalogArgument;
using YCatalogArguments = std::vector<YCatalogArgument>;
class YCmdResults;
class YCmdStoredProc;
class YComm;
class YConnect;
class YDescriptorArea;
class YEnv;
class YLog;

class YStmt : public YObject {
public:
    // The state word.
    enum State : uint32_t {
        kReady = 0x0001,
        kPrepared = 0x0002,
        kColumnsBound = 0x0004,
        kDataAtExecPending = 0x0008,
        kExecuted = 0x0010,
        kExecutedDirectly = 0x0020,
        kCursorOpen = 0x0040,
        kEndOfData = 0x0080,
        kDescriptorOnServer = 0x0100,
        kResultDescribed = 0x0200,
        kRowCurrent = 0x0400,
        kAsyncPending = 0x0800,
        kProcedureResult = 0x1000,
        kCancelRequested = 0x4000,
        kCollectionRefresh = 0x8000,
    };
    // The second flag word.
    enum Flag2 : uint32_t { kFetchRefused = 0x2, kMoreResultsAnnounced = 0x4, kExtendedCall = 0x10 };
    // The statement option word (its first bits are the connection's statement defaults).
    enum Option : uint32_t {
        kAsync = 0x001,
        kSingleRow = 0x002,
        kInStatementCache = 0x004,
        kRetrieveDataOff = 0x008,
        kCatalogRead = 0x020,
        kGetDataRefused = 0x800,
    };
    // Function ids (ODBC SQL_API_* numbers) kept while a call runs.
    enum FunctionId : uint8_t {
        kFnBindCol = 4,
        kFnDescribeCol = 8,
        kFnExecDirect = 11,
        kFnExecute = 12,
        kFnFetch = 13,
        kFnFreeStmt = 16,
        kFnGetCursorName = 17,
        kFnPrepare = 19,
        kFnSetCursorName = 21,
        kFnBindParameter = 22,
        kFnGetData = 43,
        kFnGetStmtOption = 46,
        kFnParamData = 48,
        kFnSetStmtOption = 51,
        kFnMoreResults = 61,
        kFnColAttributes = 6,
        kFnColumns = 40,
        kFnGetTypeInfo = 47,
        kFnSpecialColumns = 52,
        kFnStatistics = 53,
        kFnTables = 54,
        kFnColumnPrivileges = 56,
        kFnForeignKeys = 60,
        kFnPrimaryKeys = 65,
        kFnProcedureColumns = 66,
        kFnProcedures = 67,
        kFnTablePrivileges = 70,
    };

    YStmt(YEnv* environment, YConnect* connection);
    ~YStmt() override;
    YStmt(const YStmt&) = delete;
    YStmt& operator=(const YStmt&) = delete;
    Y_DECLARE_CLASS();
    bool isEqual(const YObject&) const override { return true; }

    // --- Admission, options, cursor names, free and cancel (ystmt*.cpp) ---
    // The checks of prepare, execute and direct execution: ready (or
    // prepared), no other call pending here or on the connection, no busy
    // transport. Stores the function id; 2108 and false otherwise.
    bool Admit(uint8_t function, uint32_t needed);
    // True when a call of `function` resumes the asynchronous call pending.
    bool Resuming(uint8_t function) const { return (state & kAsyncPending) && functionId == function; }
    // 2108 while another function's asynchronous call is pending.
    bool OtherCallPending(uint8_t function);
    // Another statement of the connection awaits the reply to its call: the
    // replies come in the order of the requests, so a request sent now
    // would read that reply as its own (ystmt_free.cpp).
    bool AnotherCallWaits() const;
    // Cancel requested at a polling point: both flags cleared, the
    // cancellation (and a rollback the cancel caused) queued, true.
    bool TakeCancel();
    // The host job ended under the statement (a cancel moved it to a new
    // job, already its connection): its cursor, server statement and cache
    // entry are gone with it, a call waiting for that job's reply ends as
    // cancelled (with the rollback of uncommitted work, when some was lost),
    // and a prepared statement is prepared again when next executed
    // (ystmt_job.cpp).
    void ForgetEndedJob(bool workLost);
    // The cursor was open when its job ended; the fetch says so.
    bool CursorEndedWithJob() const { return cursorEndedWithJob_; }

    SQLRETURN SetStmtOption(uint16_t option, SQLULEN value);
    SQLRETURN GetStmtOption(uint16_t option, SQLPOINTER value);
    SQLRETURN SetCursorOption(uint16_t option, SQLULEN value);
    SQLRETURN ChangedOption();
    SQLRETURN GetCursorName(char* buffer, int16_t bufferLength, int16_t* length);
    SQLRETURN SetCursorName(const char* name, int16_t length);
    static void GenerateCursorName(YString& name);
    SQLRETURN FreeStmt(uint16_t mode, int flag);
    SQLRETURN Cancel();
    // SQLCancel while another thread's call on this statement waits for the
    // host: the wait ends and that call fails as cancelled. False when no call
    // of this statement holds the connection.
    static bool InterruptWaitingCall(const void* handle);
    SQLRETURN MoreResults();
    SQLRETURN GetRowCount(SQLLEN* count);
    SQLRETURN NumResultCols(int16_t* count);
    int16_t NumParams() const;
    void CloseCursor();
    // Sends the close of a cursor read to its end whose close still waits
    // for the statement's next request (before a transaction ends, a
    // release or a drop).
    void SendOwedClose();
    void ReleaseServerStatement();
    // Whether closing the cursor, or releasing the server statement, sends
    // a request to the host.
    bool CursorOnHost() const;
    bool ReleaseGoesToHost() const;
    // Deletes the current result and the results not yet reached.
    void DropResults();
    void DetachCatalogReader();

    // --- Prepare and execute (ystmt_prepare*.cpp) ---
    SQLRETURN PrepareText(const char* text, int32_t length);
    SQLRETURN ExecDirectText(const char* text, int32_t length);
    SQLRETURN Execute();
    SQLRETURN ParseText(const char* text, int32_t length);
    SQLRETURN ClassifyStatement(Ast** tree, bool* cacheable, int16_t* kind);
    SQLRETURN Prepare(Ast* tree, int16_t kind);
    SQLRETURN ExecuteParsed(Ast* tree);
    SQLRETURN PrepareCore(Ast* tree, int16_t kind);
    SQLRETURN RunOnServer();
    // Sends a results request and takes what it read; 2 when no reply yet.
    SQLRETURN ReadResults(uint32_t replyOptions);
    // The CALL handler, in prepare or execute mode; tree null resumes it.
    SQLRETURN RunCall(Ast* tree, bool prepareMode);
    // Requests of the statement: batched, or last of a message with the
    // reply read later by AwaitReply (polled when asynchronous).
    void Batch(YCmdObject& request);
    void SendLast(YCmdObject& request);
    SQLRETURN AwaitReply(uint32_t replyOptions);
    // Sets the host's AUTOCOMMIT value (sent by a new statement on an
    // environment that keeps named transactions).
    SQLRETURN SetServerValue(int32_t value);
    // The commit level 0..4 the connection runs at now.
    int16_t CommitLevel() const;
    // The reply that was read last (results request).
    YCmdResults* LastReply() const { return reply_.get(); }

    // --- Fetch (ystmt_fetch*.cpp) ---
    SQLRETURN Fetch();
    SQLRETURN BindCol(uint16_t column, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* length);
    SQLRETURN GetData(uint16_t column, int16_t cType, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* length);
    SQLRETURN DescribeCol(uint16_t column, char* name, int16_t nameMax, int16_t* nameLength, int16_t* sqlType,
                          SQLULEN* precision, int16_t* scale, int16_t* nullable);

    // --- Parameters and the statement cache (ystmt_params*.cpp) ---
    SQLRETURN BindParameter(uint16_t number, int16_t parameterType, int16_t cType, int16_t sqlType,
                            SQLULEN precision, int16_t scale, SQLPOINTER value, SQLLEN* lengths);
    SQLRETURN ParamData(SQLPOINTER* token);
    SQLRETURN PutData(SQLPOINTER data, SQLLEN length);
    // Reads the bound values of the first `count` markers (-1: all) into the
    // parameter record in use; 0, 99 (data at execution) or -1.
    SQLRETURN ConvertParameters(uint8_t function, int16_t count);
    // A cacheable statement found in the connection's statement cache (its
    // server statement is taken over); registration after a prepare.
    bool FindInCache(bool cacheable);
    void RegisterInCache(bool cacheable);
    // Marks this statement's cache entry free (its server statement stays).
    void FreeCacheEntry();
    // Gives up this statement's cache entry and flushes the connection's cache.
    void FlushStatementCache();
    // Whether a statement of this kind may be held in the statement cache.
    bool MayBeCached(int16_t statementKind) const;
    // The descriptor area of the parameter record in use; null: no parameters.
    const YDescriptorArea* ParameterArea();
    // The parameter rows of an execute request, built from the record in
    // use; null: no parameters.
    YRecord* ParameterRows();
    // The record's values as the one row of the parameter rows; false when
    // they do not fit a request.
    bool BuildParameterRow(const YRecord& record);
    // A literal taken out of the statement becomes a parameter of its kind
    // (at most 80); false when none was added.
    bool AddLiteralParameter(int16_t literalKind, const char* literal);
    // The kept literal texts into their parameter fields (cached statements);
    // a failure is kept in literalFailure and reported when the statement runs.
    SQLRETURN FillLiteralParameters();
    // A CALL argument from a marker's value: null only by its indicator,
    // never because the value reads "NULL".
    bool AddMarkerArgument(YCmdStoredProc& request, int16_t marker);
    void DropLiteralTexts();

    // --- Statement rewriting by the server's catalog (ystmt_rewrite.cpp) ---
    // The parser's catalog switches and statement hook, from the connection.
    void ConfigureRewriting();
    // The literals of a statement that may be cached become its parameters.
    void ConvertLiteralsToParameters(bool eligible, Ast* tree);

    // --- Type information, column attributes and catalog procedures (../catalog) ---
    SQLRETURN GetTypeInfo(int16_t sqlType);
    SQLRETURN ColAttributes(uint16_t column, uint16_t attribute, char* text, int16_t bufferLength,
                            int16_t* textLength, SQLLEN* number);
    // Runs one server catalog procedure; its reply becomes the result.
    SQLRETURN CatalogProcedure(uint8_t function, int32_t procedureText, const YCatalogArguments& arguments);
    // SQLTables and SQLColumns, answered through the local catalog cache.
    SQLRETURN Tables(const char* qualifier, int16_t qualifierLength, const char* owner, int16_t ownerLength,
                     const char* table, int16_t tableLength, const char* types, int16_t typesLength);
    SQLRETURN Columns(const char* qualifier, int16_t qualifierLength, const char* owner, int16_t ownerLength,
                      const char* table, int16_t tableLength, const char* column, int16_t columnLength);
    // Deletes the earlier reader and keeps this one, which attaches the
    // connection's catalog container file.
    void SetCatalogReader(YCatalogCache* reader);
    // Runs the reader's fill: 0 or 1 rows ready, 2 call again, -1 failure.
    SQLRETURN OpenCatalogResult();
    // SQLFetch while the catalog reader is active: false with the result to
    // return when no row is to be delivered.
    bool NextCatalogRow(SQLRETURN* result);
    // The record the application's columns read: the catalog reader's while it is active.
    YRecord* ResultRecord() const;
    // The columns the catalog reader shows the application.
    int16_t CatalogColumnCount() const;

    YEnv* GetEnv() const { return env_; }
    YConnect* GetConnect() const { return connection_; }
    void SetConnect(YConnect* connection) { connection_ = connection; }
    YEnv* Env() const { return env_; }
    YConnect* Connection() const { return connection_; }
    YComm* Conversation() const;
    YLog* Log() const;
    SqlPsr& Parser() { return parser_; }

    void ClearServerCodes() { serverCodes_.clear(); }
    void QueueServerCode(int32_t code) { serverCodes_.push_back(code); }
    const std::vector<int32_t>& ServerCodes() const { return serverCodes_; }
    // The record that carries parameter values to the host: the host's
    // description of the application's markers; literals taken out of the
    // text keep their own type, length, precision and scale, as the host
    // types a literal, whatever column they meet.
    YRecord& ParameterRecordInUse()
    {
        return describedParameters && literalTexts.empty() ? *describedParameters : parameterRecord;
    }
    // Whether the host's description of the values is the one they go in.
    bool ValuesInHostLayout() const { return (state & kDescriptorOnServer) && literalTexts.empty(); }

    uint32_t state = 0;
    uint32_t flags2 = 0;
    uint32_t options = 0;
    uint32_t maxLength = 0;
    uint32_t maxRows = 0;
    uint32_t queryTimeout = 20;
    int16_t kind = 0;
    YString cursorName;
    int16_t serverNumber = 0;
    uint16_t highestBoundColumn = 0;
    uint16_t lastDataColumn = 0;
    YRecord* currentResult = nullptr;
    std::vector<YRecord*> furtherResults;
    uint32_t rowCounter = 0;
    YRecord boundColumns;
    YRecord parameterRecord;
    YString text;
    std::vector<YString*> literalTexts;
    // The message of a kept literal that did not go into its field: the
    // statement is refused at its run rather than sent without the value.
    int32_t literalFailure = 0;
    uint8_t functionId = 0;
    YParameterSet parameters;
    int32_t piecePosition = 1;
    YRecord* describedParameters = nullptr;
    uint16_t concurrency = 1;
    uint32_t cursorType = 0;
    uint16_t rowsetSize = 1;
    uint32_t bindType = 0;
    int16_t commitLevelAtPrepare = 0;
    uint32_t catalogReaderActive = 0;
    // The local catalog cache reader of SQLTables and SQLColumns (owned) and
    // the side of the connection's internal statement it runs on (owned).
    YCatalogCache* catalogReader = nullptr;
    YCatalogServer* catalogServer = nullptr;
    YString defaultCollection;

private:
    // A call given up while its reply is on the way (ystmt_free.cpp).
    void AbandonPendingReply();
    // 2108 when closing (and, with `release`, releasing) needs the host
    // while another statement's call awaits its reply (ystmt_free.cpp).
    bool RefuseWhileAnotherCallWaits(bool release);
    // A statement prepared on an ended job (ystmt_job.cpp): its text parsed
    // and prepared again, polled like a prepare; the run refused when the
    // statement ran out of a need-data sequence without it.
    SQLRETURN PrepareOnNewJob(bool resuming);
    // Every field the statement holds converts through its connection's translator.
    void RetranslateFields();
    SQLRETURN ParseKeptText();
    bool RefuseRunOnEndedJob();
    // Parameters (ystmt_params.cpp).
    SQLRETURN LoadParametersFrom(uint16_t first);
    SQLRETURN FinishParameters();
    void LogParameterValues(const YRecord& record, uint16_t count);
    SQLRETURN RunAfterDataAtExecution();
    enum AsyncStep : uint8_t { kStepNone, kStepPrepare, kStepRun, kStepDriver };
    void ConfigureParser();
    bool RefuseBeforeParse();
    void PromptForLibraryList(const char* sql, int32_t length);
    SQLRETURN ParseOutcome(bool singleStatement);
    bool NameCursorOnHost(Ast* tree);
    void InvalidateAfterCatalogChange(Ast* tree, int16_t statementKind);
    void LogStatementText(Ast* tree);
    bool SendPrepare(Ast* tree, int16_t statementKind);
    void FillPrepareRequest(YCmdPrepare& request, Ast* tree, bool withTree);
    SQLRETURN ParseOnDemand(uint32_t replyOptions);
    SQLRETURN TakePrepareReply();
    void TakeDescribedRecords();
    SQLRETURN Dispatch(Ast* tree);
    SQLRETURN DirectServerRun(Ast* tree);
    SQLRETURN FinishRun(SQLRETURN result);
    // The first queued count is the statement's own: it becomes the row
    // counter and leaves the queue, where SQLMoreResults finds only the
    // counts of further results.
    void TakeOwnRowCount();
    SQLRETURN ExecutePreparedCall(bool resuming);
    bool SendRun();
    void SendClose(bool batched);
    SQLRETURN TakeRunReply();
    void TakeRowsOfOpen(uint32_t status);
    std::unique_ptr<YCmdStoredProc> NewCallRequest(bool prepareMode);
    bool AddCallArguments(YCmdStoredProc& request, bool prepareMode);
    SQLRETURN FailCall();
    SQLRETURN TakeCallReply(bool prepareMode);
    // What follows a reply of a statement the driver answers, given the
    // reply's outcome (0 or 1).
    using AfterReply = std::function<SQLRETURN(SQLRETURN)>;
    // One request of a statement the driver answers: sent, its reply read now
    // or, asynchronously, by the call that finds it there; then `then`.
    SQLRETURN Exchange(YCmdObject& request, int32_t failure, const std::string& failureText, AfterReply then);
    SQLRETURN ResumeExchange();
    SQLRETURN ReplyOutcome(const YCmdObject& reply, int32_t failure, const std::string& failureText);
    SQLRETURN Answered(SQLRETURN result);
    SQLRETURN RunHostCommand(Ast* tree);
    SQLRETURN EndTransaction();
    SQLRETURN RunConnect(Ast* tree);
    SQLRETURN SwitchCollection(Ast* tree);
    SQLRETURN RunSet(Ast* tree);
    SQLRETURN SetNamedValue(const std::string& name, const std::string& value, AfterReply then = {});
    SQLRETURN SetAutoCommit(const std::string& value);
    bool RefuseWithoutCommitmentControl();
    SQLRETURN SetCommitLevel(const std::string& value);
    SQLRETURN SetCommitmentLevelWord(const std::string& value);
    SQLRETURN SetCommitMode(const std::string& value);
    SQLRETURN AnswerVariable(Ast* tree);
    bool KnownAnswer(const std::string& name, std::string& answer);
    SQLRETURN AnswerFromHost(const std::string& name);
    SQLRETURN AnswerAttributeList();
    YRecord* LocalResult(const std::vector<std::string>& names, const std::vector<std::string>& answers);
    SQLRETURN ShowLocalResult(YRecord* result);

    // Catalog functions and type information (../catalog).
    SQLRETURN AnswerColumnAttribute(const YField& field, uint16_t attribute, char* text, int16_t bufferLength,
                                    int16_t* textLength, SQLLEN* number);
    bool StartCatalogCall(uint8_t function);
    bool SendCatalogProcedure(int32_t procedureText, const YCatalogArguments& arguments);
    SQLRETURN ReadCatalogReply();
    SQLRETURN FinishCacheCall(uint8_t function);

    YEnv* env_;
    YConnect* connection_;
    std::vector<int32_t> serverCodes_;
    SqlPsr parser_;
    std::shared_ptr<SqlStatementHook> rewriting_;
    // The marker count and the function of the conversion under way.
    // The text the statement cache was asked with.
    YString cacheKey_;
    uint16_t convertCount_ = 0;
    uint8_t convertFunction_ = 0;
    std::unique_ptr<YCmdResults> reply_;
    uint8_t asyncStep_ = kStepNone;
    // The rest of a statement the driver answers, while its reply is awaited.
    AfterReply afterReply_;
    int32_t exchangeFailure_ = 0;
    std::string exchangeFailureText_;
    // Requests sent ahead of a run (a prepare again, a describe): their
    // replies' counts come before the run's own in the server code queue.
    int batchedAhead_ = 0;
    // A cancel ended the host job while it held uncommitted work.
    bool cancelRolledBack_ = false;
    // The application's text of the last parse, prepared again on a new job.
    YString sourceText_;
    // The prepared server statement ended with its job; the cursor did.
    bool preparedOnEndedJob_ = false;
    bool cursorEndedWithJob_ = false;
    // A close of a cursor the host read to its end: it rides with the next run.
    bool closeOwed_ = false;
    Ast* currentCall_ = nullptr;
};
