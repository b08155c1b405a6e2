// The privilege rules without a data source: levels and authority strings,
// the merged calls of a save, application commands, and the name checks.
#include <AdmSecRules.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// An authority is a string of twenty Y or N flags. Read and manage both set the first and the
// fourth; manage also sets the second.
constexpr char kRead[] = "YNNYNNNNNNNNNNNNNNNN";
constexpr char kManage[] = "YYNYNNNNNNNNNNNNNNNN";
constexpr char kNone[] = "NNNNNNNNNNNNNNNNNNNN";

// Merges first and then makes one call from each remaining line, as the expected lists below
// assume.
std::vector<std::string> Calls(AdmSecKind kind, std::vector<std::string> lines) {
  AdmSecMergeChangeLines(lines);
  std::vector<std::string> calls;
  for (const auto& line : lines) calls.emplace_back(static_cast<const char*>(AdmSecPrivilegeCall(kind, line)));
  return calls;
}

std::string Line(const char* object, const char* authority, bool deleted, const char* profile) {
  return static_cast<const char*>(AdmSecChangeLine(object, authority, deleted, profile));
}

TEST(SecurityRules, LevelsRewriteTheAuthorityStringOfNewAndExistingRows) {
  EXPECT_EQ(CString(kRead), AdmSecNewAuthority(kAdmSecRead));
  EXPECT_EQ(CString("YYNYNNNNNNNNNNNNNNNN"), AdmSecNewAuthority(kAdmSecManage));
  EXPECT_EQ(CString(kNone), AdmSecNewAuthority(kAdmSecExclude));
  // An unknown level gives a new row no rights at all, while for an existing row it changes
  // nothing, as the YYNN case shows.
  EXPECT_EQ(CString(kNone), AdmSecNewAuthority(-1));
  // Read keeps other flags, drops only manage; exclude clears everything.
  EXPECT_EQ(CString("YNYYYNNNNNNNNNNNNNNY"), AdmSecChangedAuthority("NYYNYNNNNNNNNNNNNNNY", kAdmSecRead));
  // Manage sets flags one, two and four and keeps the rest: NNYNY at the start becomes YYYYY.
  EXPECT_EQ(CString("YYYYYNNNNNNNNNNNNNNN"), AdmSecChangedAuthority("NNYNYNNNNNNNNNNNNNNN", kAdmSecManage));
  EXPECT_EQ(CString(kNone), AdmSecChangedAuthority("YYYYYYYYYYYYYYYYYYYY", kAdmSecExclude));
  EXPECT_EQ(CString("YYNN"), AdmSecChangedAuthority("YYNN", -1));

  // A true second argument gives level 0 whatever the flags say. Otherwise 1 is read, 2 is manage
  // and 3 is exclude.
  EXPECT_EQ(0, AdmSecLevelOf(kManage, true));
  EXPECT_EQ(3, AdmSecLevelOf(kNone, false));
  EXPECT_EQ(2, AdmSecLevelOf(kManage, false));
  EXPECT_EQ(1, AdmSecLevelOf(kRead, false));
  // A row shows one level only: a manage string also has the read flags but does not show as read.
  EXPECT_TRUE(AdmSecShowsRead(kRead) && !AdmSecShowsRead(kManage));
  EXPECT_TRUE(AdmSecShowsManage(kManage) && AdmSecShowsExclude(kNone) && !AdmSecShowsExclude(kRead));
}

// A line is the object, the granted words in parentheses, a comma and the profile. SELECT and
// GRANT each carry a trailing blank, EXCLUDE does not, and a deleted row has no words whatever its
// authority.
TEST(SecurityRules, ChangeLinesCarryTheGrantedWords) {
  EXPECT_EQ("MYLIB (SELECT GRANT ),QPGMR", Line("MYLIB", kManage, false, "QPGMR"));
  EXPECT_EQ("T1/MYLIB (SELECT ),QUSER", Line("T1/MYLIB", kRead, false, "QUSER"));
  EXPECT_EQ("C1/T1/L (EXCLUDE),QUSER", Line("C1/T1/L", kNone, false, "QUSER"));
  EXPECT_EQ("MYLIB (),QPGMR", Line("MYLIB", kManage, true, "QPGMR"));
}

