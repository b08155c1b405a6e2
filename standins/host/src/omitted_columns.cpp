// An INSERT that leaves out a column the host holds no null in. SQLite
// enforces NOT NULL itself, but numbers an integer key it is not given
// (its rowid), where the host refuses the row.
#include "write_checks.h"

#include "catalog.h"

#include <cctype>
#include <sqlite3.h>

namespace kvhost {

namespace {

void skipBlanks(const std::string& s, size_t& at)
{
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
}

// A word at `at` (case ignored), moved past.
bool takeWord(const std::string& s, size_t& at, const char* word)
{
    skipBlanks(s, at);
    size_t n = std::char_traits<char>::length(word);
    if (upper(s.substr(at, n)) != word)
        return false;
    if (at + n < s.size() && (std::isalnum(static_cast<unsigned char>(s[at + n])) || s[at + n] == '_'))
        return false;
    at += n;
    return true;
}

// One name, quoted or not, moved past; upper-cased unless quoted.
std::string takeName(const std::string& s, size_t& at)
{
    skipBlanks(s, at);
    std::string name;
    if (at < s.size() && s[at] == '"') {
        for (++at; at < s.size(); ++at) {
            if (s[at] == '"') {
                if (at + 1 < s.size() && s[at + 1] == '"') {
                    name += '"';
                    ++at;
                    continue;
                }
                ++at;
                return name;
            }
            name += s[at];
        }
        return name;
    }
    while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_' || s[at] == '$' ||
                             s[at] == '#' || s[at] == '@'))
        name += s[at++];
    return upper(name);
}

// The columns an INSERT lists; false for another statement, or an INSERT
// that lists none (it gives every column).
bool listedColumns(const std::string& sql, std::vector<std::string>& columns)
{
    size_t at = 0;
    if (!takeWord(sql, at, "INSERT"))
        return false;
    if (takeWord(sql, at, "OR"))
        takeName(sql, at);
    if (!takeWord(sql, at, "INTO"))
        return false;
    takeName(sql, at);
    skipBlanks(sql, at);
    if (at < sql.size() && sql[at] == '.') {
        ++at;
        takeName(sql, at);
    }
    if (takeWord(sql, at, "AS"))
        takeName(sql, at);
    skipBlanks(sql, at);
    if (takeWord(sql, at, "DEFAULT"))
        return true;  // DEFAULT VALUES: no column given
    if (at >= sql.size() || sql[at] != '(')
        return false;
    ++at;
    while (true) {
        std::string name = takeName(sql, at);
        if (name.empty())
            return false;
        columns.push_back(name);
        skipBlanks(sql, at);
        if (at < sql.size() && sql[at] == ',') {
            ++at;
            continue;
        }
        return at < sql.size() && sql[at] == ')';
    }
}

// The columns of a table that must be given: NOT NULL without a default,
// and the integer key that stands for the rowid.
std::vector<std::string> requiredColumns(sqlite3* db, const WrittenTable& table)
{
    std::vector<std::string> required;
    std::string sql = "PRAGMA " + quotedName(table.schema) + ".table_info(" + quotedName(table.name) + ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return required;
    int keys = 0;
    std::string integerKey;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        bool notNull = sqlite3_column_int(stmt, 3) != 0;
        bool defaulted = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
        bool key = sqlite3_column_int(stmt, 5) > 0;
        keys += key;
        if (key && upper(text(2)) == "INTEGER")
            integerKey = text(1);
        else if (notNull && !defaulted)
            required.push_back(text(1));
    }
    sqlite3_finalize(stmt);
    // Only a key of one INTEGER column is SQLite's rowid.
    if (keys == 1 && !integerKey.empty())
        required.push_back(integerKey);
    return required;
}

} // namespace

std::optional<HostSqlError> omittedNotNullColumn(sqlite3* db, const std::string& sqliteText,
                                                 const std::vector<WrittenTable>& tables)
{
    std::vector<std::string> listed;
    if (tables.size() != 1 || !listedColumns(sqliteText, listed))
        return std::nullopt;
    for (const std::string& column : requiredColumns(db, tables.front())) {
        bool given = false;
        for (const std::string& name : listed)
            given = given || name == column || name == upper(column);
        if (!given)
            return HostSqlError{-407, "23502", "Null values not allowed in column or variable " + column + "."};
    }
    return std::nullopt;
}

} // namespace kvhost
