// The security text file's reader on bytes: which lines become records,
// which give a message naming their line, and that LF and CR LF read alike.
#include <AdmSecImportReader.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "line: path profile level [rule]" per record, "line: heading/detail values" per message.
std::vector<std::string> Describe(const AdmSecImportRead& read) {
  // Read runs the reader on bytes held in memory and Describe flattens the result into strings, so
  // a test can compare records, messages, their numbers and their values in one exact list. The
  // tests go from single authority words to a mixed file, then to the header switch and to damaged
  // or oversized lines. No file on disk is involved.
  std::vector<std::string> out;
  for (const AdmSecImportRecord& r : read.records) {
    std::string text = std::to_string(r.line) + ": " + static_cast<const char*>(r.ObjectPath()) + " " +
                       static_cast<const char*>(r.profile) + " " + std::to_string(r.level);
    // A record may have a rule and no level; it then shows -1 before the bracket.
    if (r.HasRule()) text += " [" + std::string(static_cast<const char*>(r.rule)) + "]";
    out.push_back(text);
  }
  // Messages follow all the records, so an expected list is not in line order: in the mixed file
  // "5:" comes after "9:".
  for (const AdmSecImportMessage& m : read.messages) {
    std::string text = std::to_string(m.line) + ": " + std::to_string(m.heading) + "/" + std::to_string(m.detail);
    for (const std::string& value : m.values) text += " " + value;
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> Read(const std::string& data, bool header = false) {
  return Describe(AdmSecReadImport(data, header));
}

// A word must match as a whole: "READS" and "*DELETED" give -1 like any unknown text, while 0
// stands for "*delete".
TEST(ImportReader, AuthoritiesAreWordsInAnyCaseOrFlagStrings) {
  const struct {
    const char* authority;
    int level;
  } cases[] = {
      {"read", 1}, {"Manage", 2}, {"EXCLUDE", 3}, {"*delete", 0}, {"YYNYNNNNNNNNNNNNNNNN", 2},
      {"YNNYNNNNNNNNNNNNNNNN", 1}, {"NNNNNNNNNNNNNNNNNNNN", 3}, {"U", 2}, {"Nonsense", -1},
      {"READS", -1}, {"", -1}, {"*DELETED", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.level, AdmSecImportLevel(c.authority)) << c.authority;
}

TEST(ImportReader, LinesBecomeRecordsOrMessagesWithTheirNumbers) {
  const std::string file =
      "// a comment\n"
      "/* another\n"
      "   \n"
      "SALESLIB\t\t\tSALES\tread\n"
      "  //x\t\t\tANN\tREAD\n"
      "SALESLIB\tCUSTMAST\t\tTESTER\t\tREGION = 'EAST'\n"
      "SALESLIB\tCUSTMAST\t\tSALES\tManage\tCUSTNO > 10  \n"
      "SALESLIB\tCUSTMAST\t\tBOB\t\t*DELETE\n"
      "SALESLIB\tCUSTMAST\tCUSTNO\tANN   \tEXCLUDE\tignored\n"
      "SALESLIB\tCUSTMAST\t\tANN\n"
      "\t\t\tANN\tREAD\n"
      "SALESLIB\t\t\t\tREAD\n"
      "SALESLIB\t\t\tANN\tWRITE\n";
  const std::vector<std::string> expected = {
      "4: SALESLIB SALES 1",
      "6: SALESLIB/CUSTMAST TESTER -1 [REGION = 'EAST']",
      "7: SALESLIB/CUSTMAST SALES 2 [CUSTNO > 10]",
      "8: SALESLIB/CUSTMAST BOB -1 [*DELETE]",
      "9: SALESLIB/CUSTMAST/CUSTNO ANN 3",
      "5: 9170/9171   //x",
      "10: 9057/9058 SALESLIB/CUSTMAST ANN",
      "11: 9022/9053 \t\t\tANN\tREAD",
      "12: 9055/9056 SALESLIB\t\t\t\tREAD",
      "13: 9021/9052 SALESLIB ANN WRITE",
  };
  EXPECT_EQ(expected, Read(file));
  std::string crlf;
  for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(expected, Read(crlf));
}

TEST(ImportReader, TheHeaderIsSkippedOnlyWhenAskedAndElseReadsAsAColumnLine) {
  const std::string file = "LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\nSTOCK\t\t\tSALES\tREAD\r\n";
  EXPECT_EQ((std::vector<std::string>{"2: STOCK SALES 1"}), Read(file, true));
  EXPECT_EQ((std::vector<std::string>{"2: STOCK SALES 1", "1: 9021/9052 LIBRARY/TABLE/COLUMN PROFILE AUTHORITY"}),
            Read(file, false));
  EXPECT_TRUE(Read("", true).empty());
  EXPECT_TRUE(Read("LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\n", true).empty());
}

TEST(ImportReader, HostileLinesAreRefusedWholeAndTheOthersStillRead) {
  const std::string good = "STOCK\t\t\tSALES\tREAD";
  // The first case passes its length, 18, because a plain literal would end at the NUL inside it.
  // The next two are malformed UTF-8: a lead byte without its continuation, and an encoded
  // surrogate. Only one CR is taken off the line end, so "\r\r" leaves one in the authority.
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {std::string("STOCK\t\t\tSA\0ES\tREAD", 18), "1: 9176/9177"},
      {"STOCK\t\t\tSAL\xc3\x28S\tREAD", "1: 9176/9177"},
      {"STOCK\t\t\t\xed\xa0\x80\tREAD", "1: 9176/9177"},
      {"STOCK\t\t\tSALES\tREAD\tx\ty", "1: 9174/9175 STOCK\t\t\tSALES\tREAD\tx\ty"},
      {"ST\rCK\t\t\tSALES\tREAD", "1: 9170/9171 ST\rCK"},
      {"STOCK\t\t\tSALES\tREAD\r\r", "1: 9021/9052 STOCK SALES READ\r"},
      {"SALES'LIB\t\t\tSALES\tREAD", "1: 9170/9171 SALES'LIB"},
      {"SALES LIB\t\t\tSALES\tREAD", "1: 9170/9171 SALES LIB"},
      {"STOCK\tA,B\t\tSALES\tREAD", "1: 9170/9171 A,B"},
      {"STOCK\tT\tC(1)\tSALES\tREAD", "1: 9170/9171 C(1)"},
      {"STOCK\t\t\tVERYLONGNAME\tREAD", "1: 9170/9171 VERYLONGNAME"},
      {"LIBRARY1234\t\t\tSALES\tREAD", "1: 9170/9171 LIBRARY1234"},
      {"STOCK\tITEMS\t\tSALES\tREAD\t" + std::string(1025, 'x'), "1: 9172/9173 STOCK/ITEMS SALES"},
      {"STOCK\tITEMS\t\tSALES\t\tA = 1\x01", "1: 9172/9173 STOCK/ITEMS SALES"},
      {"STOCK\tITEMS\t\tSALES\tREAD\tA = 1\x1b", "1: 9172/9173 STOCK/ITEMS SALES"},
  };
  for (const auto& c : cases)
    EXPECT_EQ((std::vector<std::string>{"2: STOCK SALES 1", c.message}), Read(c.line + "\n" + good)) << c.line;
  // A rule of the limit's length is taken; a huge line is named only by its start.
  EXPECT_EQ(1u, AdmSecReadImport("STOCK\tITEMS\t\tSALES\t\t" + std::string(1024, 'x'), false).records.size());
  // Over a million letters in the first field, and seven fields in all, one too many; the message
  // must not carry the whole line.
  const AdmSecImportRead huge = AdmSecReadImport(std::string(1 << 20, 'A') + "\t\t\tSALES\tREAD\tx\ty", false);
  ASSERT_EQ(1u, huge.messages.size());
  EXPECT_EQ(83u, huge.messages[0].values[0].size());
}

}  // namespace