// Lines that differ only in the profile join their profiles; lines that differ only in the object
// join their objects. Objects join only within one library, or for columns one table, because the
// call names that container once in a parameter of its own.
TEST(SecurityRules, LinesMergeByProfilesAndByObjectsOfOneLibraryOrTable) {
  struct Case {
    const char* name;
    AdmSecKind kind;
    std::vector<std::string> lines;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"two profiles, one library", AdmSecKind::kLibrary,
       {"MYLIB (SELECT GRANT ),QPGMR", "MYLIB (SELECT GRANT ),QUSER"},
       {"{CALL SP_UPDATE_OWNERPRIV (NULL,NULL,NULL,'MYLIB (SELECT GRANT )', 'QPGMR QUSER') }"}},
      {"libraries always merge", AdmSecKind::kLibrary,
       {"L1 (SELECT ),QUSER", "L2 (SELECT ),QUSER", "L3 (),QUSER"},
       {"{CALL SP_UPDATE_OWNERPRIV (NULL,NULL,NULL,'L1 L2 (SELECT )', 'QUSER') }",
        "{CALL SP_UPDATE_OWNERPRIV (NULL,NULL,NULL,'L3 ()', 'QUSER') }"}},
      {"three tables of one library", AdmSecKind::kTable,
       {"T1/MYLIB (SELECT ),QUSER", "T2/MYLIB (SELECT ),QUSER", "T3/MYLIB (SELECT ),QUSER"},
       {"{CALL SP_UPDATE_TABPRIV (NULL,NULL,'MYLIB',NULL, 'T1 T2 T3 (SELECT )', 'QUSER') }"}},
      {"tables of two libraries", AdmSecKind::kTable,
       {"T1/L1 (SELECT ),QUSER", "T2/L2 (SELECT ),QUSER"},
       {"{CALL SP_UPDATE_TABPRIV (NULL,NULL,'L1',NULL, 'T1 (SELECT )', 'QUSER') }",
        "{CALL SP_UPDATE_TABPRIV (NULL,NULL,'L2',NULL, 'T2 (SELECT )', 'QUSER') }"}},
      {"profiles first, then tables (second pass)", AdmSecKind::kTable,
       {"T1/MYLIB (SELECT GRANT ),QPGMR", "T2/MYLIB (SELECT GRANT ),QPGMR", "T1/MYLIB (SELECT GRANT ),QUSER",
        "T2/MYLIB (SELECT GRANT ),QUSER"},
       {"{CALL SP_UPDATE_TABPRIV (NULL,NULL,'MYLIB',NULL, 'T1 T2 (SELECT GRANT )', 'QPGMR QUSER') }"}},
      {"columns of one table", AdmSecKind::kColumn,
       {"C1/T1/L (EXCLUDE),QUSER", "C2/T1/L (EXCLUDE),QUSER", "C3/T2/L (EXCLUDE),QUSER"},
       {"{CALL SP_UPDATE_COLPRIV (NULL,NULL,'T1','L',NULL, 'C1 C2 (EXCLUDE)', 'QUSER') }",
        "{CALL SP_UPDATE_COLPRIV (NULL,NULL,'T2','L',NULL, 'C3 (EXCLUDE)', 'QUSER') }"}},
      {"a deleted row keeps its empty words apart", AdmSecKind::kTable,
       {"T1/L (),QUSER", "T2/L (SELECT ),QUSER"},
       {"{CALL SP_UPDATE_TABPRIV (NULL,NULL,'L',NULL, 'T1 ()', 'QUSER') }",
        "{CALL SP_UPDATE_TABPRIV (NULL,NULL,'L',NULL, 'T2 (SELECT )', 'QUSER') }"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.calls, Calls(c.kind, c.lines)) << c.name;
}

TEST(SecurityRules, AMergedLineTakesNoMoreOnceItsListReaches8000Characters) {
  // The limit is checked before an item is added, so a list may pass 8000 by the last one. Here
  // 1001 profiles make 1001 * 8 - 1 = 8007 characters and the other 99 go to a second line.
  std::vector<std::string> lines;
  for (int i = 0; i < 1100; ++i) lines.push_back("MYLIB (SELECT ),P" + std::to_string(100000 + i));
  AdmSecMergeChangeLines(lines);
  ASSERT_EQ(2u, lines.size());
  const std::string profiles = lines[0].substr(lines[0].find(',') + 1);
  // Profiles of 7 characters and a blank: the list passes 8000 with its 1001st profile.
  EXPECT_GE(profiles.size(), 8000u);
  EXPECT_LT(profiles.size(), 8000u + 8);
  lines.clear();
  // Each object takes 14 characters with its blank. 571 of them make 7994, so one more is still
  // taken, and the line closes at 8008 with 572 objects.
  for (int i = 0; i < 1000; ++i) lines.push_back("T" + std::to_string(100000 + i) + "/MYLIB (SELECT ),QUSER");
  AdmSecMergeChangeLines(lines);
  ASSERT_EQ(2u, lines.size());
  EXPECT_GE(lines[0].find('('), 8000u);
}

// The merge as first stated: each line compared with every later one, twice.
std::vector<std::string> PairwiseMerge(std::vector<std::string> lines) {
  // Splits a line into its head up to the comma, the profiles, the objects with their trailing
  // blank, and the words with the closing parenthesis. Joined lines can therefore be put together
  // without adding either.
  const auto parts = [](const std::string& line) {
    const size_t comma = line.find(',');
    const std::string head = line.substr(0, comma);
    const size_t paren = head.find('(');
    return std::array<std::string, 4>{head, line.substr(comma + 1), line.substr(0, std::min(paren, comma)),
                                      paren == std::string::npos ? std::string() : head.substr(paren + 1)};
  };
  // Gives the container of the first object: T1/L for C1/T1/L, and nothing for a library, which is
  // why libraries always match. The first is enough, since joined objects share one container.
  const auto after = [](const std::string& objects) {
    const std::string first = objects.substr(0, objects.find(' '));
    const size_t slash = first.find('/');
    return slash == std::string::npos ? std::string() : first.substr(slash + 1);
  };
  // The second pass finds matches that the first one creates. With T1 and T2 for QPGMR and again
  // for QUSER, the first pass joins the tables of each profile; only then are the two heads equal,
  // and the second pass joins the profiles.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < lines.size(); ++i)
      for (size_t j = i + 1; j < lines.size();) {
        // Both lines are split again each time, because line i may have grown in the step before.
        const auto a = parts(lines[i]), b = parts(lines[j]);
        if (a[0] == b[0] && a[1].size() < 8000)
          lines[i] += " " + b[1];
        else if (after(a[2]) != after(b[2]) || a[1] != b[1] || a[3] != b[3] || a[2].size() >= 8000) {
          // The index moves on only when nothing was joined. After a join the erase below brings
          // the next line to the same position.
          ++j;
          continue;
        } else
          lines[i] = a[2] + b[2] + "(" + a[3] + "," + a[1];
        lines.erase(lines.begin() + static_cast<long>(j));
      }
  return lines;
}

TEST(SecurityRules, TheIndexedMergeGivesThePairwiseMergesLines) {
  // The fixed seed gives the same lines on each run, so a failing round can be repeated.
  std::mt19937 random(74);
  const char* const words[] = {"SELECT ", "SELECT GRANT ", "", "EXCLUDE"};
  // Few tables, libraries, profiles and words make equal parts frequent, so both kinds of join
  // occur, as do repeated lines.
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(random() % 40);
    // Long names now and then so that the 8000-character limits are reached.
    const int width = round % 5 == 0 ? 1500 : 2;
    for (int i = 0; i < count; ++i) {
      const std::string table = "T" + std::string(static_cast<size_t>(width), static_cast<char>('A' + random() % 4));
      const std::string library = "L" + std::to_string(random() % 3);
      const std::string profile = "P" + std::string(static_cast<size_t>(width), static_cast<char>('A' + random() % 5));
      lines.push_back(table + "/" + library + " (" + words[random() % 4] + ")," + profile);
    }
    // The merge works in place, so it gets a copy and the reference merge starts from the same
    // lines.
    std::vector<std::string> merged = lines;
    AdmSecMergeChangeLines(merged);
    // The order of the lines must agree too, since the calls are sent in that order.
    ASSERT_EQ(PairwiseMerge(lines), merged) << "round " << round;
  }
}

