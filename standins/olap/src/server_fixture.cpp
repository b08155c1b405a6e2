/*
 * Plays a server's state from SQLite files, one in each server folder below a root taken from the
 * environment. Locate turns a server name into a folder, the constructor opens the file there, and
 * the query methods read from it. Nearly all of them go through Texts, which returns each row as
 * one string with tabs between the columns, and the callers split it again. A file that could not
 * be opened behaves like one without rows. TakeFault and SetPassword change the file, so their
 * effects last beyond the object.
 */
#include "server_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace kvolap {

// The literals join into one string of SQL statements, so each statement needs its own semicolon.
// A member without a parent is a dimension. Tables with a seq column are read in its order, and
// the others by rowid where order matters. The access column of databases is the level for users
// without a row in the access table.
const char* const kFixtureSchema =
    "CREATE TABLE server (answer TEXT, is_default INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE principals (name TEXT NOT NULL, kind TEXT NOT NULL, password TEXT, state TEXT);"
    "CREATE TABLE databases (app TEXT NOT NULL, db TEXT NOT NULL, access INTEGER NOT NULL);"
    "CREATE TABLE access (user TEXT NOT NULL, app TEXT NOT NULL, db TEXT NOT NULL, level INTEGER NOT NULL);"
    "CREATE TABLE aliases (app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL);"
    "CREATE TABLE member_aliases (app TEXT NOT NULL, db TEXT NOT NULL, tbl TEXT NOT NULL, member TEXT NOT NULL,"
    " alias TEXT NOT NULL);"
    "CREATE TABLE members (seq INTEGER PRIMARY KEY, app TEXT NOT NULL, db TEXT NOT NULL, parent TEXT,"
    " name TEXT NOT NULL, alias TEXT, shared INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX members_by_name ON members (app, db, name);"
    "CREATE TABLE time_dimensions (app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL);"
    "CREATE TABLE series (seq INTEGER PRIMARY KEY, app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL,"
    " generation INTEGER NOT NULL);"
    "CREATE TABLE variables (seq INTEGER PRIMARY KEY, app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL,"
    " value TEXT NOT NULL);"
    "CREATE TABLE cells (seq INTEGER PRIMARY KEY, app TEXT NOT NULL, db TEXT NOT NULL, value REAL NOT NULL,"
    " members TEXT NOT NULL);"
    "CREATE TABLE settings (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE objects (app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL);"
    "CREATE TABLE faults (seq INTEGER PRIMARY KEY, function TEXT NOT NULL, kind TEXT NOT NULL DEFAULT 'fail',"
    " status INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0, message TEXT, count INTEGER,"
    " bytes BLOB);";

namespace {

namespace fs = std::filesystem;

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer. Locate takes the empty string to mean that there are no servers.
std::string Root()
{
    const char* root = std::getenv(kRootVariable);
    return root != nullptr ? root : "";
}

// SQLite returns a null pointer for an SQL NULL, so NULL and an empty text look the same to the
// callers.
std::string Column(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A kind that is not listed counts as Fail, as does the schema's default.
FaultKind KindOf(const std::string& kind)
{
    if (kind == "drop")
        return FaultKind::Drop;
    if (kind == "records")
        return FaultKind::Records;
    return kind == "output" ? FaultKind::Output : FaultKind::Fail;
}

// The length comes from SQLite and not from a terminator, so zero bytes inside the data are kept.
// An empty blob comes back as a null pointer and gives an empty string.
std::string Blob(sqlite3_stmt* stmt, int column)
{
    const void* bytes = sqlite3_column_blob(stmt, column);
    return bytes != nullptr ? std::string(static_cast<const char*>(bytes), sqlite3_column_bytes(stmt, column)) : "";
}

} // namespace

std::string RootFolder() { return Root(); }

// A folder counts as a server when it holds the fixture file. With the error code, a root that
// cannot be opened gives an empty list instead of an exception.
std::vector<std::string> ServerFolders()
{
    std::vector<std::string> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root(), error))
        if (fs::exists(entry.path() / kFixtureFile, error))
            folders.push_back(entry.path().string());
    // The order of a directory listing is unspecified; sorting makes Locate's first match the same
    // on each run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// An empty name asks for the default server, the first folder in sorted order whose fixture is
