// The editor connected to a control server on the stand-in: the version
// check passed, the product library made the current library, the driver's
// options set, the data-source mapping table applied, the title, and what
// the exit writes; the data sources verified through the mapping table.
#include "CMainFrame.h"
#include "HostTransfer.h"
#include "SqliteSource.h"
#include "TransferSettings.h"
#include "VerifyDataSource.h"

#include <KvQtString.h>

#include <DulConnection.h>

#include <sqlext.h>


using namespace TransferSettings;

namespace {

// Asks the ODBC installer's own tool for the section of the data source, so the test sees what is
// stored for it and not what the editor holds in memory. The tool's lines come back as one text in
// the form Key=value. When the command cannot be started the text is empty, and the searches in it
// fail.
std::string SettingsOf(const std::string& dsn) {
  std::string text;
  if (FILE* pipe = popen(("odbcinst -q -s -n '" + dsn + "'").c_str(), "r")) {
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  return text;
}

class HostStartUp : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    // A skip in the base SetUp returns from that function only, so this one has to stop by itself
    // before it turns to the host.
    if (IsSkipped()) return;
    // Starts with an empty mapping table, so that only the rows a test inserts can match.
    ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.JDBCODBC"));
  }
};

// The settings and mapping rows come before the start, the checks of the window, table and
// connection follow it, and what is written on leaving is read after Exit.
TEST_F(HostStartUp, TheControlServerConnectsWithItsLibraryOptionsAndMappings) {
  // This name ties the data source to row M1 below, which carries the same server name.
  WriteDataSourceSetting("Transfer Sqlite", "RemoteDatabaseName", "SQLITESRV");
  // M3 holds a quote and M4 a name of 128 characters, so both must come through the insert and the
  // lookup unchanged. No source looked up here is expected to get M9.
  for (const std::string& row : {MappingRow("M1", "SQLITESRV", ""), MappingRow("M3", "O'Brien", ""),
                                 MappingRow("M4", std::string(128, 'S'), ""), MappingRow("M9", "ELSEWHERE", "")})
    ASSERT_TRUE(RunOnHost(row)) << row;
  m_app->WriteProfileString(kPreferences, kLogMessages, "Yes");
  m_app->WriteProfileString(kPreferences, kLogFile, (s_folder + "/run.log").c_str());
  ASSERT_TRUE(StartConnected());
  ASSERT_NE(m_app->GetControlConnection(), nullptr);
  EXPECT_EQ(m_app->MainFrame()->windowTitle(), "KVHOST - Ostrane");
  SaveWindowPicture(m_app->MainFrame(), "main_frame_connected");
  const DataSourceTable& table = m_app->GetDataSourceTable();
  const int control = table.FindByName("Transfer Control");
  EXPECT_EQ(table.RemoteDatabaseName(control), "KVHOST");
  EXPECT_EQ(table.OwnDriver(control), 1);
  EXPECT_EQ(table.MappingId(table.FindByName("Transfer Sqlite")), "M1");
  EXPECT_EQ(table.MappingId(table.FindByName("Quote Sqlite")), "M3");
  EXPECT_EQ(table.MappingId(table.FindByName("Long Sqlite")), "M4");
  EXPECT_EQ(table.OwnDriver(table.FindByName("Transfer Sqlite")), 0);
  auto* hdbc = static_cast<SQLHDBC>(m_app->GetControlConnection()->Handle());
  // Each value starts at 0, so an option that the driver leaves untouched fails the comparison
  // with 1.
  for (SQLUSMALLINT option : {1616, 1615, 1617}) {
    SQLULEN value = 0;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetConnectOption(hdbc, option, &value))) << option;
    EXPECT_EQ(value, 1u) << option;
  }
  // The line end belongs to the search: a longer library name that begins with KESTROVA would not
  // pass.
  EXPECT_NE(ReadTextFile(s_folder + "/values.txt").find("CURLIB=KESTROVA\n"), std::string::npos);
  EXPECT_TRUE(TakeMessages().empty());
  // The log is read only after the exit, because its closing line is among the things checked.
  Exit();
  const std::string log = ReadTextFile(s_folder + "/run.log");
  EXPECT_EQ(log.rfind("Starting Log: ", 0), 0u) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("\nEnding Log: "), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
  m_app->WriteProfileString(kPreferences, kLogMessages, "No");
  EXPECT_EQ(m_app->GetProfileString(kPreferences, kLastControlServer), "Transfer Control");
  EXPECT_NE(SettingsOf("Transfer Control").find("RemoteDatabaseName=KVHOST\n"), std::string::npos);
  const std::string sqlite = SettingsOf("Transfer Sqlite");
  EXPECT_NE(sqlite.find("RemoteDatabaseName=SQLITESRV\n"), std::string::npos) << sqlite;
  EXPECT_NE(sqlite.find("Database=" + s_sqlite + "\n"), std::string::npos) << sqlite;
}

// The same source is tried against a table without rows, then with a near miss, then with the
// exact row.
TEST_F(HostStartUp, ASqliteSourceVerifiesOnlyThroughItsExactMappingRow) {
  ASSERT_TRUE(StartConnected());
  // The data engine gives the data source's database name in upper case.
  const CString database = QString::fromStdString(s_sqlite).toUpper().toUtf8().constData();
  // The remote name goes in as the database and comes out as the server after a match, so it is
  // set again before the later tries.
  CString remote = database, mappingId;
  EXPECT_FALSE(VerifyDataSource("Transfer Sqlite", remote, mappingId));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"There is no entry for Transfer Sqlite in the data source mapping "
                                                 "table.\r\nUse the Data Source Mapping function in Halvery Client "
                                                 "to configure this source."});
  // M5 has the right server, but gives the file in its own letters where the upper-case name is
  // looked for. The message therefore changes from no entry to no matching entry.
  ASSERT_TRUE(RunOnHost(MappingRow("M5", s_sqlite, s_sqlite)));
  remote = database;
  EXPECT_FALSE(VerifyDataSource("Transfer Sqlite", remote, mappingId));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString("ODBC data source Transfer Sqlite is configured to server %1 "
                                                         "and database %2.\r\nThere is no matching entry in the data "
                                                         "source mapping table.\r\nUse the Data Source Mapping "
                                                         "function in Halvery Client to configure this source.")
                                                     .arg(QString::fromStdString(s_sqlite), KvToQString(database))});
  // M5 stays in the table, so the match has to pick M6 by its database and not take the first row
  // of that server.
  ASSERT_TRUE(RunOnHost(MappingRow("M6", s_sqlite, static_cast<const char*>(database))));
  remote = database;
  EXPECT_TRUE(VerifyDataSource("Transfer Sqlite", remote, mappingId));
  EXPECT_EQ(mappingId, "M6");
  EXPECT_EQ(remote, CString(s_sqlite.c_str()));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_FALSE(VerifyDataSource("No Such Source", remote, mappingId));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Unable to connect to No Such Source for verification at this time."});
}

}  // namespace
