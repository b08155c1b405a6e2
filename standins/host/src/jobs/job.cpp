#include "job.h"
#include "update_locks.h"

#include "data_view_procedures.h"
#include "control_tables.h"
#include "host_functions.h"
#include "job_heap.h"
#include "job_registry.h"
#include "library_objects.h"
#include "named_schemas.h"
#include "product_library.h"
#include "refusals.h"
#include "file_members.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <utility>
#include "kvo_texts.h"
#include <cstdio>
#include <sqlite3.h>
#include <cctype>

namespace kvhost {

Job::Job(const HostConfig& config, LibraryStore& store, UserProfiles& profiles, JobRegistry& registry, int number)
    : config_(config), store_(store), profiles_(profiles), registry_(registry), text_(config.ccsid),
      objectSettings_(config.dataFolder), tempSpace_(config.jobTempSpace)
{
    functions_.text = &text_;
    functions_.server = config.systemName;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06d", number % 1000000);
    // Qualified job name: job, user and number fields of 10, 10 and 6.
    jobName_ = "QZDASOINIT" + std::string("QUSER     ") + buf;
}

Job::~Job()
{
    // The statements go before their connection, and the connection before
    // the temporary space its files are kept in.
    statements.clear();
    db_.reset();
    scratch_.reset();
    releaseUpdateLocks(this);
}

sqlite3* Job::scratchDatabase()
{
    if (!scratch_ && sqlite3_open(":memory:", scratch_.out()) != SQLITE_OK)
        scratch_.reset();
    return scratch_;
}

namespace {

// The upper-case name of a server value in the text catalogue; empty when
// the catalogue has none. Looked up once: every statement asks.
std::string catalogueName(int id)
{
    const char* name = KvoTextById(id);
    return name ? upper(name) : std::string();
}

const std::string& defaultCollectionName()
{
    static const std::string name = catalogueName(kvotext::ValueDefaultCollection);
    return name;
}

const std::string& libraryListName()
{
    static const std::string name = catalogueName(kvotext::ValueLibraryList);
    return name;
}

const std::string& autoCommitName()
{
    static const std::string name = catalogueName(kvotext::ValueAutoCommit);
    return name;
}

const std::string kNoText;

bool separatesNames(char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); }

} // namespace

const ServerValue* Job::valueNamed(const std::string& name) const
{
    auto it = name.empty() ? values.end() : values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

std::string Job::defaultCollection() const
{
    const ServerValue* value = valueNamed(defaultCollectionName());
    std::string collection = value ? upper(trimRight(value->text)) : user;
    return LibraryStore::validName(collection) ? collection : std::string();
}

namespace {

bool writes(int action)
{
    return action != SQLITE_SELECT && action != SQLITE_READ && action != SQLITE_FUNCTION &&
           action != SQLITE_TRANSACTION && action != SQLITE_SAVEPOINT && action != SQLITE_RECURSIVE &&
           action != SQLITE_ATTACH && action != SQLITE_DETACH && action != SQLITE_PRAGMA;
}

} // namespace

Job::FileId Job::fileIdOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{};
}

