// One server job: the state of one client connection (sign-on, server
// values, prepared statements and open cursors) and the handling of its
// request blocks.
#pragma once

#include "alter_columns.h"
#include "blocks.h"
#include "catalog_settings.h"
#include "codepage.h"
#include "grant_statements.h"
#include "host_functions.h"
#include "label_statements.h"
#include "library_statements.h"
#include "member_aliases.h"
#include "library_store.h"
#include "parse_tree.h"
#include "reply.h"
#include "row_conditions.h"
#include "sqlite_handles.h"
#include "sql_errors.h"
#include "system_names.h"
#include "table_lists.h"
#include "temp_space.h"
#include "user_profiles.h"
#include "values.h"
#include "write_checks.h"
#include "wire.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kvhost {

class JobRegistry;

struct HostConfig {
    std::string dataFolder;
    int ccsid = 37;
    std::string systemName = "KVHOST";
    std::string serverLevel = "3.01";  // the level text announced at sign-on
    std::string hostVersion = "6.1";   // the server product's version (HOSTVERSION)
    std::string hostLibrary = "KESTROVA";  // the product's library a job announces (HostLibrary)
    std::string enforceAllObject = "1";  // ENF_SCSEC_ALLOBJ: "0" lets all-object users administer
    std::string valueRecordFile;       // where set-value requests are recorded
    bool refuseSetLibraryAccess = false;  // SETLIBACC refused whoever runs it
    bool refuseDependencyList = false;  // SP_RTV_DEP_LIST fails (tests of its callers)
    bool refuseAuditResultData = false;  // SP_AUDIT_START refuses result-data option "1"
    bool refuseRdbDirectoryProcedure = false;  // SP_DB2_DBN refused, as a host without it
    std::vector<std::string> rdbDirectory;     // remote databases the directory lists beside the own one
    std::string fixedClock;              // "YYYY-MM-DD-HH.MM": the host clock stands still there
    bool catalogNames = false;         // announces the server product's catalog (values 235, 236)
    bool wholeCatalogResults = false;  // extended catalog calls get their rows in the reply
    bool forTests = false;             // the procedures that exist only for tests are served
    bool erpEnvironment = false;       // the sign-on announces an ERP environment (ERP_ENVIRONMENT)
    // Wrong passwords in a row that disable a profile, as the host's QMAXSIGN; 0: no limit.
    int maxSignOnAttempts = 3;
    // What one client may hold of the server: connections at once, how
    // long a signed-on job waits for its next request, how long a request
    // may take to arrive once begun (and a reply to be taken, and a new
    // connection to send its first request), and the memory of one job.
    size_t maxConnections = 64;
    size_t maxUserConnections = 32;  // of them signed on as one user
    int idleTimeoutMs = 3600 * 1000;
    int readTimeoutMs = 30 * 1000;
    // How long a fetch waits for the lock another job's FOR UPDATE cursor holds.
    int lockWaitMs = 60 * 1000;
    size_t jobMemory = size_t{32} << 20;
    // The bytes of temporary files (sorts, temporary tables) one job may hold.
    size_t jobTempSpace = size_t{128} << 20;
    // Query resources set for a user: user, then keyword to value.
    std::map<std::string, std::map<std::string, std::string>> queryResources;
    BlockOptions blocks;
};

// A server value set or read by name.
struct ServerValue {
    enum Kind { Short, Long, Text } kind = Text;
    int32_t number = 0;
    std::string text;
    uint16_t width = 20;  // characters of a text value in a get-value reply
};

// A table privilege a client's statement needs (table_privileges.h).
struct NeededPrivilege {
    std::string library, table;
    int privilege = 0;
};

