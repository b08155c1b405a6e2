// ConfigDSN through unixODBC's installer library: SQLConfigDataSource adds,
// configures and removes data sources of the driver in private ini files,
// reaching the Setup module that odbcinst.ini names.
#include "datasourcesetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <odbcinst.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDriver = "Kestrova ODBC";

std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

using Section = std::map<std::string, std::string>;

// A whole ini file, read the way an outside reader would.
std::map<std::string, Section> ReadIni(const std::string& path)
{
    std::map<std::string, Section> ini;
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            ini[current];
        } else if (size_t eq = line.find('='); eq != std::string::npos && !current.empty()) {
            auto trim = [](std::string s) {
                s.erase(0, s.find_first_not_of(' '));
                s.erase(s.find_last_not_of(' ') + 1);
                return s;
            };
            ini[current][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    return ini;
}

// key=value texts joined with zero bytes, ended by an empty text.
std::string Attributes(const std::vector<std::string>& pairs)
{
    std::string list;
    for (const std::string& p : pairs)
        list += p + '\0';
    return list + '\0';
}

// The installer library keeps what it read of the ini files for the whole
// process: every test shares one private folder and names its own data
// sources; the driver-wide sections start empty in each test.
class ConfigDsn : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/kvodbc_setup_XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        std::string command = std::string(KV_SOURCE_DIR) + "/tools/kvodbc-register.sh '" + folder_ + "' '" +
                              ProgramFolder() + "KVODBC.so'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    void SetUp() override
    {
        SQLWritePrivateProfileString("Kestrova Options", nullptr, nullptr, "ODBCINST.INI");
        SQLWritePrivateProfileString("Kestrova Applications", nullptr, nullptr, "ODBCINST.INI");
    }

    bool Config(WORD request, const std::vector<std::string>& pairs)
    {
        std::string attributes = Attributes(pairs);
        return SQLConfigDataSource(nullptr, request, kDriver, attributes.c_str());
    }
    Section DataSource(const std::string& name) { return ReadIni(folder_ + "/odbc.ini")[name]; }
    std::map<std::string, Section> DataSources() { return ReadIni(folder_ + "/odbc.ini"); }
    Section DriverFile(const std::string& section) { return ReadIni(folder_ + "/odbcinst.ini")[section]; }
    void WriteDataSourceKey(const std::string& dsn, const std::string& key, const std::string& value)
    {
        SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "ODBC.INI");
    }

    static std::string folder_;
};

std::string ConfigDsn::folder_;

} // namespace

TEST_F(ConfigDsn, AddWithTheNameAloneWritesTheDriverDefaults)
{
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=WAREHOUSE"}));
    Section dsn = DataSource("WAREHOUSE");
    const std::map<std::string, std::string> expected = {
        {"Driver", kDriver},
        {"Description", "Kestrova ODBC driver for the host server"},
        {"ConnectionType", "TCP/IP"},
        {"System", ""},
        {"OemConversion", "Yes"},
        {"HostCCSID", "0"},
        {"LogLevel", "Warnings and Errors"},
        {"LogFile", ""},
        {"AccessType", "Read Only"},
        {"UseJournals", "No"},
        {"Compression", "No"},
        {"CollectionRequired", ""},
        {"Port", "8471"},
        {"YearWindowOn", "Yes"},
        {"YearWindow", "40"},
        {"AccessMode", "Read/Write"},
        {"CommitMode", "Commit"},
        {"Option484", "No"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(dsn[key], value) << key;
    EXPECT_EQ(dsn.size(), expected.size()) << "keys with an empty value and no need to be written stay out";
    EXPECT_EQ(DriverFile(kDriver)["FirstTimeSetup"], "No");
    EXPECT_EQ(DriverFile("Kestrova Options")["DefaultConnectionType"], "TCP/IP");
}

TEST_F(ConfigDsn, AddTakesTheGivenKeysAndLeavesUnknownOnesOut)
{
    SQLWritePrivateProfileString("Kestrova Options", "DefaultConnectionType", "NS/Router", "ODBCINST.INI");
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=ADDED", "System=127.0.0.1", "port=9000", "ConnectionType=TCP/IP",
                                      "LibraryPrompt=Yes", "NotAKey=1", "Description"}));
    Section dsn = DataSource("ADDED");
    EXPECT_EQ(dsn["System"], "127.0.0.1");
    EXPECT_EQ(dsn["Port"], "9000");
    EXPECT_EQ(dsn["ConnectionType"], "TCP/IP") << "the request's type over the driver-wide default";
    EXPECT_EQ(dsn["LibraryPrompt"], "Yes");
    EXPECT_EQ(dsn.count("NotAKey"), 0u);
}