sqlite3* Job::database()
{
    // The connection follows the default collection while no statement or
    // uncommitted work holds it; a held one is not looked at again.
    const bool movable = !db_ || (statements.empty() && sqlite3_get_autocommit(db_));
    std::string collection = movable ? defaultCollection() : std::string();
    bool home = !collection.empty() && store_.exists(collection);
    std::string wanted = home ? collection : std::string();
    const uint64_t storeChanges = store_.changes();
    // Reopening loses the job's temporary tables: only a main library whose
    // file was replaced since it was opened is reopened under the same name.
    bool replaced = false;
    if (db_ && movable && !wanted.empty() && wanted == mainLibrary_ && storeChanges != mainOpenedAt_) {
        replaced = fileIdOf(store_.pathOf(wanted)) != mainFileId_;
        mainOpenedAt_ = storeChanges;
    }
    if (db_ && movable && (wanted != mainLibrary_ || replaced)) {
        db_.reset();
        attached_.clear();
    }
    if (!db_) {
        std::string path = home ? store_.pathOf(collection) : ":memory:";
        // Read before the open: a file replaced in between is found replaced later.
        const FileId opened = home ? fileIdOf(path) : FileId{};
        if (sqlite3_open_v2(path.c_str(), db_.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            tempSpace_.vfsName()) != SQLITE_OK) {
            db_.reset();
            return nullptr;
        }
        mainLibrary_ = wanted;
        mainOpenedAt_ = storeChanges;
        mainFileId_ = opened;
        sqlite3_busy_timeout(db_, 5000);
        // A double-quoted name is a name on the host, never a text SQLite
        // falls back to when no column has that name.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_set_authorizer(db_, authorize, this);
        registerHostFunctions(db_, &functions_);
        registerDataViewFunctions(db_, this);
        sqlite3_progress_handler(db_, 100000, progress, this);
        // No single value may take more than the whole job may hold.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<size_t>(config_.jobMemory, INT_MAX)));
        // Library files are read through a mapping (this one and those
        // attached later), so a statement's check of the file's change
        // counter reads memory instead of calling the system.
        sqlite3_exec(db_, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    }
    functions_.user = user;
    refreshLibraries();
    // Unqualified names are searched in the attached libraries too, so the
    // library list goes first; a place it cannot get is left to named ones.
    const std::vector<std::string>& list = existingListLibraries();
    for (const std::string& lib : list)
        attach(lib, list);
    return db_;
}

const std::vector<std::string>& Job::existingListLibraries()
{
    const ServerValue* value = valueNamed(libraryListName());
    const std::string& text = value ? value->text : kNoText;
    // An empty list stands for the default collection.
    const bool blank = std::all_of(text.begin(), text.end(), separatesNames);
    std::string collection = blank ? defaultCollection() : std::string();
    // Read before the store is asked: a change racing the lookups is found next time.
    const uint64_t changes = store_.changes();
    ListLibraries& known = listLibraries_;
    if (known.allFound && known.storeChanges == changes && known.text == text && known.collection == collection)
        return known.found;
    known.text = text;
    known.collection = std::move(collection);
    known.storeChanges = changes;
    known.allFound = true;
    known.found.clear();
    for (std::string& lib : libraryList()) {
        if (store_.exists(lib))
            known.found.push_back(std::move(lib));
        else
            known.allFound = false;
    }
    return known.found;
}

// Called now and then while SQLite runs a statement: the statement of a job
// that was ended, or whose client has gone, stops rather than hold the job
// (a query may run without end).
int Job::progress(void* self)
{
    return static_cast<const Job*>(self)->mustStop() ? 1 : 0;
}

bool Job::mustStop() const
{
    if (endRequested)
        return true;
    pollfd peer{peerFd_, POLLRDHUP, 0};
    return peerFd_ >= 0 && ::poll(&peer, 1, 0) > 0 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

int Job::authorize(void* self, int action, const char* first, const char* second, const char* database,
                   const char* context)
{
    Job& job = *static_cast<Job*>(self);
    if (std::optional<HostSqlError> refusal = job.refusesOutsideLibraries(action, first, second, database)) {
        job.refusedSql_ = std::move(refusal);
        return SQLITE_DENY;
    }
    std::string schema = database ? upper(database) : std::string();
    if (std::find(job.attached_.begin(), job.attached_.end(), schema) != job.attached_.end() &&
        std::find(job.used_.begin(), job.used_.end(), schema) == job.used_.end())
        job.used_.push_back(schema);
    if (action == SQLITE_CREATE_TABLE && first)
        job.changedTable_ = {database ? database : "main", first};
    if (action == SQLITE_CREATE_TEMP_TABLE && first)
        job.changedTable_ = {"temp", first};
    if (action == SQLITE_ALTER_TABLE && first && second)
        job.changedTable_ = {first, second};
    job.noteWrite(action, first, database);
    // Without a library for the default collection, unqualified names have
    // no home: creating or changing anything there is refused rather than
    // kept in memory and lost.
    bool unqualified = database && (std::strcmp(database, "main") == 0 || std::strcmp(database, "temp") == 0);
    if (job.mainLibrary_.empty() && writes(action) && unqualified)
        return SQLITE_DENY;
    const char* column = action == SQLITE_READ || action == SQLITE_UPDATE ? second : nullptr;
    return job.refusesChange(action, first, database, column, context) ||
                   job.refusesSchemaChange(action, first, second, database) ||
                   job.refusesObjectChange(action, first, database)
               ? SQLITE_DENY
               : SQLITE_OK;
}

// A table or view is made in a library only with the right to change the
// library, and dropped only with the right to change it; SQLite's writes of
// its schema table that follow are its own. A refusal names the object.
bool Job::refusesObjectChange(int action, const char* first, const char* database)
{
    const bool create = action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_VIEW;
    const bool drop = action == SQLITE_DROP_TABLE || action == SQLITE_DROP_VIEW;
    if ((!create && !drop) || !first || !database)
        return false;
    const std::string library = std::strcmp(database, "main") == 0 ? mainLibrary_ : upper(database);
    if (library.empty() || !LibraryStore::validName(library) ||
        !refusesUnauthorized(SQLITE_INSERT, create ? "*LIB" : first, library))
        return false;
    if (refusedChange_.rfind("*LIB in ", 0) == 0)
        refusedChange_ = upper(first) + " in " + library;
    return true;
}

// SQLite's own tables (sqlite_master lists even the tables hidden from the
// user) are not the host's. SQLite reads and writes them itself to change a
// table, so only a statement whose text names one is refused.
std::optional<HostSqlError> Job::refusesSqliteTable(int action, const char* table, const char* database) const
{
    const bool rows = action == SQLITE_READ || action == SQLITE_INSERT || action == SQLITE_UPDATE ||
                      action == SQLITE_DELETE;
    if (!rows || !table || upper(table).rfind("SQLITE_", 0) != 0)
        return std::nullopt;
    const std::string library = !database || std::strcmp(database, "main") == 0 ? mainLibrary_ : upper(database);
    return HostSqlError{-204, "42704", upper(table) + " in " + library + " type *FILE not found."};
}

// Changing a table's definition, or hanging a trigger or an index on it,
// takes the right to change its rows: a trigger runs with the rights of
// whoever writes the table next. (A temporary trigger serves only the job
// that made it, whose own statements are checked.)
bool Job::refusesSchemaChange(int action, const char* first, const char* second, const char* database)
{
    const bool onTable = action == SQLITE_CREATE_TRIGGER || action == SQLITE_DROP_TRIGGER ||
                         action == SQLITE_CREATE_INDEX || action == SQLITE_DROP_INDEX;
    const char* table = action == SQLITE_ALTER_TABLE || onTable ? second : nullptr;
    const char* schema = action == SQLITE_ALTER_TABLE ? first : database;
    if (!table || !schema)
        return false;
    std::string library = std::strcmp(schema, "main") == 0 ? mainLibrary_ : upper(schema);
    if (library.empty() || !LibraryStore::validName(library))
        return false;
    return refusesUnauthorized(SQLITE_UPDATE, table, library) ||
           refusesTablePrivilege(action == SQLITE_CREATE_INDEX ? kIndexPrivilege
                                 : action == SQLITE_DROP_INDEX  ? 0
                                                                : kAlterPrivilege,
                                 table, library);
}

// A host knows none of SQLite's own statements, and a client has no business
// with the files, settings or memory of the server: ATTACH, DETACH and VACUUM
// (which attaches at run time) run only for the job itself, and a client's
// statement may not use PRAGMA, load code or use a function that hands out
// or takes addresses.
std::optional<HostSqlError> Job::refusesOutsideLibraries(int action, const char* table, const char* function,
                                                         const char* database) const
{
    const bool client = rowConditionGuard_ || stepping_;
    auto unknownToken = [](const std::string& token) {
        return HostSqlError{-104, "42601", "Token " + token + " was not valid."};
    };
    if ((action == SQLITE_ATTACH || action == SQLITE_DETACH) && !attaching_)
        return unknownToken(stepping_ ? "VACUUM" : action == SQLITE_ATTACH ? "ATTACH" : "DETACH");
    if (client && action == SQLITE_PRAGMA)
        return unknownToken("PRAGMA");
    if (rowConditionGuard_ && namesSqliteObject_ && !stepping_)
        return refusesSqliteTable(action, table, database);
    const std::string name = function ? upper(function) : std::string();
    if (client && action == SQLITE_FUNCTION && (name == "FTS3_TOKENIZER" || name == "LOAD_EXTENSION"))
        return HostSqlError{-204, "42704", name + " in *LIBL type *N not found."};
    return std::nullopt;
}

bool Job::refusesChange(int action, const char* table, const char* database, const char* column,
                        const char* context)
{
    if ((action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE && action != SQLITE_READ) ||
        !table)
        return false;
    // SQLite's own tables change with every CREATE and DROP, checked as such
    // (a statement that names one is refused before).
    if (upper(table).rfind("SQLITE_", 0) == 0)
        return false;
    // SQLite names no schema for an unqualified table of which no column is
    // read (SELECT COUNT(*)): every library it may come from counts.
    if (!database) {
        std::vector<std::string> libraries = attached_;
        libraries.push_back(mainLibrary_);
        return std::any_of(libraries.begin(), libraries.end(), [&](const std::string& library) {
            return LibraryStore::validName(library) &&
                   (refusesUnrestricted(action, table, library, context) ||
                    (holdsTable(library, table) && (refusesUnauthorized(action, table, library, column) ||
                                                    refusesTablePrivilege(rowPrivilege(action), table, library))));
        });
    }
    std::string library = std::strcmp(database, "main") == 0 ? mainLibrary_ : upper(database);
    // Only library tables have settings; the job's own scratch schemas do not.
    if (library.empty() || !LibraryStore::validName(library))
        return false;
    return refusesUnrestricted(action, table, library, context) ||
           refusesUnauthorized(action, table, library, column) ||
           refusesTablePrivilege(rowPrivilege(action), table, library);
}

// A client's statement (never the host's own work) needs the privilege its
// use of the table takes, as GRANT and REVOKE left it for the user.
bool Job::refusesTablePrivilege(int privilege, const char* table, const std::string& library)
{
    if (!privilege || !rowConditionGuard_ || hasAllObjects(*this))
        return false;
    const CatalogSettings* settings = checkedSettings();
    if (!settings)
        return true;
    if (settings->tablePrivileges().held(user, library, table) & privilege) {
        neededPrivileges_.push_back({library, table, privilege});
        return false;
    }
    refusedChange_ = upper(table) + " in " + library;
    return true;
}

std::optional<HostSqlError> Job::revokedPrivilege(const std::vector<NeededPrivilege>& needed)
{
    if (needed.empty() || hasAllObjects(*this))
        return std::nullopt;
    const CatalogSettings& settings = objectSettings();
    for (const NeededPrivilege& n : needed)
        if (!settings.unreadable().empty() || !(settings.tablePrivileges().held(user, n.library, n.table) & n.privilege))
            return HostSqlError{-551, "42501", notAuthorizedToObject(upper(n.table), n.library, "*FILE")};
    return std::nullopt;
}

int Job::rowPrivilege(int action)
{
    switch (action) {
    case SQLITE_READ: return kSelectPrivilege;
    case SQLITE_INSERT: return kInsertPrivilege;
    case SQLITE_UPDATE: return kUpdatePrivilege;
    case SQLITE_DELETE: return kDeletePrivilege;
    default: return 0;
    }
}

bool Job::holdsTable(const std::string& library, const char* table)
{
    const std::string schema = library == mainLibrary_ ? "main" : library;
    return sqlite3_table_column_metadata(db_, schema.c_str(), table, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
}

bool Job::refusesUnauthorized(int action, const char* table, const std::string& library, const char* column)
{
    // The host's own catalog reads need no right; a client's statement reads
    // only what the user may see, and changes only what the user may update.
    const bool change = action != SQLITE_READ;
    // A row of the data-view catalog is deleted by the catalog's own rule.
    const bool dataViewRow = action == SQLITE_DELETE && upper(table) == "KVSQLVIEWS";
    if (change && ((library == kSystemLibraryName && !writingSystemLibrary) ||
                   (refusesProductChange(*this, library) && !dataViewRow &&
                    !(isControlTable(table) && managesTransfers(*this))))) {
        refusedChange_ = upper(table) + " in " + library;
        return true;
    }
    if (!change && !rowConditionGuard_)
        return false;
    const CatalogSettings* settings = checkedSettings();
    if (!settings)
        return true;
    if (mayUseTable(*this, *settings, library, table, change) &&
        !refusesColumn(*settings, action, table, library, column))
        return false;
    refusedChange_ = upper(table) + " in " + library;
    return true;
}

bool Job::refusesColumn(const CatalogSettings& settings, int action, const char* table, const std::string& library,
                        const char* column) const
{
    // An excluded column may not be used at all (SELECT * reads each one);
    // one the user may only read may not be set.
    if (!column || !*column || hasAllObjects(*this))
        return false;
    const std::optional<Privilege> level = settings.find(library, table, column).privilege;
    return level == Privilege::Exclude || (action == SQLITE_UPDATE && level == Privilege::Read);
}

void Job::guardRowConditions(RowGuard guard, const std::string& sql)
{
    rowConditionGuard_ = std::move(guard);
    namesSqliteObject_ = false;
    eachName(sql, [&](const std::string& name, bool) {
        namesSqliteObject_ = namesSqliteObject_ || name.rfind("SQLITE_", 0) == 0;
    });
}

std::string Job::restrictionName(const std::string& library, const std::string& table)
{
    auto [it, added] = restrictionNames_.try_emplace({library, table});
    if (added) {
        it->second = std::string(kRestrictionPrefix) + "R" + std::to_string(restrictionNames_.size());
        restrictedTables_[it->second] = it->first;
    }
    return it->second;
}

const CatalogSettings* Job::checkedSettings()
{
    const CatalogSettings& settings = objectSettings_.forUser(user);
    if (settings.unreadable().empty())
        return &settings;
    refusedSql_ = HostSqlError{-913, "57033", "Row or object " + settings.unreadable() + " type *FILE in use."};
    return nullptr;
}

// A table with a row condition for the user is read only through the name
// its restriction gave it (SQLite names that name as the context of the
// read), and changed, or read at the statement's own level, only as the
// target of the UPDATE or DELETE whose WHERE carries the condition.
bool Job::refusesUnrestricted(int action, const char* table, const std::string& library, const char* context)
{
    // Rows written by INSERT are not restricted; reads and changes are.
    if (!rowConditionGuard_ || action == SQLITE_INSERT)
        return false;
    const CatalogSettings* settings = checkedSettings();
    if (!settings)
        return true;
    const std::string condition = settings->find(library, table).rowCondition;
    if (condition.find_first_not_of(' ') == std::string::npos)
        return false;
    const std::pair<std::string, std::string> name{library, upper(table)};
    const auto restricted = context ? restrictedTables_.find(context) : restrictedTables_.end();
    if (action == SQLITE_READ && restricted != restrictedTables_.end() && restricted->second == name)
        return false;
    if (!context && rowConditionGuard_->target == name)
        return false;
    refusedChange_ = upper(table) + " in " + library;
    return true;
}

void Job::noteWrite(int action, const char* first, const char* database)
{
    if (!first)
        return;
    if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_TEMP_TABLE || action == SQLITE_CREATE_VIEW ||
        action == SQLITE_CREATE_TEMP_VIEW || action == SQLITE_CREATE_INDEX || action == SQLITE_CREATE_TEMP_INDEX)
        createdNames_.push_back(first);
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE)
        return;
    std::pair<std::string, std::string> table{database ? database : "main", first};
    if (std::find(writtenTables_.begin(), writtenTables_.end(), table) == writtenTables_.end())
        writtenTables_.push_back(std::move(table));
}

std::pair<std::string, std::string> Job::takeChangedTable()
{
    return std::exchange(changedTable_, {});
}

void Job::refreshLibraries()
{
    // Libraries found stay found until the store creates or removes one.
    const uint64_t changes = store_.changes();
    if (!db_ || changes == attachedCheckedAt_)
        return;
    bool allChecked = true;
    std::vector<std::string> kept;
    std::vector<std::string> again;
    for (const std::string& lib : attached_) {
        const bool there = store_.exists(lib);
        if (!detach(lib)) {
            kept.push_back(lib);
            allChecked = false;
        } else if (there && heldByStatement(lib)) {
            // Its statements find the library by name when they run again.
            again.push_back(lib);
        }
    }
    attached_ = kept;
    for (const std::string& lib : again)
        attach(lib, again);
    // One held by a statement or by held work is looked at again next time.
    if (allChecked)
        attachedCheckedAt_ = changes;
}

std::vector<std::string> Job::libraryList() const
{
    const ServerValue* value = valueNamed(libraryListName());
    const std::string& text = value ? value->text : kNoText;
    std::vector<std::string> list;
    for (auto word = text.begin(); word != text.end();) {
        word = std::find_if_not(word, text.end(), separatesNames);
        auto end = std::find_if(word, text.end(), separatesNames);
        if (word != end)
            list.push_back(upper(std::string(word, end)));
        word = end;
    }
    if (list.empty() && !defaultCollection().empty())
        list.push_back(defaultCollection());
    return list;
}

sqlite3* Job::databaseFor(const std::string& sql)
{
    // Each statement reads afresh what the one before could not read whole.
    objectSettings_.forgetUnread();
    sqlite3* db = database();
    refreshSystemTables(sql);
    attachNamed(sql);
    return db;
}

void Job::attachNamed(const std::string& sql)
{
    unattached_.clear();
    if (!db_)
        return;
    std::vector<std::string> named;
    for (const std::string& lib : namedSchemas(sql))
        if (store_.exists(lib))
            named.push_back(lib);
    for (const std::string& lib : named)
        if (!attach(lib, named))
            unattached_ = lib;
}

bool Job::attach(const std::string& library, const std::vector<std::string>& keep)
{
    auto found = std::find(attached_.begin(), attached_.end(), library);
    if (found != attached_.end()) {
        // Last used goes last, moved there without copying its name.
        std::rotate(found, found + 1, attached_.end());
        return true;
    }
    int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    while (static_cast<int>(attached_.size()) >= limit)
        if (!detachOneUnused(keep))
            return false;
    // Names were checked by the store, so quoting them here is safe.
    SqliteStatement stmt;
    std::string sql = "ATTACH DATABASE ?1 AS \"" + library + "\"";
    bool done = false;
    attaching_ = true;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK) {
        std::string path = store_.pathOf(library);
        sqlite3_bind_text(stmt, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        done = sqlite3_step(stmt) == SQLITE_DONE;
    }
    attaching_ = false;
    if (done)
        attached_.push_back(library);
    return done;
}

bool Job::heldByStatement(const std::string& library) const
{
    return std::any_of(statements.begin(), statements.end(), [&](const auto& entry) {
        const std::vector<std::string>& held = entry.second.libraries;
        return std::find(held.begin(), held.end(), library) != held.end();
    });
}

bool Job::detachOneUnused(const std::vector<std::string>& keep)
{
    auto inUse = [&](const std::string& lib) {
        return std::find(keep.begin(), keep.end(), lib) != keep.end() || heldByStatement(lib);
    };
    // A library with held work in it refuses to be detached; the next one may not.
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
        if (!inUse(*it) && detach(*it)) {
            attached_.erase(it);
            return true;
        }
    }
    return false;
}