// marked so. Other names are compared with the folder's own name, not its path.
std::optional<std::string> ServerFixture::Locate(const std::string& name)
{
    if (Root().empty())
        return std::nullopt;
    const std::vector<std::string> folders = ServerFolders();
    for (const std::string& folder : folders) {
        const std::string base = fs::path(folder).filename().string();
        // With an empty name each folder's fixture is opened for the length of this test and
        // closed again.
        if (name.empty() ? ServerFixture(folder).IsDefault() : base == name)
            return folder;
    }
    // Case is ignored only after no exact match was found. With folders SRV and Srv, the name Srv
    // must find the second, though the first sorts before it.
    for (const std::string& folder : folders)
        if (!name.empty() && strcasecmp(fs::path(folder).filename().c_str(), name.c_str()) == 0)
            return folder;
    return std::nullopt;
}

ServerFixture::ServerFixture(const std::string& folder) : m_folder(folder)
{
    const std::string path = folder + "/" + kFixtureFile;
    // Without the create flag a missing file is an error and no empty database appears in its
    // place. SQLite can hand out a handle even when opening fails, so it is closed, and the null
    // pointer then tells the queries that there is no file.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

// Closing a null handle does nothing, so this also fits a fixture that did not open. Statements
// must be finalized by now, because sqlite3_close refuses a connection that still has some.
ServerFixture::~ServerFixture() { sqlite3_close(m_db); }

// Runs one statement with its arguments bound as ?1, ?2 and so on. No file, SQL that does not
// prepare and a query without rows all give an empty list, so callers cannot tell them apart.
std::vector<std::string> ServerFixture::Texts(const char* sql, const std::vector<std::string>& arguments) const
{
    // Updates go through here too: a fixture is the server's state.
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (m_db == nullptr || sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    // SQLite counts parameters from 1, so argument i is bound to i + 1. SQLITE_TRANSIENT makes it
    // copy the text.
    for (size_t i = 0; i < arguments.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), arguments[i].c_str(), -1, SQLITE_TRANSIENT);
    // An UPDATE does its work in the first step, which returns no row, so the loop body is skipped
    // and the result is empty.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The columns Jan, an empty alias and 0 become "Jan", two tabs and "0". A tab inside any
        // column but the last moves the split for callers that cut at the first tab.
        std::string row = Column(stmt, 0);
        for (int c = 1; c < sqlite3_column_count(stmt); ++c)
            row += '\t' + Column(stmt, c);
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Without a stored answer the server goes by its folder's name.
std::string ServerFixture::AnswerName() const
{
    const std::vector<std::string> rows = Texts("SELECT answer FROM server WHERE answer IS NOT NULL", {});
    return rows.empty() ? fs::path(m_folder).filename().string() : rows.front();
}

bool ServerFixture::IsDefault() const { return !Texts("SELECT 1 FROM server WHERE is_default <> 0", {}).empty(); }

// Hands out the fault with the lowest seq for the function and deletes it. With faults 4 and 7
// stored, the first call gets 4, the second 7 and the third nullopt. It has its own statement
// because the bytes of a fault may hold tabs and zeros, which the rows of Texts cannot carry.
std::optional<Fault> ServerFixture::TakeFault(const char* function)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT seq, kind, status, level, message, count, bytes FROM faults WHERE function = ?1"
                      " ORDER BY seq LIMIT 1";
    if (m_db == nullptr || sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    // SQLITE_STATIC makes no copy, so function must stay valid until the statement is finalized
    // below.
    sqlite3_bind_text(stmt, 1, function, -1, SQLITE_STATIC);
    std::optional<Fault> fault;
    sqlite3_int64 seq = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        seq = sqlite3_column_int64(stmt, 0);
        // The values follow the order of Fault's members, so a change there needs the same change
        // here and in the SELECT. A NULL count reads as 0.
        fault = Fault{KindOf(Column(stmt, 1)), sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3),
                      Column(stmt, 4), sqlite3_column_int(stmt, 5), Blob(stmt, 6)};
    }
    // The column pointers end with the statement; by now the text and bytes have been copied into
    // fault.
    sqlite3_finalize(stmt);
    if (fault) {
        // A fault answers one call only.
        const std::string remove = "DELETE FROM faults WHERE seq = " + std::to_string(seq);
        sqlite3_exec(m_db, remove.c_str(), nullptr, nullptr, nullptr);
    }
    return fault;
}