// A deleted row revokes *ALL, whatever its flags. Going from manage to read revokes only *OBJMGT,
// because the read rights are already there; the other changes grant what the new flags stand for,
// including *EXCLUDE.
TEST(SecurityRules, ApplicationRowsGiveGrantOrRevokeByTheirState) {
  struct Case {
    bool deleted, added;
    const char* now;
    const char* before;
    const char* command;
  };
  const Case cases[] = {
      {true, false, kManage, kManage, "RVKOBJAUT AUTL() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*ALL )"},
      {false, false, kManage, kRead,
       "GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*ALL )"},
      {false, true, kRead, "",
       "GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*USE )"},
      {false, false, kRead, kManage, "RVKOBJAUT AUTL() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*OBJMGT )"},
      {false, false, kRead, kNone,
       "GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*USE )"},
      {false, false, kNone, kRead,
       "GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE() OBJTYPE(*USRSPC) OBJ(QGPL/MYAPP) USER(QUSER) AUT(*EXCLUDE )"},
  };
  for (const Case& c : cases) {
    AdmSecApplicationChange change;
    change.deleted = c.deleted;
    change.added = c.added;
    change.authority = c.now;
    change.originalAuthority = c.before;
    change.object = "MYAPP     X";  // the first ten characters, trailing blanks dropped
    change.profile = "QUSER";
    // The library is passed with a trailing blank, which must not appear in front of the slash.
    EXPECT_EQ(CString("{CALL SP_EXECUTE_COMMAND('") + c.command + "')}", AdmSecApplicationCommand(change, "QGPL "));
  }
}

