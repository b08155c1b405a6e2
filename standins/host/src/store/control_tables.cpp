/*
 * Defines the transfer editor's tables as one SQL script, recognises their names, and decides
 * whether a user may manage transfers. The script relies on OBINST, OBATR and OBORG existing
 * already, because its first trigger is attached to OBINST. Deletes cascade in two steps: removing
 * an OBINST row deletes its DEFCTRL row, whose own trigger then clears the statements, target
 * columns and indexes. The authority check reads a separate database in the data folder and treats
 * any failure as a refusal.
 */
#include "control_tables.h"

#include "job.h"
#include "sqlite_handles.h"
#include "codepage.h"

#include <sqlite3.h>

#include <array>

namespace kvhost {

namespace {

// Entries stay in upper case, because isControlTable folds only the name it is given. The size is
// written out, so a further table needs both an entry and a larger count.
constexpr std::array<const char*, 11> kControlTableNames = {"OBINST", "OBORG",  "OBATR",   "JOBSCHED",
                                                            "DEFCTRL", "STMTDEF", "TGTCOLS", "TGTIDX",
                                                            "IDXCOLS", "EVENTS",  "ELRDEF"};

} // namespace

// OBINST, OBATR and OBORG are made with the product's other object tables;
// their rows follow an OBINST row here, as the host's catalog removes them.
const char kControlTables[] =
    "CREATE TABLE IF NOT EXISTS JOBSCHED (OBJECTID INTEGER NOT NULL, SCHEDULE_ENTRY CHAR(6), JOB_NAME CHAR(10),"
    " DESCRIPTION VARCHAR(50));"
    "CREATE TABLE IF NOT EXISTS DEFCTRL (OBJECTID INTEGER NOT NULL, SRC_SERVER VARCHAR(128), SRC_UID VARCHAR(128),"
    " SRC_PWD VARCHAR(256), SRC_TXN INTEGER, SRC_KV_SERVER VARCHAR(128), TGT_SERVER VARCHAR(128),"
    " TGT_UID VARCHAR(128), TGT_PWD VARCHAR(256), TGT_TXN INTEGER, TGT_KV_SERVER VARCHAR(128),"
    " TGT_OWNER VARCHAR(128), TGT_TABLE VARCHAR(128), TGT_TABLE_TYPE INTEGER, PERSISTENCE VARCHAR(10),"
    " PUBLICPRIVS INTEGER, STAMP_TARGET_ROWS INTEGER, AUTO_INDEX_DROP INTEGER, AUTO_TARGET_LOCK INTEGER,"
    " IGNORE_DEC_ERRORS INTEGER, ROWLIMIT BIGINT);"
    "CREATE TABLE IF NOT EXISTS STMTDEF (OBJECTID INTEGER NOT NULL, STMT_NUMBER INTEGER NOT NULL, RUNMODE INTEGER,"
    " OVRDBF_LIST VARCHAR(256), SQL_STATES VARCHAR(256), SQL_STMT VARCHAR(25600), DESCRIPTION VARCHAR(256));"
    "CREATE TABLE IF NOT EXISTS TGTCOLS (OBJECTID INTEGER NOT NULL, STMT_NUMBER INTEGER, COLUMN_NUMBER INTEGER,"
    " COLUMN_NAME VARCHAR(128), DATA_TYPE INTEGER, PRECISION INTEGER, SCALE INTEGER, NULLABLE INTEGER,"
    " IS_KEY INTEGER, DESCRIPTION VARCHAR(50), DEFAULT_VALUE VARCHAR(256), COLUMN_CCSID INTEGER,"
    " COLUMN_HEADING1 VARCHAR(30), COLUMN_HEADING2 VARCHAR(30), COLUMN_HEADING3 VARCHAR(30));"
    "CREATE TABLE IF NOT EXISTS TGTIDX (OBJECTID INTEGER NOT NULL, INDEX_NUMBER INTEGER, INDEX_NAME VARCHAR(128),"
    " INDEX_TYPE INTEGER, \"VALUES\" INTEGER);"
    "CREATE TABLE IF NOT EXISTS IDXCOLS (OBJECTID INTEGER NOT NULL, INDEX_NUMBER INTEGER, KEY_COLUMN_SEQ INTEGER,"
    " COLUMN_NUMBER INTEGER, SORT_ASCENDING INTEGER);"
    "CREATE TABLE IF NOT EXISTS EVENTS (EVENTID INTEGER NOT NULL, OBJECTID INTEGER NOT NULL, ASYNC INTEGER);"
    "CREATE TABLE IF NOT EXISTS ELRDEF (SET_ID INTEGER NOT NULL, LOAD_SEQ INTEGER, DEF_TYPE INTEGER,"
    " LOAD_OLAP_APP VARCHAR(30), LOAD_OLAP_DB VARCHAR(30), ERRORTERM INTEGER, DATA_OBJ_TYPE BIGINT,"
    " DATA_OBJ_REF VARCHAR(256), RULE_NAME VARCHAR(256), DESCRIPTION VARCHAR(128));"
    "CREATE TRIGGER IF NOT EXISTS OBINST_ROWS AFTER DELETE ON OBINST BEGIN"
    " DELETE FROM OBATR WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM OBORG WHERE OBJECTID = old.OBJECTID OR CONTAINER_ID = old.OBJECTID;"
    " DELETE FROM JOBSCHED WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM DEFCTRL WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM EVENTS WHERE OBJECTID = old.OBJECTID OR EVENTID = old.OBJECTID;"
    " DELETE FROM ELRDEF WHERE SET_ID = old.OBJECTID; END;"
    "CREATE TRIGGER IF NOT EXISTS DEFCTRL_ROWS AFTER DELETE ON DEFCTRL BEGIN"
    " DELETE FROM STMTDEF WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM TGTCOLS WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM TGTIDX WHERE OBJECTID = old.OBJECTID;"
    " DELETE FROM IDXCOLS WHERE OBJECTID = old.OBJECTID; END;";

// Compares the whole name without regard to case: obinst matches OBINST, while a name with a
// library in front matches nothing.
bool isControlTable(const std::string& table)
{
    const std::string name = upper(table);
    for (const char* known : kControlTableNames)
        if (name == known)
            return true;
    return false;
}

// One FERRANT row of the user with Y in second place is enough: an authority of YYNYY grants the
// right, YNNYY does not. A user with no such row has no right.
bool managesTransfers(const Job& job)
{
    // The second place of an application's authority is its management right.
    SqliteDatabase db;
    // Declared after the connection so that it is destroyed first; SQLite wants statements
    // finalized before their connection closes.
    SqliteStatement stmt;
    const std::string path = job.config().dataFolder + "/applications.sqlite";
    const char* sql = "SELECT 1 FROM application_authorities WHERE upper(trim(user_name)) = ?1"
                      " AND upper(trim(application)) = 'FERRANT' AND substr(authority, 2, 1) = 'Y'";
    // Opening read-only keeps a missing database missing: the open fails and the answer is no,
    // where a plain open would create an empty file.
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    // Waits up to five seconds for a writer's lock instead of failing on the first busy answer.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) != SQLITE_OK)
        return false;
    // The query trims and upper-cases the stored name, so the job's user gets the same treatment
    // to match when padded with blanks.
    const std::string user = upper(trimRight(job.user));
    sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    // A lock that outlasts the wait or an error while reading ends here as false too, just like
    // finding no row.
    return sqlite3_step(stmt) == SQLITE_ROW;
}

} // namespace kvhost
