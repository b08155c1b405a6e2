/*
 * Parses GRANT and REVOKE on tables and keeps the result as rows of QSYS.TABLE_PRIVILEGES, one bit
 * mask per table, creation and grantee. grantStatement only reads the text, its helpers moving one
 * shared index over the tokens; runGrantStatement then checks every table and grantee before the
 * first write, and makes all the writes under one savepoint, so that a statement takes effect
 * whole or not at all.
 */
#include "grant_statements.h"

#include "codepage.h"
#include "dialect_tokens.h"
#include "job.h"
#include "library_objects.h"
#include "profile_catalog.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "table_objects.h"
#include "table_privileges.h"
#include "user_profiles.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// ALL [PRIVILEGES] or privilege names joined by commas, from t[i] on.
bool privilegeList(const std::vector<Token>& t, size_t& i, int& privileges)
{
    if (i < t.size() && t[i].word == "ALL") {
        privileges = kAllTablePrivileges;
        if (++i < t.size() && t[i].word == "PRIVILEGES")
            ++i;
        return true;
    }
    // Each pass steps over the comma that let the loop go on. A name's place in
    // kTablePrivilegeNames is its bit, so the third name gives 1 << 2 = 4, and reordering that
    // array would change what stored masks mean. With no token left nothing matches, and the list
    // is refused with i still at that place.
    do {
        if (i < t.size() && t[i].text == ",")
            ++i;
        size_t bit = 0;
        while (bit < kTablePrivilegeNames.size() && (i >= t.size() || t[i].word != kTablePrivilegeNames[bit]))
            ++bit;
        if (bit == kTablePrivilegeNames.size())
            return false;
        privileges |= 1 << bit;
        ++i;
    } while (i < t.size() && t[i].text == ",");
    return true;
}

// The word TABLE may be left out. The loop relies on qualifiedTableName leaving i just past the
// name, where a comma asks for another.
bool tableList(const std::vector<Token>& t, size_t& i, GrantStatement& s)
{
    if (i < t.size() && t[i].word == "TABLE")
        ++i;
    do {
        if (i < t.size() && t[i].text == ",")
            ++i;
        StatementTable named;
        if (!qualifiedTableName(t, i, named))
            return false;
        s.tables.emplace_back(named.library, named.table);
    } while (i < t.size() && t[i].text == ",");
    return true;
}

// Names are kept in upper case, as unknownGrantee compares them with PUBLIC and the profile names
// exactly.
bool granteeList(const std::vector<Token>& t, size_t& i, GrantStatement& s)
{
    do {
        if (i < t.size() && t[i].text == ",")
            ++i;
        const std::string name = i < t.size() ? heldName(t[i]) : std::string();
        if (name.empty())
            return false;
        s.grantees.push_back(upper(name));
        ++i;
    } while (i < t.size() && t[i].text == ",");
    return true;
}

// The parts are read strictly from left to right, each starting where the one before left i. WITH
// GRANT OPTION is taken only whole and only for GRANT; otherwise its words stay unread, and
// grantStatement refuses the statement for what is left over.
bool grantBody(const std::vector<Token>& t, size_t& i, GrantStatement& s)
{
    if (!privilegeList(t, i, s.privileges) || i >= t.size() || t[i++].word != "ON" || !tableList(t, i, s) ||
        i >= t.size() || t[i++].word != (s.grant ? "TO" : "FROM") || !granteeList(t, i, s))
        return false;
    if (s.grant && i + 2 < t.size() && t[i].word == "WITH" && t[i + 1].word == "GRANT" &&
        t[i + 2].word == "OPTION") {
        s.withGrantOption = true;
        i += 3;
    }
    return true;
}

// PUBLIC needs no profile; the first other name without one is the one reported.
std::optional<HostSqlError> unknownGrantee(Job& job, const std::vector<std::string>& grantees)
{
    const auto profiles = readProfiles(job.config().dataFolder);
    for (const std::string& grantee : grantees)
        if (grantee != kPublicGrantee && (!UserProfiles::validUser(grantee) || !profiles.count(grantee)))
            return HostSqlError{-204, "42704", grantee + " in QSYS type *USRPRF not found."};
    return std::nullopt;
}

// The tables named, each as the catalog lists it with its creation, or the refusal.
std::variant<std::vector<std::pair<StatementTable, int64_t>>, HostSqlError> grantedTables(Job& job, const GrantStatement& s)
{
    std::vector<std::pair<StatementTable, int64_t>> tables;
    const std::string user = upper(trimRight(job.user));
    for (const auto& [library, name] : s.tables) {
        HostSqlError refused;
        std::optional<StatementTable> table = findNamedTable(job, {library, name}, refused);
        if (!table)
            return refused;
        const TableOrigin origin = tableOrigin(job, *table);
        // Only the table's creator or a user with all-object rights may change its privileges.
        if (!hasAllObjects(job) && origin.creator != user)
            return HostSqlError{-551, "42501", notAuthorizedToObject(table->table, table->library, "*FILE")};
        tables.emplace_back(*table, origin.creation);
    }
    if (std::optional<HostSqlError> unknown = unknownGrantee(job, s.grantees))
        return *unknown;
    return tables;
}

