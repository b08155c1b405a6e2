// SQLTables and SQLColumns through the Driver Manager when the folder of the
// catalog cache goes away under the running program: a second data source
// after the first one's private folder was deleted, a user's cache folder
// deleted while connected, and a container another process still holds.
#include "ProcessHelpers.h"
#include "host_process.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kHostArgs = {"--user", "TESTER:SECRET1"};
const std::string kDemoTables = "CUSTOMERS,ITEMS,ORDERS";
const std::string kItemColumns = "ITEMNO,DESCRIPTION,PRICE";

// One connection through the Driver Manager, signed on as TESTER.
class Link {
public:
    explicit Link(const std::string& dsn)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        const std::string in = "DSN=" + dsn + ";UID=TESTER;PWD=SECRET1";
        connected_ = SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, nullptr, 0,
                                                    nullptr, SQL_DRIVER_NOPROMPT));
        if (!connected_)
            refusal_ = FirstDiagnostic(SQL_HANDLE_DBC, dbc_);
    }
    ~Link()
    {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The tables of KVDEMO, as a list of names.
    std::string Tables()
    {
        return List(3, [](SQLHSTMT s) {
            return SQLTables(s, nullptr, 0, (SQLCHAR*)"KVDEMO", SQL_NTS, (SQLCHAR*)"%", SQL_NTS, nullptr, 0);
        });
    }
    // The columns of KVDEMO.ITEMS, as a list of names.
    std::string Columns()
    {
        return List(4, [](SQLHSTMT s) {
            return SQLColumns(s, nullptr, 0, (SQLCHAR*)"KVDEMO", SQL_NTS, (SQLCHAR*)"ITEMS", SQL_NTS,
                              (SQLCHAR*)"%", SQL_NTS);
        });
    }

private:
    // Column `column` of every row joined by commas, or the call's first diagnostic.
    std::string List(SQLUSMALLINT column, const std::function<SQLRETURN(SQLHSTMT)>& call)
    {
        if (!connected_)
            return "not connected: " + refusal_;
        SQLHSTMT s = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        std::string out;
        if (SQL_SUCCEEDED(call(s))) {
            char text[130];
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(SQLFetch(s)) && SQL_SUCCEEDED(SQLGetData(s, column, SQL_C_CHAR, text,
                                                                           sizeof text, &length)))
                out += (out.empty() ? "" : ",") + std::string(text);
        } else {
            out = "error " + FirstDiagnostic(SQL_HANDLE_STMT, s);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return out;
    }

    static std::string FirstDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
    {
        SQLCHAR state[6] = "", text[512] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
        return std::string((char*)state) + ": " + (char*)text;
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    std::string refusal_;  // the first diagnostic of a failed connect
};

// The driver's catalog-cache folder under a private ODBC folder.
std::string CacheFolder(const std::string& odbcFolder)
{
    return odbcFolder + "/cache/kestrova";
}

// The files in the catalog-cache folder; none when the folder is missing.
std::vector<std::string> CacheFiles(const std::string& odbcFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(CacheFolder(odbcFolder), error))
        names.push_back(entry.path().filename().string());
    return names;
}

class CacheFolderRemoved : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string programs = kvtest::ProgramFolder();
        if (!fs::exists(programs + "KVODBC.so") || !fs::exists(programs + "kvhost"))
            GTEST_SKIP() << "the driver or the stand-in is not built";
    }
};

// As when two test suites run in one program: the first data source's
// private folder, cache and all, is deleted at its end.
TEST_F(CacheFolderRemoved, ASecondDataSourceAnswersAfterTheFirstOnesFolderWasDeleted)
{
    std::string firstFolder;
    {
        kvtest::HostDataSource first(KV_SOURCE_DIR, "/tmp/kvodbc-cachegone-first", "KVCACHEFIRST", kHostArgs);
        ASSERT_TRUE(first.ready());
        firstFolder = first.folder();
        Link link("KVCACHEFIRST");
        EXPECT_EQ(link.Tables(), kDemoTables);
    }
    ASSERT_FALSE(fs::exists(firstFolder));

    kvtest::HostDataSource second(KV_SOURCE_DIR, "/tmp/kvodbc-cachegone-second", "KVCACHESECOND", kHostArgs);
    ASSERT_TRUE(second.ready());
    Link link("KVCACHESECOND");
    EXPECT_EQ(link.Tables(), kDemoTables);
    EXPECT_EQ(link.Columns(), kItemColumns);
    EXPECT_EQ(CacheFiles(second.folder()).size(), 1u) << "the second data source keeps its own cache";
    EXPECT_FALSE(fs::exists(firstFolder)) << "nothing is written under the deleted folder";
}