struct ServerStatement {
    SqliteStatement stmt;
    std::vector<Column> columns;     // result columns
    std::vector<Column> parameters;  // described by set-descriptor or open-cursor
    std::vector<Column> markers;     // as the host described them at prepare
    std::pair<std::string, std::string> changedTable;  // schema and name, for CREATE or ALTER TABLE
    std::vector<KeptSystemName> chosenNames;           // the system names that CREATE or ALTER TABLE chooses
    std::vector<WrittenTable> writtenTables;           // its INSERT or UPDATE targets, checked as written
    RowGuard rowGuard;                                 // what its restricted text may do, checked again when SQLite prepares it again
    std::string hostText;                              // the client's text as prepared, to prepare it again
    std::optional<HostSqlError> omittedColumn;         // an INSERT that leaves out a column needing a value
    IntegerKeyValues keyValues;                        // where its INSERT gives the integer key
    std::vector<std::string> libraries;  // attached for it, kept attached while it lives
    std::optional<LibraryStatement> libraryChange;  // CREATE or DROP COLLECTION, done by the host
    std::optional<MemberAliasStatement> aliasChange;  // CREATE or DROP ALIAS, done by the host
    std::optional<AlterColumnStatement> alterColumn;   // ALTER COLUMN, done by the host
    std::optional<LabelStatement> labelChange;         // LABEL ON COLUMN, done by the host
    std::optional<GrantStatement> privilegeChange;     // GRANT or REVOKE, done by the host
    std::vector<NeededPrivilege> neededPrivileges;     // checked again when it runs: a grant may have gone
    bool open = false;
    bool exhausted = false;
    // A FOR UPDATE cursor's table (its library file and name), locked by its
    // first fetch, and its names for the message of a lock not had in time.
    std::string updateLock, lockLibrary, lockTable;
    // Rows read while the client decodes the last block, as a host reads
    // ahead, and the error that stopped the reading: the next fetch takes
    // the rows first and then answers the error, as it would have met it.
    std::vector<Row> ahead;
    // Rows of a block already answered, refilled in place by the next read:
    // their strings keep their storage.
    std::vector<Row> spare;
    std::optional<HostSqlError> aheadError;
    // The last fetch's kind and count: the block read ahead, made into the
    // reply (aheadReply) that the same fetch gets when it comes.
    uint16_t lastFetchKind = 0;
    uint32_t lastFetchRows = 0;
    std::vector<uint8_t> aheadReply;
};

// A statement text the client parsed for the host, with its tree.
struct ParsedText {
    std::string text;
    ParseTree tree;
};

// The texts a procedure still has to hand the client for parsing, and the
// trees that came back.
struct ParseExchange {
    std::vector<std::string> waiting;
    std::vector<ParsedText> received;
    bool active = false;
    uint16_t callKind = 12;  // of the call that started the exchange
};

struct Request {
    uint16_t kind;
    uint32_t number;
    WireReader body;
};

class Job {
public:
    // The user's object settings and privileges, read again only when their files change.
    const CatalogSettings& objectSettings() { return objectSettings_.forUser(user); }
    // The same, kept whole for the caller while later statements read the files again.
    std::shared_ptr<const CatalogSettings> sharedObjectSettings() { return objectSettings_.sharedForUser(user); }
    Job(const HostConfig& config, LibraryStore& store, UserProfiles& profiles, JobRegistry& registry, int number);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Handles the requests of one block and returns the reply message.
    std::vector<uint8_t> handleBlock(const std::vector<uint8_t>& block);
    // The reply to a block whose framing was bad.
    std::vector<uint8_t> malformedReply(const std::string& why);

    const HostConfig& config() const { return config_; }
    LibraryStore& store() { return store_; }
    UserProfiles& profiles() { return profiles_; }
    JobRegistry& registry() { return registry_; }
    const HostText& text() const { return text_; }
    const std::string& jobName() const { return jobName_; }