// A user's own level takes the place of the database's general one, even when it is lower. With
// general access 1 and a row of 4 for one user, that user gets 4 and others 1. An unknown database
// gives nullopt whatever the access table holds.
std::optional<int> ServerFixture::Access(const std::string& application, const std::string& database,
                                         const std::string& user) const
{
    const std::vector<std::string> rows =
        Texts("SELECT coalesce((SELECT level FROM access WHERE user = ?3 COLLATE NOCASE AND app = ?1 COLLATE NOCASE"
              " AND db = ?2 COLLATE NOCASE), access) FROM databases WHERE app = ?1 COLLATE NOCASE"
              " AND db = ?2 COLLATE NOCASE",
              {application, database, user});
    if (rows.empty())
        return std::nullopt;
    return std::atoi(rows.front().c_str());
}

// A null application lists the databases of all applications. Names are matched with NOCASE, which
// folds ASCII letters only.
std::vector<std::pair<std::string, std::string>> ServerFixture::Databases(const char* application) const
{
    const std::vector<std::string> rows =
        application != nullptr
            ? Texts("SELECT app, db FROM databases WHERE app = ?1 COLLATE NOCASE ORDER BY rowid", {application})
            : Texts("SELECT app, db FROM databases ORDER BY rowid", {});
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& row : rows) {
        const size_t tab = row.find('\t');
        pairs.emplace_back(row.substr(0, tab), row.substr(tab + 1));
    }
    return pairs;
}

// An object's type is a set of bits, and one bit shared with the mask is enough: type 6 passes
// mask 2 but not mask 8. A mask of 0 returns nothing.
std::vector<std::pair<std::string, std::uint32_t>> ServerFixture::Objects(const std::string& application,
                                                                           const std::string& database,
                                                                           std::uint32_t mask) const
{
    const std::vector<std::string> rows =
        Texts("SELECT name, type FROM objects WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE ORDER BY rowid",
              {application, database});
    std::vector<std::pair<std::string, std::uint32_t>> objects;
    for (const std::string& row : rows) {
        const size_t tab = row.find('\t');
        // The type is the last column, so strtoul reads from behind the tab to the end of the row.
        const auto type = static_cast<std::uint32_t>(std::strtoul(row.c_str() + tab + 1, nullptr, 10));
        if ((type & mask) != 0)
            objects.emplace_back(row.substr(0, tab), type);
    }
    return objects;
}

std::vector<std::string> ServerFixture::Aliases(const std::string& application, const std::string& database) const
{
    return Texts("SELECT name FROM aliases WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE ORDER BY rowid",
                 {application, database});
}

// The kind is compared exactly, unlike the user names in FindUser, where case is ignored.
std::vector<std::string> ServerFixture::Principals(const char* kind) const
{
    return Texts("SELECT name FROM principals WHERE kind = ?1 ORDER BY rowid", {kind});
}

// Dimensions are the members without a parent, in seq order; shared members are left out.
std::vector<std::string> ServerFixture::Dimensions(const std::string& application, const std::string& database) const
{
    return Texts("SELECT name FROM members WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE"
                 " AND parent IS NULL AND shared = 0 ORDER BY seq",
                 {application, database});
}

