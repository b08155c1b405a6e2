/*
 * Builds the product library with its tables and demo content, and answers who may change it and
 * what a job is told about it. createDemoCatalog joins the table scripts of several areas into
 * one; an existing library gets just the missing tables, a new one also the demo rows, a user
 * space and two further databases for groups and application rights. The authority checks are
 * shared with other commands, such as ADDPFM. setProductValues looks at the library on disk to
 * report whether the product is installed.
 */
#include "product_library.h"

#include "alias_tables.h"
#include "control_tables.h"
#include "data_view_table.h"
#include "job.h"
#include "library_store.h"
#include "privilege_tables.h"
#include "profile_store.h"
#include "row_rules.h"
#include "sqlite_handles.h"
#include "user_profiles.h"
#include "user_spaces.h"

#include <sqlite3.h>

#include <cctype>

namespace kvhost {

namespace {

// The table name must be given in upper case, since only the stored name is folded. A file that
// cannot be opened counts as not holding the table.
bool holdsTable(const std::string& path, const char* table)
{
    SqliteDatabase db;
    bool found = false;
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        SqliteStatement stmt;
        const char* sql = "SELECT 1 FROM sqlite_master WHERE type='table' AND upper(name)=?1";
        if (sqlite3_prepare_v2(db, sql, -1, stmt.out(), nullptr) == SQLITE_OK) {
            // The static binding makes no copy, which is fine because the caller's text outlives
            // the statement.
            sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
            found = sqlite3_step(stmt) == SQLITE_ROW;
        }
    }
    return found;
}

// Opens with sqlite3_open, which creates a missing file; the group and application databases come
// into being this way. On failure the reason is the script's error, or the path when no script
// error was given.
bool runScript(const std::string& path, const std::string& sql, std::string& why)
{
    SqliteDatabase db;
    char* error = nullptr;
    const bool done = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!done)
        why = error ? error : path + " cannot be opened";
    sqlite3_free(error);
    return done;
}

// Column order matters: the demo rows below are inserted by position, so a column added or moved
// here needs the same change there.
constexpr char kProductTables[] =
    // The objects of the report servers and of the transfer editor alike.
    "CREATE TABLE IF NOT EXISTS OBINST (OBJECTID INTEGER NOT NULL, TYPE INTEGER NOT NULL, OBJECTNAME VARCHAR(40),"
    " DESCRIPTION VARCHAR(50), CREATIONDATE TIMESTAMP, CHANGEDATE TIMESTAMP, OWNER VARCHAR(10),"
    " LIFESPAN TIMESTAMP, ENABLED INTEGER, VERSION FLOAT);"
    "CREATE TABLE IF NOT EXISTS OBATR (OBJECTID INTEGER NOT NULL, USERID VARCHAR(10), KEYWORD VARCHAR(30),"
    " VALUE VARCHAR(1024));"
    "CREATE TABLE IF NOT EXISTS OBORG (CONTAINER_ID INTEGER, OBJECTID INTEGER NOT NULL, SEQUENCE INTEGER,"
    " SERIAL CHAR(1), LAST_SUCCESS TIMESTAMP, LAST_ATTEMPT TIMESTAMP);"
    "CREATE TABLE IF NOT EXISTS DBDEF (DATABASENAME VARCHAR(35) NOT NULL, DATABASEKIND VARCHAR(2),"
    " CONNECTINFO VARCHAR(200), MEASURESDIMENSION VARCHAR(80), ALIASTABLE VARCHAR(100));"
    "CREATE TABLE IF NOT EXISTS DBFORMAT (DATABASENAME VARCHAR(35) NOT NULL, MEMBERNAME VARCHAR(80) NOT NULL,"
    " REALNAME VARCHAR(80), CURRENCY INTEGER, FLAGS INTEGER, DECIMALS INTEGER, CURRENCYSHOWN INTEGER,"
    " RESERVED1 VARCHAR(10), RESERVED2 VARCHAR(10), DIVISOR DOUBLE);"
    "CREATE TABLE IF NOT EXISTS VIEWTAB (VIEWNAME VARCHAR(35) NOT NULL, VIEWDATABASE VARCHAR(35), VIEWDATA VARCHAR(254));"
    "CREATE TABLE IF NOT EXISTS RELATAB (OBJECTTYPE INTEGER NOT NULL, OBJECTNAME VARCHAR(35) NOT NULL,"
    " OBJECTDATA VARCHAR(254));"
    "CREATE TABLE IF NOT EXISTS USRPERM (WIREDNAME VARCHAR(10) NOT NULL, WIREDID INTEGER, LONGNAME VARCHAR(50),"
    " ACCESS INTEGER, FLAGS INTEGER, NOTE VARCHAR(50));"
    "CREATE TABLE IF NOT EXISTS CFG (SRCDTA VARCHAR(80));"
    // The report of the catalog check of the privilege tables.
    "CREATE TABLE IF NOT EXISTS CHKCATPF (CATFILE VARCHAR(10), OBJTYPE VARCHAR(10), QUALOBJN VARCHAR(64),"
    " DELETED VARCHAR(1));"
    // The application settings, as sp_update_application_ini writes them.
    "CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(30),"
    " AIVALUE VARCHAR(130), AITYPE VARCHAR(2), AICHGALW DECIMAL(3, 0));"
    // ODBC-to-JDBC mappings, their columns in the order the console inserts
    // them, and the fixture of the bridge servers SP_NDB2_STN reports on.
    "CREATE TABLE IF NOT EXISTS JDBCODBC (MAPID VARCHAR(10) NOT NULL, REMOTEHOST VARCHAR(255), REMOTEPORT VARCHAR(10),"
    " REMOTEDS VARCHAR(128), ODBCSRVR VARCHAR(128), ODBCDBN VARCHAR(128));"
    "CREATE TABLE IF NOT EXISTS BRIDGESRV (HOST VARCHAR(255), PORT VARCHAR(10), DSNAME VARCHAR(128),"
    " PROPERTIES VARCHAR(4000));";

