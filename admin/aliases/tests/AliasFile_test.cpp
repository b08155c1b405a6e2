// The alias file's reader without windows: which lines become changes,
// which are refused or cut, and the rules for text entering an alias.
#include <AdmAliasFile.h>
#include <AdmAliasTexts.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares case-sensitively, so the lower-case enu and the longer *sysval used further down count
// as known only if the reader turns them into ENU and *SY before it asks.
bool Known(const char* code) {
  const std::string text = code;
  return text == "*SY" || text == "ENU" || text == "DEU";
}

AdmAliasFileContents Read(const std::string& data, bool skipFirst = false) {
  return AdmAliasReadFile(data, skipFirst, Known);
}

// The count is of repetitions, not bytes: 129 times a two-byte character gives 258 bytes. Zero
// gives an empty string.
std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// The line is a std::string so that it can carry a NUL byte in its middle; the name serves only to
// tell the cases apart when one fails.
struct RefusedLine {
  const char* name;
  std::string line;
  unsigned text;
};

TEST(AliasFile, RefusesEachBadLineWithItsProblemAndKeepsNothingOfIt) {
  // A line has up to eleven fields, so the first case fails by its twelfth alone. The overlong
  // form is the bytes C0 AF, which a careless decoder would turn into a slash; it has to be
  // refused as bad UTF-8 before the text is looked at further.
  const RefusedLine cases[] = {
      {"twelve fields", "LIB\t\t\tAlias\tENU\t\t\t\t\tY\tY\textra", kAdmAliasTooManyFieldsText},
      {"not UTF-8", "LIB\t\t\tAl\xff\tENU", kAdmAliasNotUtf8Text},
      {"overlong form", "LIB\t\t\tAl\xc0\xaf\tENU", kAdmAliasNotUtf8Text},
      {"slash in library", "A/B\t\t\tAlias\tENU", kAdmAliasSlashInNameText},
      {"slash in column", "LIB\tTAB\tC/D\tAlias\tENU", kAdmAliasSlashInNameText},
      {"NUL in alias", std::string("LIB\t\t\tAl\0ias\tENU", 17), kAdmAliasControlText},
      {"lone CR", "LIB\t\t\tAl\rias\tENU", kAdmAliasControlText},
      {"no library", "\tTAB\t\tAlias\tENU", kAdmAliasNoLibraryText},
      {"no alias", "LIB\t\t\t\tENU", kAdmAliasNoAliasText},
      {"unknown language", "LIB\t\t\tAlias\tXYZ", kAdmAliasBadLanguageText},
      {"backslash", "LIB\t\t\tA\\B\tENU", kAdmAliasForbiddenText},
      {"double quote", "LIB\t\t\tA\"B\tENU", kAdmAliasForbiddenText},
      {"percent", "LIB\t\t\tA%B\tENU", kAdmAliasForbiddenText},
      {"underscore", "LIB\t\t\tA_B\tENU", kAdmAliasForbiddenText},
  };
  for (const RefusedLine& refused : cases) {
    const AdmAliasFileContents contents = Read(refused.line + "\r\n");
    EXPECT_TRUE(contents.changes.empty()) << refused.name;
    // An assertion rather than an expectation, since the next checks index the first problem and
    // must not run on an empty list.
    ASSERT_EQ(1u, contents.problems.size()) << refused.name;
    EXPECT_EQ(refused.text, contents.problems[0].text) << refused.name;
    EXPECT_EQ(1, contents.problems[0].line) << refused.name;
  }
}

TEST(AliasFile, ReadsEachKindWithItsKeyCodesInUpperCaseAndFlags) {
  const AdmAliasFileContents contents =
      Read("LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\r\n"
           "SALES  \t\t\tSales\t*sysval\tSales data\t\t\t\r\n"
           "// a comment\n"
           "   \n"
           "/* another */\n"
           "SALES\tORDERS\t\tO'Brien's orders\tenu\t\t\t\t\n"
           "SALES\tORDERS\tORDNO\tOrder\tDEU\tNumber\tH1\tH2\tH3\tn\ty\n"
           "SALES\tORDERS\tQTY\t*delete\tENU\n"
           "SALES\tORDERS\tPRICE\tPrice\tENU\t\t\t\t\tX\t\n",
           true);
  EXPECT_TRUE(contents.problems.empty());
  // Nine lines go in: the heading, two comments and the blank line yield nothing and raise no
  // problem, which leaves five changes.
  ASSERT_EQ(5u, contents.changes.size());
  const AdmAliasChange& library = contents.changes[0];
  EXPECT_EQ(AdmAliasKind::kLibrary, library.kind);
  // The blanks after SALES in the file are gone from the key.
  EXPECT_STREQ("SALES", library.Key());
  EXPECT_STREQ("*SY", library.language);
  const AdmAliasChange& table = contents.changes[1];
  // The key runs from the innermost name outwards, ORDERS/SALES, while the object name shown to
  // people runs the other way, SALES/ORDERS. The editors look rows up by the key, so the two must
  // not be mixed.
  EXPECT_STREQ("ORDERS/SALES", table.Key());
  EXPECT_STREQ("SALES/ORDERS", table.ObjectName());
  EXPECT_STREQ("O'Brien's orders", table.alias);
  EXPECT_STREQ("ENU", table.language);
  const AdmAliasChange& column = contents.changes[2];
  EXPECT_STREQ("ORDNO/ORDERS/SALES", column.Key());
  EXPECT_STREQ("H3", column.headings[2]);
  EXPECT_FALSE(column.allowJoin);
  EXPECT_TRUE(column.allowList);
  EXPECT_STREQ("*DELETE", contents.changes[3].alias);
  EXPECT_EQ(8, contents.changes[3].line);
  // Anything but empty or Y clears a flag.
  EXPECT_FALSE(contents.changes[4].allowJoin);
  EXPECT_TRUE(contents.changes[4].allowList);
}