// As when the user deletes ~/.cache while the program runs.
TEST_F(CacheFolderRemoved, TheUsersCacheFolderDeletedWhileConnectedIsMadeAgain)
{
    kvtest::HostDataSource source(KV_SOURCE_DIR, "/tmp/kvodbc-cachegone-user", "KVCACHEUSER", kHostArgs);
    ASSERT_TRUE(source.ready());
    {
        Link link("KVCACHEUSER");
        fs::remove_all(source.folder() + "/cache");
        EXPECT_EQ(link.Tables(), kDemoTables) << "deleted before the connection's first catalog call";
        ASSERT_EQ(CacheFiles(source.folder()).size(), 1u);
        struct stat st {};
        ASSERT_EQ(stat(CacheFolder(source.folder()).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        fs::remove_all(source.folder() + "/cache");
        EXPECT_EQ(link.Columns(), kItemColumns) << "deleted after it";
    }
    fs::remove_all(source.folder() + "/cache");
    Link next("KVCACHEUSER");
    EXPECT_EQ(next.Tables(), kDemoTables) << "a later connection";
    EXPECT_EQ(CacheFiles(source.folder()).size(), 1u);
}

// The other process's shared records describe its file, now gone: this one
// answers from the host and neither joins those records nor puts a new file
// under them; once they are let go the container is made again.
TEST_F(CacheFolderRemoved, AContainerAnotherProcessHoldsIsNeitherJoinedNorReplaced)
{
    kvtest::HostDataSource source(KV_SOURCE_DIR, "/tmp/kvodbc-cachegone-held", "KVCACHEHELD", kHostArgs);
    ASSERT_TRUE(source.ready());
    ProcessSignal childHolds, parentAnswered;
    const pid_t child = RunInChild([&] {
        Link link("KVCACHEHELD");
        const bool held = link.Tables() == kDemoTables;
        childHolds.Post();
        return parentAnswered.Wait() && held && link.Columns() == kItemColumns;
    });
    ASSERT_TRUE(childHolds.Wait());
    fs::remove_all(source.folder() + "/cache");
    {
        Link link("KVCACHEHELD");
        EXPECT_EQ(link.Tables(), kDemoTables);
        EXPECT_EQ(link.Columns(), kItemColumns);
        EXPECT_TRUE(CacheFiles(source.folder()).empty());
    }
    parentAnswered.Post();
    EXPECT_EQ(WaitForChild(child), 0) << "the other process's container still answers";

    Link after("KVCACHEHELD");
    EXPECT_EQ(after.Tables(), kDemoTables);
    EXPECT_EQ(CacheFiles(source.folder()).size(), 1u);
}

// Neither the user's container nor one of the call's own can be had: the
// message names the files and the system's reason, not only that it failed.
TEST_F(CacheFolderRemoved, NoContainerToBeHadIsReportedWithTheSystemsReason)
{
    kvtest::HostDataSource source(KV_SOURCE_DIR, "/tmp/kvodbc-cachegone-none", "KVCACHENONE", kHostArgs);
    ASSERT_TRUE(source.ready());
    fs::remove_all(source.folder() + "/cache");
    std::ofstream(source.folder() + "/cache") << "a file where the folder would be\n";
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    setenv("TMPDIR", (source.folder() + "/no-such-folder").c_str(), 1);
    std::string answer;
    {
        Link link("KVCACHENONE");
        answer = link.Tables();
    }
    if (saved)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(answer.rfind("error S1000: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("no container could be opened"), std::string::npos) << answer;
    EXPECT_NE(answer.find("no catalog cache folder: Not a directory"), std::string::npos) << answer;
    EXPECT_NE(answer.find("the temporary folder: No such file or directory"), std::string::npos) << answer;
}

} // namespace
