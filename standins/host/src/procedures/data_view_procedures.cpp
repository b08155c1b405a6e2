/*
 * Finds the views that depend on a given view, and gives SQL a function that decides who may
 * delete a data view. Dependents are found by searching the stored CREATE text of the other views
 * for the qualified name, since no dependency table is consulted. The delete check runs inside
 * SQLite and reaches the job through the pointer handed over at registration.
 */
#include "data_view_procedures.h"

#include "catalog.h"
#include "library_objects.h"

#include <sqlite3.h>

#include <cctype>
#include <sstream>

namespace kvhost {

namespace {

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '@'; }

// Whether the view's text names LIBRARY.NAME (either part maybe quoted,
// blanks around the dot).
bool namesObject(const std::string& sql, const std::string& library, const std::string& name)
{
    // Quotes are dropped so that "LIB"."NAME" and LIB.NAME compare alike.
    std::string text;
    for (char c : upper(sql))
        if (c != '"')
            text += c;
    const std::string lib = upper(library), object = upper(name);
    for (size_t at = text.find(lib); at != std::string::npos; at = text.find(lib, at + 1)) {
        // A name character in front means this is the tail of a longer name, as KVDEMO is in
        // MYKVDEMO.
        if (at > 0 && isNameCharacter(text[at - 1]))
            continue;
        size_t next = text.find_first_not_of(' ', at + lib.size());
        if (next == std::string::npos || text[next] != '.')
            continue;
        next = text.find_first_not_of(' ', next + 1);
        // In KVDEMO.ORDERS2 the search for ORDERS starts at 7 and ends at 13, where the 2 shows a
        // longer name, so it is no match. The npos test must come first below, because compare
        // throws on a position past the end.
        const size_t end = next == std::string::npos ? next : next + object.size();
        if (next != std::string::npos && text.compare(next, object.size(), object) == 0 &&
            (end == text.size() || !isNameCharacter(text[end])))
            return true;
    }
    return false;
}

std::string viewText(Job& job, const std::string& library, const std::string& view)
{
    std::string text;
    std::string literal;
    // The name goes into the query as a literal, so each quote in it is doubled: A'B becomes A''B.
    for (char c : view)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    eachQueryRow(job, "SELECT sql FROM " + quotedName(library) + ".sqlite_master WHERE type = 'view' AND name = '" +
                          literal + "'",
                 [&](sqlite3_stmt* row) {
                     const unsigned char* sql = sqlite3_column_text(row, 0);
                     text = sql ? reinterpret_cast<const char*>(sql) : "";
                 });
    return text;
}

// Compares whole words of the blank-separated list, so the wanted authority must be given in upper
// case.
bool hasAuthority(const Job& job, const std::string& wanted)
{
    std::istringstream list(upper(job.profile.specialAuthorities));
    for (std::string authority; list >> authority;)
        if (authority == wanted)
            return true;
    return false;
}

void mayDeleteDataView(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const Job& job = *static_cast<const Job*>(sqlite3_user_data(context));
    const unsigned char* creator = sqlite3_value_text(arguments[0]);
    // A null creator belongs to nobody, which leaves the decision to the special authorities.
    const bool own = creator != nullptr && upper(reinterpret_cast<const char*>(creator)) == upper(job.user);
    sqlite3_result_int(context, own || hasAuthority(job, "*ALLOBJ") || hasAuthority(job, "*SECADM") ? 1 : 0);
}

} // namespace

void listViewDependents(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> library = positionalArgument(call, 0), view = positionalArgument(call, 1);
    if (call.parameters.size() != 2 || !library || !view) {
        replyWrongArguments(call, request, reply);
        return;
    }
    if (job.config().refuseDependencyList) {
        replySqlError(reply, request, -443, "38501", "Dependencies of " + upper(*view) + " cannot be listed.");
        return;
    }
    const std::shared_ptr<const CatalogSettings> settings = job.sharedObjectSettings();
    std::vector<Row> rows;
    for (const std::string& lib : librariesOf(job, "%")) {
        for (const CatalogTable& table : tablesOf(job, lib)) {
            // The view itself is left out, as its own text may carry its name. The right is
            // checked before the text is fetched, so views closed to the user are neither searched
            // nor listed.
            if (table.type == "VIEW" && !(lib == upper(*library) && table.name == upper(*view)) &&
                mayUseTable(job, *settings, lib, table.name, false) &&
                namesObject(viewText(job, lib, table.name), *library, *view))
                rows.push_back({table.name, lib});
        }
    }
    replyCatalogResult(job, call, request, {textResultColumn("VIEW_NAME", 10), textResultColumn("COLLECTION", 10)},
                       rows, reply);
}

void registerDataViewFunctions(sqlite3* db, Job* job)
{
    // SQLite keeps the bare job pointer and has no destructor to call, so the job must outlive any
    // use of the function on this connection.
    sqlite3_create_function(db, "KVHOST_MAY_DELETE_DATA_VIEW", 1, SQLITE_UTF8, job, mayDeleteDataView, nullptr,
                            nullptr);
}

} // namespace kvhost