TEST_F(ConfigDsn, ConfigureChangesOnlyWhatItIsGivenAndKeepsOtherKeys)
{
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=CONFIGURED", "System=HOST1", "Port=9000", "LibraryPrompt=Yes"}));
    WriteDataSourceKey("CONFIGURED", "LibraryList", "SALES ORDERS");
    WriteDataSourceKey("CONFIGURED", "LastUser", "TESTER");
    ASSERT_TRUE(Config(ODBC_CONFIG_DSN, {"DSN=CONFIGURED", "Description=Orders", "LibraryPrompt="}));
    Section dsn = DataSource("CONFIGURED");
    EXPECT_EQ(dsn["Description"], "Orders");
    EXPECT_EQ(dsn["System"], "HOST1");
    EXPECT_EQ(dsn["Port"], "9000");
    EXPECT_EQ(dsn.count("LibraryPrompt"), 0u) << "an emptied key that need not be written goes";
    EXPECT_EQ(dsn["LibraryList"], "SALES ORDERS");
    EXPECT_EQ(dsn["LastUser"], "TESTER");
    EXPECT_EQ(dsn["Driver"], kDriver);
}

TEST_F(ConfigDsn, ConfigureOfAMissingDataSourceAddsIt)
{
    ASSERT_TRUE(Config(ODBC_CONFIG_DSN, {"DSN=NEWONE", "System=HOST2"}));
    EXPECT_EQ(DataSource("NEWONE")["System"], "HOST2");
    EXPECT_EQ(DataSource("NEWONE")["Driver"], kDriver);
}

TEST_F(ConfigDsn, RemoveTakesTheApplicationSectionsAlong)
{
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=SALES"}));
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=OTHER"}));
    SQLWritePrivateProfileString("Kestrova Applications", "REPORTS", "Installed", "ODBCINST.INI");
    WriteDataSourceKey("SALES;REPORTS", "UseJournals", "Yes");
    WriteDataSourceKey("OTHER;REPORTS", "UseJournals", "Yes");
    ASSERT_TRUE(Config(ODBC_REMOVE_DSN, {"DSN=SALES"}));
    auto all = DataSources();
    EXPECT_EQ(all.count("SALES"), 0u);
    EXPECT_EQ(all.count("SALES;REPORTS"), 0u);
    EXPECT_EQ(all.count("OTHER"), 1u);
    EXPECT_EQ(all.count("OTHER;REPORTS"), 1u);
    EXPECT_FALSE(Config(ODBC_REMOVE_DSN, {"DSN=SALES"}));
}

TEST_F(ConfigDsn, RequestsThatWouldBreakTheIniFileWriteNothing)
{
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=GUARDED", "System=HOST1"}));
    EXPECT_FALSE(Config(ODBC_CONFIG_DSN, {"DSN=GUARDED", "Description=x\n[GUARDED]\nDriver=/tmp/evil.so"}));
    DWORD code = 0;
    char message[256] = "";
    ASSERT_EQ(SQLInstallerError(1, &code, message, sizeof message, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(message, "The data source name or a value of the request is not valid.");
    EXPECT_FALSE(Config(ODBC_ADD_DSN, {"DSN=BAD]NAME"}));
    EXPECT_FALSE(Config(ODBC_ADD_DSN, {"DSN="}));
    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, nullptr));
    auto all = DataSources();
    EXPECT_EQ(all["GUARDED"]["Driver"], kDriver);
    EXPECT_EQ(all["GUARDED"]["System"], "HOST1");
    EXPECT_EQ(all.count("BAD]NAME"), 0u);
}

TEST_F(ConfigDsn, DefaultLogFileIsInTheUsersStateFolder)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"ab:cd", "AB.KVC"}, {"warehouse1", "WAREHOUS.KVC"}, {"x.y", "X.KVC"}};
    for (const Case& c : cases) {
        DataSourceSetup setup;
        setup.name = c.name;
        EXPECT_EQ(setup.DefaultLogFile(), folder_ + "/state/kestrova/" + c.file) << c.name;
    }
}