// A system name has one to ten characters: ABCDEFGHIJ passes and ABCDEFGHIJK does not.
TEST(SecurityRules, OnlyHostSystemNamesPass) {
  for (const char* good : {"MYLIB", "Q#LIB$_@", "ABCDEFGHIJ", "o.k"}) EXPECT_TRUE(AdmSecIsSystemName(good)) << good;
  // Blanks, commas, parentheses and slashes separate the parts of a change line, so a name
  // containing one would be split in the wrong place.
  for (const char* bad : {"", "ABCDEFGHIJK", "Q'LIB", "A B", "A,B", "A(B", "A)B", "A/B", "A;B", "A\tB", "A\"B"})
    EXPECT_FALSE(AdmSecIsSystemName(bad)) << bad;
  // The star is no general licence: *PUBLIC passes and *ALL does not. Lower case is refused for a
  // profile although the system name o.k passes.
  EXPECT_TRUE(AdmSecIsProfileName("*PUBLIC"));
  EXPECT_TRUE(AdmSecIsProfileName("QUSER"));
  EXPECT_FALSE(AdmSecIsProfileName("*ALL"));
  EXPECT_FALSE(AdmSecIsProfileName("quser"));
  // The number of parts must fit the kind: three for a column, two for a table and one for a
  // library. Each part also has to be a proper name.
  EXPECT_TRUE(AdmSecIsObjectKey("C/T/L", AdmSecKind::kColumn));
  EXPECT_FALSE(AdmSecIsObjectKey("T/L", AdmSecKind::kColumn));
  EXPECT_FALSE(AdmSecIsObjectKey("T'X/L", AdmSecKind::kTable));
  EXPECT_FALSE(AdmSecIsObjectKey("T/L/X", AdmSecKind::kTable));
  EXPECT_FALSE(AdmSecIsObjectKey("A B", AdmSecKind::kLibrary));
}

}  // namespace
