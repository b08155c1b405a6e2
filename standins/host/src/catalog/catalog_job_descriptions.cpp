// SP_LIST_OBJECTS of type *JOBD: the job descriptions kept in
// DIR/job_descriptions.sqlite (library, name, job_user, job_queue, text,
// authority). Authority "*PUBLIC" or empty lets every user see one; else it
// lists the profiles that may, and all-object authority sees every one.
#include "catalog.h"
#include "library_objects.h"
#include "query_objects.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>
#include <sstream>

namespace kvhost {

namespace {

// Answers the object listing for job descriptions and tells other code whether a given name and
// library lead to one the job may use. listObjects and usableJobDescription both read the whole
// table afresh through readJobDescriptions, then filter in memory by library, name, authority and
// the hidden setting of the library. Library and name are held in upper case, and the comparisons
// rely on that. The two differ on a description the user may not use: the check passes over it,
// while the listing refuses the call if it was named exactly.
struct JobDescription {
    std::string library, name, user, queue, text, authority;
};

// A database that does not open or a query that does not prepare gives an empty list, so callers
// see no descriptions instead of an error. Stepping stops at the first result other than a row and
// keeps what was read until then.
std::vector<JobDescription> readJobDescriptions(const std::string& folder)
{
    std::vector<JobDescription> found;
    SqliteDatabase db;
    const std::string path = folder + "/job_descriptions.sqlite";
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A reader that meets a lock waits up to 5000 ms before SQLite reports the file as busy.
        sqlite3_busy_timeout(db, 5000);
        // Declared after db, so it is destroyed before the connection it belongs to.
        SqliteStatement stmt;
        const char* sql = "SELECT library, name, job_user, job_queue, text, authority FROM job_descriptions "
                          "ORDER BY upper(library), upper(name)";
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                found.push_back({upper(columnText(stmt, 0)), upper(columnText(stmt, 1)), columnText(stmt, 2),
                                 columnText(stmt, 3),
                                 columnText(stmt, 4), columnText(stmt, 5)});
    }
    return found;
}

bool mayUse(const Job& job, const JobDescription& d)
{
    if (d.authority.empty() || upper(d.authority) == "*PUBLIC" || hasAllObjects(job))
        return true;
    // Profiles are split at white space and compared whole: "OPS1 OPS2" admits OPS1 and OPS2 but
    // not OPS.
    std::istringstream users(upper(d.authority));
    for (std::string user; users >> user;)
        if (user == upper(job.user))
            return true;
    return false;
}

std::vector<Column> objectColumns()
{
    return {textResultColumn("OBJECT_QUALIFIER", 18), textResultColumn("OBJECT_OWNER", 10),
            textResultColumn("OBJECT_NAME", 10),      textResultColumn("OBJECT_TYPE", 10),
            textResultColumn("JOB_USER", 10),         textResultColumn("JOB_QUEUE", 21),
            textResultColumn("OBJECT_TEXT", 50)};
}

// The libraries an argument names: the library list, or a pattern ("%" for
// none, *ALL or empty).
bool libraryWanted(Job& job, const std::string& pattern, const std::string& library)
{
    if (pattern == "*LIBL" || pattern == "*CURLIB") {
        for (const std::string& listed : librariesOf(job, pattern))
            if (listed == library)
                return true;
        return false;
    }
    return catalogLike(pattern == "*ALL" ? "%" : pattern, library);
}

} // namespace

// Name and library are compared as they come, so the caller has to pass them in upper case.
// "*USRPRF" is accepted without reading the file.
bool usableJobDescription(Job& job, const std::string& name, const std::string& library)
{
    if (name == "*USRPRF")
        return true;
    // An empty library stands for the library list; another plain name must equal the
    // description's library, with no pattern matching.
    const bool listed = library.empty() || library == "*LIBL" || library == "*CURLIB";
    CatalogSettings settings(job.config().dataFolder, job.user);
    for (const JobDescription& d : readJobDescriptions(job.config().dataFolder))
        if (d.name == name && (listed ? libraryWanted(job, library.empty() ? "*LIBL" : library, d.library)
                                      : d.library == library) &&
            mayUse(job, d) && !settings.find(d.library, "*LIB").hidden)
            return true;
    return false;
}

void listObjects(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() == 6) {
        listHostObjects(job, call, request, reply);  // the data engine's form
        return;
    }
    if (call.parameters.size() != 4) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::vector<Row> rows;
    // Another object type gets an empty result with the usual columns, not an error.
    if (upper(positionalArgument(call, 3).value_or("")) != "*JOBD") {
        replyCatalogResult(job, call, request, objectColumns(), rows, reply);
        return;
    }
    std::string name = patternArgument(call, 0);
    if (name == "*ALL")
        name = "%";
    const std::string libraries = patternArgument(call, 1);
    CatalogSettings settings(job.config().dataFolder, job.user);
    for (const JobDescription& d : readJobDescriptions(job.config().dataFolder)) {
        if (!libraryWanted(job, libraries, d.library) || !catalogLike(name, d.name))
            continue;
        // A pattern leaves out what the user may not see, but an exact name refuses the whole
        // call, and rows gathered so far are dropped.
        if (!mayUse(job, d) || settings.find(d.library, "*LIB").hidden) {
            if (upper(name) == d.name) {
                replySqlError(reply, request, -551, "42501", notAuthorizedToObject(d.name, d.library, "*JOBD"));
                return;
            }
            continue;
        }
        rows.push_back({job.config().systemName, d.library, d.name, "*JOBD", d.user, d.queue, d.text});
    }
    replyCatalogResult(job, call, request, objectColumns(), rows, reply);
}

} // namespace kvhost
