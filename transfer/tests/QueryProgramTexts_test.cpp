// The query program's commands read back by the command parser, its topics
// and statement answers, and the temporary copy of a server's query file.
#include "QueryProgramTexts.h"
#include "TemporaryCopy.h"
#include "TransferTestApp.h"

#include <DulParser.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// The kind and first argument the parser reads from a command; "refused" when it does not parse.
std::string ReadBack(const CString& command) {
  // A quote or bracket in a path that ended the string early would leave a parse error or a second
  // statement, so both give "refused", which matches none of the expected texts.
  DulParser parser(command);
  if (parser.InError() || parser.GetNumberOfStatements() != 1) return "refused";
  const DulAbstractSyntaxTree* statement = parser.GetStatement(0);
  // The statement's first child is its first argument, so an open of /q/it's.dbq reads back as
  // "-11 /q/it's.dbq".
  return std::to_string(statement->GetType()) + " " + static_cast<const char*>(statement->GetChild()->GetText());
}

TEST(QueryProgramTexts, EachCommandCarriesExactlyItsPath) {
  // The paths hold characters that also have a meaning in a command, such as quotes, a closing
  // bracket, and a comma with a parenthesis, as well as runs of blanks and a letter of more than
  // one byte. Each has to come back unchanged.
  const char* paths[] = {
      "/home/u/q/sales.dbq", "/q/a \"quoted\" name.dbq", "/q/x]y.dbq", "/q/a,)b.dbq", "/q/two  blanks .dbq",
      "/q/Zürich.dbq",       "/q/it's.dbq",
  };
  for (const char* path : paths) {
    ASSERT_TRUE(CarriedAsTopic(path)) << path;
    EXPECT_EQ(ReadBack(OpenCommand(path)), std::string("-11 ") + path);
    EXPECT_EQ(ReadBack(CloseCommand(path)), std::string("-12 ") + path);
  }
  // A quote inside the path is doubled, so a"b is written a""b and the string ends at the intended
  // quote.
  EXPECT_EQ(OpenCommand("/q/a\"b.dbq"), CString("[file.open(\"/q/a\"\"b.dbq\",1,1)]"));
  EXPECT_EQ(CloseCommand("/q/a.dbq"), CString("[File.Close(\"/q/a.dbq\",2)]"));
  // 255 characters is the longest path a topic carries; 256 and the empty path are refused.
  EXPECT_TRUE(CarriedAsTopic(CString(std::string(255, 'p').c_str())));
  EXPECT_FALSE(CarriedAsTopic(CString(std::string(256, 'p').c_str())));
  EXPECT_FALSE(CarriedAsTopic(""));
}

TEST(QueryProgramTexts, TopicsNameAPathOnlyWhole) {
  const struct {
    std::string topics;
    const char* path;
    bool named;
  } cases[] = {
      {"/q/a.dbq\t/q/b.dbq", "/q/b.dbq", true},
      {"/q/a.dbq\r\n/q/b.dbq\r\n", "/q/a.dbq", true},
      {"/q/A.DBQ", "/q/a.dbq", false},
      {"/q/a.dbq.old\t/q/xa.dbq", "/q/a.dbq", false},
      {std::string("/q/b.dbq\0/q/a.dbq", 17), "/q/a.dbq", false},
      {"", "/q/a.dbq", false},
      {"system", "system", true},
  };
  // Entries end at a tab or a line end and are compared whole and by letter case. A zero byte ends
  // the list: the 17-byte case is 8 characters, a zero and 8 more, so the path after the zero is
  // not found. The length is passed explicitly because the text may hold that zero.
  for (const auto& c : cases) EXPECT_EQ(TopicsNamePath(c.topics.data(), c.topics.size(), c.path), c.named) << c.topics;
  // The text stops at the first zero byte, here after 15 of the 20 bytes, or at the given length
  // when there is none.
  EXPECT_EQ(AnswerText("SELECT A FROM T\0junk", 20), CString("SELECT A FROM T"));
  EXPECT_EQ(AnswerText("SELECT", 6), CString("SELECT"));
  EXPECT_EQ(AnswerText(nullptr, 0), CString(""));
}

TEST(TemporaryCopy, ACopyIsMadeOnlyAnewUnderTheRemoteNamesLastPartAndDeletedAfterUse) {
  const std::string folder = MakeTestFolder("kvrx32-copy") + "/";
  const struct {
    const char* remote;
    const char* file;
  } names[] = {{"/reports/Sales.dbq", "Sales.dbq"}, {"Q:\\dept\\..\\x.dbq", "x.dbq"}, {"../..", "query"},
               {"dir/", "query"},                   {"/a/.hidden", ".hidden"},        {"plain", "plain"}};
  // Both slashes and backslashes separate parts. A last part that is empty or ".." cannot name a
  // file, so "query" takes its place.
  for (const auto& n : names) EXPECT_EQ(TemporaryFileName(n.remote), CString(n.file)) << n.remote;
  // The number goes before the extension, but a leading dot does not start one, so .hidden becomes
  // .hidden~2.
  EXPECT_EQ(TemporaryPath("/t/", ".hidden", 2), CString("/t/.hidden~2"));
  // The plain name is taken beforehand, so the two copies below have to move on to ~1 and ~2 and
  // leave this file alone.
  std::ofstream(folder + "Sales.dbq") << "someone else's";
  {
    TemporaryCopy first(folder.c_str(), "/reports/Sales.dbq");
    TemporaryCopy second(folder.c_str(), "/other/Sales.dbq");
    EXPECT_EQ(first.Path(), CString((folder + "Sales~1.dbq").c_str()));
    EXPECT_EQ(second.Path(), CString((folder + "Sales~2.dbq").c_str()));
    struct stat info {};
    ASSERT_EQ(stat(first.Path(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // Leaving the block destroyed both copies, which deletes their files but not the one that was
  // there before.
  EXPECT_FALSE(std::filesystem::exists(folder + "Sales~1.dbq"));
  EXPECT_TRUE(std::filesystem::exists(folder + "Sales.dbq"));
  // When the file cannot be created the path stays empty and the system's error number is kept.
  TemporaryCopy missing((folder + "none/").c_str(), "/r/a.dbq");
  EXPECT_EQ(missing.Path(), CString(""));
  EXPECT_EQ(missing.Error(), ENOENT);
  std::filesystem::remove_all(folder);
}

TEST(TemporaryCopy, TheFolderIsTheUsersOwn) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because the pointer from getenv may no longer hold it once setenv changes
  // the variable.
  const std::string kept = runtime == nullptr ? "" : runtime;
  const std::string folder = MakeTestFolder("kvrx32-runtime");
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), CString((folder + "/").c_str()));
  // Without the variable the folder falls back to one under /tmp named by the user's number, which
  // must exist afterwards with mode 0700.
  unsetenv("XDG_RUNTIME_DIR");
  const CString own = TemporaryFolder();
  EXPECT_EQ(own, CString(("/tmp/kvrx32-" + std::to_string(geteuid()) + "/").c_str()));
  struct stat info {};
  ASSERT_EQ(stat(own, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The variable is already unset here, so it needs restoring only if it had a value at the start.
  if (runtime != nullptr) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
