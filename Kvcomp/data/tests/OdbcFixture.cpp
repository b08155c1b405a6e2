/*
 * Builds the surroundings that the database tests share: a folder with unixODBC ini files, SQLite
 * data sources, the cache directory and the message texts. Folder() sets all this up on its first
 * call in a process, and Connected::SetUp makes that call before it allocates the environment, so
 * that the Driver Manager finds these ini files. Each Connected test then gets cache file names
 * and a connection of its own, while the folder and demo.db stay shared.
 */
#include "OdbcFixture.h"

#include <KvResourceModule.h>
#include <mfc/KvHooks.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern const KvResourcePart kvFoundationTexts;

namespace KvDataTest {

const char kDemoDsn[] = "Kestrova Demo Test";
const char kOtherDsn[] = "Other Source";
const char kOwnDsn[] = "Own Source";
const char kQuotedDsn[] = "Audit \"Q\" DSN";
const char* const kLengthDsns[3] = {"Kestrova Demo Source Of 32 Chars", "Kestrova Demo Source Of 33 Letter",
                                    "Kestrova Demo Source Of Forty Characters"};

namespace {

// Lives as a static inside Folder(), so the constructor runs once per process and the destructor
// at exit.
struct FolderHolder {
    std::string path;
    FolderHolder()
    {
        // A child process started by a test works in its parent's folder.
        const char* inherited = std::getenv("KVDATA_FOLDER");
        char pattern[] = "/tmp/kvdata-test-XXXXXX";
        path = inherited ? inherited : mkdtemp(pattern);
        const char* driver = std::getenv("KVDATA_SQLITE_DRIVER");
        const std::string library = driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        // Both driver entries load the same library. The second gives one source a different
        // driver description, which the listing by driver depends on.
        std::ofstream(path + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3\nDriver=" << library
                                              << "\n\n[Kestrova ODBC Driver]\nDescription=listing only\nDriver="
                                              << library << "\n";
        std::ofstream(path + "/odbc.ini") << "[" << kDemoDsn << "]\nDriver=SQLite3\nDatabase=" << path
                                          << "/demo.db\n\n[" << kOtherDsn << "]\nDriver=SQLite3\nDatabase=" << path
                                          << "/other.db\n\n[" << kOwnDsn
                                          << "]\nDriver=Kestrova ODBC Driver\nDatabase=" << path << "/own.db\n\n["
                                          << kQuotedDsn << "]\nDriver=SQLite3\nDatabase=" << path << "/demo.db\n";
        // Append mode keeps the four sections written above; opening the file without it would
        // empty it for each name.
        for (const char* name : kLengthDsns)
            std::ofstream(path + "/odbc.ini", std::ios::app)
                << "\n[" << name << "]\nDriver=SQLite3\nDatabase=" << path << "/demo.db\n";
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
        KvlSetSubFileCacheDirectory(path.c_str());
    }
    ~FolderHolder()
    {
        // A child leaves the folder alone, because its parent still uses it and removes it at its
        // own exit.
        if (std::getenv("KVDATA_FOLDER") == nullptr)
            std::filesystem::remove_all(path);
    }
};

} // namespace

// The foundation's texts, which every program of the suite loads, found as
// a program's application finds them: the data layer's own messages read as
// a user sees them.
void LoadProgramTexts()
{
    // These objects are static so that the address given to SetProgramModule stays valid after
    // this function returns.
    static const KvResourcePart* const parts[] = {&kvFoundationTexts, nullptr};
    static const KvResourceTable table = {KV_RESOURCE_TABLE_ABI, parts};
    static KvResourceModule program(&table, "KVDATA_tests");
    KvResources::SetProgramModule(&program);
    KvSetStringLoader([](UINT id, CString& text) -> BOOL {
        QString found;
        if (!KvResources::FindString(id, found))
            return FALSE;
        text = found.toUtf8().constData();
        return TRUE;
    });
}

const std::string& Folder()
{
    static FolderHolder holder;
    // The comma expression turns the call into an initialiser, so the texts are loaded once,
    // however often Folder() is called.
    static const bool texts = (LoadProgramTexts(), true);
    (void)texts;
    return holder.path;
}

void Exec(KvlDatabase& db, const char* sql)
{
    KvlStatement statement(db);
    // A failing ASSERT returns from this helper only: the test is marked as failed, but its next
    // statement still runs.
    ASSERT_TRUE(statement.AllocateStatement());
    ASSERT_TRUE(statement.ExecuteDirect(sql)) << sql << ": " << (statement.m_strErrors.GetSize() ? (const char*)statement.m_strErrors[0] : "");
}

void Connected::SetUp()
{
    Folder();
    ASSERT_TRUE(m_env.AllocEnvironment());
    // A cache file per test, so that no test finds another's cached rows.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
    m_db = std::make_unique<KvlDatabase>(m_env);
    ASSERT_TRUE(m_db->Connect(kDemoDsn, "KVDATA_tests", "1.0", "ann", "secret", nullptr));
}

void Connected::TearDown()
{
    // Closes the connection while the environment it was made from still exists as a member of the
    // fixture.
    m_db.reset();
}

void Connected::MakeItems()
{
    // demo.db outlives a single test, so a table left by an earlier one has to go first.
    Exec(*m_db, "DROP TABLE IF EXISTS items");
    Exec(*m_db, "CREATE TABLE items (id INTEGER, name VARCHAR(20), note VARCHAR(40))");
    Exec(*m_db, "INSERT INTO items VALUES (1, 'b', 'first'), (2, 'A', NULL), (3, 'c', 'third')");
}

} // namespace KvDataTest
