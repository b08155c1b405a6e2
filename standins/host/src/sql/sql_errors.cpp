#include "sql_errors.h"

#include "data_view_table.h"
#include "catalog.h"

namespace kvhost {

namespace {

// A name as the host shows it: upper case, or delimited with its quotes
// doubled when it holds one (only a delimited name can).
std::string shownName(std::string name)
{
    if (name.empty())
        return "*N";
    if (name.find('"') == std::string::npos) {
        for (char& c : name)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return name;
    }
    return quotedName(name);
}

// The name SQLite ends its message with ("no such table: A\"B"): written
// raw, so everything after `after` is the name; only the name travels.
std::string endingName(const std::string& message, const char* after)
{
    size_t at = message.find(after);
    if (at == std::string::npos)
        return {};
    std::string name = message.substr(at + std::char_traits<char>::length(after));
    size_t end = name.find_last_not_of(" \t\n");
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// A token SQLite quotes as it was written ("X""Y" or X), unquoted.
std::string writtenToken(const std::string& message, const char* after)
{
    std::string rest = endingName(message, after);
    if (rest.empty() || rest[0] != '"')
        return rest.substr(0, rest.find_first_of(" \t\n(:"));
    std::string name;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"' && (i + 1 >= rest.size() || rest[i + 1] != '"'))
            break;
        name += rest[i];
        i += rest[i] == '"' ? 1 : 0;
    }
    return name;
}

// The token of `near "TOKEN": syntax error`, which may hold quotes itself.
std::string nearToken(const std::string& message)
{
    size_t at = message.find("near \"");
    size_t end = message.rfind("\": ");
    if (at == std::string::npos || end == std::string::npos || end < at + 6)
        return {};
    return message.substr(at + 6, end - at - 6);
}

// The column of "NOT NULL constraint failed: TABLE.COLUMN".
std::string columnOfConstraint(const std::string& message)
{
    std::string name = endingName(message, ": ");
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// "LIB.TABLE" as the host names it: TABLE in LIB.
std::string objectInLibrary(const std::string& name, const std::string& collection)
{
    size_t dot = name.find('.');
    if (dot != std::string::npos && name.find('"') > dot)
        return shownName(name.substr(dot + 1)) + " in " + shownName(name.substr(0, dot));
    return shownName(name) + " in " + (collection.empty() ? std::string("*LIBL") : collection);
}

} // namespace

std::string sqlMessageId(int32_t sqlcode)
{
    if (sqlcode == 0)
        return {};
    // Every reply carries one: written digit by digit rather than formatted.
    std::string id = "SQL0000";
    uint32_t number = (sqlcode < 0 ? 0u - static_cast<uint32_t>(sqlcode) : static_cast<uint32_t>(sqlcode)) % 10000;
    for (size_t at = id.size(); number > 0; number /= 10)
        id[--at] = static_cast<char>('0' + number % 10);
    return id;
}

HostSqlError hostSqlError(const std::string& m, const std::string& collection)
{
    auto has = [&](const char* s) { return m.find(s) != std::string::npos; };
    if (has(kDataViewDeleteRefused))
        return {-551, "42501", "Not authorized to object KVSQLVIEWS in the product library type *FILE."};
    if (has("no such table") || has("no such view"))
        return {-204, "42704", objectInLibrary(endingName(m, ": "), collection) + " type *FILE not found."};
    if (has("not authorized"))
        return {-204, "42704", "Collection " + (collection.empty() ? std::string("*LIBL") : collection) +
                                   " not found for an unqualified name."};
    if (has("no such index"))
        return {-204, "42704", objectInLibrary(endingName(m, ": "), collection) + " type *FILE not found."};
    if (has("no such column"))
        return {-206, "42703", "Column or global variable " + shownName(endingName(m, ": ")) + " not found."};
    if (has("no such function"))
        return {-204, "42704", shownName(endingName(m, ": ")) + " in *LIBL type *N not found."};
    if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
        return {-104, "42601", "Token " + shownName(nearToken(m)) + " was not valid."};
    if (has("UNIQUE constraint") || has("PRIMARY KEY"))
        return {-803, "23505", "Duplicate key value specified."};
    if (has("NOT NULL constraint"))
        return {-407, "23502", "Null values not allowed in column or variable " + shownName(columnOfConstraint(m)) + "."};
    if (has("CHECK constraint"))
        return {-545, "23513", "INSERT or UPDATE not allowed by CHECK constraint."};
    if (has("FOREIGN KEY"))
        return {-530, "23503", "Operation not allowed by referential constraint."};
    if (has("already exists"))
        return {-601, "42710", shownName(writtenToken(m, "table ")) + " type *FILE already exists."};
    // A rollback ends the cursors reading what it took back.
    if (has("abort due to ROLLBACK"))
        return {-501, "24501", "Cursor not open."};
    if (has("database is locked") || has("database table is locked"))
        return {-913, "57033", "Row or object in use."};
    if (has("values for") && has("columns"))
        return {-117, "42802", "Statement contains wrong number of values."};
    // A value past the bound, or a statement out of the job's memory.
    if (has("string or blob too big") || has("out of memory"))
        return {-904, "57011", "Resource limit exceeded."};
    if (has("datatype mismatch"))
        return {-408, "42821", "Value for column or variable not compatible."};
    for (const FunctionError& e : {kNotANumber, kOutOfRange, kDivisionByZero, kSumOverflow, kNotAMoment, kArgumentNotValid})
        if (m == e.text)
            return {e.sqlcode, e.state, e.text};
    return {-901, "58004", "SQL system error."};
}

} // namespace kvhost
