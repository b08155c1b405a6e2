/*
 * Sets up a temporary folder with an ODBC configuration, SQLite databases and the sub-file cache,
 * and the fixture that connects to the demo source in it. The first call of Folder creates all
 * this and sets the environment, so it has to come before the first connect. The folder then lasts
 * until the process ends, which is why SetUp drops and recreates its tables for each test.
 */
#include "DemoSource.h"

#include <KvlConnection.h>
#include <KvlDatasourceManager.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace KvDinfTest {

const char kDemoDsn[] = "Kestrova Demo Test";
const char kOtherDsn[] = "Other Source";

namespace {

void WriteSourcesAt(const std::string& path, bool withOwn)
{
    // Opening the stream empties an existing file, so a call with withOwn false removes the two
    // own sources.
    std::ofstream ini(path + "/odbc.ini");
    ini << "[" << kDemoDsn << "]\nDriver=SQLite3\nDatabase=" << path << "/demo.db\n\n[" << kOtherDsn
        << "]\nDriver=SQLite3\nDescription=Kestrova Demo lookalike\nDatabase=" << path << "/other.db\n";
    if (withOwn)
        ini << "\n[Own Source]\nDriver=Kestrova ODBC Driver\nDatabase=" << path
            << "/own.db\n\n[own described]\nDriver=Kestrova ODBC Driver\nDescription=Kestrova Demo copy\nDatabase="
            << path << "/own.db\n";
}


struct FolderHolder {
    std::string path;
    FolderHolder()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/kvdinf-test-XXXXXX";
        path = mkdtemp(pattern);
        const char* driver = std::getenv("KVDINF_SQLITE_DRIVER");
        const std::string library = driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        // Both driver names load the same SQLite library, which lets the own sources be opened as
        // well. The temporary stream closes the file at the end of the statement.
        std::ofstream(path + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=" << library
                                              << "\n\n[Kestrova ODBC Driver]\nDescription=listing only\nDriver="
                                              << library << "\n";
        WriteSourcesAt(path, true);
        // Points unixODBC at this folder, so the machine's own drivers and sources stay out of the
        // tests.
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        KvlSetSubFileCacheDirectory(path.c_str());
    }
    ~FolderHolder() { std::filesystem::remove_all(path); }
};

} // namespace

const std::string& Folder()
{
    static FolderHolder holder;
    return holder.path;
}

void WriteSources(bool withOwn)
{
    WriteSourcesAt(Folder(), withOwn);
}

// Uses KvlStatement directly, since ExecuteSQL reports success on a demo source without running
// anything.
void Exec(KvlDatasource& datasource, const char* sql)
{
    ASSERT_TRUE(datasource.IsAttached());
    KvlStatement statement(*datasource.GetConnection()->GetConnectionObject());
    ASSERT_TRUE(statement.AllocateStatement());
    ASSERT_TRUE(statement.ExecuteDirect(sql)) << sql;
}

void ExecScript(KvlDatasource& datasource, const char* path)
{
    std::ifstream file(path);
    std::string script, line;
    // Adds the line end back, so a last statement is found even if the file does not end with one.
    while (std::getline(file, line))
        if (line.rfind("--", 0) != 0)
            script += line + "\n";
    // Cuts at each ";" before a line end: "A;\nB;\n" gives "A" from 0 and "B" from 3. A semicolon
    // inside a line does not split, and text after the last cut is not run.
    for (size_t start = 0, end; (end = script.find(";\n", start)) != std::string::npos; start = end + 2)
        Exec(datasource, script.substr(start, end - start).c_str());
}

void DemoConnected::SetUp()
{
    Folder();
    // Notices go to widgets: the tests need an application object.
    static int argc = 1;
    // QApplication refers to argc and argv for as long as it lives, so they are static like the
    // application itself.
    static char name[] = "KVDINF_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cache files named after the test keep one test from reading another's.
    KvlSetSubFileCacheNames((test + ".KVL").c_str(), (test + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDemoDsn, "KVDINF_tests", "1.0", "ann", "secret", 0, 0,
                                                            m_source));
    ASSERT_TRUE(m_source.Attach());
    Exec(m_source, "DROP TABLE IF EXISTS SP_TEST_OBJECTS");
    Exec(m_source, "CREATE TABLE SP_TEST_OBJECTS (LIB VARCHAR(10), NAME VARCHAR(10), AUTH VARCHAR(20))");
    Exec(m_source, "INSERT INTO SP_TEST_OBJECTS VALUES ('LIB1', 'READS', 'YNNY'), ('LIB1', 'MANAGES', 'YYNY'),"
                   " ('LIB1', 'HIDDEN', 'YNNN'), ('LIB2', 'OTHER', 'YYNY'), ('O''NEIL', 'QUOTED', '')");
    Exec(m_source, "DROP TABLE IF EXISTS SP_SYSTEM_VALUES");
    Exec(m_source, "CREATE TABLE SP_SYSTEM_VALUES (SYSTEM_VALUE_NAME VARCHAR(20), SYSTEM_VALUE VARCHAR(40))");
    Exec(m_source, "INSERT INTO SP_SYSTEM_VALUES VALUES ('QSRLNBR', '10A2B3C'), ('@@HOSTVERSION', '5.4'),"
                   " ('@@HOSTLIBRARY', 'KVLIB')");
    // A connection serves one handle at a time, so it is left free for the test.
    m_source.Release();
}

void DemoConnected::TearDown()
{
    // The handle lets go before the manager set is destroyed; this also runs where the test has
    // already released it.
    m_source.Release();
    m_set.reset();
}

} // namespace KvDinfTest