TEST(AliasFile, CutsLongTextsAtWholeCharactersWithAProblemEach) {
  const std::string alias = Repeat("\xc3\xa9", 129);  // 129 two-byte characters
  // The first line breaks three limits at once and must still become a change; the second shows
  // that a very long alias is cut like a slightly long one.
  const std::string line = "LIB\tTAB\tCOL\t" + alias + "\tENU\t" + Repeat("d", 51) + "\t" + Repeat("\xe2\x82\xac", 31) +
                           "\t\t\tY\tY\n" + "LIB\t\t\t" + Repeat("a", 10000) + "\tENU\n";
  const AdmAliasFileContents contents = Read(line);
  ASSERT_EQ(2u, contents.changes.size());
  const AdmAliasChange& column = contents.changes[0];
  // The limit counts characters, so 128 two-byte characters stay, 256 bytes in all. A cut by bytes
  // would keep only half of them or split one.
  EXPECT_EQ(Repeat("\xc3\xa9", 128), std::string(column.alias));
  EXPECT_EQ(Repeat("d", 50), std::string(column.description));
  EXPECT_EQ(Repeat("\xe2\x82\xac", 30), std::string(column.headings[0]));
  EXPECT_EQ(128, AdmAliasLength(contents.changes[1].alias));
  // Problems come in field order within a line, then line by line: alias, description and heading
  // of the first, then the alias of the second. The third argument is the limit as text.
  ASSERT_EQ(4u, contents.problems.size());
  EXPECT_EQ(kAdmAliasAliasCutText, contents.problems[0].text);
  EXPECT_EQ("128", contents.problems[0].arguments[2]);
  EXPECT_EQ(kAdmAliasDescriptionCutText, contents.problems[1].text);
  EXPECT_EQ(kAdmAliasHeadingCutText, contents.problems[2].text);
  EXPECT_EQ(kAdmAliasAliasCutText, contents.problems[3].text);
}

TEST(AliasFile, DeleteSkipsTheTextChecksAndEmptyFilesGiveNothing) {
  // The description has 80 characters, which for an ordinary change would be cut to 50 with a
  // problem; a deletion reports none.
  const AdmAliasFileContents deleted = Read("LIB\t\t\t*Delete\tDEU\t" + Repeat("x", 80) + "\n");
  ASSERT_EQ(1u, deleted.changes.size());
  EXPECT_TRUE(deleted.problems.empty());
  for (const char* empty : {"", "\r\n", "LIBRARY\tTABLE\tCOLUMN\tALIAS\tLANG\tDESC\tHDG1\tHDG2\tHDG3\tALLOW_JOIN\tALLOW_LIST\r\n"}) {
    // The first line is skipped here, so the heading alone leaves nothing, and data without a line
    // to skip must work too.
    const AdmAliasFileContents contents = Read(empty, true);
    EXPECT_TRUE(contents.changes.empty() && contents.problems.empty()) << empty;
  }
}

TEST(AliasFile, TextRules) {
  EXPECT_TRUE(AdmAliasHasControl("a\tb"));
  EXPECT_TRUE(AdmAliasHasControl("a\x7f"));
  // Bytes above 0x7F belong to multi-byte characters and are not controls, nor is the apostrophe.
  EXPECT_FALSE(AdmAliasHasControl("O'Brien's \xc3\xa9"));
  CString text = "a\tb\r\n";
  EXPECT_TRUE(AdmAliasBlankControls(text));
  // The tab, CR and LF each become one blank, so the text keeps its length of five.
  EXPECT_STREQ("a b  ", text);
  EXPECT_STREQ("*SY", AdmAliasUpper("*sy"));
  EXPECT_FALSE(AdmAliasIsUtf8("\xed\xa0\x80"));  // a surrogate
  EXPECT_FALSE(AdmAliasIsUtf8("\xe2\x82"));      // cut short
  EXPECT_TRUE(AdmAliasIsUtf8("\xf0\x9f\x98\x80"));
  // A limit longer than the text leaves it as it is.
  EXPECT_STREQ("ab", AdmAliasCut("ab", 5));
}

}  // namespace
