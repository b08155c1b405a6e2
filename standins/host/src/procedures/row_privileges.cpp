/*
 * Sets or removes the row condition that applies to a table for a list of profiles, kept as one
 * KVROWSEC row per profile, library and table. A call is read into one struct, which then passes
 * through the checks and at last to the writer; the first refusal ends the chain and becomes the
 * reply. The order matters, since the name check fills in the SQLite table name with which the
 * rule is test-compiled. A blank rule means removal and skips the checks that need the table.
 */
#include "row_privileges.h"

#include "catalog.h"
#include "dialect.h"
#include "library_objects.h"
#include "product_library.h"
#include "profile_catalog.h"
#include "refusals.h"
#include "row_rules.h"
#include "sql_errors.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"
#include "system_name_statements.h"
#include "typed_rewrites.h"

#include <sqlite3.h>

#include <sstream>

namespace kvhost {

namespace {

// Filled in two stages: readRuleCall sets everything but sqlTable, and missingRuleName adds that
// when a rule is being set. For a removal it stays empty.
struct RowRuleCall {
    std::string table, library, rule;  // the table by its system name
    std::string sqlTable;              // the name SQLite knows it by
    std::vector<std::string> profiles;
};

// True for an empty rule and for one of blanks alone.
bool removes(const std::string& rule) { return rule.find_first_not_of(' ') == std::string::npos; }

// The arguments, or the refusal of a malformed one.
std::optional<HostSqlError> readRuleCall(const ProcedureCall& call, RowRuleCall& out)
{
    auto invalid = [&](const std::string& what) {
        return HostSqlError{-443, "38501", call.name + ": " + what + " not valid."};
    };
    out.table = upper(positionalArgument(call, 2).value_or(""));
    out.library = upper(positionalArgument(call, 3).value_or(""));
    for (const std::string* name : {&out.table, &out.library})
        if (!LibraryStore::validName(*name))
            return invalid("name '" + *name + "'");
    out.rule = positionalArgument(call, 5).value_or("");
    // The rule's own form is examined here, before unpreparable places its text in a statement.
    if (!removes(out.rule))
        if (std::optional<std::string> problem = rowRuleProblem(out.rule))
            return invalid("rule (" + *problem + ")");
    // Splits at white space, so repeated blanks do no harm. *PUBLIC is let through by name, as it
    // stands for no single profile.
    std::istringstream profiles(positionalArgument(call, 6).value_or(""));
    for (std::string profile; profiles >> profile;) {
        profile = upper(profile);
        if (profile != "*PUBLIC" && !UserProfiles::validUser(profile))
            return invalid("profile '" + profile + "'");
        out.profiles.push_back(profile);
    }
    // An argument that is NULL or blank ends here, so the later loops have at least one profile.
    if (out.profiles.empty())
        return invalid("profile list");
    return std::nullopt;
}

// Looks up what the call names, in the order product library, library, table, profiles; the first
// one missing is reported.
std::optional<HostSqlError> missingRuleName(Job& job, RowRuleCall& call)
{
    if (!job.store().exists(kProductLibraryName))
        return HostSqlError{-204, "42704", std::string("KVROWSEC in ") + kProductLibraryName + " type *FILE not found."};
    // Library and table are looked up only when a rule is set, so the rules of a table that is
    // gone can still be removed.
    if (!removes(call.rule) && !job.store().exists(call.library))
        return HostSqlError{-204, "42704", call.library + " type *LIB not found."};
    if (!removes(call.rule)) {
        const std::optional<SystemNamedTable> table = tableBySystemName(job, call.library, call.table);
        if (!table)
            return HostSqlError{-204, "42704", call.table + " in " + call.library + " type *FILE not found."};
        // The caller gives the system name, but the test statement needs the name SQLite has for
        // the table.
        call.sqlTable = table->table.name;
    }
    // Unlike the table, the profiles must exist for a removal too.
    const auto profiles = readProfiles(job.config().dataFolder);
    for (const std::string& profile : call.profiles)
        if (profile != "*PUBLIC" && !profiles.count(profile))
            return HostSqlError{-204, "42704", profile + " type *USRPRF not found."};
    return std::nullopt;
}

// Prepares SELECT 1 FROM the table WHERE (rule) as a client's statement
// would be, and runs nothing: the rule must name the table's columns and
// be one search condition the host can read.
std::optional<HostSqlError> unpreparable(Job& job, const RowRuleCall& call)
{
    // A rule may name columns by their system names, as the catalog lists them.
    const std::string host = withSqlNames("SELECT 1 FROM " + quotedName(call.library) + "." +
                                              quotedName(call.sqlTable) + " WHERE (" + call.rule + ")",
                                          keptSystemNames(job.store()));
    // Translated in two steps: the dialect first, from the text alone, then the host types, which
    // need the connection the translated text leads to.
    std::string sqliteText = toSqliteDialect(host, job.config().systemName);
    sqlite3* db = job.databaseFor(sqliteText);
    if (!db)
        return HostSqlError{-204, "42704", call.table + " in " + call.library + " type *FILE not found."};
    sqliteText = withHostTypes(db, sqliteText);
    // Drops a refusal left from an earlier statement, so that the one taken after the prepare
    // belongs to this rule.
    job.takeRefusedChange();
    // The rule is checked against the table itself, whatever rule is on it now.
    job.guardRowConditions(RowGuard{std::make_pair(call.library, upper(call.sqlTable))}, sqliteText);
    SqliteStatement stmt;
    const char* tail = nullptr;
    // Preparing resolves the table and column names and checks the syntax; as the statement is
    // never stepped, no row is read. `tail` is left pointing behind the first statement.
    const int prepared =
        sqlite3_prepare_v2(db, sqliteText.c_str(), static_cast<int>(sqliteText.size()), stmt.out(), &tail);
    // Ended right after the prepare and ahead of the returns below, so the guard does not stay on
    // for the job's next statement.
    job.endRowConditionGuard();
    // One statement, and nothing after it.
    const bool one = stmt && tail && std::string(tail).find_first_not_of(" ") == std::string::npos;
    // The job's own refusals are asked for first, because they tell the cause more exactly than
    // SQLite's general message.
    if (prepared != SQLITE_OK) {
        if (std::optional<HostSqlError> outside = job.takeRefusedSql())
            return outside;
        const std::string refused = job.takeRefusedChange();
        if (!refused.empty())
            return HostSqlError{-551, "42501", notAuthorizedToObject(refused, "*FILE")};
        return hostSqlError(sqlite3_errmsg(db), call.library);
    }
    if (!one)
        return HostSqlError{-443, "38501", "SP_UPDATE_ROWPRIV: rule not one search condition."};
    return std::nullopt;
}

// Each profile's row of the table replaced by the rule, or removed: all or
// nothing, inside the job's transaction.
bool writeRules(Job& job, const RowRuleCall& call, std::string& why)
{
    sqlite3* db = job.databaseFor(std::string("SELECT * FROM ") + kProductLibraryName + ".KVROWSEC");
    if (!db) {
        why = "the product library could not be opened";
        return false;
    }
    // Comes before the autocommit test below, since it may open the transaction that the test
    // looks for.
    job.beginHeldWork();
    // Stored names are trimmed and folded, so padded rows or rows in small letters are replaced
    // too. Both texts spell out the library while the connection is fetched by
    // kProductLibraryName, so the two must name the same one.
    constexpr const char* remove = "DELETE FROM KESTROVA.KVROWSEC WHERE upper(trim(RWGRP)) = ?1 AND "
                                   "upper(trim(RWLIB)) = ?2 AND upper(trim(RWFILE)) = ?3";
    constexpr const char* insert = "INSERT INTO KESTROVA.KVROWSEC (RWGRP, RWLIB, RWFILE, RWRULE, RWCHGID) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5)";
    // Outside held work the savepoint is the transaction: its release commits.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    // `done` carries the first failure through the loop: once it is false, no further statement
    // runs.
    bool done = sqlite3_exec(db, "SAVEPOINT row_rules", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::string& profile : call.profiles) {
        // Deleting first leaves one row per profile even when the list repeats a name: for "A B A"
        // the third round replaces the row of the first. For a removal the delete is all there is.
        done = done && runWithTexts(db, remove, {profile, call.library, call.table});
        if (done && !removes(call.rule))
            done = runWithTexts(db, insert, {profile, call.library, call.table, call.rule, upper(trimRight(job.user))});
    }
    done = done && sqlite3_exec(db, "RELEASE row_rules", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) {
        // Read before the rollback, which would overwrite the connection's last error.
        why = sqlite3_errmsg(db);
        rollBackSavepoint(db, "row_rules", outermost);
    }
    return done;
}

} // namespace

// Seven arguments must be given, though those at positions 0, 1 and 4 are not read.
void updateRowPrivileges(Job& job, const ProcedureCall& procedure, uint32_t request, ReplyMessage& reply)
{
    if (procedure.parameters.size() != 7) {
        replyWrongArguments(procedure, request, reply);
        return;
    }
    // Checked before the arguments are read, so a user without the authority learns nothing about
    // tables or profiles.
    if (!changesProductObjects(job)) {
        replySqlError(reply, request, -551, "42501", notAuthorizedToObject("KVROWSEC", kProductLibraryName, "*FILE"));
        return;
    }
    RowRuleCall call;
    // Each later step runs only while there is no refusal, so the write is reached after all
    // checks have passed.
    std::optional<HostSqlError> refusal = readRuleCall(procedure, call);
    if (!refusal)
        refusal = missingRuleName(job, call);
    // A removal has no condition to compile, and no SQLite table name either.
    if (!refusal && !removes(call.rule))
        refusal = unpreparable(job, call);
    std::string why;
    if (!refusal && !writeRules(job, call, why))
        refusal = HostSqlError{-901, "58004", procedure.name + " failed: " + why};
    // The single place where the outcome of the chain is answered, so a call that gets this far
    // has exactly one reply.
    if (refusal)
        replySqlError(reply, request, refusal->sqlcode, refusal->state, refusal->text);
    else
        replySqlOk(reply, request);
}

} // namespace kvhost
