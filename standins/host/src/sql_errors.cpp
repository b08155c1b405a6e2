/*
 * Turns the text of a SQLite error into the host's code, state and message. hostSqlError looks for
 * known phrases in a fixed order and takes the first that matches. Helpers cut the object's name
 * out of the text and put it in the host's wording, so the rest of SQLite's message is not passed
 * on. Text that matches nothing becomes a general system error.
 */
#include "sql_errors.h"

#include <cstdio>
#include <cstdlib>

namespace kvhost {

namespace {

// The name SQLite puts after the colon of its message, upper-cased the
// way the host shows names; only the name travels, never the message.
std::string namedObject(const std::string& message, const char* after)
{
    // With the marker near and its quote, the text near "FORM": syntax error leaves FORM, since
    // the closing quote ends the name. A marker that is not found, or an empty name, gives *N.
    size_t at = message.find(after);
    if (at == std::string::npos)
        return "*N";
    std::string name = message.substr(at + std::char_traits<char>::length(after));
    if (!name.empty() && name[0] == '"')
        name.erase(0, 1);
    size_t end = name.find_first_of(" \t\n(\":");
    name = name.substr(0, end);
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name.empty() ? "*N" : name;
}

// "LIB.TABLE" as the host names it: TABLE in LIB.
std::string objectInLibrary(const std::string& name, const std::string& collection)
{
    // A library in the name wins over the collection: LIB.ORDERS gives ORDERS in LIB. A bare
    // ORDERS gives ORDERS in APP for the collection APP, and ORDERS in *LIBL when it is empty.
    size_t dot = name.find('.');
    if (dot != std::string::npos)
        return name.substr(dot + 1) + " in " + name.substr(0, dot);
    return name + " in " + (collection.empty() ? std::string("*LIBL") : collection);
}

} // namespace

std::string sqlMessageId(int32_t sqlcode)
{
    if (sqlcode == 0)
        return {};
    char id[16];
    // -204 gives SQL0204: the sign is dropped, and the remainder keeps the number to four digits.
    std::snprintf(id, sizeof id, "SQL%04d", std::abs(sqlcode) % 10000);
    return id;
}

HostSqlError hostSqlError(const std::string& m, const std::string& collection)
{
    // The phrases are matched anywhere in the text and with regard to case, so a new test must be
    // placed with the earlier ones in mind.
    auto has = [&](const char* s) { return m.find(s) != std::string::npos; };
    if (has("no such table") || has("no such view"))
        return {-204, "42704", objectInLibrary(namedObject(m, ": "), collection) + " type *FILE not found."};
    if (has("not authorized"))
        return {-204, "42704", "Collection " + (collection.empty() ? std::string("*LIBL") : collection) +
                                   " not found for an unqualified name."};
    if (has("no such column"))
        return {-206, "42703", "Column or global variable " + namedObject(m, ": ") + " not found."};
    if (has("no such function"))
        return {-204, "42704", namedObject(m, ": ") + " in *LIBL type *N not found."};
    if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
        return {-104, "42601", "Token " + namedObject(m, "near \"") + " was not valid."};
    if (has("UNIQUE constraint") || has("PRIMARY KEY"))
        return {-803, "23505", "Duplicate key value specified."};
    // The name is read after the first dot, so a message ending in ORDERS.QTY names the column QTY
    // and not its table.
    if (has("NOT NULL constraint"))
        return {-407, "23502", "Null values not allowed in column or variable " + namedObject(m, ".") + "."};
    if (has("CHECK constraint"))
        return {-545, "23513", "INSERT or UPDATE not allowed by CHECK constraint."};
    if (has("FOREIGN KEY"))
        return {-530, "23503", "Operation not allowed by referential constraint."};
    if (has("already exists"))
        return {-601, "42710", namedObject(m, "table ") + " type *FILE already exists."};
    // A rollback ends the cursors reading what it took back.
    if (has("abort due to ROLLBACK"))
        return {-501, "24501", "Cursor not open."};
    if (has("database is locked") || has("database table is locked"))
        return {-913, "57033", "Row or object in use."};
    if (has("values for") && has("columns"))
        return {-117, "42802", "Statement contains wrong number of values."};
    if (has("datatype mismatch"))
        return {-408, "42821", "Value for column or variable not compatible."};
    return {-901, "58004", "SQL system error."};
}

} // namespace kvhost
