// Stored connections of definitions on the host stand-in: listed once per
// server and user, deciphered, changed and written definition by
// definition with the mapping attribute, refusals rolling one back.
#include "ConnectionMap.h"
#include "HostRemap.h"

#include <KvlCipher.h>

namespace {

// The cipher works in place, so the password is copied into a CString first. The same password
// must always give the same text, since the tests compare stored rows with a fresh result.
std::string Enciphered(const char* password) {
  CString text(password);
  KvlAS400Encrypt(text);
  return std::string(text);
}

// Finds a connection by its server, so the tests need not assume the order of the list. With
// several users on one server it gives the first, and -1 when there is none.
int Index(const ConnectionMap& map, const char* server) {
  for (size_t i = 0; i < map.Connections().size(); ++i)
    if (map.Connections()[i].server == CString(server)) return static_cast<int>(i);
  return -1;
}

// Adds passwords to the base fixture's definitions: 60 and 61 get one that deciphers, 62 gets a
// text that does not. The base SetUp must run first, as the updates need its rows.
class HostConnections : public HostRemap {
protected:
  void SetUp() override {
    HostRemap::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.DEFCTRL SET SRC_PWD = " + Literal(Enciphered("SECRET1")) +
                          " WHERE OBJECTID IN (60, 61)"));
    ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.DEFCTRL SET SRC_PWD = 'zz-not-enciphered' WHERE OBJECTID = 62"));
  }
  // One text per definition, its columns joined by "|". The order by id lets tests take definition
  // 60 as element 0 and 61 as element 1.
  static std::vector<std::string> SourceRows() {
    return HostRows("SELECT OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, SRC_KV_SERVER FROM KESTROVA.DEFCTRL ORDER BY 1");
  }
  static std::vector<std::string> Mappings() {
    return HostRows("SELECT OBJECTID, KEYWORD, \"VALUE\" FROM KESTROVA.OBATR ORDER BY 1, 2");
  }
  std::vector<long> m_ids = {60, 61, 62, 63};
};

