// One OLAP server of the stand-in: a folder under the root that
// KV_OLAP_ROOT names, holding server.sqlite (users and groups, databases
// with the login's access, alias tables, members, fault rows).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kvolap {

constexpr char kRootVariable[] = "KV_OLAP_ROOT";
constexpr char kFixtureFile[] = "server.sqlite";

// The tables of a fixture; the fixture tool creates them.
extern const char* const kFixtureSchema;

struct Fault {
    int status = 0;
    int level = 0;
    std::string message;
};

struct Member {
    std::string name;
    std::string alias;
};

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
    // The name a login answers with: the fixture's, else the folder's.
    std::string AnswerName() const;
    bool IsDefault() const;
    // Takes the first fault row of the function, if any.
    std::optional<Fault> TakeFault(const char* function);
    // The login's access to the pair; nullopt when the pair is unknown.
    std::optional<int> Access(const std::string& application, const std::string& database) const;
    std::vector<std::pair<std::string, std::string>> Databases(const char* application) const;
    std::vector<std::string> Aliases(const std::string& application, const std::string& database) const;
    std::vector<std::string> Principals(const char* kind) const;
    std::vector<std::string> Dimensions(const std::string& application, const std::string& database) const;
    // Every descendant of the member, depth first; nullopt when it is unknown.
    std::optional<std::vector<Member>> Descendants(const std::string& application, const std::string& database,
                                                   const std::string& member) const;

private:
    std::vector<std::string> Texts(const char* sql, const std::vector<std::string>& arguments) const;
    void AddChildren(const std::string& application, const std::string& database, const std::string& parent,
                     std::vector<Member>& out) const;

    std::string m_folder;
    sqlite3* m_db = nullptr;
};

} // namespace kvolap
