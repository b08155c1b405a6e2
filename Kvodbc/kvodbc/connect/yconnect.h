// YConnect: the driver's ODBC connection. It owns the conversation with the
// host, signs on, keeps what the server reported (levels, default
// collection, named values), owns its statements, hands out server statement
// numbers, commits, rolls back and disconnects.
#pragma once

#include "ycollection.h"
#include "ystmtcache.h"
#include "ystring.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>

class YCatalogContainerHold;
class YComm;
class YEnv;
class YField;
class YLog;
class YStmt;
class YXlate;

// The settings connect reads from the data source (and that a connection
// taking over from another copies).
struct YConnectSettings {
    uint32_t flags = 0x0008 | 0x2000;  // autocommit on, collection required
    uint32_t marks1 = 0;
    uint32_t marks2 = 0x8000;          // year window switch on
    uint32_t defaultBits = 0;
    uint32_t maxLength = 0;
    uint32_t maxRows = 0;
    uint32_t queryTimeout = 0;
    uint16_t blockFetchKb = 0;
    int16_t commitmentLevel = -1;
    uint32_t loginTimeout = 0;
    uint32_t connectionTimeout = 0;  // seconds; 0: the default below
    int16_t hostValue231 = 3;
    uint8_t routerKind = 1;
    int16_t parkedLimit = 0;
    uint8_t commitMode = 1;
    uint8_t asyncPermitted = 1;
    uint16_t queryCacheLimit = 20;
    uint16_t updateCacheLimit = 20;
    uint32_t quietWindow = 0;
    uint8_t option1604 = 0;
    int32_t option1603 = 0;
    uint8_t option1605 = 1;
    uint32_t translationOption = 0;
    YString translationLibrary;
    int16_t translationMode = 1;
    YString pcToHostTable;
    YString hostToPcTable;
    YString logFile;
    uint8_t logLevel = 0;
    int16_t hostValue485 = 0;
    uint8_t libraryPrompt = 0;
    uint32_t catalogSizeLimit = 4000000;
    YString catalogFile;
    int16_t yearWindow = 40;
    int16_t zeroDateMode = 0;
    int16_t statementSwitch559 = 0;
    int16_t pcCodePage = 850;
    int16_t hostCcsid = 0;
};

class YConnect : public YObject {
public:
    enum Flag : uint32_t {
        kReadOnly = 0x0001,
        kOemConversion = 0x0004,
        kAutoCommit = 0x0008,
        kCompression = 0x0010,
        kUpdatesPermitted = 0x0020,
        kInvertedParserSwitch = 0x0040,
        kSend486 = 0x0080,
        kSend487 = 0x0100,
        kBlockInsert = 0x0400,
        kCommitmentControl = 0x0800,
        kUsesLibraryLists = 0x1000,
        kRequiresCollection = 0x2000,
        kNoNameResolution = 0x4000,
        kRebuildCatalogCache = 0x8000,
    };
    enum State : uint32_t { kWorkPending = 0x01, kAllocated = 0x02 };