// The order is that of parameters ?1 to ?4 in both SQL texts below, and grantedNow finds the
// grantee at key[3]. With the creation in the key, rows of a former table of the same name do not
// count for one created at another time.
std::vector<std::string> grantKey(const StatementTable& table, int64_t creation, const std::string& grantee)
{
    return {upper(table.library), upper(table.table), std::to_string(creation), grantee};
}

// The grantee's privileges as the job reads them: PUBLIC without a row holds all.
GrantedPrivileges grantedNow(Job& job, const std::vector<std::string>& key)
{
    const char* sql = "SELECT PRIVILEGES, GRANTABLE FROM QSYS.TABLE_PRIVILEGES WHERE LIBRARY = ?1 AND TABLE_NAME = ?2"
                      " AND CREATION = ?3 AND GRANTEE = ?4";
    GrantedPrivileges now{key[3] == kPublicGrantee ? kAllTablePrivileges : 0, 0, {}};
    sqlite3* db = job.databaseFor(sql);
    SqliteStatement stmt;
    if (db && sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
        for (size_t i = 0; i < key.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), key[i].c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            now = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), {}};
    }
    return now;
}

// Reads the present masks, changes them and writes the whole row back. A row is written even when
// no privilege is left: for PUBLIC a missing row would mean all of them again.
bool writeGrant(Job& job, const GrantStatement& s, const StatementTable& table, int64_t creation,
                const std::string& grantee)
{
    std::vector<std::string> values = grantKey(table, creation, grantee);
    GrantedPrivileges granted = grantedNow(job, values);
    if (s.grant) {
        granted.privileges |= s.privileges;
        // Without the option, grantable bits given earlier stay as they are.
        granted.grantable |= s.withGrantOption ? s.privileges : 0;
    } else {
        granted.privileges &= ~s.privileges;
        // What is no longer held cannot be passed on: with privileges 7 and grantable 3, revoking
        // 2 leaves 5 and 1.
        granted.grantable &= granted.privileges;
    }
    values.insert(values.end(), {std::to_string(granted.privileges), std::to_string(granted.grantable),
                                 upper(trimRight(job.user))});
    return writeSystemRows(job, "INSERT OR REPLACE INTO QSYS.TABLE_PRIVILEGES (LIBRARY, TABLE_NAME, CREATION, GRANTEE,"
                                " PRIVILEGES, GRANTABLE, GRANTOR) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                           values);
}

} // namespace

// Gives nothing for a statement of another kind, an error for a faulty GRANT or REVOKE.
std::optional<std::variant<GrantStatement, HostSqlError>> grantStatement(const std::string& sql)
{
    std::vector<Token> t = tokenize(sql);
    // Empty tokens at the end would keep i from reaching t.size() after a complete statement.
    while (!t.empty() && t.back().text.empty())
        t.pop_back();
    if (t.size() < 2 || (t[0].word != "GRANT" && t[0].word != "REVOKE"))
        return std::nullopt;
    GrantStatement s;
    s.grant = t[0].word == "GRANT";
    size_t i = 1;
    if (!grantBody(t, i, s) || i != t.size())
        return tokenNotValid(t, std::min(i, t.size()));
    return s;
}

void runGrantStatement(Job& job, const GrantStatement& s, uint32_t request, ReplyMessage& reply)
{
    auto tables = grantedTables(job, s);
    if (const HostSqlError* refused = std::get_if<HostSqlError>(&tables)) {
        replySqlError(reply, request, refused->sqlcode, refused->state, refused->text);
        return;
    }
    job.beginHeldWork();
    sqlite3* db = job.databaseFor("SELECT 1 FROM QSYS.TABLE_PRIVILEGES");
    bool done = db && sqlite3_exec(db, "SAVEPOINT kvhost_grants", nullptr, nullptr, nullptr) == SQLITE_OK;
    // After the first failure done stays false and no further row is written.
    for (const auto& [table, creation] : std::get<0>(tables))
        for (const std::string& grantee : s.grantees)
            done = done && writeGrant(job, s, table, creation, grantee);
    // ROLLBACK TO undoes the rows but leaves the savepoint open, so RELEASE must follow in both
    // cases.
    if (!done && db)
        sqlite3_exec(db, "ROLLBACK TO kvhost_grants", nullptr, nullptr, nullptr);
    if (db)
        sqlite3_exec(db, "RELEASE kvhost_grants", nullptr, nullptr, nullptr);
    if (done)
        replySqlOk(reply, request);
    else
        replySqlError(reply, request, -901, "58004", "The privileges were not changed.");
}

} // namespace kvhost