int Job::step(sqlite3_stmt* stmt, const RowGuard& guard)
{
    stepping_ = true;
    // A statement whose tables changed since it was prepared is prepared
    // again inside the step: checked as it was first, under its guard.
    rowConditionGuard_ = guard;
    objectSettings_.forgetUnread();
    // What one step builds (a row's values, a sort, a join) may not take the
    // heap past the job's memory, however its values are made.
    const HeapAllowance allowance(config_.jobMemory);
    int rc = sqlite3_step(stmt);
    stepping_ = false;
    rowConditionGuard_.reset();
    return rc;
}

bool Job::detach(const std::string& library)
{
    std::string sql = "DETACH DATABASE \"" + library + "\"";
    attaching_ = true;
    bool done = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    attaching_ = false;
    return done;
}

size_t Job::valueSize(const std::string& name, const ServerValue& value)
{
    // The name and text, and what the map keeps beside them.
    return name.size() + value.text.size() + 64;
}

size_t Job::memoryInUse()
{
    size_t bytes = 0;
    for (const auto& [name, value] : values)
        bytes += valueSize(name, value);
    int current = 0, highest = 0;
    if (db_ && sqlite3_db_status(db_, SQLITE_DBSTATUS_STMT_USED, &current, &highest, 0) == SQLITE_OK)
        bytes += static_cast<size_t>(current);
    return bytes;
}

