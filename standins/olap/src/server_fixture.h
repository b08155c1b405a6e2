// One OLAP server of the stand-in: a folder under the root that
// KV_OLAP_ROOT names, holding server.sqlite (users with their passwords and
// access, databases, alias tables, members, cells, variables, settings and
// the fault rows that make the next call of a function misbehave).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kvolap {

constexpr char kRootVariable[] = "KV_OLAP_ROOT";
constexpr char kFixtureFile[] = "server.sqlite";
// The setting that changes with every write of the fixture tool.
constexpr char kStampSetting[] = "stamp";

// The tables of a fixture; the fixture tool creates them.
extern const char* const kFixtureSchema;

// What a fault row does to the next call of its function.
enum class FaultKind { Fail, Drop, Records, Output };

struct Fault {
    FaultKind kind = FaultKind::Fail;
    int status = 0;
    int level = 0;
    std::string message;
    int count = 0;      // Records: the count answered
    std::string bytes;  // Records and Output: the bytes answered
};

struct Member {
    std::string name;
    std::string alias;
};

struct User {
    std::string password;
    std::string state; // "", "expired" or "mustchange"
};

struct Variable {
    std::string name;
    std::string value;
};

// The root's server folders, in name order.
std::vector<std::string> ServerFolders();
std::string RootFolder();

class ServerFixture {
public:
    // The folder of the named server (exact name, else any case); for an
    // empty name the first folder whose fixture is the default. Null when
    // there is none.
    static std::optional<std::string> Locate(const std::string& name);

    explicit ServerFixture(const std::string& folder);
    ~ServerFixture();
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Database() const { return m_db; }
    const std::string& Folder() const { return m_folder; }
    // The name a login answers with: the fixture's, else the folder's.
    std::string AnswerName() const;
    bool IsDefault() const;
    // Takes the first fault row of the function, if any.
    std::optional<Fault> TakeFault(const char* function);
    // The access of the default login (no user) or of a user to the pair;
    // nullopt when the pair is unknown.
    std::optional<int> Access(const std::string& application, const std::string& database,
                              const std::string& user = std::string()) const;
    std::vector<std::pair<std::string, std::string>> Databases(const char* application) const;
    std::vector<std::string> Aliases(const std::string& application, const std::string& database) const;
    // The database's objects (name, type code) whose code shares a bit with the mask.
    std::vector<std::pair<std::string, std::uint32_t>> Objects(const std::string& application,
                                                               const std::string& database, std::uint32_t mask) const;
    std::vector<std::string> Principals(const char* kind) const;
    std::vector<std::string> Dimensions(const std::string& application, const std::string& database) const;
    // Every descendant of the member, depth first; nullopt when it is unknown.
    std::optional<std::vector<Member>> Descendants(const std::string& application, const std::string& database,
                                                   const std::string& member) const;
    std::optional<User> FindUser(const std::string& name) const;
    void SetPassword(const std::string& name, const std::string& password);
    // The variables of exactly that scope ("" for the server's or the application's).
    std::vector<Variable> Variables(const std::string& application, const std::string& database) const;
    std::vector<std::pair<std::string, int>> SeriesMembers(const std::string& application,
                                                           const std::string& database) const;
    bool IsTimeDimension(const std::string& application, const std::string& database,
                         const std::string& dimension) const;
    // A setting written by the fixture tool ("block", "release" ...).
    long long Setting(const char* name, long long fallback) const;
    std::vector<std::string> Texts(const char* sql, const std::vector<std::string>& arguments) const;

private:
    void AddChildren(const std::string& application, const std::string& database, const std::string& parent,
                     std::vector<Member>& out) const;

    std::string m_folder;
    sqlite3* m_db = nullptr;
};

} // namespace kvolap
