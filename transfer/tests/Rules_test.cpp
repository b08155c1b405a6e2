// The data-source table's rules and lookups, the data sources' settings as
// rows, the version check, system names and the connection test's connect
// string.
#include "ConnectString.h"
#include "DataSourceRules.h"
#include "DataSourceTable.h"
#include "ServerVersion.h"
#include "SystemName.h"

#include <gtest/gtest.h>

namespace {

TEST(DataSourceRules, TheDatabaseLosesMdbAndXlsInTheirLetterCaseOnly) {
  struct Case {
    const char* database;
    const char* dbq;
    const char* expected;
  } cases[] = {
      {"", "C:/data/sales.mdb", "C:/data/sales"},
      {"", "C:/data/SALES.MDB", "C:/data/SALES.MDB"},
      {"/data/book.xls.db", "", "/data/book.db"},
      {"/data/a.mdb/b.xls  ", "ignored", "/data/a/b"},
      {"", "", ""},
  };
  // The database is used when it is given, and the file path only when it is empty. The endings
  // are removed wherever they occur, not just at the end: book.xls.db becomes book.db, and
  // a.mdb/b.xls loses both. Trailing blanks go too, while upper case .MDB stays.
  for (const Case& c : cases) EXPECT_EQ(DataSourceDatabase(c.database, c.dbq), c.expected) << c.database << c.dbq;
}

TEST(DataSourceRules, TheOwnDriverIsKnownByItsDescription) {
  EXPECT_TRUE(IsOwnDriverDescription("Kestrova ODBC"));
  EXPECT_TRUE(IsOwnDriverDescription("KESTROVA odbc driver"));
  // The description may continue after the driver's name and may use any letter case, but a
  // shortened name does not count.
  EXPECT_FALSE(IsOwnDriverDescription("Kestrova OD"));
  EXPECT_FALSE(IsOwnDriverDescription("SQLite3"));
}

TEST(DataSourceTable, RowsAreUpdatedByNameInAnyLetterCase) {
  DataSourceTable table;
  table.AddOrUpdate("Sales", "SALESDB", "", "", 1);
  // The second call finds the first row despite the different letter case. It replaces the row's
  // values but keeps the name as first written, "Sales".
  table.AddOrUpdate("SALES", "OTHER", "M1", "/db", 0);
  ASSERT_EQ(table.GetSize(), 1);
  EXPECT_EQ(table.DataSourceName(0), "Sales");
  EXPECT_EQ(table.RemoteDatabaseName(0), "OTHER");
  EXPECT_EQ(table.OwnDriver(0), 0);
  EXPECT_EQ(table.SetRemoteDatabase("sales", "KVHOST", "7"), 0);
  EXPECT_EQ(table.MappingId(0), "7");
  // An unknown name gives a negative result and adds no row, as the search after it shows.
  EXPECT_LT(table.SetRemoteDatabase("Missing", "X", ""), 0);
  EXPECT_EQ(table.FindByName("missing"), -1);
}

TEST(DataSourceTable, TheGivenDataSourceWinsUnlessItIsTheLastRowOfTheName) {
  DataSourceTable table;
  table.AddOrUpdate("First", "R", "", "", 1);
  table.AddOrUpdate("Second", "R", "", "", 1);
  table.AddOrUpdate("Third", "r", "", "", 1);
  EXPECT_EQ(table.FindByRemoteDatabase("R", "First"), 0);
  EXPECT_EQ(table.FindByRemoteDatabase("R", "Third"), 2);
  // With no row of the given name the last row for the remote database is used. That is row 2,
  // because "r" matches "R". An unknown remote database gives -1 even though the data source
  // exists.
  EXPECT_EQ(table.FindByRemoteDatabase("R", "Nobody"), 2);
  EXPECT_EQ(table.FindByRemoteDatabase("X", "First"), -1);
}

TEST(DataSourceTable, SearchesRunDownwardFromBelowTheStart) {
  DataSourceTable table;
  table.AddOrUpdate("A", "SRV", "", "/one", 0);
  table.AddOrUpdate("B", "SRV", "", "/two", 0);
  table.AddOrUpdate("C", "SRV", "", "/ONE", 0);
  // A start of -1 searches from the last row, and a start row is itself left out, so a caller can
  // pass the last hit to get the next. Row 2 matches because /ONE equals /one in any letter case,
  // and the next hit is row 0, as row 1 holds /two.
  EXPECT_EQ(table.FindByRemoteAndDatabase("srv", "/one", -1), 2);
  EXPECT_EQ(table.FindByRemoteAndDatabase("srv", "/one", 2), 0);
  // An empty database matches every row of the server, so row 1 is found here. Nothing lies below
  // row 0, and a start past the end, such as 7 with three rows, works like -1.
  EXPECT_EQ(table.FindByRemoteAndDatabase("srv", "", 2), 1);
  EXPECT_EQ(table.FindByRemoteAndDatabase("srv", "", 0), -1);
  EXPECT_EQ(table.FindByRemoteAndDatabase("srv", "", 7), 2);
  // An empty database sets the mapping on each row of the server; naming /one afterwards changes
  // rows 0 and 2 and leaves row 1 at M9.
  table.SetMappingId("SRV", "M9", "");
  for (int row = 0; row < 3; ++row) EXPECT_EQ(table.MappingId(row), "M9");
  table.SetMappingId("SRV", "M1", "/one");
  EXPECT_EQ(table.MappingId(0), "M1");
  EXPECT_EQ(table.MappingId(1), "M9");
  EXPECT_EQ(table.MappingId(2), "M1");
}

TEST(ServerVersion, TheServerMustBeAtLeastTheProgramsVersion) {
  struct Case {
    const char* server;
    bool accepted;
  } cases[] = {{"3.10", false}, {"4.00", true}, {"4.10", true}, {"6.1", true}, {"4.009", true},
               {"abc", false},  {"", false},    {"inf", false}, {" 5.0", true}, {"3.999", false}};
  // Versions are compared as numbers, not as text. A text that is no number is refused, and so is
  // "inf", which would otherwise be larger than any version. A leading blank does no harm.
  for (const Case& c : cases) EXPECT_EQ(ServerVersionAccepted(c.server, "4.00"), c.accepted) << c.server;
  // Text after the number is ignored, and 12.345 counts as 12.3, so later digits play no part in a
  // comparison.
  EXPECT_DOUBLE_EQ(VersionNumber("4.10xyz"), 4.1);
  EXPECT_DOUBLE_EQ(VersionNumber("12.345"), 12.3);
}

TEST(SystemName, OnlyAHostSystemNameQualifies) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"KESTROVA", true},   {"A$#@_9", true},   {"ABCDEFGHIJ", true}, {"ABCDEFGHIJK", false},
               {"", false},          {"9LIB", false},    {"kestrova", false},  {"A'B; DROP TABLE OBINST", false},
               {"X/Y", false},       {"LIB ", false}};
  // Ten characters is the limit, a digit may not come first, and lower case letters, slashes and
  // blanks are refused, even a trailing blank. The name is not trimmed or upper-cased here.
  for (const Case& c : cases) EXPECT_EQ(IsSystemName(c.name), c.valid) << c.name;
}

TEST(ConnectString, EachValueStaysInsideItsAttribute) {
  struct Case {
    const char* source;
    const char* user;
    const char* password;
    const char* expected;
  } cases[] = {
      {"Host Demo", "DEMO", "DEMO1", "DSN=Host Demo;APP=FERRANT;UID=DEMO;PWD=DEMO1;AppVersion=3.0"},
      {"A;B", "a;DSN=other", "}{", "DSN={A;B};APP=FERRANT;UID={a;DSN=other};PWD={}}{};AppVersion=3.0"},
      {"it's", "=x", " pad", "DSN=it's;APP=FERRANT;UID={=x};PWD={ pad};AppVersion=3.0"},
  };
  // A semicolon, or an equals sign or blank at the front, puts the value in braces, and a closing
  // brace inside is doubled, so }{ becomes {}}{}. Without them the user "a;DSN=other" would add a
  // second DSN attribute.
  for (const Case& c : cases)
    EXPECT_EQ(ConnectionTestString(c.source, c.user, c.password, "3.0"), c.expected) << c.source;
}

}  // namespace
