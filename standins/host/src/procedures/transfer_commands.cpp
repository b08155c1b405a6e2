/*
 * Carries out two host commands and the procedure that runs a command given as text. Each command
 * checks its keywords, then that the object exists, then what the user may do, and returns an
 * outcome with a message id and text; submitTransfer only reports, while clearFile deletes rows.
 * runQcmdexc checks the stated length, hands the text to runCommandText and turns a failed outcome
 * into an SQL error.
 */
#include "transfer_commands.h"

#include "catalog.h"
#include "control_tables.h"
#include "library_objects.h"
#include "product_library.h"
#include "refusals.h"
#include "schedule_values.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// The number is the message severity: 0 for a completed command, 40 for a refused one.
HostCommandOutcome done(const std::string& id, const std::string& text) { return {true, {id, 0, text, ""}}; }
HostCommandOutcome refused(const std::string& id, const std::string& text) { return {false, {id, 40, text, ""}}; }

// [lib/]name, each a system name; the library empty when not given.
bool qualifiedName(const std::string& given, std::string& library, std::string& name)
{
    const std::string text = upper(blanksTrimmed(given));
    const size_t slash = text.find('/');
    library = slash == std::string::npos ? std::string() : text.substr(0, slash);
    // "mylib/orders" gives MYLIB and ORDERS. The outputs are set even when the result is false, so
    // use them only after true.
    name = slash == std::string::npos ? text : text.substr(slash + 1);
    return (library.empty() || isHostSystemName(library)) && isHostSystemName(name);
}

// The type of object `id` in the product's OBINST, as the job sees it; 0 when none.
int objectType(Job& job, const std::string& id)
{
    // A missing database, a statement that does not prepare and an absent row all give 0, which
    // the caller reports as not found. The id must already be known to be digits, as stoll throws
    // on other text.
    const std::string sql = std::string("SELECT TYPE FROM \"") + kProductLibraryName + "\".OBINST WHERE OBJECTID = ?1";
    sqlite3* db = job.databaseFor(sql);
    SqliteStatement stmt;
    if (!db || sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_int64(stmt, 1, std::stoll(id));
    return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
}

bool holdsTable(Job& job, const std::string& library, const std::string& file)
{
    for (const CatalogTable& t : tablesOf(job, library))
        if (t.name == file && t.type == "TABLE")
            return true;
    return false;
}

} // namespace

HostCommandOutcome submitTransfer(Job& job, const std::string& library, const CommandKeywords& keywords,
                                  bool malformed)
{
    // An unqualified command arrives with an empty library and is accepted; a qualified one must
    // name the configured host library.
    if (!library.empty() && library != upper(job.config().hostLibrary))
        return refused("CPD0030", "Command SBMRX in library " + library + " not found.");
    auto value = [&](const char* key) {
        auto it = keywords.find(key);
        return it == keywords.end() ? std::string() : upper(blanksTrimmed(it->second));
    };
    const std::string id = value("OBJID"), jobName = value("JOBNAME");
    std::string jobdLibrary, jobdName;
    // Four keywords are required and each of the four names is checked, so an unknown keyword
    // leaves an expected one empty and fails. Ten digits at most also keep the id within what
    // stoll can convert in objectType.
    if (malformed || keywords.size() != 4 || value("OBJNAME") != "*OBJID" || id.empty() || id.size() > 10 ||
        id.find_first_not_of("0123456789") != std::string::npos || !isHostSystemName(jobName) ||
        !(value("JOBD") == "*USRPRF" || qualifiedName(value("JOBD"), jobdLibrary, jobdName)))
        return refused("CPF0001", "Error found on SBMRX command.");
    // The short circuit above skipped qualifiedName for *USRPRF, so the name is still empty here
    // and is filled in for the check below.
    if (value("JOBD") == "*USRPRF")
        jobdName = "*USRPRF";
    const int type = objectType(job, id);
    // Other types get the same message as an object that does not exist.
    if (type != 2 && type != 8)
        return refused("CPF9801", "Object " + id + " in library " + kProductLibraryName + " not found.");
    if (!usableJobDescription(job, jobdName, jobdLibrary))
        return refused("CPF1338", "Errors on SBMJOB command: job description " + jobdName + " not found.");
    return done("CPC1221", "Job " + jobName + " submitted to run object " + id + ".");
}

HostCommandOutcome clearFile(Job& job, const CommandKeywords& keywords, bool malformed)
{
    std::string library, file;
    auto given = keywords.find("FILE");
    if (malformed || keywords.size() != 1 || given == keywords.end() || !qualifiedName(given->second, library, file))
        return refused("CPF0001", "Error found on CLRPFM command.");
    if (library.empty() || library == "*LIBL" || library == "*CURLIB") {
        library.clear();
        // The first library in the list that holds the file wins; once one is found, the empty
        // test skips the lookups for the rest.
        for (const std::string& listed : librariesOf(job, "*LIBL"))
            if (library.empty() && holdsTable(job, listed, file))
                library = listed;
    }
    // For a library named by the user this is the first check that it exists; a table found
    // through the list passes it again.
    const bool found = !library.empty() && job.store().exists(library) && holdsTable(job, library, file);
    if (!found)
        return refused("CPF3142", "File " + file + " in library " + (library.empty() ? "*LIBL" : library) + " not found.");
    // Changes to product tables can be refused as such, but a control table stays open to a user
    // who manages transfers. The user's right to change the table is tested in either case.
    const bool productRefused = refusesProductChange(job, library) && !(isControlTable(file) && managesTransfers(job));
    if (productRefused || !mayUseTable(job, job.objectSettings(), library, file, true))
        return refused("CPF2189", notAuthorizedToObject(file, library, "*FILE"));
    // There is no WHERE, so the rows go and the table itself stays.
    const std::string sql = "DELETE FROM \"" + library + "\".\"" + file + "\"";
    sqlite3* db = job.databaseFor(sql);
    job.beginHeldWork();
    if (!db || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return refused("CPF2189", notAuthorizedToObject(file, library, "*FILE"));
    return done("CPC3101", "Member " + file + " file " + file + " in " + library + " cleared.");
}

void runQcmdexc(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // With a wrong number of parameters both values stay empty, so that case and a null argument
    // share one reply.
    const std::optional<std::string> command = call.parameters.size() == 2 ? call.parameters[0].second : std::nullopt;
    const std::optional<std::string> length = call.parameters.size() == 2 ? call.parameters[1].second : std::nullopt;
    if (!command || !length) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // The length is a DECIMAL(15,5) of whole characters: 0000000019.00000.
    const std::string n = blanksTrimmed(*length);
    // "0000000019.00000" splits into 0000000019 and 00000. The whole part must be one to ten
    // digits, which stoull can hold, and the fraction only zeros or absent; 19 must then equal the
    // command's size, trailing blanks included.
    const size_t point = n.find('.');
    const std::string whole = n.substr(0, point), fraction = point == std::string::npos ? "" : n.substr(point + 1);
    const bool number = !whole.empty() && whole.size() <= 10 && whole.find_first_not_of("0123456789") == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    if (!number || std::stoull(whole) != command->size()) {
        replySqlError(reply, request, -443, "38501",
                      "CPF0006 Errors occurred in command: the length " + n + " is not the command's " +
                          std::to_string(command->size()) + " characters.");
        return;
    }
    const HostCommandOutcome outcome = runCommandText(job, *command);
    if (!outcome.ok) {
        // The message id leads the text, so a caller can still tell which command error lies
        // behind the common SQLCODE -443.
        replySqlError(reply, request, -443, "38501", outcome.message.id + " " + outcome.message.text);
        return;
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
