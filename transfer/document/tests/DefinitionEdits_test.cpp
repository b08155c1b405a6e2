// The document's rules without a server: DBMS versions read in any locale,
// change tracking, and the names derived for source columns.
#include "CTransferDefinition.h"
#include "DefinitionEdits.h"
#include "SourceColumnNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using Def = CTransferDefinition;

// Exercises rules that need no connection: reading a server version, recording a change in a
// definition, and naming source columns. The edits work directly on a definition's fields and flag
// words, and the tests reset the flags between steps so that each result comes from one call. The
// naming tests feed hand-made select items and driver names to a SourceColumnNamer, which is asked
// column by column from the first to the last.
TEST(DefinitionEdits, VersionsAreReadAsDecimalNumbersInEveryLocale) {
  struct Case {
    const char* version;
    // "4,03" must be refused under both locales, although the German one has the comma as its
    // decimal sign. Blanks around a version do no harm, and text without a number counts as older.
    bool atLeast403;
  } cases[] = {{"04.03.0000", true}, {"04.02.0000", false}, {"05.01.0000", true}, {" 04.03.0000 ", true},
               {"abc", false},       {"", false},           {"4,03", false}};
  // Copied into a string because the buffer that setlocale returns may be overwritten by the next
  // call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.utf8"}) {
    // A locale that is not installed is passed over, so on such a machine only the others are
    // checked.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    for (const Case& c : cases) EXPECT_EQ(IsVersion403OrLater(c.version), c.atLeast403) << c.version << " " << locale;
  }
  // The locale belongs to the whole process and would otherwise leak into later tests.
  std::setlocale(LC_ALL, before.c_str());
}

TEST(DefinitionEdits, ChangesRaiseTheirBitsOnlyOutsideLoadingAndRegardlessOfCase) {
  Def definition;
  definition.m_nDefFlags = 0;
  SetTracked(definition, definition.m_strTgtUid, "ADMIN", Def::ControlChanged);
  EXPECT_EQ(definition.m_nDefFlags, Def::ControlChanged);
  definition.m_nDefFlags = 0;
  // Differs from the stored "ADMIN" in case only: no bit is raised, yet the new spelling is
  // stored.
  SetTracked(definition, definition.m_strTgtUid, "admin", Def::ControlChanged);
  EXPECT_EQ(definition.m_nDefFlags, 0);
  EXPECT_EQ(definition.m_strTgtUid, CString("admin"));
  // While loading, a new server raises neither of its bits. The stamp flag is still set, as it is
  // a setting of the definition and not a mark of change.
  definition.m_nDefFlags = Def::Loading;
  SetTracked(definition, definition.m_strTgtServer, "ELSEWHERE", Def::RecreateTarget | Def::ControlChanged);
  SetStampTargetRows(definition, TRUE);
  EXPECT_EQ(definition.m_nDefFlags, Def::Loading | Def::StampTargetRows);
  definition.m_nDefFlags = Def::StampTargetRows;
  // Outside loading, switching the stamp off clears its flag and raises both change bits, since
  // the target table's columns differ with it.
  SetStampTargetRows(definition, FALSE);
  EXPECT_EQ(definition.m_nDefFlags, Def::RecreateTarget | Def::ControlChanged);
  definition.m_nFlags = 0;
  // An attribute is tracked in m_nFlags, apart from the bits in m_nDefFlags checked above.
  SetDefinitionAttribute(definition, "JDBC_DATASOURCE", "H2MAP");
  EXPECT_TRUE(HasJdbcSource(definition));
  EXPECT_EQ(definition.m_nFlags, CCatalogObject::AttributesChanged);
}

SelectItemNames Simple(const char* name, const char* systemName = "") {
  SelectItemNames item;
  item.simple = true;
  item.references = 1;
  item.name = name;
  item.systemName = systemName;
  item.expression = name;
  return item;
}

SelectItemNames Expression(const char* text, int references) {
  SelectItemNames item;
  // The name stays empty, so the column must take the driver's name or, if that is empty too, one
  // made from its position.
  item.references = references;
  item.expression = text;
  return item;
}

struct NamingCase {
  const char* what;
  bool valid;
  std::vector<SelectItemNames> items;
  // The number of driver names sets how many columns are asked for, so names and systemNames need
  // an entry for each. The items may be empty when the statement is not valid.
  std::vector<const char*> odbcNames;
  std::vector<std::string> names;
  std::vector<std::string> systemNames;
};