    explicit YConnect(YEnv* environment);
    ~YConnect() override;
    YConnect(const YConnect&) = delete;
    YConnect& operator=(const YConnect&) = delete;
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject&) const override { return false; }

    int MarkAllocated();
    int MarkFreed();
    // Makes the connection the calling thread's current handle, diagnostics cleared.
    void MakeCurrent();

    int SignOn(const char* system, const char* user, const char* password, int16_t commitmentLevel,
               uint32_t flagWord, uint16_t mode, double protocolLevel, const char* newPassword);
    int ReadSignOnResults();
    int RecordSessionDefaults();
    void BuildCatalogCacheName();
    int Disconnect(uint32_t flags);
    int Transact(uint16_t type);
    bool TransportOpen() const;
    bool TransportFailed() const;
    void CloseTransport();

    YStmt* NewStatement();
    void RefreshStatement(YStmt* statement);
    void RemoveStatement(YStmt* statement);
    void ReleaseStatements();
    int16_t AllocateStatementNumber(int kind);
    bool FindCursor(const char* name, int16_t* number) const;
    int IsCursorNameInUse(const char* name) const;
    bool HasActiveStatement() const;
    // Closes of cursors read to their end go out before a transaction ends.
    void SendOwedCloses();
    // A new statement's AUTOCOMMIT value, held back while another statement's
    // call waited for its reply, goes before the connection's next request.
    void OweAutoCommitValue(bool owed) { autoCommitOwed_ = owed; }
    void SendOwedAutoCommitValue();

    // The database name, asked from the server once and kept.
    const char* GetDatabaseName();
    double GetServerLevel();
    int GetLibraryList();
    // A get-value request for the value named by the text; true when the
    // server answered with a value, copied into the buffer.
    bool GetServerValue(int32_t textId, char* buffer, int32_t size);

    // The named values the host gave at sign-on (the connection's attributes).
    const YList* ServerValues() const { return serverValues_; }
    YField* FindServerValue(const char* name) const;
    YField* FindServerValue(int32_t textId) const;
    bool GetAttribute(const char* name, char* buffer, int32_t size) const;
    bool GetAttributeShort(const char* name, int16_t* value) const;
    bool GetServerText(int32_t textId, YString& value) const;
    bool GetServerShort(int32_t textId, int16_t* value) const;
    bool RemoveServerValue(const char* name);
    bool RemoveServerValue(int32_t textId);
    void ClearServerValues();

    void OpenOwnLog();
    YLog* GetLog() const;
    void SetConversationTag(uint32_t tag);
    // How long the conversation waits for a reply that no statement's query
    // timeout governs: while signing on the login timeout, else the
    // connection timeout, else the connection's query timeout; with none
    // set, kDefaultReplySeconds, so no call on the connection waits without
    // end for a host that has stopped answering.
    void ApplyReplyTimeout(bool signingOn);
    static constexpr uint32_t kDefaultReplySeconds = 15;
    int CopyOptions(YConnect& other);

    // Connection options: 0, 1 (success with a warning) or -1 (diagnostics
    // queued). A text answer is copied within outputSize bytes (cut: 01004, 1).
    int SetConnectOption(uint16_t option, uintptr_t value);
    int GetConnectOption(uint16_t option, void* output, int32_t outputSize);
    // Gives a statement option to every statement of the connection.
    void ApplyStatementOption(uint16_t option, uintptr_t value);
    int SetCurrentQualifier(const char* name);
    int SetDefaultCollection(const char* name);
    // SQLGetInfo: 0, 1 (a text was cut) or -1.
    int GetInfo(uint16_t type, void* output, int16_t bufferLength, int16_t* outputLength);
    // The ODBC translation library by absolute path (an empty name unloads
    // it); before connect only the name is kept. 0 or -1.
    int LoadTranslationLibrary(const char* fileName);
    // Hands the library's entry points, mode and option to the translator.
    void PassTranslationSettings();
    void FreeTranslationLibrary();
    // Forgets which settings were overridden or read (SQLDisconnect).
    void ClearSettingMarks();

    YEnv* Env() const { return env_; }
    YComm* Conversation() const { return comm_; }
    // Takes over a conversation opened elsewhere (tests and fuzz targets
    // read replies from memory through it).
    void AdoptConversation(YComm* conversation);
    YXlate* Translator() const { return xlate_; }
    void SetTranslator(YXlate* xlate);
    YList& Statements() { return statements_; }
    YStmt* InternalStatement() const { return internal_; }

    YConnectSettings settings;
    // The catalog container, attached from the first catalog call to the disconnect.
    std::shared_ptr<YCatalogContainerHold> catalogContainer;
    // Statements prepared on the host, reused by any statement of the connection.
    YStmtCache statementCache;
    uint32_t state = 0;
    // Calls on the connection from several threads take turns: they share
    // one conversation with the host. A cancel's replacement keeps the lock.
    std::shared_ptr<std::recursive_mutex> callLock = std::make_shared<std::recursive_mutex>();
    time_t lastActivity;
    bool serverSwitch235 = false;
    bool serverSwitch236 = false;
    bool serverSwitch237 = false;
    uint32_t conversationTag = 0;
    uint32_t readOnlyAtSignOn = 0;
    int16_t defaultIsolation = 1;
    int16_t useCount = 1;
    int16_t hostValue232 = 0;
    int16_t hostValue241 = 0;
    int16_t valueAddedType = 0;
    int16_t dmlAllowed = 0;
    int16_t settingsFromDriverFile = 0;
    int16_t catalogRefresh = 0;
    double serverLevel = 0;
    double protocolLevel = 0;
    YString serverLevelText;
    YString hostValue233;
    YString localName, localProgram, modeName, hostProgram;
    YString tcpHost;
    uint16_t tcpPort = 0;
    uint16_t receiveBufferSize = 32768;
    YString serverUser;
    YString dataSource;
    YString systemName;
    YString defaultCollection;
    YString libraryListText;
    YString libraryListLastSet;
    YString databaseName;
    YString applicationName, applicationVersion, userId, password, newPassword;

private:
    void ReadServerValues();
    void PostConversationError();
    void SendCommitmentLevel(int16_t level);
    // The driver's own statement, made without touching the diagnostics.
    YStmt* AddInternalStatement();
    void UpdateValueAddedEnvironment();
    void CopyWholeSession(YConnect& other);

    YEnv* env_;
    YComm* comm_ = nullptr;
    YList statements_;
    YXlate* xlate_ = nullptr;
    YLog* ownLog_ = nullptr;
    YList* serverValues_ = nullptr;
    YStmt* internal_ = nullptr;
    void* translationModule_ = nullptr;  // this connection's own reference
    YString translationLoaded_;
    bool autoCommitOwed_ = false;
};

// The driver's own name of the value-added environment flag value.
extern const char* const kValueAddedEnvironmentName;