// These are plain inserts into tables without keys, so a second run would double every row;
// createDemoCatalog therefore runs them just for a new library. Rows belong together by value:
// object 99 ties OBINST to OBATR, and SalesRel joins DBDEF to RELATAB.
constexpr char kProductDemoRows[] =
    "INSERT INTO OBINST VALUES (99, 1200, 'Reports', NULL, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, NULL, NULL, 0, 4.0);"
    "INSERT INTO OBATR VALUES (99, NULL, 'HOST_DOMAIN_NAME', 'localhost'), (99, NULL, 'HOST_PORT', '8471'),"
    " (99, NULL, 'SERVERSERVICE', '0');"
    "INSERT INTO DBDEF VALUES ('Sample', '0', 'localhost' || char(30) || 'Sample' || char(30) || 'Basic',"
    " 'Measures', 'Default'), ('SalesRel', '1', 'KVDEMO:SALES', 'Amount', NULL);"
    "INSERT INTO RELATAB VALUES (1, 'SalesRel', 'SALESRL');"
    "INSERT INTO DBFORMAT VALUES ('Sample', 'Default_Formatting', NULL, 0, 1, 2, 0, NULL, NULL, 1),"
    " ('Sample', 'Gross profit', 'Profit', 1, 1, 0, 1, NULL, NULL, 1000);"
    "INSERT INTO VIEWTAB VALUES ('Sales view', 'Sample', NULL);"
    "INSERT INTO CFG VALUES ('ValidateUser=1');";

// Starts with a semicolon to end the table statement, then extends one VALUES list with a row per
// user, each in group SALES. With no users the statement is still complete. A name that would
// break a uniqueness rule, such as a user repeating one already listed, is passed over by OR
// IGNORE.
std::string demoGroups(const std::vector<std::string>& users)
{
    std::string sql = std::string(kCreateProfileGroups) +
                      ";INSERT OR IGNORE INTO profile_groups VALUES ('SALES', '*GRPPRF', 'Sales group', '', ''),"
                      " ('ANNA', '*USRPRF', 'Anna in sales', 'SALES', ''), ('BERT', '*USRPRF', 'Bert', '', 'SALES')";
    // Names go into the SQL text as they are, so a quote in one would end the literal; callers
    // must pass names already checked.
    for (const std::string& user : users)
        sql += ", ('" + user + "', '*USRPRF', '', 'SALES', '')";
    return sql + ";";
}

// Gives each user seven rows. The second place of the authority is the management right, so YYNYY
// manages an application while YNNYY, used for ORVEL_SECPLS, does not. No row names FERRANT, so
// managesTransfers stays false for these users until one is added.
std::string demoApplications(const std::vector<std::string>& users)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS application_authorities (user_name, application, text, kind,"
                      " parent, authority);";
    for (const std::string& user : users)
        sql += "INSERT INTO application_authorities VALUES ('" + user + "', 'ORVEL_ADMIN', 'Administration', '1', '',"
               " 'YYNYY'), ('" + user + "', 'ORVEL', 'Query', '1', '', 'YYNYY'), ('" + user +
               "', 'REPORTING', 'Reporting', '2', '', 'YYNYY'), ('" + user +
               "', 'ORVELPRO', 'Report designer', '3', 'REPORTING', 'YYNYY'), ('" + user +
               "', 'ORVEL_SECPLS', 'Security', '1', '', 'YNNYY'), ('" + user +
               "', 'ORVEL_RESMGR', 'Query resources', '1', '', 'YYNYY'), ('" + user +
               "', 'ORVEL_COVIEW', 'Aliases', '1', '', 'YYNYY');";
    return sql;
}

} // namespace

