// The editors' IN and OR filters: fragments of at most 901 names, groups
// split and reopened, apostrophes doubled, and the fragments run on SQLite.
#include "ConsoleTestApp.h"

#include <PelFilters.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

namespace {

// The map of keys, kept until the next call.
const CMapStringToPtr& Keys(std::initializer_list<std::string> keys) {
  // Static so that the reference stays good after the return. The next call refills the same map,
  // so two results cannot be used side by side.
  static CMapStringToPtr map(50);
  map.RemoveAll();
  // The builders need the keys alone, so the values stay null.
  for (const std::string& key : keys) map.SetAt(key.c_str(), nullptr);
  return map;
}

std::vector<std::string> Texts(const CStringArray& out) {
  std::vector<std::string> texts;
  for (int i = 0; i < out.GetSize(); ++i) texts.emplace_back(static_cast<const char*>(out[i]));
  return texts;
}

TEST(Filters, OneNameOrOneGroupGivesTheFragmentAsWritten) {
  // A key has up to three fields parted by slashes. For T1/L1/D1 the IN filter takes the key
  // whole, the OR filter uses T1 as name and L1 as group and leaves D1 out, and the three-field
  // filter adds D1. A missing field gives an empty text in quotes.
  const struct {
    const char* name;
    std::string key;
    std::string in, orFilter, or3;
  } cases[] = {
      {"plain", "T1/L1/D1", "P C IN ('T1/L1/D1')", "P(G='L1' AND N IN ('T1'))", "P(F='D1' AND S='L1' AND N IN ('T1'))"},
      {"apostrophes doubled", "O'NEIL/L'1/D", "P C IN ('O''NEIL/L''1/D')", "P(G='L''1' AND N IN ('O''NEIL'))",
       "P(F='D' AND S='L''1' AND N IN ('O''NEIL'))"},
      {"fewer fields", "T", "P C IN ('T')", "P(G='' AND N IN ('T'))", "P(F='' AND S='' AND N IN ('T'))"},
  };
  for (const auto& c : cases) {
    const CMapStringToPtr& keys = Keys({c.key});
    CStringArray in, orFilter, or3;
    PelBuildInFilter(keys, "P", "C", in);
    PelBuildOrFilter(keys, "P", "G", "N", orFilter);
    PelBuildOrFilter3(keys, "P", "F", "S", "N", or3);
    EXPECT_EQ(std::vector<std::string>{c.in}, Texts(in)) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.orFilter}, Texts(orFilter)) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.or3}, Texts(or3)) << c.name;
  }
  CStringArray none;
  PelBuildInFilter(Keys({}), "P", "C", none);
  PelBuildOrFilter(Keys({}), "P", "G", "N", none);
  // No keys give no fragment at all, so a caller that runs each fragment runs nothing.
  EXPECT_EQ(0, none.GetSize());
}

TEST(Filters, NineHundredOneNamesFitOneFragmentAndTheNextStartsAnother) {
  CMapStringToPtr keys(50);
  // N0 to N900 are 901 different names, exactly the limit.
  for (int i = 0; i < 901; ++i) keys.SetAt(("N" + std::to_string(i)).c_str(), nullptr);
  CStringArray out;
  PelBuildInFilter(keys, "P", "C", out);
  EXPECT_EQ(1, out.GetSize());
  keys.SetAt("LAST", nullptr);
  // Emptied so that the count of 2 comes from the second call alone.
  out.RemoveAll();
  PelBuildInFilter(keys, "P", "C", out);
  ASSERT_EQ(2, out.GetSize());
  // A find at position 0 by rfind is a test for the beginning: the second fragment repeats the
  // whole head.
  EXPECT_EQ(0, std::string(out[1]).rfind("P C IN ('", 0));
  // Names are separated by a comma and a blank, so the absence of that pair means 902 names were
  // split into 901 and 1.
  EXPECT_EQ(std::string::npos, std::string(out[1]).find(", "));  // one name
}