// Adds the members below parent depth first, each before its own children: Q1, Jan, Feb, Q2 and
// not Q1, Q2, Jan, Feb. The parent links must form a tree, since a loop would recurse without end.
void ServerFixture::AddChildren(const std::string& application, const std::string& database,
                                const std::string& parent, std::vector<Member>& out) const
{
    // In a recursive call parent refers to a name inside out, and push_back may move that name. It
    // must therefore be read here, before the loop adds anything, and not afterwards.
    const std::vector<std::string> rows =
        Texts("SELECT name, coalesce(alias, ''), shared FROM members WHERE app = ?1 COLLATE NOCASE"
              " AND db = ?2 COLLATE NOCASE AND parent = ?3 ORDER BY seq",
              {application, database, parent});
    for (const std::string& row : rows) {
        // Cutting at the first and the last tab leaves the alias between them. For Jan, January
        // and 0 the tabs are at 3 and 11, so the alias is the 7 characters from 4.
        const size_t tab = row.find('\t');
        const size_t last = row.rfind('\t');
        out.push_back({row.substr(0, tab), row.substr(tab + 1, last - tab - 1)});
        // A shared member stands for its base: its children are the base's own.
        if (row.substr(last + 1) == "0")
            AddChildren(application, database, out.back().name, out);
    }
}

// Tells an unknown member, which gives nullopt, from one without children, which gives an empty
// list. The member itself is not in the result. Its name must match in case, while application and
// database need not.
std::optional<std::vector<Member>> ServerFixture::Descendants(const std::string& application,
                                                               const std::string& database,
                                                               const std::string& member) const
{
    if (Texts("SELECT 1 FROM members WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE AND name = ?3",
              {application, database, member})
            .empty())
        return std::nullopt;
    std::vector<Member> out;
    AddChildren(application, database, member, out);
    return out;
}

// A NULL password or state comes back as an empty string. The row is cut at its first tab, with
// the password before it and the state after it.
std::optional<User> ServerFixture::FindUser(const std::string& name) const
{
    const std::vector<std::string> rows =
        Texts("SELECT coalesce(password, ''), coalesce(state, '') FROM principals WHERE kind = 'user'"
              " AND name = ?1 COLLATE NOCASE",
              {name});
    if (rows.empty())
        return std::nullopt;
    const size_t tab = rows.front().find('\t');
    return User{rows.front().substr(0, tab), rows.front().substr(tab + 1)};
}

// Also clears the state, so FindUser then returns an empty one. A name that matches no user
// changes nothing and is not reported.
void ServerFixture::SetPassword(const std::string& name, const std::string& password)
{
    Texts("UPDATE principals SET password = ?2, state = NULL WHERE kind = 'user' AND name = ?1 COLLATE NOCASE",
          {name, password});
}

// Only the first tab separates name and value, so a value may contain tabs itself.
std::vector<Variable> ServerFixture::Variables(const std::string& application, const std::string& database) const
{
    std::vector<Variable> variables;
    for (const std::string& row : Texts("SELECT name, value FROM variables WHERE app = ?1 COLLATE NOCASE"
                                        " AND db = ?2 COLLATE NOCASE ORDER BY seq",
                                        {application, database})) {
        const size_t tab = row.find('\t');
        variables.push_back({row.substr(0, tab), row.substr(tab + 1)});
    }
    return variables;
}

// Pairs each series name with its generation number, in seq order.
std::vector<std::pair<std::string, int>> ServerFixture::SeriesMembers(const std::string& application,
                                                                      const std::string& database) const
{
    std::vector<std::pair<std::string, int>> members;
    for (const std::string& row : Texts("SELECT name, generation FROM series WHERE app = ?1 COLLATE NOCASE"
                                        " AND db = ?2 COLLATE NOCASE ORDER BY seq",
                                        {application, database})) {
        const size_t tab = row.find('\t');
        members.emplace_back(row.substr(0, tab), std::atoi(row.c_str() + tab + 1));
    }
    return members;
}

// Selecting a constant is enough, since just the presence of a row counts. The dimension's name is
// matched without regard to case.
bool ServerFixture::IsTimeDimension(const std::string& application, const std::string& database,
                                    const std::string& dimension) const
{
    return !Texts("SELECT 1 FROM time_dimensions WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE"
                  " AND name = ?3 COLLATE NOCASE",
                  {application, database, dimension})
                .empty();
}

// The fallback applies when the name has no row or the file did not open. A stored 0 is returned
// as 0.
long long ServerFixture::Setting(const char* name, long long fallback) const
{
    const std::vector<std::string> rows = Texts("SELECT value FROM settings WHERE name = ?1", {name});
    return rows.empty() ? fallback : std::atoll(rows.front().c_str());
}

} // namespace kvolap