// With one more digit this makes exactly 30 characters. Numbering the second such name with its
// position 1 would return the same name, so 2 is expected.
const std::string k29(29, 'N');
const std::string k40(40, 'L');
const std::string kQuoted = "\"" + std::string(35, 'q') + "\"";

TEST(SourceColumnNames, NamesAreUniqueWithinTheirLimits) {
  const NamingCase cases[] = {
      {"same column of two tables", true, {Simple("A"), Simple("A")}, {"A", "A"}, {"A0", "A1"}, {"", ""}},
      {"a third name equal to a numbered one", true, {Simple("A"), Simple("A"), Simple("A1")}, {"A", "A", "A1"},
       {"A0", "A1", "A12"}, {"", "", ""}},
      {"a cut that would give the name back", true, {Simple((k29 + "1").c_str()), Simple((k29 + "1").c_str())},
       {"X", "X"}, {k29 + "0", k29 + "2"}, {"", ""}},
      {"an expression without name", true, {Simple("A"), Simple("B"), Simple("C"), Expression("1 + 2", 0)},
       {"A", "B", "C", ""}, {"A", "B", "C", "COLUMN3"}, {"", "", "", ""}},
      {"an expression keeps the driver's name", true, {Expression("A + 1", 1)}, {"TOTAL"}, {"TOTAL"}, {""}},
      {"a long name twice", true, {Simple(k40.c_str()), Simple(k40.c_str())}, {"X", "X"},
       {k40.substr(0, 29) + "0", k40.substr(0, 29) + "1"}, {"", ""}},
      {"a quoted name is cut inside its quotes", true, {Simple(kQuoted.c_str()), Simple(kQuoted.c_str())},
       {"X", "X"}, {"\"" + std::string(27, 'q') + "0\"", "\"" + std::string(27, 'q') + "1\""},
       {"", ""}},
      {"equal system names", true, {Simple("A", "ABCDEFGHIJ"), Simple("B", "ABCDEFGHIJ")}, {"A", "B"}, {"A", "B"},
       {"ABCDEFGHIJ", "ABCDEFGHI1"}},
      {"a qualified system name is none", true, {Simple("A", "T.A"), Simple("B", "\"T.B\"")}, {"A", "B"}, {"A", "B"},
       {"", "\"T.B\""}},
      {"hostile names stay one name each", true, {Simple("KV_TRANSFER_TIME"), Simple("\"a\"\"b\"")}, {"X", "Y"},
       {"KV_TRANSFER_TIME", "\"a\"\"b\""}, {"", ""}},
      {"driver names of a statement not valid", false, {}, {"1X", "", "A", "A", "0X"},
       {"COLUMN0", "COLUMN1", "A", "A3", "0X"}, {"", "", "", "", ""}},
  };
  for (const NamingCase& c : cases) {
    // One namer serves a whole case, because a name depends on those already given: "A1" as the
    // third column meets the "A1" made for the second and becomes "A12", its position added.
    SourceColumnNamer namer(c.items, c.valid);
    for (size_t i = 0; i < c.odbcNames.size(); ++i) {
      const SourceColumnNames names = namer.Next(static_cast<int>(i), c.odbcNames[i]);
      EXPECT_EQ(std::string(names.name), c.names[i]) << c.what << " " << i;
      // System names are held to a shorter length: the second "ABCDEFGHIJ" loses its last letter
      // and takes its position, giving "ABCDEFGHI1", still ten characters.
      EXPECT_EQ(std::string(names.systemName), c.systemNames[i]) << c.what << " " << i;
    }
  }
}

TEST(SourceColumnNames, AQuotedNameStaysOneQuotedName) {
  // Cutting between a doubled quote would leave one quote open.
  const CString name = ("\"" + std::string(26, 'q') + "\"\"x\"").c_str();
  // Two quotes and the digit leave 27 characters of the 30. The 27th would be half of the doubled
  // quote, so it goes too and the result has 29 characters.
  const CString unique = SourceColumnNamer::Unique(name, 0, SourceColumnNamer::kNameLimit, {});
  EXPECT_TRUE(SourceColumnNamer::IsQuotedName(unique)) << unique;
  EXPECT_LE(unique.GetLength(), 30);
  EXPECT_EQ(std::string(unique), "\"" + std::string(26, 'q') + "0\"");
}

}  // namespace
