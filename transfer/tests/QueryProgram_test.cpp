// The conversation with the query program stand-in (orvel /OPSERVER) on a
// private exchange folder: started by its class keys in the test's registry,
// asked for a query file's statement, and closed again only when started.
#include "QueryProgram.h"
#include "TransferTestApp.h"

#include <KvProfile.h>
#include <kvdde/Ddeml.h>

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const QString kClasses = "Software/Classes";

// The lookup takes two steps: CurVer under the general name gives the versioned name, and that
// name's open command gives the program. The program's path is written in quotes.
void WriteQueryProgramClassKeys() {
  KvRegistry::SetString(kClasses + "/Talverin.Query/CurVer", "Default", "Talverin.Query.10");
  KvRegistry::SetString(kClasses + "/Talverin.Query.10/shell/open/command", "Default",
                        QString("\"%1\"").arg(KV_QUERYPROG));
}

void RemoveQueryProgramClassKeys() {
  KvRegistry::RemoveKey(kClasses + "/Talverin.Query");
  KvRegistry::RemoveKey(kClasses + "/Talverin.Query.10");
}

// Waits (at most a minute) until the program's service is as asked.
bool ServiceBecomes(bool alive) {
  // The deadline uses the steady clock, so a change of the system time neither shortens nor
  // lengthens the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while ((KvDdeServiceAlive("ORVEL") != 0) != alive)
    if (std::chrono::steady_clock::now() > until) return false;
  return true;
}