    // Session state used by the command handlers.
    bool signedOn = false;
    // Set by a reset (the client parked the connection): the next initialize
    // may take the job over without credentials.
    bool parked = false;
    std::string user;
    UserProfile profile;
    std::string application;
    std::map<std::string, ServerValue> values;
    std::map<int16_t, ServerStatement> statements;
    // The cursor whose next block is read after the reply went out (0: none).
    int16_t readAheadCursor = 0;
    void readAhead();
    ParseExchange parseExchange;
    // Prepares that carried a statement text (SP_PREPARE_COUNT).
    uint32_t preparedTexts = 0;
    // Requests (kind, statement number) that named a statement this job does
    // not hold, the first kMaxUnknownStatements of them (SP_UNKNOWN_STATEMENTS).
    static constexpr size_t kMaxUnknownStatements = 1000;
    std::vector<std::pair<uint16_t, int16_t>> unknownStatements;
    void noteUnknownStatement(uint16_t kind, int16_t number)
    {
        if (unknownStatements.size() < kMaxUnknownStatements)
            unknownStatements.emplace_back(kind, number);
    }

    // The job's SQLite connection: the default collection's library as its
    // main database (unqualified names), the job's library list attached by
    // name as far as SQLite's limit on attached databases allows.
    sqlite3* database();
    // The connection with the libraries that `sql` names attached as well,
    // the least recently used others detached to make room.
    sqlite3* databaseFor(const std::string& sql);
    // Attaches the libraries `sql` names. A library that cannot be attached
    // (every place held by a statement or by held work) is kept for
    // takeUnattachedLibrary.
    void attachNamed(const std::string& sql);
    // Fills the job's SYSTABLES when `sql` names it (system_tables.cpp).
    void refreshSystemTables(const std::string& sql);
    // The same before a prepared statement runs, unless the request just
    // before (its prepare) filled it: each run reads the catalog as it is.
    void refreshSystemTablesToRun(const std::string& sql);
    // The attached libraries the statements prepared since the last call
    // read or change; a statement keeps them attached while it lives.
    std::vector<std::string> takeUsedLibraries() { return std::exchange(used_, {}); }
    // The library last refused a place, for the error of a statement that
    // failed for want of it; taking it clears it.
    std::string takeUnattachedLibrary() const { return std::exchange(unattached_, {}); }
    // Whether a statement was refused temporary space past the job's
    // bound since the last call; taking it clears it.
    bool takeTempSpaceExceeded() const { return tempSpace_.takeExceeded(); }
    // The libraries whose unqualified names the job searches, in order.
    std::vector<std::string> libraryList() const;
    // A private in-memory database for lists the host builds itself (catalog
    // results kept for fetch requests): no library, no authorizer, no
    // attach that an open cursor or held work could refuse.
    sqlite3* scratchDatabase();
    std::string defaultCollection() const;
    // Set only while the host itself writes its system library QSYS; a
    // client's statement may read QSYS but never change it.
    bool writingSystemLibrary = false;
    // Detaches the libraries deleted since the last call, and those made
    // again under their names, so that they are attached afresh.
    void refreshLibraries();
    void releaseStatement(int16_t number);
    // The schema and name of the table that the statement prepared last
    // creates or alters, when it does; taking it clears it.
    std::pair<std::string, std::string> takeChangedTable();
    // The tables (schema, name) the statements prepared since the last call
    // insert into or update, and the names of the objects they create;
    // taking them clears them.
    std::vector<std::pair<std::string, std::string>> takeWrittenTables() { return std::exchange(writtenTables_, {}); }
    std::vector<std::string> takeCreatedNames() { return std::exchange(createdNames_, {}); }
    // The table privileges the statements prepared since the last call need.
    std::vector<NeededPrivilege> takeNeededPrivileges() { return std::exchange(neededPrivileges_, {}); }
    // The refusal of a statement prepared before a REVOKE took a privilege it needs; none while all are held.
    std::optional<HostSqlError> revokedPrivilege(const std::vector<NeededPrivilege>& needed);
    void resetSession();
    // Whether the client turned automatic commit off: changes then wait in
    // a transaction for commit or rollback.
    bool holdsWork() const;
    // Opens the transaction that held work goes into, when none is open.
    void beginHeldWork();
    // Commits held work when automatic commit was turned back on; false
    // when that commit failed (the work stays held).
    bool settleHeldWork();

