// Query objects are seen as job descriptions are: authority empty or
// *PUBLIC lets every user see one, else it names the profiles that may, and
// all-object authority sees every one.
#include "query_objects.h"

#include "catalog.h"
#include "library_objects.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <cstdio>
#include <sqlite3.h>
#include <sstream>

namespace kvhost {

namespace {

// Holds one row of the table. readQueryObjects fills it by position, so these fields and the
// columns of its SELECT must keep the same order. The messages stay as stored, one a line, until
// countedMessages packs them.
struct QueryObject {
    std::string library, name, type, subtype, text, sql, messages, changed, authority;
};

// Gives an empty list when the file cannot be opened or the statement cannot be prepared, so
// callers cannot tell that from an empty table. Library, name and type are folded to capitals
// here, which lets the later comparisons be plain ones.
std::vector<QueryObject> readQueryObjects(const std::string& folder)
{
    std::vector<QueryObject> found;
    SqliteDatabase db;
    const std::string path = folder + "/query_objects.sqlite";
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Waits up to five seconds for a lock another connection holds instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        SqliteStatement stmt;
        // Sorting by the folded names matches the capitals stored in the struct; visibleObjects
        // keeps this order within one library.
        const char* sql = "SELECT library, name, type, subtype, text, sql_text, messages, changed, authority "
                          "FROM query_objects ORDER BY upper(library), upper(name), upper(type)";
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                found.push_back({upper(columnText(stmt, 0)), upper(columnText(stmt, 1)), upper(columnText(stmt, 2)),
                                 columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5), columnText(stmt, 6),
                                 columnText(stmt, 7), columnText(stmt, 8)});
    }
    return found;
}

// Two gates in turn: the library must not be hidden from the user, then the object's own authority
// must let the user in.
bool mayUse(const Job& job, const CatalogSettings& settings, const QueryObject& o)
{
    // Checked before the object's authority, so a *PUBLIC object in a hidden library stays unseen
    // without all-object authority.
    if (settings.find(o.library, "*LIB").hidden && !hasAllObjects(job))
        return false;
    if (o.authority.empty() || upper(o.authority) == "*PUBLIC" || hasAllObjects(job))
        return true;
    // Compares whole words in capitals: "dept1 dept2" lets DEPT1 in, while "DEPT10" does not.
    std::istringstream users(upper(o.authority));
    for (std::string user; users >> user;)
        if (user == upper(job.user))
            return true;
    return false;
}

// The types a blank-separated list names; empty: both kinds.
bool typeWanted(const std::string& types, const std::string& type)
{
    // A list of blanks alone yields no word and counts as empty, so both kinds pass. With "*QMQRY"
    // and the type *QRYDFN, `any` becomes true without a match and the answer is false.
    std::istringstream words(upper(types));
    bool any = false;
    for (std::string word; words >> word;) {
        any = true;
        if (word == type || word == "*ALL")
            return true;
    }
    return !any;
}

// The libraries an argument names, in the order they are searched.
std::vector<std::string> librariesNamed(Job& job, const std::optional<std::string>& library)
{
    // NULL and an empty argument both mean the library list; *ALL becomes the pattern that matches
    // each library.
    const std::string named = library && !library->empty() ? upper(*library) : "*LIBL";
    return librariesOf(job, named == "*ALL" ? "%" : named);
}

// The objects the user may see in the libraries named, library by library.
std::vector<QueryObject> visibleObjects(Job& job, const std::optional<std::string>& library,
                                        const std::string& namePattern, const std::string& types)
{
    // Settings and objects are read once for the call and then filtered for each library.
    CatalogSettings settings(job.config().dataFolder, job.user);
    const std::vector<QueryObject> all = readQueryObjects(job.config().dataFolder);
    std::vector<QueryObject> found;
    // The libraries form the outer loop, so their search order wins over the table's sorting: with
    // B before A in the list, B's objects come first.
    for (const std::string& lib : librariesNamed(job, library))
        for (const QueryObject& o : all)
            if (o.library == lib && catalogLike(namePattern, o.name) && typeWanted(types, o.type) &&
                mayUse(job, settings, o))
                found.push_back(o);
    return found;
}

} // namespace

// For example "AB", an empty line and "CDE" give "00002", "00002AB" and "00003CDE" run together:
// the empty line is neither counted nor written.
std::string countedMessages(const std::string& messages)
{
    // The messages are collected first because their count stands in front of them.
    std::vector<std::string> each;
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            each.push_back(line.substr(0, 99999));
    // Cutting a message at 99999 bytes keeps its length within five digits. Lengths count bytes,
    // not characters, so a reader must step by bytes.
    char number[8];
    std::snprintf(number, sizeof number, "%05zu", each.size());
    std::string text = number;
    for (const std::string& message : each) {
        std::snprintf(number, sizeof number, "%05zu", message.size());
        text += number + message;
    }
    return text;
}

// Reads the arguments at positions 0, 1 and 3; the others are accepted and ignored.
void listHostObjects(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::string name = patternArgument(call, 0);
    if (name == "*ALL")
        name = "%";
    std::vector<Row> rows;
    for (const QueryObject& o : visibleObjects(job, positionalArgument(call, 1), name,
                                               positionalArgument(call, 3).value_or("")))
        rows.push_back({job.config().systemName, o.library, o.name, o.type, textOrNull(o.subtype),
                        textOrNull(o.text), textOrNull(o.changed)});
    // Columns and row values pair up by position, so a change to one list needs the same change in
    // the other.
    replyCatalogResult(job, call, request,
                       {textResultColumn("OBJECT_QUALIFIER", 18), textResultColumn("OBJECT_OWNER", 10),
                        textResultColumn("OBJECT_NAME", 10), textResultColumn("OBJECT_TYPE", 10),
                        textResultColumn("OBJECT_SUBTYPE", 10), textResultColumn("OBJECT_TEXT", 50),
                        textResultColumn("LIBRARY_CHANGE_INFO", 26)},
                       rows, reply);
}

// Goes through visibleObjects as the listing does, so an object the user may not see is simply
// absent from the rows, like one that does not exist.
void queryObjectInfo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> name = positionalArgument(call, 0);
    // Library and type may be NULL, but all three arguments must be there.
    if (call.parameters.size() != 3 || !name) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::vector<Row> rows;
    // The name is a name, never a pattern.
    std::string exact;
    // Escapes the pattern characters for catalogLike: SALES_1 becomes SALES\_1 and no longer
    // matches SALESX1.
    for (char c : upper(*name))
        exact += c == '%' || c == '_' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // One name can give several rows, from different libraries or of both types.
    for (const QueryObject& o : visibleObjects(job, positionalArgument(call, 1), exact,
                                               positionalArgument(call, 2).value_or("")))
        rows.push_back({job.config().systemName, o.name, o.type, o.library, textOrNull(o.text), o.sql,
                        countedMessages(o.messages)});
    replyCatalogResult(job, call, request,
                       {textResultColumn("OBJECT_QUALIFIER", 18), textResultColumn("OBJECT_NAME", 10),
                        textResultColumn("OBJECT_TYPE", 10), textResultColumn("OBJECT_OWNER", 10),
                        textResultColumn("OBJECT_TEXT", 50), textResultColumn("SQL_TEXT", 16000),
                        textResultColumn("MESSAGES", 2000)},
                       rows, reply);
}

} // namespace kvhost