// The tests talk to the program through two files in the shared folder: the fixture tells it what
// to answer and the log shows what it was asked. Both paths go through the environment, which a
// started program inherits, so they are set before the first test runs.
class QueryProgram : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_folder = MakeTestFolder("kvrx32-queryprog");
    const std::string run = s_folder + "/run";
    mkdir(run.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    setenv("KV_QUERYPROG_FIXTURE", (s_folder + "/fixture").c_str(), 1);
    setenv("KV_QUERYPROG_LOG", (s_folder + "/log").c_str(), 1);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }
  // Each test begins with the class keys present, no log and no pending messages, whatever the
  // test before it did. The log must go because the tests compare it whole.
  void SetUp() override {
    TransferTestAppWithTexts();
    WriteQueryProgramClassKeys();
    std::filesystem::remove(s_folder + "/log");
    TakeMessages();
  }
  // The temporary stream is closed at the end of the statement, so the lines are on disk before a
  // program is started. Earlier lines are replaced.
  static void WriteFixture(const std::string& lines) { std::ofstream(s_folder + "/fixture") << lines; }
  // The stand-in's log since the test began.
  static std::string Log() {
    // A missing log reads as an empty text, which a test can compare with "" to show that no
    // program started.
    std::ifstream file(s_folder + "/log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static std::string s_folder;
};

std::string QueryProgram::s_folder;

TEST_F(QueryProgram, AStartedProgramOpensTheFileGivesItsStatementClosesItAndEnds) {
  const struct {
    const char* path;
    const char* fixturePath;  // blanks as \s
  } cases[] = {
      {"/q/plain.dbq", "/q/plain.dbq"},   {"/q/a\"b.dbq", "/q/a\"b.dbq"},
      {"/q/x]y,)z.dbq", "/q/x]y,)z.dbq"}, {"/q/two  blanks .dbq", "/q/two\\s\\sblanks\\s.dbq"},
      {"/q/Zürich.dbq", "/q/Zürich.dbq"},
  };
  for (const auto& c : cases) {
    // Each case starts its own program, so the log is cleared to hold that one conversation.
    std::filesystem::remove(s_folder + "/log");
    WriteFixture(std::string("sql ") + c.fixturePath + " SELECT A FROM T WHERE B = 'x'\n");
    EXPECT_EQ(GetSqlFromQueryProgram(c.path, nullptr), CString("SELECT A FROM T WHERE B = 'x'")) << c.path;
    // Waiting for the end keeps the next case from finding this program still running, and lets
    // the log receive its last line.
    EXPECT_TRUE(ServiceBecomes(false)) << c.path;
    CString quoted = c.path;
    // Quotes are doubled only where the path stands inside a command. The request for the
    // statement uses the path itself as its topic, so for a"b.dbq the log shows a""b in the two
    // execute lines and a"b in the request line.
    quoted.Replace("\"", "\"\"");
    const std::string path(quoted);
    EXPECT_EQ(Log(), "Orvel started /OPSERVER\nORVEL request system topics\nORVEL execute [file.open(\"" + path +
                         "\",1,1)]\nORVEL request " + c.path + " ORVELInterfaceItem(57)\nORVEL execute [File.Close(\"" +
                         path + "\",2)]\nORVEL close request\n");
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(QueryProgram, ARunningProgramWithTheFileOpenIsLeftAsItWas) {
  WriteFixture("open /q/open.dbq\nsql /q/open.dbq SELECT 1 FROM T\n");
  // The program is started by the test, not by the call, and must be answering first, or the call
  // would start another.
  ASSERT_TRUE(QProcess::startDetached(KV_QUERYPROG, {"/OPSERVER"}));
  ASSERT_TRUE(ServiceBecomes(true));
  EXPECT_EQ(GetSqlFromQueryProgram("/q/open.dbq", nullptr), CString("SELECT 1 FROM T"));
  // The system topics already name the file, so the log holds neither an open nor a close command,
  // and no close request, as the call did not start the program.
  EXPECT_EQ(Log(), "Orvel started /OPSERVER\nORVEL request system topics\n"
                   "ORVEL request /q/open.dbq ORVELInterfaceItem(57)\n");
  EXPECT_TRUE(KvDdeServiceAlive("ORVEL"));
  // The call left the program running, so the test has to end it, or the next test would find it
  // there.
  KvDdeRequestClose("ORVEL");
  EXPECT_TRUE(ServiceBecomes(false));
}

TEST_F(QueryProgram, ALegacyFileIsReadByTheProgramAndOneItRefusesGivesNothing) {
  // With no line for the path in the fixture, the statement comes from the query file itself.
  WriteFixture("");
  const CString built = GetSqlFromQueryProgram(KV_DBQ_FIXTURES "/version2.dbq", nullptr);
  EXPECT_EQ(built.Left(7), CString("SELECT ")) << built;
  EXPECT_EQ(GetSqlFromQueryProgram(KV_DBQ_FIXTURES "/length-past-end.dbq", nullptr), CString(""));
  EXPECT_TRUE(ServiceBecomes(false));
  // The refusal is seen in the log alone: the caller gets an empty statement and the user gets no
  // message. The log is read after the service has gone.
  EXPECT_NE(Log().find("ORVEL refused " KV_DBQ_FIXTURES "/length-past-end.dbq\n"), std::string::npos) << Log();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(QueryProgram, AnUnregisteredProgramOrAnUncarriedPathStartsNothing) {
  RemoveQueryProgramClassKeys();
  // Looking up the command line adds no message of its own: the list checked below holds exactly
  // one after both calls.
  EXPECT_EQ(QueryProgramCommandLine(), CString(""));
  EXPECT_EQ(GetSqlFromQueryProgram("/q/a.dbq", nullptr), CString(""));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Ostrane has detected that Kestrova Query is not installed, or that it "
                                                 "is improperly registered.  Install Query, or open and exit Query to "
                                                 "update the registry.\n"});
  // An open command that exists but is empty counts the same as no registration.
  KvRegistry::SetString(kClasses + "/TALVERIN.QUERY/CurVer", "Default", "Talverin.Query.10");
  KvRegistry::SetString(kClasses + "/talverin.query.10/Shell/Open/Command", "Default", "");
  EXPECT_EQ(QueryProgramCommandLine(), CString(""));
  // These spellings are removed before the usual keys are written back, so that the empty command
  // does not remain beside the real one.
  KvRegistry::RemoveKey(kClasses + "/TALVERIN.QUERY");
  KvRegistry::RemoveKey(kClasses + "/talverin.query.10");
  WriteQueryProgramClassKeys();
  // The path is 3 + 297 = 300 characters, more than the 255 a topic carries. The keys are back in
  // place, so the refusal comes from the path and has its own message.
  const std::string longPath = "/q/" + std::string(297, 'p');
  EXPECT_EQ(GetSqlFromQueryProgram(longPath.c_str(), nullptr), CString(""));
  EXPECT_EQ(TakeMessages(), std::vector<QString>{QString::fromStdString("Unable to open " + longPath + ".")});
  // No program started at any point in this test, as a start would have written a line.
  EXPECT_EQ(Log(), "");
}

TEST_F(QueryProgram, TheProgramsAnswersAreTakenAsTextUpToTheLongestStatement) {
  const struct {
    const char* fixture;
    // At 25600 characters the statement is still taken, and one more is refused with a message.
    // The 16777216 character answer also gives nothing, but without a message. The 29 characters
    // of the last case are the whole text, including what follows the semicolon.
    long length;  // of the statement taken; -1 refused with 61520
  } cases[] = {
      {"repeat /q/a.dbq 25600 x", 25600},
      {"repeat /q/a.dbq 25601 x", -1},
      {"sql /q/a.dbq -", 0},
      {"repeat /q/a.dbq 16777216 x", 0},
      {"sql /q/a.dbq SELECT 1 FROM T; DROP TABLE X", 29},
  };
  for (const auto& c : cases) {
    WriteFixture(std::string(c.fixture) + "\n");
    const CString statement = StatementFromQueryProgram("/q/a.dbq", nullptr);
    // A refused statement comes back empty, so its length alone looks like an empty answer; the
    // messages below tell the two apart.
    EXPECT_EQ(statement.GetLength(), c.length < 0 ? 0 : c.length) << c.fixture;
    const std::vector<QString> messages = TakeMessages();
    if (c.length < 0)
      EXPECT_EQ(messages, std::vector<QString>{"The formatted SQL statement exceeded the maximum length of 25600 "
                                               "characters."});
    else
      EXPECT_TRUE(messages.empty()) << c.fixture;
    EXPECT_TRUE(ServiceBecomes(false)) << c.fixture;
  }
}

}  // namespace