// Either of the first two authority flags is enough: YN and NY pass, NN does not. The length test
// comes first so that a short flag string is refused instead of being read past its end.
bool changesProductObjects(const Job& job)
{
    const std::string flags = UserProfiles::authorityFlags(job.profile.specialAuthorities);
    return flags.size() >= 2 && (flags[0] == 'Y' || flags[1] == 'Y');
}

// True means the change must be refused. Libraries other than the product's are never refused
// here, whatever the profile, so their own authority checks still have to follow.
bool refusesProductChange(const Job& job, const std::string& library)
{
    return upper(library) == kProductLibraryName && !changesProductObjects(job);
}

// Works from the job's application name at the time of the call, so it has to run again if that
// name changes. Two administration applications are reported under the single name ADMIN.
void setProductValues(Job& job)
{
    std::string application = upper(trimRight(job.application));
    if (application == "ORVEL_ADMIN" || application == "ORVEL_SECPLS")
        application = "ADMIN";
    job.values["APPLICATION"] = {ServerValue::Text, 0, application, 32};
    // A library of the right name is not enough: it must also hold DBDEF, so an empty product
    // library reports 0.
    const bool installed = job.store().exists(kProductLibraryName) &&
                           holdsTable(job.store().pathOf(kProductLibraryName), "DBDEF");
    job.values["PVX_INSTALLED"] = {ServerValue::Text, 0, installed ? "1" : "0", 1};
}

// Points the DEMOSQL mapping at the given file: the name goes in as given for ODBCSRVR and in
// upper case for ODBCDBN. JDBCODBC must exist, so createDemoCatalog has to run first.
bool mapDemoSqlite(LibraryStore& store, const std::string& file, std::string& why)
{
    std::string upperFile = file;
    for (char& c : upperFile)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SqliteDatabase db;
    SqliteStatement stmt;
    const std::string path = store.pathOf(kProductLibraryName);
    const char* insert = "INSERT INTO JDBCODBC (MAPID, ODBCSRVR, ODBCDBN) VALUES ('DEMOSQL', ?1, ?2)";
    // The chain stops at the first failure. Deleting before inserting leaves one DEMOSQL row
    // however often this runs, as the table has no key to prevent duplicates.
    const bool done = sqlite3_open(path.c_str(), db.out()) == SQLITE_OK &&
                      sqlite3_exec(db, "DELETE FROM JDBCODBC WHERE MAPID = 'DEMOSQL'", nullptr, nullptr, nullptr) ==
                          SQLITE_OK &&
                      sqlite3_prepare_v2(db, insert, -1, stmt.out(), nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(stmt, 1, file.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_bind_text(stmt, 2, upperFile.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_step(stmt) == SQLITE_DONE;
    if (!done)
        why = path + ": the demo's SQLite source cannot be mapped";
    return done;
}

// The product tables come first in the joined script because the control tables attach a trigger
// to OBINST, which SQLite refuses for a table that does not exist. Each part must end with a
// semicolon, or it would run into the next.
bool createDemoCatalog(const std::string& folder, LibraryStore& store, const std::vector<std::string>& users,
                       std::string& why)
{
    // Names given to --user are checked already; the demo content is made
    // once, and a folder made before a table existed gains the table.
    const std::string tables =
        std::string(kProductTables) + kControlTables + kPrivilegeTables + kRowRuleTable + kAliasTables + kDataViewTable;
    // An existing library returns here, so its rows, user space, groups and application rights
    // stay as they are.
    if (store.exists(kProductLibraryName))
        return runScript(store.pathOf(kProductLibraryName), tables, why);
    // Each step needs the one before to succeed, and the first to fail leaves its reason in why.
    // The library must exist before the script runs and before the user space is made in it.
    return store.create(kProductLibraryName, why) &&
           runScript(store.pathOf(kProductLibraryName), tables + kProductDemoRows, why) &&
           createUserSpace(folder, kProductLibraryName, "SALESRL", why) &&
           runScript(folder + "/" + kProfileGroupsFile, demoGroups(users), why) &&
           runScript(folder + "/applications.sqlite", demoApplications(users), why);
}

} // namespace kvhost
