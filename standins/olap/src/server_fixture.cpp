#include "server_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace kvolap {

const char* const kFixtureSchema =
    "CREATE TABLE server (answer TEXT, is_default INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE principals (name TEXT NOT NULL, kind TEXT NOT NULL);"
    "CREATE TABLE databases (app TEXT NOT NULL, db TEXT NOT NULL, access INTEGER NOT NULL);"
    "CREATE TABLE aliases (app TEXT NOT NULL, db TEXT NOT NULL, name TEXT NOT NULL);"
    "CREATE TABLE members (seq INTEGER PRIMARY KEY, app TEXT NOT NULL, db TEXT NOT NULL, parent TEXT,"
    " name TEXT NOT NULL, alias TEXT);"
    "CREATE TABLE faults (seq INTEGER PRIMARY KEY, function TEXT NOT NULL, status INTEGER NOT NULL,"
    " level INTEGER NOT NULL, message TEXT);";

namespace {

namespace fs = std::filesystem;

std::string Root()
{
    const char* root = std::getenv(kRootVariable);
    return root != nullptr ? root : "";
}

std::vector<fs::path> ServerFolders()
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root(), error))
        if (fs::exists(entry.path() / kFixtureFile, error))
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string Column(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::optional<std::string> ServerFixture::Locate(const std::string& name)
{
    if (Root().empty())
        return std::nullopt;
    const std::vector<fs::path> folders = ServerFolders();
    for (const fs::path& folder : folders) {
        const std::string base = folder.filename().string();
        if (name.empty() ? ServerFixture(folder.string()).IsDefault() : base == name)
            return folder.string();
    }
    for (const fs::path& folder : folders)
        if (!name.empty() && strcasecmp(folder.filename().c_str(), name.c_str()) == 0)
            return folder.string();
    return std::nullopt;
}

ServerFixture::ServerFixture(const std::string& folder) : m_folder(folder)
{
    const std::string path = folder + "/" + kFixtureFile;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

ServerFixture::~ServerFixture() { sqlite3_close(m_db); }

std::vector<std::string> ServerFixture::Texts(const char* sql, const std::vector<std::string>& arguments) const
{
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (m_db == nullptr || sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    for (size_t i = 0; i < arguments.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), arguments[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row = Column(stmt, 0);
        for (int c = 1; c < sqlite3_column_count(stmt); ++c)
            row += '\t' + Column(stmt, c);
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::string ServerFixture::AnswerName() const
{
    const std::vector<std::string> rows = Texts("SELECT answer FROM server WHERE answer IS NOT NULL", {});
    return rows.empty() ? fs::path(m_folder).filename().string() : rows.front();
}

bool ServerFixture::IsDefault() const { return !Texts("SELECT 1 FROM server WHERE is_default <> 0", {}).empty(); }

std::optional<Fault> ServerFixture::TakeFault(const char* function)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT seq, status, level, message FROM faults WHERE function = ?1 ORDER BY seq LIMIT 1";
    if (m_db == nullptr || sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, function, -1, SQLITE_STATIC);
    std::optional<Fault> fault;
    sqlite3_int64 seq = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        seq = sqlite3_column_int64(stmt, 0);
        fault = Fault{sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2), Column(stmt, 3)};
    }
    sqlite3_finalize(stmt);
    if (fault) {
        // A fault answers one call only.
        const std::string remove = "DELETE FROM faults WHERE seq = " + std::to_string(seq);
        sqlite3_exec(m_db, remove.c_str(), nullptr, nullptr, nullptr);
    }
    return fault;
}

std::optional<int> ServerFixture::Access(const std::string& application, const std::string& database) const
{
    const std::vector<std::string> rows =
        Texts("SELECT access FROM databases WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE",
              {application, database});
    if (rows.empty())
        return std::nullopt;
    return std::atoi(rows.front().c_str());
}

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

std::vector<std::string> ServerFixture::Aliases(const std::string& application, const std::string& database) const
{
    return Texts("SELECT name FROM aliases WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE ORDER BY rowid",
                 {application, database});
}

std::vector<std::string> ServerFixture::Principals(const char* kind) const
{
    return Texts("SELECT name FROM principals WHERE kind = ?1 ORDER BY rowid", {kind});
}

std::vector<std::string> ServerFixture::Dimensions(const std::string& application, const std::string& database) const
{
    return Texts("SELECT name FROM members WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE"
                 " AND parent IS NULL ORDER BY seq",
                 {application, database});
}

void ServerFixture::AddChildren(const std::string& application, const std::string& database,
                                const std::string& parent, std::vector<Member>& out) const
{
    const std::vector<std::string> rows =
        Texts("SELECT name, coalesce(alias, '') FROM members WHERE app = ?1 COLLATE NOCASE AND db = ?2 COLLATE NOCASE"
              " AND parent = ?3 ORDER BY seq",
              {application, database, parent});
    for (const std::string& row : rows) {
        const size_t tab = row.find('\t');
        out.push_back({row.substr(0, tab), row.substr(tab + 1)});
        AddChildren(application, database, out.back().name, out);
    }
}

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

} // namespace kvolap
