// A source mapped to H2 through the ODBC-to-JDBC bridge, whose VM runs in
// the test process: a never-saved definition asks about a column past the
// host's 31 digits and about a type the host has not, and No sends the user
// back to the source.
#include "HostDocument.h"
#include "SqliteSource.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char kH2Source[] = "Transfer H2";
const char kPrecisionQuestion[] = "One or more numeric source columns are defined with precision exceeding the maximum "
                                  "of 31 allowed by the DB2 target.  The first column detected with this condition "
                                  "is column \r\n AMOUNT.\r\n";
const char kTypeQuestion[] = "One or more source columns contain a data type which is not recognized by a DB2 "
                             "target.  The first column detected is \r\n PICTURE.\r\n";

// Runs the statement on the H2 source through the bridge.
bool RunOnH2(const std::string& sql) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  const std::string connect = std::string("DSN=") + kH2Source;
  const bool done = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0,
                                                   nullptr, SQL_DRIVER_NOPROMPT)) &&
                    SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)) &&
                    SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS));
  if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return done;
}

class JdbcSource : public HostDocument {
protected:
  // The data engine takes a driver file named KVOJDBC for the suite's own
  // driver and asks it for SELECT @@ATTRIBUTE_LIST, which the bridge hands to
  // H2 and H2 refuses, so no connection is made. The bridge is linked here
  // under another name, in a product folder of its own beside the built one's
  // classes and jars, and the engine takes it for a driver of another maker.
  static std::string BridgeUnderOtherName() {
    namespace fs = std::filesystem;
    const fs::path built(KV_OJDBC_DRIVER);
    const fs::path product = built.parent_path().parent_path();
    const fs::path own = fs::path(s_folder) / "h2bridge";
    fs::create_directories(own / "bin");
    fs::create_symlink(built, own / "bin" / "kvh2jdbc.so");
    fs::create_directory_symlink(product / "proddata", own / "proddata");
    fs::create_directory_symlink(product / "lib", own / "lib");
    return (own / "bin" / "kvh2jdbc.so").string();
  }
  // The bridge's data source on an H2 file, known to the control server's
  // mapping table before the editor starts.
  static void SetUpTestSuite() {
    HostDocument::SetUpTestSuite();
    s_ready = false;
    if (s_sqlite.empty() || !std::filesystem::exists(KV_OJDBC_DRIVER)) return;
    const std::string driver = BridgeUnderOtherName();
    std::ofstream(std::string(std::getenv("ODBCSYSINI")) + "/odbcinst.ini", std::ios::app)
        << "\n[Kestrova ODBC New]\nDriver=" << driver << "\nSetup=" << driver << "\n";
    SQLWriteDSNToIni(kH2Source, "Kestrova ODBC New");
    WriteDataSourceSetting(kH2Source, "URL", "jdbc:h2:" + s_folder + "/h2source");
    WriteDataSourceSetting(kH2Source, "RemoteDatabaseName", "H2SRV");
    s_ready = RunOnH2("CREATE TABLE PARTS (AMOUNT DECIMAL(40,2), PICTURE BLOB, CODE CHAR(4))") &&
              RunOnHost("DELETE FROM KESTROVA.JDBCODBC") && RunOnHost(MappingRow("M2", "H2SRV", ""));
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the bridge, its H2 source or the stand-in is not there";
    HostDocument::SetUp();
  }
  // The document on the H2 source, its statement loaded as a stored one.
  void LoadFromH2(const char* select, BOOL neverSaved) {
    Definition().m_nDefFlags |= CTransferDefinition::Loading;
    ASSERT_TRUE(ConnectSide(kH2Source, TRUE));
    ASSERT_TRUE(ConnectSide("Transfer Source", FALSE));
    Definition().m_nDefFlags &= ~CTransferDefinition::Loading;
    TakeMessages();
    m_doc->m_bNeverSaved = neverSaved;
    Definition().SetSourceStatementText(select, FALSE);
    m_doc->LoadSourceStatement(select, FALSE);
  }
  std::vector<std::string> SourceColumnNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Definition().m_colsSource.GetSize(); ++i)
      names.push_back(std::string(Definition().m_colsSource[i]->m_strName));
    return names;
  }

  static bool s_ready;
};

bool JdbcSource::s_ready = false;

TEST_F(JdbcSource, TheMappedSourceIsDescribedThroughTheBridge) {
  LoadFromH2("SELECT CODE FROM PARTS", TRUE);
  EXPECT_EQ(Definition().Attribute("JDBC_DATASOURCE"), "M2");
  EXPECT_FALSE(Definition().m_bSourceUndescribed);
  EXPECT_EQ(SourceColumnNames(), std::vector<std::string>{"CODE"});
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

// Yes keeps a column and goes on; No to the digits stops at that column,
// No to the type keeps it; either No sends the user back to the source.
TEST_F(JdbcSource, ANeverSavedDefinitionAsksAboutColumnsTheHostCannotTake) {
  const struct {
    std::vector<int> answers;
    std::vector<const char*> asked;
    std::vector<std::string> columns;
    BOOL backToSource;
  } cases[] = {
      {{IDYES, IDYES}, {kPrecisionQuestion, kTypeQuestion}, {"AMOUNT", "PICTURE", "CODE"}, FALSE},
      {{IDYES, IDNO}, {kPrecisionQuestion, kTypeQuestion}, {"AMOUNT", "PICTURE", "CODE"}, TRUE},
      {{IDNO}, {kPrecisionQuestion}, {"AMOUNT"}, TRUE},
  };
  for (const auto& c : cases) {
    m_doc = std::make_unique<CTransferDoc>();
    m_doc->SetDefinition(new CTransferDefinition);
    AnswerMessages(c.answers);
    LoadFromH2("SELECT AMOUNT, PICTURE, CODE FROM PARTS", TRUE);
    const std::vector<QString> messages = TakeMessages();
    ASSERT_EQ(messages.size(), c.asked.size()) << c.answers.size();
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_TRUE(messages[i].startsWith(c.asked[i])) << messages[i].toStdString();
    EXPECT_EQ(SourceColumnNames(), c.columns);
    EXPECT_EQ(Definition().m_bBackToSource, c.backToSource);
  }
}

TEST_F(JdbcSource, AStoredDefinitionAsksNothing) {
  LoadFromH2("SELECT AMOUNT, PICTURE FROM PARTS", FALSE);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  EXPECT_EQ(SourceColumnNames(), (std::vector<std::string>{"AMOUNT", "PICTURE"}));
  EXPECT_FALSE(Definition().m_bBackToSource);
}

}  // namespace