    // The table a change was refused on by its object settings ("T in LIB"),
    // for the error of the statement being prepared; taking it clears it.
    std::string takeRefusedChange() const { return std::exchange(refusedChange_, {}); }
    // The error of a client's statement refused for reaching past the
    // libraries (SQLite's own statements and functions); taking it clears it.
    std::optional<HostSqlError> takeRefusedSql() const { return std::exchange(refusedSql_, {}); }
    // While a client's statement is prepared, a table with a row condition
    // for the user may be read only through the name its restriction gave
    // it (restrictionName), and changed only as the guard's target; any
    // other use is refused as a change is. Ended by endRowConditionGuard.
    void guardRowConditions(RowGuard guard, const std::string& sql);
    void endRowConditionGuard() { rowConditionGuard_.reset(); }
    // The name a statement reads the rows of table T of LIB by, each through
    // its row condition: the same for the job's life, never another table's.
    std::string restrictionName(const std::string& library, const std::string& table);
    // The library of the job's main database (unqualified names); empty when none.
    const std::string& mainLibrary() const { return mainLibrary_; }
    // Steps a client's statement: what SQLite runs for it on the way (the
    // statements behind VACUUM or a pragma's table) is held to the client's
    // limits too, and a statement SQLite prepares again (its tables or views
    // changed) is checked again, under its guard, before it runs.
    int step(sqlite3_stmt* stmt, const RowGuard& guard = {});

    // The memory the job holds for its client: its server values and its
    // prepared statements, as far as they can be counted.
    size_t memoryInUse();
    // Whether the job holds more than the job memory allows.
    bool overMemory() { return memoryInUse() > config_.jobMemory; }
    // What a server value takes of the job memory.
    static size_t valueSize(const std::string& name, const ServerValue& value);

    // The catalog calls' table lists, kept while their libraries are unchanged.
    TableLists tableLists;

