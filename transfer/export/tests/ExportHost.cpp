#include "ExportHost.h"

#include "host_process.h"

#include <KvlCipher.h>
#include <mfc/KvHooks.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// An absolute path for 64-bit x86 systems with Debian's library layout; on others the driver entry
// must point elsewhere.
const char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
const char kTemplates[] = KV_SOURCE_DIR "/transfer/export/tests/templates";

// An id without a text gives FALSE and leaves the caller's string as it was.
BOOL LoadHostText(UINT id, CString& text)
{
    const auto found = kHostTexts.find(id);
    if (found == kHostTexts.end())
        return FALSE;
    text = found->second.c_str();
    return TRUE;
}

using Entry = unsigned int (*)(void*);

// The module is loaded at the first call and stays loaded. A failed load is remembered too, so
// each later call gives nullptr, which CallExport and CallSummary turn into 99.
Entry ModuleEntry(const char* symbol)
{
    static void* module = dlopen((kvtest::ProgramFolder() + "KvExport2Tw.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<Entry>(dlsym(module, symbol)) : nullptr;
}

void RegisterSqliteSource(const std::string& folder, const std::string& database)
{
    // Creates the data source's section, replacing an old one, so it has to come before the
    // entries that are added to it.
    SQLWriteDSNToIni("Export Sqlite", "SQLite3");
    SQLWritePrivateProfileString("Export Sqlite", "Database", database.c_str(), "ODBC.INI");
    // The same server name that the seeded definitions give as SRC_SERVER, there also in lower
    // case.
    SQLWritePrivateProfileString("Export Sqlite", "System", "SQLSRC", "ODBC.INI");
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    // Definition 101 selects from both tables, and "MixedCase" is quoted there as it is here.
    sqlite3_exec(db,
                 "CREATE TABLE items (id INTEGER NOT NULL, name VARCHAR(30));"
                 "CREATE TABLE \"MixedCase\" (Amount DECIMAL(9,2), \"Note\" CHAR(8));",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void WriteImportTool(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/path");
    const std::string tool = folder + "/path/TWIMPORT";
    // The script writes one line for each argument it receives, so "t a g;rm x" arriving as one
    // argument gives one line, and arriving split it would give several. It exits with
    // TWIMPORT_EXIT, or with 0 when that is unset.
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << folder
                        << "/import-arguments\"\nexit ${TWIMPORT_EXIT:-0}\n";
    // A file made by ofstream has no execute permission, and without it the tool could not be
    // started from PATH.
    chmod(tool.c_str(), 0755);
    // The folder goes in front, so this tool is found before an installed one of the same name.
    setenv("PATH", (folder + "/path:" + std::getenv("PATH")).c_str(), 1);
}

} // namespace

std::string ExportHost::s_folder;
// Also the sign that the suite is ready: SetUp skips the test while it is empty.
std::string ExportHost::s_sqlite;
kvtest::HostProcess* ExportHost::s_host = nullptr;

void ExportHost::SetUpTestSuite()
{
    s_folder = kvtest::MakePrivateOdbcFolder("/tmp/kvexport-host");
    // ADMIN gets special authorities and PLAIN gets none, so the tests have a user of each kind.
    s_host = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost",
                                     {"--demo-catalog", "--user", "ADMIN:SECRET1", "--special-authority",
                                      "ADMIN:*ALLOBJ *SECADM", "--user", "PLAIN:SECRET2"});
    if (s_host->port() == 0 || !kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_folder, "Export Control", s_host->port()))
        return;
    // The SQLite driver beside the suite's driver, in the process's driver folder.
    const std::string drivers = std::string(std::getenv("ODBCSYSINI"));
    // Appends, because the file already serves the suite's own driver. The section name must equal
    // the driver name that RegisterSqliteSource writes.
    std::ofstream(drivers + "/odbcinst.ini", std::ios::app) << "\n[SQLite3]\nDriver=" << kSqliteDriver << "\n";
    RegisterSqliteSource(s_folder, s_folder + "/source.db");
    WriteImportTool(s_folder);
    std::filesystem::create_directories(s_folder + "/Bin");
    // Without the recursive option only the files directly in the template folder are copied, not
    // those in subfolders.
    std::filesystem::copy(kTemplates, s_folder + "/ISV");
    // Set last, after the control tables are complete; a failed statement leaves the suite marked
    // as not ready.
    if (SeedControlTables())
        s_sqlite = s_folder + "/source.db";
}

void ExportHost::TearDownTestSuite()
{
    delete s_host;
    s_host = nullptr;
    std::filesystem::remove_all(s_folder);
    // Suites derived from this class share the static members, so the next one must start as not
    // ready until its own set-up succeeds.
    s_sqlite.clear();
}

void ExportHost::SetUp()
{
    // A skip here leaves m_previousDirectory empty. TearDown still runs after it and uses that to
    // leave the current directory alone.
    if (s_sqlite.empty())
        GTEST_SKIP() << "the stand-in, the driver or the fixture is not there";
    KvSetHostStringLoader(&LoadHostText);
    m_previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(s_folder + "/Bin");
    // Removes the record of the test before, so that an empty ImportArguments means the tool was
    // not started in this one.
    std::filesystem::remove(s_folder + "/import-arguments");
    unsetenv("TWIMPORT_EXIT");
}

void ExportHost::TearDown()
{
    if (!m_previousDirectory.empty())
        std::filesystem::current_path(m_previousDirectory);
    KvSetHostStringLoader(nullptr);
}

// The lambdas only build SQL text; RunOnHost at the end executes it in list order and stops at the
// first failure. Values are put between apostrophes unchanged, so none of them may contain an
// apostrophe.
bool ExportHost::SeedControlTables()
{
    const std::string k = "KESTROVA.";
    const auto object = [&](int id, int type, const char* name, int enabled) {
        return "INSERT INTO " + k + "OBINST (OBJECTID, TYPE, OBJECTNAME, OWNER, ENABLED, VERSION) VALUES (" +
               std::to_string(id) + ", " + std::to_string(type) + ", '" + name + "', 'ADMIN', " +
               std::to_string(enabled) + ", 1)";
    };
    const auto member = [&](int set, int id, int sequence) {
        return "INSERT INTO " + k + "OBORG (CONTAINER_ID, OBJECTID, SEQUENCE) VALUES (" + std::to_string(set) + ", " +
               std::to_string(id) + ", " + std::to_string(sequence) + ")";
    };
    // values supplies the eight columns after OBJECTID, from SRC_SERVER to TGT_TABLE_TYPE, in that
    // order and with their own quotes.
    const auto definition = [&](int id, const std::string& values) {
        return "INSERT INTO " + k + "DEFCTRL (OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, TGT_SERVER, TGT_UID, TGT_OWNER, "
               "TGT_TABLE, TGT_TABLE_TYPE) VALUES (" + std::to_string(id) + ", " + values + ")";
    };
    const auto statement = [&](int id, int runMode, const std::string& sql) {
        return "INSERT INTO " + k + "STMTDEF (OBJECTID, STMT_NUMBER, RUNMODE, SQL_STMT) VALUES (" +
               std::to_string(id) + ", 1, " + std::to_string(runMode) + ", '" + sql + "')";
    };
    // values runs from COLUMN_NAME to COLUMN_CCSID: "'ID', 4, 10, 0, 0, 1, ..., 37" is column ID
    // with data type 4, precision 10, scale 0, not nullable, a key, and CCSID 37.
    const auto column = [&](int id, int number, const std::string& values) {
        return "INSERT INTO " + k + "TGTCOLS (OBJECTID, STMT_NUMBER, COLUMN_NUMBER, COLUMN_NAME, DATA_TYPE, "
               "\"PRECISION\", SCALE, NULLABLE, IS_KEY, DESCRIPTION, COLUMN_CCSID) VALUES (" + std::to_string(id) +
               ", 1, " + std::to_string(number) + ", " + values + ")";
    };
    const auto attribute = [&](int id, const char* keyword, const std::string& value) {
        return "INSERT INTO " + k + "OBATR (OBJECTID, USERID, KEYWORD, \"VALUE\") VALUES (" + std::to_string(id) +
               ", 'ADMIN', '" + keyword + "', '" + value + "')";
    };
    // All steps belong to plan 201. values holds application, database, ERRORTERM, DATA_OBJ_TYPE,
    // the data reference and the rule name; the seven steps cover types 0 to 5, with type 2 once
    // without and once with a rule.
    const auto step = [&](int sequence, int type, const std::string& values) {
        return "INSERT INTO " + k + "ELRDEF (SET_ID, LOAD_SEQ, DEF_TYPE, LOAD_OLAP_APP, LOAD_OLAP_DB, ERRORTERM, "
               "DATA_OBJ_TYPE, DATA_OBJ_REF, RULE_NAME) VALUES (201, " + std::to_string(sequence) + ", " +
               std::to_string(type) + ", " + values + ")";
    };
    // Set 100 holds definitions 101 to 103, of which 103 is disabled. Set 200 reaches its build
    // plan 201 through EVENTS. Set 300 is disabled while its definition 301 is enabled, so the two
    // flags can be told apart. A new object needs its rows in each table that refers to its id.
    return RunOnHost({
        "CREATE SCHEMA SRCLIB",
        "CREATE TABLE SRCLIB.MY_TAB (A INTEGER NOT NULL, B CHAR(5))",
        "CREATE TABLE SRCLIB.MYXTAB (X INTEGER)",
        object(100, 2, "Sales Nightly", 1),
        object(101, 1, "Load Items", 1),
        member(100, 101, 1),
        definition(101, "'sqlsrc', 'ANYONE', '" + Enciphered("PASS1") + "', 'WAREHOUSE', 'DWUSER', 'dwlib', "
                        "'items_dw', 0"),
        statement(101, 0, "SELECT i.id, m.Amount FROM items i, \"MixedCase\" m WHERE ( i.id = 1 )"),
        attribute(101, "LOAD_SRC_DSN", "Export Sqlite"),
        column(101, 1, "'ID', 4, 10, 0, 0, 1, 'Item (number) & key', 37"),
        column(101, 2, "'NAME', 12, 30, 0, 1, 0, 'Name', 37"),
        column(101, 3, "'ODD', 99, 7, 0, 1, 0, '', 0"),
        object(102, 1, "Copy Tabs", 1),
        member(100, 102, 2),
        definition(102, "'127.0.0.1', 'ADMIN', '" + Enciphered("SECRET1") + "', 'sqlsrc', 'ANYONE', '', 'items', 0"),
        statement(102, 1, "SELECT * FROM SRCLIB.MY_TAB"),
        column(102, 1, "'ID', 4, 10, 0, 0, 1, 'Again', 37"),
        column(102, 2, "'EXTRA', 1, 3, 0, 1, 0, 'Tab\there', 37"),
        object(103, 1, "Disabled Def", 0),
        member(100, 103, 3),
        definition(103, "'sqlsrc', 'ANYONE', '', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'NEVER', 0"),
        statement(103, 0, "SELECT * FROM items"),
        object(200, 2, "Olap Build", 1),
        object(201, 6, "Olap Build plan", 1),
        "INSERT INTO " + k + "EVENTS (EVENTID, OBJECTID, ASYNC) VALUES (200, 201, 0)",
        attribute(201, "LOAD_OLAP_SERVER", "essbase1"),
        attribute(201, "LOAD_OLAP_UID", "OLAPUSR"),
        attribute(201, "LOAD_OLAP_PWD", Enciphered("OLAPPW1")),
        attribute(201, "LOAD_400_UID", "HOSTUSR"),
        attribute(201, "LOAD_400_PWD", Enciphered("HOSTPW2")),
        step(1, 0, "'Sample', 'Basic', 1, 0, 'SRCLIB/SALES', 'SQLRUL'"),
        step(2, 1, "'Sample', 'Basic', 0, 1, 'sales.txt', ''"),
        step(3, 2, "'Sample', 'Basic', 0, 0, '', ''"),
        step(4, 3, "'Sample', 'Basic', 0, 0, '', 'DIMRUL'"),
        step(5, 4, "'Sample', 'Basic', 1, 1, 'dims.txt', 'DIMRUL2'"),
        step(6, 5, "'Sample', 'Basic', 0, 0, '', ''"),
        step(7, 2, "'Sample', 'Basic', 0, 0, '', 'CALCALL'"),
        object(300, 2, "Old Set", 0),
        object(301, 1, "Old Def", 1),
        member(300, 301, 1),
        definition(301, "'sqlsrc', 'ANYONE', '', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'OLD', 0"),
        statement(301, 0, "SELECT * FROM items"),
    });
}

namespace {

// A connection to the control server as ADMIN, for the fixture's own work.
class AdminConnection {
public:
    AdminConnection()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // ODBC requires the version to be set before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const char connect[] = "DSN=Export Control;UID=ADMIN;PWD=SECRET1";
        // A failed connection is only remembered here; the first Run reports it as a test failure.
        m_connected = SQL_SUCCEEDED(
            SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connect, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
    }
    // Handles are released from the inside out: the statement first, then the connection after its
    // disconnect, and the environment last.
    ~AdminConnection()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool Run(const std::string& sql)
    {
        // Closes a cursor left open by an earlier query, so the one statement handle can be used
        // again; with no open cursor this does nothing.
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        // SQL_NO_DATA does not count as success, so an UPDATE or DELETE that touches no row would
        // be reported as failed.
        const bool ok = m_connected && SQL_SUCCEEDED(SQLExecDirect(m_stmt, (SQLCHAR*)sql.c_str(), SQL_NTS));
        if (!ok) {
            SQLCHAR state[6] = {}, message[512] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            SQLGetDiagRec(SQL_HANDLE_STMT, m_stmt, 1, state, &native, message, sizeof message, &length);
            // Records a failure in the running test even when the caller ignores the false result.
            ADD_FAILURE() << "failed on the host: " << sql << ": " << message;
        }
        return ok;
    }
    // Reads what the last Run left open, so it belongs directly after a successful query. A row of
    // 1, null and A becomes "1|NULL|A"; a null and the text NULL look the same.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(m_stmt, &columns);
        while (SQL_SUCCEEDED(SQLFetch(m_stmt))) {
            std::string row;
            for (SQLSMALLINT c = 1; c <= columns; ++c) {
                // Holds 1023 characters and the terminator; a longer value is cut there.
                char value[1024] = {};
                SQLLEN indicator = 0;
                SQLGetData(m_stmt, c, SQL_C_CHAR, value, sizeof value, &indicator);
                row += (c > 1 ? "|" : "") + (indicator == SQL_NULL_DATA ? std::string("NULL") : std::string(value));
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};

} // namespace

std::string ExportHost::Enciphered(const char* password)
{
    // The cipher changes the string in place, so it works on a copy of the password.
    CString text = password;
    KvlAS400Encrypt(text);
    return std::string(text);
}

// Opens one connection for the whole list. Statements before a failed one are not undone here.
bool ExportHost::RunOnHost(const std::vector<std::string>& statements)
{
    AdminConnection connection;
    for (const std::string& sql : statements)
        if (!connection.Run(sql))
            return false;
    return true;
}

std::vector<std::string> ExportHost::HostRows(const std::string& sql)
{
    AdminConnection connection;
    // A failed query also gives an empty list, but Run has then recorded a test failure, which
    // tells it from a query without rows.
    return connection.Run(sql) ? connection.Rows() : std::vector<std::string>();
}

// Leaves the control library, the log name and the environment handle at their defaults; tests
// change single fields afterwards.
void ExportHost::FillSettings(KvlExportSettings& settings)
{
    settings.controlDataSource = "Export Control";
    settings.controlUser = "ADMIN";
    settings.controlPassword = "SECRET1";
    // The three arguments contain blanks, a semicolon, a command substitution and quotes, so the
    // tool's record shows whether each one arrived unchanged as a single argument.
    settings.importArgument1 = "t a g;rm x";
    settings.importArgument2 = "$(touch pwned)";
    settings.importArgument3 = "\"quoted\"";
}

unsigned ExportHost::CallExport(KvlExportSettings& settings)
{
    Entry entry = ModuleEntry("_Z9TW_ExportPv");
    // 99 means that the module or the symbol was not found; the tests here expect 0 or 1 from the
    // export itself.
    return entry ? entry(&settings) : 99;
}

unsigned ExportHost::CallSummary(KvlExportSettings& settings)
{
    // The C++ mangled name of QT_TableSummary(void*); a changed parameter list would change it and
    // the lookup would fail.
    Entry entry = ModuleEntry("_Z15QT_TableSummaryPv");
    return entry ? entry(&settings) : 99;
}

std::string ExportHost::ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, on which ImportArguments relies. Binary
    // mode keeps the bytes as written.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ExportHost::WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ExportHost::ImportArguments() { return ReadFile(s_folder + "/import-arguments"); }

// Relies on strict pairs of a header line and one message line: "header, 61488" gives just
// "61488". A message spread over two lines would shift all that follow.
std::vector<std::string> ExportHost::LogMessages(const std::string& log)
{
    std::vector<std::string> messages;
    std::istringstream lines(log);
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        if (!header)
            messages.push_back(line);
        header = !header;
    }
    return messages;
}

// Gives the script's exit code, or -1 when the shell could not be started or the command did not
// exit normally.
int ExportHost::RunReader(const std::string& script, const std::vector<std::string>& arguments, std::string& output)
{
    std::string command;
#ifdef __SANITIZE_ADDRESS__
    // Python loads the sanitized driver: the runtime must come first.
    command = "LD_PRELOAD=\"$(gcc -print-file-name=libasan.so)\" ASAN_OPTIONS=detect_leaks=0 ";
#endif
    // Joined to the prefix above, so that in a sanitized build the two variables apply to the
    // Python process alone.
    command += std::string(KV_PYTHON) + " " + KV_SOURCE_DIR + "/transfer/export/tests/" + script;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // Sends error output into the same pipe, so a Python traceback ends up in output.
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t got = 0;
    output.clear();
    // Reads to the end before pclose, since a script with more output than the pipe holds would
    // otherwise not be able to finish writing.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    // pclose gives a wait status and not the exit code, so the code has to be taken out of it
    // first.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
