// Query analysis of the stand-in: the job's prepared SELECT is explained by
// SQLite, and each table it scans without an index gives a CPI4329 message;
// the mode's marker and the time (measured, or estimated in mode 3) come
// first. The help texts carry the host's &N and &P formatting codes.
#include "query_analysis.h"

#include "catalog.h"
#include "commands.h"
#include "library_objects.h"
#include "sqlite_handles.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace kvhost {

namespace {

// The analysis a job has started. Mode 0, the default, stands for none started and leaves out the
// marker and time messages.
struct Analysis {
    int mode = 0;
    std::chrono::steady_clock::time_point started;
};

// Guards g_analyses, which all jobs share. Each job has at most one entry, keyed by its address.
std::mutex g_lock;
std::map<const Job*, Analysis> g_analyses;

// Indexed by mode - 1, so mode 1 gives DUL6209, mode 2 DUL6204 and mode 3 DUL6208.
const char* const kMarkers[] = {"DUL6209", "DUL6204", "DUL6208"};

std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The tables (LIB.T or T) the job's held SELECTs scan without an index,
// each once.
std::set<std::string> scannedTables(Job& job)
{
    std::set<std::string> tables;
    for (auto& [number, statement] : job.statements) {
        // Catalog and procedure results kept as cursors live in the scratch database.
        if (!statement.stmt || !sqlite3_stmt_readonly(statement.stmt) ||
            sqlite3_db_handle(statement.stmt) == job.scratchDatabase())
            continue;
        // sqlite3_sql returns the text with its parameter markers still in place. The plan can be
        // read without binding them, and the held statement itself is neither stepped nor reset.
        const std::string plan = std::string("EXPLAIN QUERY PLAN ") + sqlite3_sql(statement.stmt);
        SqliteStatement explain;
        if (sqlite3_prepare_v2(sqlite3_db_handle(statement.stmt), plan.c_str(), -1, explain.out(), nullptr) !=
            SQLITE_OK)
            continue;
        while (sqlite3_step(explain) == SQLITE_ROW) {
            // Column 3 of a query plan row is its description, such as "SCAN T" or "SEARCH T USING
            // INDEX I (A=?)".
            const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
            // Only scans without an index count: SEARCH steps and "SCAN T USING COVERING INDEX I"
            // are passed over. The name starts at position 5 and runs to the next blank. When
            // nothing follows it, as in "SCAN T", find gives npos and substr stops at the end of
            // the text.
            if (detail.rfind("SCAN ", 0) == 0 && detail.find("INDEX") == std::string::npos)
                tables.insert(detail.substr(5, detail.find(' ', 5) - 5));
        }
    }
    return tables;
}

Row message(const std::string& id, const std::string& text, const std::string& help, const std::string& data)
{
    return {id, text, help, data};
}

} // namespace

void startQueryAnalysis(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> mode = call.parameters.size() == 1 ? positionalArgument(call, 0) : std::nullopt;
    if (!mode || (*mode != "1" && *mode != "2" && *mode != "3")) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // The check above leaves one digit, so '3' - '0' gives 3. Starting again replaces the mode and
    // restarts the clock.
    g_analyses[&job] = {(*mode)[0] - '0', std::chrono::steady_clock::now()};
    replySqlOk(reply, request);
}

// Explains the job's statements at the time of the call, so only those still held then are seen.
// The mode messages come first, then one CPI4329 for each table, in name order because the set is
// sorted.
std::vector<Row> queryAnalysisMessages(Job& job, int mode, double elapsed)
{
    std::vector<Row> rows;
    const std::set<std::string> tables = scannedTables(job);
    if (mode > 0) {
        rows.push_back(message(kMarkers[mode - 1], "Query analysis mode " + std::to_string(mode) + ".", "", ""));
        // The estimate is half a second for each scanned table plus one more half: two tables give
        // "1.500 / 0". The measured time isn't used in this mode.
        if (mode == 3)
            rows.push_back(message("CPF427F", "Query estimated to run longer than the time limit.",
                                   "&N The query was run in estimate mode.", Seconds(0.5 * double(tables.size() + 1)) + " / 0"));
        else
            rows.push_back(message("DUL6205", "Query ran.", "", Seconds(elapsed) + " / 0 / 0 / " + Seconds(elapsed)));
    }
    for (const std::string& qualified : tables) {
        // "LIB.T" is split into library LIB and table T. A name without a dot is all table, and
        // its library stays empty.
        const size_t dot = qualified.find('.');
        const std::string table = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
        const std::string library = dot == std::string::npos ? std::string() : qualified.substr(0, dot);
        rows.push_back(message("CPI4329", "Arrival sequence access was used for file " + table + ".",
                               "&N Cause . . . . . :   No index was used for file " + table +
                                   ". &P Recovery  . . . :   Create an index over the columns the query selects on.",
                               table + " / " + library));
    }
    return rows;
}

void endQueryAnalysis(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    Analysis analysis;
    {
        // The entry is taken out under the lock, which is released before the statements are
        // explained, so other jobs needn't wait for that. Removing it means a second end reports
        // mode 0.
        std::lock_guard<std::mutex> lock(g_lock);
        auto found = g_analyses.find(&job);
        if (found != g_analyses.end()) {
            analysis = found->second;
            g_analyses.erase(found);
        }
    }
    // Without a started analysis this figure has no meaning, but mode 0 then keeps it out of the
    // messages.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - analysis.started).count();
    replyCatalogResult(job, call, request,
                       {textResultColumn("MSGID", 7), textResultColumn("MSGTEXT", 200),
                        textResultColumn("MSGHELP", 500), textResultColumn("MSGDATA", 200)},
                       queryAnalysisMessages(job, analysis.mode, elapsed), reply);
}

} // namespace kvhost