TEST_F(HostConnections, ConnectionsAreListedOnceWithTheirPasswordsInClear) {
  Connect();
  ConnectionMap sources(true);
  ASSERT_TRUE(sources.Load(m_connection, m_ids)) << Log();
  // Four definitions give two connections: 60, 61 and 63 share KVHOST, and 62 uses SQLITESRV.
  // Rows() still holds one entry per definition. The ASSERT guards the subscripts below.
  ASSERT_EQ(sources.Connections().size(), 2u);
  const ConnectionMap::Connection& host = sources.Connections()[Index(sources, "KVHOST")];
  EXPECT_EQ(host.userId, CString("ADMIN"));
  EXPECT_EQ(host.password, CString("SECRET1"));
  EXPECT_EQ(host.hostLibrary, CString("KVLIB"));
  // The mapped one, whose password does not decipher, offers none.
  const ConnectionMap::Connection& mapped = sources.Connections()[Index(sources, "SQLITESRV")];
  EXPECT_EQ(mapped.userId, CString("LITE"));
  EXPECT_TRUE(mapped.password.IsEmpty());
  EXPECT_EQ(sources.Rows().size(), 4u);
  bool mappedOffered = false;
  for (const CString& name : sources.OfferedServers()) mappedOffered = mappedOffered || name == "SQLITESRV";
  EXPECT_TRUE(mappedOffered);
  // Mapped servers are offered for sources only, so the target side must not list SQLITESRV.
  ConnectionMap targets(false);
  std::vector<long> ids = {60, 61};
  ASSERT_TRUE(targets.Load(m_connection, ids));
  EXPECT_EQ(targets.Connections().size(), 2u);  // ADMIN and PLAIN on KVHOST
  for (const CString& name : targets.OfferedServers()) EXPECT_NE(name, CString("SQLITESRV"));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostConnections, AChangeReachesEveryDefinitionOfTheConnectionWithItsMapping) {
  Connect();
  ConnectionMap sources(true);
  ASSERT_TRUE(sources.Load(m_connection, m_ids));
  // Letters and digits can be stored, while a hyphen or a character outside ASCII cannot. Lower
  // case is accepted because it is written in upper case: "newpw2" is stored as NEWPW2.
  EXPECT_TRUE(ConnectionMap::PasswordStorable("newpw2"));
  EXPECT_FALSE(ConnectionMap::PasswordStorable("ab-1"));
  EXPECT_FALSE(ConnectionMap::PasswordStorable("\xC3\xA9"));
  // The two connections trade servers before a single Apply. The quotes, semicolons and comment
  // dashes must arrive in the rows as plain text instead of ending the literal.
  sources.Change({Index(sources, "KVHOST")}, "sqlitesrv", "lite'; --", "newpw2", "");  // onto the mapped server
  sources.Change({Index(sources, "SQLITESRV")}, "KVHOST", "admin", "", "O'LIB;");     // the mapped one onto DB2
  // Apply returns the ids it has written, in the order of writing: 62 comes first, although the
  // ids were loaded from 60 upwards.
  EXPECT_EQ(sources.Apply(m_connection), (std::vector<long>{62, 60, 61, 63}));
  const std::string password = Enciphered("NEWPW2");
  // On a mapped server the server column is empty and the library a blank, because the mapping
  // attribute names the server instead. On KVHOST the column holds the server, and the empty
  // password stays empty.
  EXPECT_EQ(SourceRows(), (std::vector<std::string>{"60||LITE'; --|" + password + "| ",
                                                    "61||LITE'; --|" + password + "| ",
                                                    "62|KVHOST|ADMIN||O'LIB;",
                                                    "63||LITE'; --|" + password + "| "}));
  // The attribute follows the change: 60, 61 and 63 gained it, and 62 lost it by moving to KVHOST.
  EXPECT_EQ(Mappings(), (std::vector<std::string>{"60|JDBC_DATASOURCE|M1", "61|JDBC_DATASOURCE|M1",
                                                  "63|JDBC_DATASOURCE|M1"}));
  CString back(password.c_str());
  ASSERT_TRUE(KvlAS400Decrypt(back));
  EXPECT_EQ(back, CString("NEWPW2"));
  // Even the enciphered password must not appear in the log.
  EXPECT_EQ(Log().find(password), std::string::npos);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HostConnections, ARefusedDefinitionKeepsItsRowsWhileTheNextIsWritten) {
  Connect();
  ConnectionMap sources(true);
  ASSERT_TRUE(sources.Load(m_connection, m_ids));
  sources.Change({Index(sources, "KVHOST")}, "SQLITESRV", "LITE", "PW", "LIB");
  const std::vector<std::string> before = SourceRows();
  DulStatement* statement = nullptr;
  ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
  // Arms the host to refuse one coming UPDATE of DEFCTRL. Apply starts with 60, so that definition
  // takes the refusal and 61 and 63 go through.
  ASSERT_TRUE(DulSucceeded(statement->ExecuteDirect("{call SP_REFUSE_NEXT_STATEMENT('DEFCTRL', 'UPDATE', -913)}", 0)));
  m_connection->FreeStatement(statement);
  EXPECT_EQ(sources.Apply(m_connection), (std::vector<long>{61, 63}));
  const std::vector<std::string> after = SourceRows();
  EXPECT_EQ(after[0], before[0]);  // 60: refused, its mapping attribute not written either
  EXPECT_NE(after[1], before[1]);
  // 62 has had its attribute from the start, as its connection was not changed; 61 and 63 gained
  // theirs here.
  EXPECT_EQ(Mappings(), (std::vector<std::string>{"61|JDBC_DATASOURCE|M1", "62|JDBC_DATASOURCE|M1",
                                                  "63|JDBC_DATASOURCE|M1"}));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"[Kestrova][KVODBC][Host]Refused for a test on DEFCTRL.\r\r"});
}

TEST_F(HostConnections, APlainUsersApplyLeavesEveryRowAsItWas) {
  Connect("PLAIN", "SECRET2");
  const std::vector<std::string> rows = SourceRows(), mappings = Mappings();
  ConnectionMap sources(true);
  ASSERT_TRUE(sources.Load(m_connection, m_ids));
  // Changes both connections and so all four definitions. Each one is refused separately, which
  // gives four messages and an empty list of written ids.
  sources.Change({0, 1}, "KVHOST", "X", "Y", "");
  EXPECT_TRUE(sources.Apply(m_connection).empty());
  EXPECT_EQ(SourceRows(), rows);
  EXPECT_EQ(Mappings(), mappings);
  EXPECT_EQ(TakeMessages().size(), 4u);
}

}  // namespace
