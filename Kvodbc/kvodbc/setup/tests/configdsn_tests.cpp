// ConfigDSN through unixODBC's installer library: SQLConfigDataSource adds,
// configures and removes data sources of the driver in private ini files,
// reaching the Setup module that odbcinst.ini names.
#include "configdsn_fixture.h"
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
    };
    // operator[] adds an absent key with an empty value, so the rows with an empty text match an
    // absent key as well as an empty one. The size compared afterwards then catches keys beyond
    // the table.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(dsn[key], value) << key;
    EXPECT_EQ(dsn.size(), expected.size()) << "keys with an empty value and no need to be written stay out";
    EXPECT_EQ(DriverFile(kDriver)["FirstTimeSetup"], "No");
    EXPECT_EQ(DriverFile("Kestrova Options")["DefaultConnectionType"], "TCP/IP");
}

TEST_F(ConfigDsn, AddTakesTheGivenKeysAndLeavesUnknownOnesOut)
{
    // The driver-wide default is set to another type first, so that the TCP/IP expected below has
    // to come from the request.
    SQLWritePrivateProfileString("Kestrova Options", "DefaultConnectionType", "NS/Router", "ODBCINST.INI");
    // Three odd entries are mixed in: port in lower case must land in Port, NotAKey is dropped,
    // and Description without an equals sign must not fail the request.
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
    // These two keys are written to the file directly rather than through a request, to show that
    // configure leaves alone what it is not given.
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
    // A second data source with the same application shows that removal goes by the name before
    // the semicolon and not by the application.
    WriteDataSourceKey("OTHER;REPORTS", "UseJournals", "Yes");
    ASSERT_TRUE(Config(ODBC_REMOVE_DSN, {"DSN=SALES"}));
    auto all = DataSources();
    EXPECT_EQ(all.count("SALES"), 0u);
    EXPECT_EQ(all.count("SALES;REPORTS"), 0u);
    EXPECT_EQ(all.count("OTHER"), 1u);
    EXPECT_EQ(all.count("OTHER;REPORTS"), 1u);
    // The data source is gone by now, so a second removal has nothing to take and reports failure.
    EXPECT_FALSE(Config(ODBC_REMOVE_DSN, {"DSN=SALES"}));
}

TEST_F(ConfigDsn, RequestsThatWouldBreakTheIniFileWriteNothing)
{
    ASSERT_TRUE(Config(ODBC_ADD_DSN, {"DSN=GUARDED", "System=HOST1"}));
    // Written as it stands, this value would end the Description line and open a second [GUARDED]
    // section with its own Driver line, so the request has to be refused whole.
    EXPECT_FALSE(Config(ODBC_CONFIG_DSN, {"DSN=GUARDED", "Description=x\n[GUARDED]\nDriver=/tmp/evil.so"}));
    DWORD code = 0;
    char message[256] = "";
    // SQL_SUCCESS also says that the message fitted the 256 bytes; a cut one would give
    // SQL_SUCCESS_WITH_INFO.
    ASSERT_EQ(SQLInstallerError(1, &code, message, sizeof message, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(message, "The data source name or a value of the request is not valid.");
    // The bracket would close the section header early: [BAD]NAME] would read as section BAD.
    EXPECT_FALSE(Config(ODBC_ADD_DSN, {"DSN=BAD]NAME"}));
    EXPECT_FALSE(Config(ODBC_ADD_DSN, {"DSN="}));
    // Without attributes there is no name at all, and no window to ask for one.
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
    // The name is cut at the colon or dot, held to eight characters and put in capitals:
    // warehouse1 gives WAREHOUS, ab:cd gives AB.
    const Case cases[] = {{"ab:cd", "AB.KVC"}, {"warehouse1", "WAREHOUS.KVC"}, {"x.y", "X.KVC"}};
    for (const Case& c : cases) {
        DataSourceSetup setup;
        setup.name = c.name;
        EXPECT_EQ(setup.DefaultLogFile(), folder_ + "/state/kestrova/" + c.file) << c.name;
    }
}