TEST(Filters, AGroupSplitByTheLimitIsClosedAndReopenedWithItsHead) {
  CMapStringToPtr keys(50);
  // All 902 names share the group LIB, so the split falls inside one group and not between two.
  for (int i = 0; i < 902; ++i) keys.SetAt(("T" + std::to_string(i) + "/LIB").c_str(), nullptr);
  CStringArray out;
  PelBuildOrFilter(keys, "P", "G", "N", out);
  ASSERT_EQ(2, out.GetSize());
  EXPECT_EQ(0, std::string(out[0]).rfind("P(G='LIB' AND N IN ('", 0));
  // One bracket closes the list of names and the other the group, so the first fragment is
  // complete by itself.
  EXPECT_EQ("))", std::string(out[0]).substr(std::string(out[0]).size() - 2));
  EXPECT_EQ(0, std::string(out[1]).rfind("P(G='LIB' AND N IN ('", 0));
  EXPECT_EQ(std::string::npos, std::string(out[1]).find(" OR "));
}

// Runs every fragment and gathers the names the rows give.
std::set<std::string> RunFragments(const CStringArray& fragments) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               "CREATE TABLE T (F TEXT, G TEXT, N TEXT);"
               "INSERT INTO T VALUES ('D', 'L1', 'A'), ('D', 'L1', 'B'), ('D', 'L2', 'A'), ('D', 'L''X', 'O''NEIL'),"
               " ('E', 'L1', 'A');",
               nullptr, nullptr, nullptr);
  // A set, so neither the order of the rows nor a row found by two fragments matters.
  std::set<std::string> found;
  for (int i = 0; i < fragments.GetSize(); ++i) {
    sqlite3_stmt* statement = nullptr;
    // The check does not stop the loop. When preparing fails the statement stays null; SQLite then
    // gives no row for it, and finalizing null does nothing.
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, fragments[i], -1, &statement, nullptr)) << fragments[i];
    while (sqlite3_step(statement) == SQLITE_ROW)
      found.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return found;
}

TEST(Filters, FragmentsRunOnSqliteGiveTheRowsOfTheirObjects) {
  CStringArray orFilter, or3, in;
  // The OR filters put their bracket right after the prefix, so this one ends in a blank; the IN
  // filter adds its own blank, as the prefix further down shows. Name and group must match as a
  // pair: L1 also holds A, which must not come back.
  PelBuildOrFilter(Keys({"B/L1", "O'NEIL/L'X"}), "SELECT G || '.' || N FROM T WHERE F = 'D' AND ", "G", "N",
                   orFilter);
  EXPECT_EQ((std::set<std::string>{"L1.B", "L'X.O'NEIL"}), RunFragments(orFilter));
  PelBuildOrFilter3(Keys({"A/L1/E", "A/L2/D"}), "SELECT F || '.' || G || '.' || N FROM T WHERE ", "F", "G", "N",
                    or3);
  // Both keys have the name A, and the table also has A in L1 under D. That row fits neither key
  // in full and must be missing.
  EXPECT_EQ((std::set<std::string>{"E.L1.A", "D.L2.A"}), RunFragments(or3));
  PelBuildInFilter(Keys({"O'NEIL", "B"}), "SELECT N FROM T WHERE", "N", in);
  EXPECT_EQ((std::set<std::string>{"O'NEIL", "B"}), RunFragments(in));
}

TEST(Filters, ObjectPathsReverseTheirFields) {
  const struct {
    const char* path;
    const char* reversed;
  } cases[] = {{"x/y/z", "z/y/x"}, {"x/y", "y/x"}, {"x", "x"}, {"x//z", "z/x"}, {"", ""}};
  // The path x//z gives z/x: an empty field is dropped and leaves no double slash. An empty path
  // stays empty.
  for (const auto& c : cases) EXPECT_STREQ(c.reversed, PelReverseObjectPath(c.path)) << c.path;
}

}  // namespace