    // Set by an end-job request from another connection.
    std::atomic<bool> endRequested{false};
    // Statements a test asked the host to refuse (SP_REFUSE_NEXT_STATEMENT):
    // the next one of the verb naming the table gets the SQLCODE.
    struct TestRefusal {
        std::string verb, library, table;  // library empty: any
        int32_t sqlcode;
    };
    std::vector<TestRefusal> testRefusals;
    // The job's next list calls answered as still current whatever token
    // they bring (SP_CATALOG_STILL_CURRENT, on a server started for tests).
    int64_t forcedStillCurrent = 0;
    // Whether what the job runs should stop: it was ended or its client has gone.
    bool mustStop() const;
    // The client's connection, watched while a statement runs.
    void watchPeer(int fd) { peerFd_ = fd; }

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* context);
    static int progress(void* self);
    int peerFd_ = -1;

    const HostConfig& config_;
    LibraryStore& store_;
    UserProfiles& profiles_;
    JobRegistry& registry_;
    HostText text_;
    std::string jobName_;
    SqliteDatabase db_;
    SqliteDatabase scratch_;
    // What the host's SQL functions of db_ answer for this job.
    FunctionContext functions_;
    // Attached libraries, the least recently used first.
    std::vector<std::string> attached_;
    mutable std::string unattached_;
    std::vector<std::string> used_;
    bool attach(const std::string& library, const std::vector<std::string>& keep);
    bool detach(const std::string& library);
    // Set while the job attaches or detaches a library itself: no other
    // statement may do either.
    bool attaching_ = false;
    bool stepping_ = false;
    std::optional<HostSqlError> refusesOutsideLibraries(int action, const char* table, const char* function,
                                                        const char* database) const;
    std::optional<HostSqlError> refusesSqliteTable(int action, const char* table, const char* database) const;
    bool namesSqliteObject_ = false;  // the statement text names a table such as sqlite_master
    // Requests handled, and the one during which SYSTABLES was last filled.
    uint64_t requestsHandled_ = 0;
    uint64_t systemTablesFilledIn_ = 0;
    mutable std::optional<HostSqlError> refusedSql_;
    bool detachOneUnused(const std::vector<std::string>& keep);
    bool heldByStatement(const std::string& library) const;
    std::string mainLibrary_;
    // The store's count of created and removed libraries when the main
    // library was last checked and when the attached ones were: a
    // library dropped and made again under its name is another file.
    uint64_t mainOpenedAt_ = 0;
    // The device and inode of the main library's file when it was opened.
    using FileId = std::pair<uint64_t, uint64_t>;
    static FileId fileIdOf(const std::string& path);
    FileId mainFileId_;
    uint64_t attachedCheckedAt_ = 0;
    // The library list's libraries that exist, as last looked at for the
    // list's text: kept while the store's count of changes stays, looked at
    // again at every statement while one of them is missing (a library may
    // come from outside the server).
    struct ListLibraries {
        std::string text;
        std::string collection;
        uint64_t storeChanges = 0;
        bool allFound = false;
        std::vector<std::string> found;
    };
    ListLibraries listLibraries_;
    const std::vector<std::string>& existingListLibraries();
    // The server value of that upper-case name, null when the job holds none.
    const ServerValue* valueNamed(const std::string& name) const;
    std::pair<std::string, std::string> changedTable_;
    std::vector<std::pair<std::string, std::string>> writtenTables_;
    std::vector<std::string> createdNames_;
    std::vector<NeededPrivilege> neededPrivileges_;
    void noteWrite(int action, const char* first, const char* database);
    // Update permission and row conditions come from the object settings; a
    // refusal is kept for the error reply. `context` is the innermost view
    // or WITH clause SQLite reads the table for.
    bool refusesChange(int action, const char* table, const char* database, const char* column = nullptr,
                       const char* context = nullptr);
    bool refusesUnrestricted(int action, const char* table, const std::string& library, const char* context);
    // The object settings for a check of authority; null, with the refusal
    // kept, when they could not be read whole.
    const CatalogSettings* checkedSettings();
    // CREATE and DROP of a table or view take the right to change the library's objects.
    bool refusesObjectChange(int action, const char* first, const char* database);
    bool refusesSchemaChange(int action, const char* first, const char* second, const char* database);
    // Reading needs the read right the catalog lists show, changing the
    // update right as well.
    bool refusesUnauthorized(int action, const char* table, const std::string& library,
                             const char* column = nullptr);
    bool refusesColumn(const CatalogSettings& settings, int action, const char* table, const std::string& library,
                       const char* column) const;
    // The table privilege (table_privileges.h) a row action needs; 0 for none.
    static int rowPrivilege(int action);
    bool refusesTablePrivilege(int privilege, const char* table, const std::string& library);
    // Whether `library` (attached, or the main one) holds a table or view of that name.
    bool holdsTable(const std::string& library, const char* table);
    SettingsFile objectSettings_;
    mutable TempSpace tempSpace_;
    std::optional<RowGuard> rowConditionGuard_;
    std::map<std::pair<std::string, std::string>, std::string> restrictionNames_;
    std::map<std::string, std::pair<std::string, std::string>> restrictedTables_;  // by restriction name
    mutable std::string refusedChange_;
};

using CommandHandler = void (*)(Job& job, Request& request, ReplyMessage& reply);

// The handler of a command kind, null when the host does not know the kind.
CommandHandler findCommand(uint16_t kind);
// Sign-on itself and what may travel with it; every other kind needs a
// signed-on job.
bool allowedBeforeSignOn(uint16_t kind);

// Replies shared by the handlers.
void replyMalformed(ReplyMessage& reply, uint32_t request, const std::string& what);
void replySqlOk(ReplyMessage& reply, uint32_t request, uint32_t rowCount = 0);
void replySqlError(ReplyMessage& reply, uint32_t request, int32_t sqlcode, const std::string& state,
                   const std::string& text);

} // namespace kvhost
