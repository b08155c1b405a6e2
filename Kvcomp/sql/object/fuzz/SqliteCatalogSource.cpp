/*
 * Sets up a small SQLite database behind ODBC and hands out one manager for it to the whole
 * process. The first call of SqliteManager writes the ini files, sets the environment, opens the
 * data source and creates the tables, in that order. GlobalVariables also makes its object on
 * first use, but needs no data source.
 */
#include "SqliteCatalogSource.h"

#include "DulConnection.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulStatement.h"
#include "DulVariableManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace SelectFuzz {

namespace {

const char kDsn[] = "Fuzz SQLite";

// Plain CREATE TABLE is enough, since the database lies in a folder made new for the run.
const char* const kTables[] = {
    "CREATE TABLE ORDERS (ID INTEGER, AMT DECIMAL(7,2), NAME VARCHAR(20), SHIPPED DATE)",
    "CREATE TABLE CUSTOMERS (ID INTEGER, CITY VARCHAR(20))",
};

// The folder of the run, removed when the process ends.
struct Folder {
    std::string path;
    ~Folder()
    {
        // The path stays empty until mkdtemp has succeeded, so a failed start removes nothing.
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

// The ini files point at a database in a folder of its own; the environment
// is set before the first ODBC call reads it.
std::string WriteIniFiles()
{
    static Folder run;
    char pattern[] = "/tmp/kvsql-select-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        return std::string();
    const std::string folder = run.path = made;
    const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
    std::ofstream(folder + "/odbcinst.ini")
        << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
    // The driver name here must match the section name in odbcinst.ini, where the library path is
    // found.
    std::ofstream(folder + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << folder << "/fuzz.db\n";
    // ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names the odbc.ini file
    // itself.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    return folder;
}

bool MakeTables(DulDataSource* source)
{
    for (const char* sql : kTables) {
        DulStatement* statement = nullptr;
        if (!DulSucceeded(source->AllocateStatement("", statement)))
            return false;
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        const bool done = DulSucceeded(statement->ExecuteDirect(sql, 0));
        statement->CloseCursor();
        // Freed before the result is tested, so a failed CREATE TABLE does not leave the statement
        // allocated.
        source->FreeStatement(statement);
        if (!done)
            return false;
    }
    return true;
}

DulDataSourceManager* OpenManager()
{
    if (WriteIniFiles().empty())
        return nullptr;
    auto* manager = new DulDataSourceManager("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulDataSource* source = nullptr;
    // The order matters: MakeTables uses the source that DataSource fills in, and the chain stops
    // at the first failure.
    if (!DulSucceeded(manager->SetDefaultDataSource(kDsn, 0)) || !DulSucceeded(manager->DataSource(kDsn, source)) ||
        !MakeTables(source)) {
        delete manager;
        return nullptr;
    }
    return manager;
}

} // namespace

DulDataSourceManager* SqliteManager()
{
    // A failed opening is kept as well: later calls return the same null without another try.
    static DulDataSourceManager* const manager = OpenManager();
    return manager;
}

DulVariableManager* GlobalVariables()
{
    static DulVariableManager* const variables = new DulVariableManager(nullptr);
    return variables;
}

} // namespace SelectFuzz
