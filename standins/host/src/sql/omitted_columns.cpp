// An INSERT that leaves out a column the host holds no null in, or gives
// its integer key a null. SQLite enforces NOT NULL itself, but numbers an
// integer key it is not given or given a null (its rowid), where the host
// refuses the row.
#include "write_checks.h"

#include "catalog.h"
#include "sqlite_handles.h"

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
// that lists none (it gives every column). `at` ends past the list, or past
// the table's name when there is none.
bool listedColumns(const std::string& sql, std::vector<std::string>& columns, size_t& at)
{
    at = 0;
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
    const size_t afterName = at;
    if (takeWord(sql, at, "DEFAULT"))
        return true;  // DEFAULT VALUES: no column given
    if (at >= sql.size() || sql[at] != '(') {
        at = afterName;
        return false;
    }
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
        if (at >= sql.size() || sql[at] != ')')
            return false;
        ++at;
        return true;
    }
}

// The expressions of each row of a VALUES list from `at` (texts trimmed),
// and the number of the parameter marker each one is when it is a lone "?".
struct ValuesRow {
    std::vector<std::string> expressions;
    std::vector<int> markers;  // 0 where the expression is not a marker
};

std::vector<ValuesRow> valuesRows(const std::string& sql, size_t at)
{
    std::vector<ValuesRow> rows;
    if (!takeWord(sql, at, "VALUES"))
        return rows;
    int markers = 0;
    while (true) {
        skipBlanks(sql, at);
        if (at >= sql.size() || sql[at] != '(')
            return rows;
        ValuesRow row;
        int depth = 0;
        size_t start = ++at;
        int markerHere = 0;
        auto endExpression = [&](size_t end) {
            std::string e = sql.substr(start, end - start);
            size_t first = e.find_first_not_of(" \t\r\n"), last = e.find_last_not_of(" \t\r\n");
            e = first == std::string::npos ? std::string() : e.substr(first, last - first + 1);
            row.markers.push_back(e == "?" ? markerHere : 0);
            row.expressions.push_back(std::move(e));
            markerHere = 0;
            start = end + 1;
        };
        for (; at < sql.size(); ++at) {
            const char c = sql[at];
            if (c == '\'' || c == '"') {
                at = sql.find(c, at + 1);  // a doubled quote reads as two quoted runs
                if (at == std::string::npos)
                    return rows;
            } else if (c == '?') {
                markerHere = ++markers;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && depth > 0) {
                --depth;
            } else if (c == ',' && depth == 0) {
                endExpression(at);
            } else if (c == ')') {
                endExpression(at);
                break;
            }
        }
        if (at >= sql.size())
            return rows;
        rows.push_back(std::move(row));
        ++at;
        skipBlanks(sql, at);
        if (at >= sql.size() || sql[at] != ',')
            return rows;
        ++at;
    }
}

// The columns of a table that must be given: NOT NULL without a default,
// and the integer key that stands for the rowid (named in `integerKey`);
// `all` has every column in order.
std::vector<std::string> requiredColumns(sqlite3* db, const WrittenTable& table, std::string* rowidKey = nullptr,
                                         std::vector<std::string>* all = nullptr)
{
    std::vector<std::string> required;
    std::string sql = "PRAGMA " + quotedName(table.schema) + ".table_info(" + quotedName(table.name) + ")";
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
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
        if (all)
            all->push_back(text(1));
        if (key && upper(text(2)) == "INTEGER")
            integerKey = text(1);
        else if (notNull && !defaulted)
            required.push_back(text(1));
    }
    // Only a key of one INTEGER column is SQLite's rowid.
    if (keys == 1 && !integerKey.empty()) {
        required.push_back(integerKey);
        if (rowidKey)
            *rowidKey = integerKey;
    }
    return required;
}

HostSqlError nullNotAllowed(const std::string& column)
{
    return {-407, "23502", "Null values not allowed in column or variable " + column + "."};
}

} // namespace

std::optional<HostSqlError> omittedNotNullColumn(sqlite3* db, const std::string& sqliteText,
                                                 const std::vector<WrittenTable>& tables)
{
    std::vector<std::string> listed;
    size_t at = 0;
    if (tables.size() != 1 || !listedColumns(sqliteText, listed, at))
        return std::nullopt;
    for (const std::string& column : requiredColumns(db, tables.front())) {
        bool given = false;
        for (const std::string& name : listed)
            given = given || name == column || name == upper(column);
        if (!given)
            return nullNotAllowed(column);
    }
    return std::nullopt;
}

IntegerKeyValues integerKeyValues(sqlite3* db, const std::string& sqliteText, const std::vector<WrittenTable>& tables)
{
    IntegerKeyValues key;
    std::vector<std::string> listed, all;
    size_t at = 0;
    std::string rowidKey;
    if (tables.size() != 1)
        return key;
    const bool hasList = listedColumns(sqliteText, listed, at);
    if (at == 0)
        return key;  // not an INSERT
    requiredColumns(db, tables.front(), &rowidKey, &all);
    if (rowidKey.empty())
        return key;
    const std::vector<std::string>& columns = hasList ? listed : all;
    size_t index = 0;
    while (index < columns.size() && columns[index] != rowidKey && columns[index] != upper(rowidKey))
        ++index;
    if (index == columns.size())
        return key;
    for (const ValuesRow& row : valuesRows(sqliteText, at)) {
        if (index >= row.expressions.size())
            continue;
        if (upper(row.expressions[index]) == "NULL")
            key.nullWritten = nullNotAllowed(rowidKey);
        if (row.markers[index] != 0)
            key.markers.push_back(row.markers[index]);
    }
    if (!key.markers.empty())
        key.nullBound = nullNotAllowed(rowidKey);
    return key;
}

} // namespace kvhost
