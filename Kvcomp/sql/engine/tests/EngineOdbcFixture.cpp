/*
 * Gives the tests a private ODBC configuration: a temporary folder with its own odbcinst.ini and
 * odbc.ini, which two environment variables point at. Adding or removing a source edits a map, and
 * odbc.ini is then rewritten whole from the two fixed sources plus that map. The folder is made on
 * first use, so a connection has to go through the folder accessor before it reaches the driver
 * manager; RawConnection does this itself, and Exec does it by way of RawConnection.
 */
#include "EngineOdbcFixture.h"

#include <ini_cache.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace EngineTest {

const char kDemoDsn[] = "Engine Demo";
const char kOtherDsn[] = "Engine Other";

namespace {

// Name to the lines of its section.
std::map<std::string, std::string> g_extraSources;

struct FolderHolder {
    std::string path;
    FolderHolder()
    {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/kvsql-engine-XXXXXX";
        path = mkdtemp(pattern);
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        const std::string library = driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        // The own driver's section is only looked at, never loaded.
        std::ofstream(path + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=" << library
                                              << "\n\n[Kestrova ODBC]\nDescription=Kestrova ODBC\nDriver="
                                              << path << "/KVODBC.so\n";
        // ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names the data source
        // file itself.
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
        WriteOdbcIni();
    }
    ~FolderHolder() { std::filesystem::remove_all(path); }
    void WriteOdbcIni() const
    {
        std::ofstream ini(path + "/odbc.ini");
        ini << "[" << kDemoDsn << "]\nDriver=SQLite3\nDatabase=" << path << "/demo.db\n\n[" << kOtherDsn
            << "]\nDriver=SQLite3\nDatabase=" << path << "/other.db\n";
        for (const auto& [name, file] : g_extraSources)
            ini << "\n[" << name << "]\n" << file;
        // The file is closed first so that its text is flushed before the cached values are
        // dropped; a later read then finds the complete new file.
        ini.close();
        // A source removed and added again with other lines must not keep
        // the values read before.
        kvtest::ForgetCachedIniValues(path);
    }
};

FolderHolder& Holder()
{
    static FolderHolder holder;
    return holder;
}

} // namespace

const std::string& Folder()
{
    return Holder().path;
}

void AddSqliteDataSource(const std::string& name, const std::string& file)
{
    AddDataSource(name, "Driver=SQLite3\nDatabase=" + Folder() + "/" + file + "\n");
}

void AddDataSource(const std::string& name, const std::string& lines)
{
    // The map is changed before Holder() is called. On first use the constructor therefore already
    // writes the new entry, and the explicit call repeats the same content.
    g_extraSources[name] = lines;
    Holder().WriteOdbcIni();
}

void RemoveDataSource(const std::string& name)
{
    g_extraSources.erase(name);
    Holder().WriteOdbcIni();
}

RawConnection::RawConnection()
{
    // Called only for its side effect: the environment variables must be set before the driver
    // manager looks up the DSN.
    Folder();
    EXPECT_EQ(SQLAllocEnv(&env), SQL_SUCCESS);
    EXPECT_EQ(SQLAllocConnect(env, &dbc), SQL_SUCCESS);
    const std::string connect = std::string("DSN=") + kDemoDsn;
    SQLCHAR out[512];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out, sizeof out,
                                          &outLength, SQL_DRIVER_NOPROMPT);
    EXPECT_TRUE(SQL_SUCCEEDED(rc));
}

RawConnection::~RawConnection()
{
    SQLDisconnect(dbc);
    SQLFreeConnect(dbc);
    SQLFreeEnv(env);
}

void Exec(const std::string& sql)
{
    RawConnection raw;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocStmt(raw.dbc, &stmt);
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) << sql;
    SQLFreeStmt(stmt, SQL_DROP);
}

} // namespace EngineTest