void Job::releaseStatement(int16_t number)
{
    auto it = statements.find(number);
    if (it == statements.end())
        return;
    statements.erase(it);
}

void Job::resetSession()
{
    statements.clear();
    parseExchange = {};
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    releaseUpdateLocks(this);
}

bool Job::holdsWork() const
{
    const ServerValue* value = valueNamed(autoCommitName());
    return value && value->kind != ServerValue::Text && value->number == 0;
}

void Job::beginHeldWork()
{
    // SQLite transactions are serialisable, so each commitment level the
    // client may set gets at least the isolation it asked for.
    if (holdsWork() && db_ && sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

bool Job::settleHeldWork()
{
    if (holdsWork() || !db_ || sqlite3_get_autocommit(db_))
        return true;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    releaseUpdateLocks(this);
    return true;
}

std::vector<uint8_t> Job::handleBlock(const std::vector<uint8_t>& block)
{
    ReplyMessage reply(text_);
    WireReader blockReader(block.data(), block.size());
    while (blockReader.remaining() > 0) {
        if (blockReader.remaining() < 8) {
            replyMalformed(reply, 0, "a request shorter than its 8-byte header");
            break;
        }
        uint16_t length = blockReader.u16();
        uint16_t kind = blockReader.u16();
        uint32_t number = blockReader.u32();
        if (length < 8 || length - 8u > blockReader.remaining()) {
            replyMalformed(reply, number, "a request length of " + std::to_string(length));
            break;
        }
        Request request{kind, number, WireReader(blockReader.current(), length - 8u)};
        blockReader.skip(length - 8u);
        CommandHandler handler = findCommand(kind);
        if (!handler) {
            replyMalformed(reply, number, "an unknown command kind " + std::to_string(kind));
            continue;
        }
        if (!signedOn && !allowedBeforeSignOn(kind)) {
            replyMalformed(reply, number, "command kind " + std::to_string(kind) + " before sign-on");
            continue;
        }
        ++requestsHandled_;
        handler(*this, request, reply);
    }
    return reply.take();
}

std::vector<uint8_t> Job::malformedReply(const std::string& why)
{
    ReplyMessage reply(text_);
    replyMalformed(reply, 0, why);
    return reply.take();
}

void replyMalformed(ReplyMessage& reply, uint32_t request, const std::string& what)
{
    reply.hostMessages(request, {{"CPF9898", 40, "Request not valid: " + what + ".", ""}});
}

void replySqlOk(ReplyMessage& reply, uint32_t request, uint32_t rowCount)
{
    reply.sqlMessage(request, 0, rowCount, "00000", {});
}

void replySqlError(ReplyMessage& reply, uint32_t request, int32_t sqlcode, const std::string& state,
                   const std::string& text)
{
    reply.sqlMessage(request, sqlcode, 0, state, text);
}

} // namespace kvhost
