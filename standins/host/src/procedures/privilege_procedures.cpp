/*
 * Changes who may use libraries, tables and columns by rewriting rows of three privilege tables in
 * the product library. The three entry points differ only in the table description, the argument
 * count and the positions of the fixed names they pass to one shared routine. That routine checks
 * the argument count and the caller's authority, reads the arguments, looks up the names and only
 * then writes. Each step hands back a refusal or nothing, and the first refusal becomes the reply.
 * The writing runs under a savepoint, so a failure part way leaves none of the call's rows
 * changed.
 */
#include "privilege_procedures.h"

#include "catalog.h"
#include "library_objects.h"
#include "privilege_tables.h"
#include "product_library.h"
#include "profile_catalog.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <sstream>

namespace kvhost {

namespace {

// Where a kind's rows go.
struct PrivilegeTable {
    const char* table;                    // KVLIBSEC, KVFILSEC or KVCOLSEC
    // The order must match the key writeRows builds: profile, library, file, object, without the
    // parts the kind doesn't have.
    std::vector<const char*> keyColumns;  // profile column, then the object's columns
    const char* authorityColumn;
    const char* changedByColumn;
};

// One change call: its table and what it names.
struct PrivilegeCall {
    PrivilegeTable where;
    std::string library, file;          // fixed parts of the object (empty when the text names them)
    // Holds the object names and an optional level. Without a level the rows are only removed.
    PrivilegeChange change;
    std::vector<std::string> profiles;
};

// The SQLCODE, SQLSTATE and message text of an error reply. It is passed back as a value so that
// updatePrivileges sends the reply in one place.
struct Refusal {
    int32_t sqlcode;
    std::string state, text;
};

// The first thing wrong with the call's names, if any: every object and
// profile must exist. Tables and columns are named by their system names, as
// the catalog lists give them, and looked for as the job sees its libraries
// (a view over another library's table reads no differently).
std::optional<Refusal> missingName(Job& job, const PrivilegeCall& call)
{
    LibraryStore& store = job.store();
    auto notFound = [](const std::string& object, const std::string& type) {
        return Refusal{-204, "42704", object + " type " + type + " not found."};
    };
    for (const std::string& object : call.change.objects) {
        // What an object is depends on the fixed parts. With no library it is itself a library,
        // with a library alone it is a table, and with a file as well it is a column of that file.
        const std::string library = call.library.empty() ? object : call.library;
        if (!store.exists(library))
            return notFound(library, "*LIB");
        if (call.library.empty())
            continue;
        const std::string file = call.file.empty() ? object : call.file;
        const std::optional<SystemNamedTable> table = tableBySystemName(job, library, file);
        if (!table)
            return notFound(file + " in " + library, "*FILE");
        if (!call.file.empty() && !columnBySystemName(job, table->table, object))
            return Refusal{-205, "42703", "Column " + object + " not in table " + file + " in " + library + "."};
    }
    const auto profiles = readProfiles(job.config().dataFolder);
    // *PUBLIC stands for everyone and has no profile of its own, so it is not looked up.
    for (const std::string& profile : call.profiles)
        if (profile != "*PUBLIC" && !profiles.count(profile))
            return notFound(profile, "*USRPRF");
    return std::nullopt;
}

// Replaces the rows of every profile and object: removed, then written anew
// at the call's level. All or nothing, inside the job's transaction.
bool writeRows(Job& job, const PrivilegeCall& call, std::string& why)
{
    const std::string table = std::string(kProductLibraryName) + "." + call.where.table;
    sqlite3* db = job.databaseFor("SELECT * FROM " + table);
    job.beginHeldWork();
    std::string where, columns, markers;
    // Builds both statements from the same key columns. For KVFILSEC the condition is
    // "upper(trim(FLGRP)) = ?1 AND upper(trim(FLLIB)) = ?2 AND upper(trim(FLFILE)) = ?3", and the
    // insert adds ?4 for the authority and ?5 for the changing user. Trimming and upper-casing the
    // stored side lets padded or lower-case rows match too.
    for (size_t i = 0; i < call.where.keyColumns.size(); ++i) {
        where += std::string(i ? " AND " : "") + "upper(trim(" + call.where.keyColumns[i] + ")) = ?" + std::to_string(i + 1);
        columns += std::string(call.where.keyColumns[i]) + ", ";
        markers += "?" + std::to_string(i + 1) + ", ";
    }
    const std::string remove = "DELETE FROM " + table + " WHERE " + where;
    const std::string insert = "INSERT INTO " + table + " (" + columns + call.where.authorityColumn + ", " +
                               call.where.changedByColumn + ") VALUES (" + markers + "?" +
                               std::to_string(call.where.keyColumns.size() + 1) + ", ?" +
                               std::to_string(call.where.keyColumns.size() + 2) + ")";
    // Outside held work the savepoint is the transaction: its release commits.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    bool done = sqlite3_exec(db, "SAVEPOINT privileges", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::string& profile : call.profiles)
        for (const std::string& object : call.change.objects) {
            // Leaves only the inner loop. For each later profile the same test ends it again at
            // once, so nothing more runs after a failure.
            if (!done)
                break;
            std::vector<std::string> key{profile};
            if (!call.library.empty())
                key.push_back(call.library);
            if (!call.file.empty())
                key.push_back(call.file);
            key.push_back(object);
            // Deleting before inserting also settles duplicates: a profile named twice has its
            // fresh row removed and written again, which leaves one row.
            done = runWithTexts(db, remove, key);
            if (done && call.change.level) {
                // The key grows by the two values behind the last key marker, so it must already
                // have been used for the delete.
                key.push_back(privilegeAuthority(*call.change.level));
                key.push_back(upper(trimRight(job.user)));
                done = runWithTexts(db, insert, key);
            }
        }
    done = done && sqlite3_exec(db, "RELEASE privileges", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) {
        // The message is read before the rollback, because further statements on the connection
        // would replace it.
        why = sqlite3_errmsg(db);
        rollBackSavepoint(db, "privileges", outermost);
    }
    return done;
}

// Reads the call's arguments: the fixed names at `fixed` (library, or table
// and library), the change text and the profiles.
std::optional<Refusal> readCall(const ProcedureCall& call, size_t count, std::vector<size_t> fixed, PrivilegeCall& out)
{
    auto invalid = [&](const std::string& what) {
        return Refusal{-443, "38501", call.name + ": " + what + " not valid."};
    };
    std::vector<std::string> names;
    // The positions count from 0. For a column call they are 2 and 3, which hold the table and
    // then its library.
    for (size_t i : fixed) {
        const std::string name = upper(positionalArgument(call, i).value_or(""));
        if (!LibraryStore::validName(name))
            return invalid("name '" + name + "'");
        names.push_back(name);
    }
    if (fixed.size() == 1)
        out.library = names[0];
    if (fixed.size() == 2) {
        out.file = names[0];
        out.library = names[1];
    }
    // The change text and the profiles are the last two arguments whatever the kind: 3 and 4 of
    // five, 4 and 5 of six, 5 and 6 of seven.
    std::optional<PrivilegeChange> change = parsePrivilegeChange(positionalArgument(call, count - 2).value_or(""));
    if (!change)
        return invalid("privilege text");
    out.change = std::move(*change);
    std::istringstream profiles(positionalArgument(call, count - 1).value_or(""));
    // Profiles are separated by blanks, and runs of blanks count as one. A blank or null argument
    // gives no profile and is refused below.
    for (std::string profile; profiles >> profile;) {
        profile = upper(profile);
        if (profile != "*PUBLIC" && !UserProfiles::validUser(profile))
            return invalid("profile '" + profile + "'");
        out.profiles.push_back(profile);
    }
    if (out.profiles.empty())
        return invalid("profile list");
    return std::nullopt;
}

void updatePrivileges(Job& job, const ProcedureCall& procedure, uint32_t request, ReplyMessage& reply,
                      const PrivilegeTable& where, size_t count, std::vector<size_t> fixed)
{
    PrivilegeCall call;
    call.where = where;
    // readCall counts back from the end of the list, so the number of arguments must be exact
    // before it runs.
    if (procedure.parameters.size() != count) {
        replyWrongArguments(procedure, request, reply);
        return;
    }
    // Authority comes ahead of the names, so a caller without it gets this answer whatever the
    // arguments say.
    if (!changesProductObjects(job)) {
        replySqlError(reply, request, -551, "42501",
                      notAuthorizedToObject(call.where.table, kProductLibraryName, "*FILE"));
        return;
    }
    std::optional<Refusal> refusal = readCall(procedure, count, std::move(fixed), call);
    // Later steps address the table inside the product library, so that library must be there
    // first.
    if (!refusal && !job.store().exists(kProductLibraryName))
        refusal = Refusal{-204, "42704", std::string(call.where.table) + " in " + kProductLibraryName + " type *FILE not found."};
    if (!refusal)
        refusal = missingName(job, call);
    std::string why;
    if (!refusal && !writeRows(job, call, why))
        refusal = Refusal{-901, "58004", procedure.name + " failed: " + why};
    if (refusal)
        replySqlError(reply, request, refusal->sqlcode, refusal->state, refusal->text);
    else
        replySqlOk(reply, request);
}

} // namespace

void updateLibraryPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // No fixed positions: the libraries are the objects of the change text itself, so the key is
    // just profile and library.
    updatePrivileges(job, call, request, reply, {"KVLIBSEC", {"LBGRP", "LBLIB"}, "LBAUT", "LBCHGID"}, 5, {});
}

void updateTablePrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    updatePrivileges(job, call, request, reply, {"KVFILSEC", {"FLGRP", "FLLIB", "FLFILE"}, "FLAUT", "FLCHGID"}, 6,
                     {2});
}

// The only kind with both a file and a library fixed, so the objects of its text are columns and
// its key has four parts.
void updateColumnPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    updatePrivileges(job, call, request, reply,
                     {"KVCOLSEC", {"COGRP", "COLIB", "COFILE", "COCOL"}, "COAUT", "COCHGID"}, 7, {2, 3});
}

} // namespace kvhost
