/*
 * Checks how a loaded profile turns into the text of a host command. BuildCommand compares the
 * page values with the record and writes those that changed, or the full set for a create, and
 * refuses a value that does not fit its parameter. The table compares whole texts, so parameter
 * order and blanks count too. The other tests cover loading, detecting changes, accepting saved
 * values, and refusals and limits.
 */
#include "ProfileFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The flags are positional: the first is set for a profile that exists, the second for a group,
// and the fifth for a user being turned into a group.
const AdmPrfModes kCreateGroup = {FALSE, TRUE, FALSE, FALSE, FALSE};
const AdmPrfModes kPromote = {TRUE, TRUE, FALSE, FALSE, TRUE};

// Each parameter ends in a blank and the wrapper adds one more, so a command has two blanks before
// its closing quote.
std::string Call(const char* command) { return std::string("{CALL SP_EXECUTE_COMMAND ( '") + command + " ' )}"; }

// The defaults of a new profile, every one sent by a create.
const char* const kNewDefaults =
    "OWNER(*USRPRF) GRPAUT(*NONE) ACGCDE() ASTLVL(*SYSVAL) LMTDEVSSN(*SYSVAL) PWDEXP(*NO) STATUS(*ENABLED) "
    "PWDEXPITV(*SYSVAL) USRCLS(*USER) SPCAUT(*NONE) ";
// Separate from kNewDefaults because PASSWORD and AUT, when sent, stand between the two blocks.
const char* const kNewJobToWorkstation =
    "JOBD(QGPL/QDFTJOBD) CURLIB(*CRTDFT) MAXSTG(*NOMAX) PTYLMT(3) MSGQ(*USRPRF) DLVRY(*NOTIFY) SEV(0) "
    "PRTDEV(*WRKSTN) OUTQ(*WRKSTN) SRTSEQ(*HEX) LANGID(*SYSVAL) CNTRYID(*SYSVAL) CCSID(*SYSVAL) INLPGM(*NONE) "
    "INLMNU(*LIBL/MAIN) ATNPGM(*SYSVAL) LMTCPB(*NO) DSPSGNINF(*SYSVAL) KBDBUF(*SYSVAL) USROPT(*NONE) "
    "SPCENV(*SYSVAL) ";

// One command to build: row supplies the host's columns, edit changes the loaded profile and may
// be null, and an empty expected text means that nothing needs sending, which is still a success.
struct CommandCase {
  const char* name;
  AdmPrfModes modes;
  std::function<std::map<int, CString>()> row;
  std::function<void(AdmPrfProfile&, Groups&)> edit;
  std::string expected;
};

// ALICE's row under another name and without a group. Column 22 still says Alice, so setting the
// text to Bob is a real change.
std::map<int, CString> BobRow() {
  auto row = AliceRow();
  row[0] = "BOB";
  row[12] = "*NONE";
  return row;
}

// The same item goes into both lists because they are compared by identity. Two calls of
// Get("GRPA") would give two items and count as a changed list.
void AliceGroups(AdmPrfProfile& p, Groups& groups) {
  KvlListItem* grpa = groups.Get("GRPA");
  p.supplementalRead.Add(grpa);
  p.supplementalEdited.Add(grpa);
}

const CommandCase kCommandCases[] = {
    {"NoChange", kChange, AliceRow, AliceGroups, ""},
    {"CaseOnlyChanges", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // These values differ from the record only in case, which counts as no change even for the
       // descriptive text.
       AliceGroups(p, g);
       p.pages[kPrfText] = "ALICE";
       p.pages[kPrfGroup] = "staff";
       p.pages[kPrfCurrentLibrary] = "sales";
     },
     ""},
    // Another console may have given the user supplemental groups since: an unchanged list is not sent.
    {"UserWithoutGroupUnchangedSendsNothing", kChange, BobRow, nullptr, ""},
    {"UserWithoutGroupSendsOnlyItsChangedText", kChange, BobRow,
     [](AdmPrfProfile& p, Groups&) { p.pages[kPrfText] = "Bob"; },
     Call("CHGUSRPRF USRPRF(BOB) TEXT(''Bob'') ")},
    {"GroupTakenAwayTakesTheSupplementalGroups", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // The two supplemental lists stay equal here, yet SUPGRPPRF(*NONE) is expected, because
       // losing the group takes the supplemental groups with it.
       AliceGroups(p, g);
       p.pages[kPrfGroup] = "*NONE";
     },
     Call("CHGUSRPRF USRPRF(ALICE) GRPPRF(*NONE) SUPGRPPRF(*NONE) ")},
    {"PublicToNoneIsNoGroupChange", kChange,
     [] {
       // *PUBLIC in the record and *NONE on the page both mean no group, so no GRPPRF is sent.
       auto row = BobRow();
       row[12] = "*PUBLIC";
       return row;
     },
     [](AdmPrfProfile& p, Groups&) { p.pages[kPrfGroup] = "*NONE"; },
     ""},
    {"TextQuotedForBothLiterals", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // The text is a quoted literal inside the quoted command, so an apostrophe is doubled
       // twice: It's becomes It''''s. The parenthesis and SPCAUT stay inside the literal and do
       // not become a parameter.
       AliceGroups(p, g);
       p.pages[kPrfText] = "It's (new) A) SPCAUT(*ALLOBJ";
     },
     Call("CHGUSRPRF USRPRF(ALICE) TEXT(''It''''s (new) A) SPCAUT(*ALLOBJ'') ")},
    {"SpecialAuthoritiesPadded", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // The flags are read by position: the first Y gives *ALLOBJ and the seventh *AUDIT. Each
       // name is padded to ten characters, so *ALLOBJ gets three blanks and *AUDIT four.
       AliceGroups(p, g);
       p.pages[kPrfSpecialAuthority] = "YNNNNNYN";
     },
     Call("CHGUSRPRF USRPRF(ALICE) SPCAUT(*ALLOBJ   *AUDIT    ) ")},
    {"NoSpecialAuthority", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // The record holds one Y, so clearing all the flags is a change, and it is sent as *NONE
       // rather than as an empty parameter.
       AliceGroups(p, g);
       p.pages[kPrfSpecialAuthority] = "NNNNNNNN";
     },
     Call("CHGUSRPRF USRPRF(ALICE) SPCAUT(*NONE) ")},
    {"UserOptionsAndLanguageKeyword", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // User options work like the special authorities: the second and seventh flags give *EXPERT
       // and *PRTMSG, padded to ten. The shortened *sy is sent as the full keyword *SYSVAL.
       AliceGroups(p, g);
       p.pages[kPrfUserOptions] = "NYNNNNY";
       p.pages[kPrfLanguage] = "*sy";
     },
     Call("CHGUSRPRF USRPRF(ALICE) LANGID(*SYSVAL) USROPT(*EXPERT   *PRTMSG   ) ")},
    {"NameLibraryForms", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // A name and its library form one parameter, so changing only the menu library sends the
       // unchanged name MAIN again. An emptied name is sent as *SAME, whatever its library holds.
       AliceGroups(p, g);
       p.pages[kPrfMsgqName] = "*USRPRF";      // special: no library
       p.pages[kPrfOutqName] = "PRT01";        // named, library empty
       p.pages[kPrfOutqLibrary] = "";
       p.pages[kPrfJobdName] = "";             // empty name
       p.pages[kPrfInitialMenuLibrary] = "MENUS";  // library alone changed
     },
     Call("CHGUSRPRF USRPRF(ALICE) JOBD(*SAME) MSGQ(*USRPRF) OUTQ(/PRT01) INLMNU(MENUS/MAIN) ")},
    {"SupplementalGroupsChanged", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       AliceGroups(p, g);
       // Only the part before the tab is the group's name. The whole edited list is sent, not just
       // the added group, with a blank after each name.
       p.supplementalEdited.Add(g.Get("GRPB\tSecond group"));
     },
     Call("CHGUSRPRF USRPRF(ALICE) SUPGRPPRF(GRPA GRPB ) ")},
    {"SupplementalGroupsEmptied", kChange, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       AliceGroups(p, g);
       // An emptied list must be sent as *NONE, since leaving the parameter out would mean no
       // change.
       p.supplementalEdited.RemoveAll();
     },
     Call("CHGUSRPRF USRPRF(ALICE) SUPGRPPRF(*NONE) ")},
    {"PromoteKeepsTheShownGroup", kPromote, AliceRow, nullptr,
     Call("CHGUSRPRF USRPRF(ALICE) GRPPRF(*NONE) GID(*GEN) SUPGRPPRF(*NONE) ")},
    {"NewUserInPublicGetsNoGroups", kCreateUser, NewRow,
     [](AdmPrfProfile& p, Groups&) {
       // A create takes the profile's name from pageName. The group *PUBLIC is written as
       // GRPPRF(*NONE), and SUPGRPPRF(*NONE) follows from having no group.
       p.pageName = "NEWUSER";
       p.pages[kPrfGroup] = "*PUBLIC";
     },
     Call((std::string("CRTUSRPRF USRPRF(NEWUSER) TEXT(''*BLANK'') GRPPRF(*NONE) ") + kNewDefaults +
           kNewJobToWorkstation + "SUPGRPPRF(*NONE) ").c_str())},
    {"NewUserPasswordAndAuthority", kCreateUser, NewRow,
     [](AdmPrfProfile& p, Groups&) {
       // PASSWORD and AUT appear only because they are filled in here; the case before leaves both
       // out. A new group, in the next case, gets PASSWORD(*NONE) instead.
       p.pageName = "NEWUSER";
       p.pages[kPrfPassword] = "Secret1";
       p.authority = "*EXCLUDE";
     },
     Call((std::string("CRTUSRPRF USRPRF(NEWUSER) TEXT(''*BLANK'') GRPPRF(*NONE) ") + kNewDefaults +
           "PASSWORD(Secret1) AUT(*EXCLUDE) " + kNewJobToWorkstation + "SUPGRPPRF(*NONE) ").c_str())},
    {"NewGroupHasNoPasswordAndAGid", kCreateGroup, NewRow, [](AdmPrfProfile& p, Groups&) { p.pageName = "TEAM"; },
     Call((std::string("CRTUSRPRF USRPRF(TEAM) TEXT(''*BLANK'') GRPPRF(*NONE) ") + kNewDefaults +
           "PASSWORD(*NONE) " + kNewJobToWorkstation + "GID(*GEN) ").c_str())},
    {"TemplateSendsEveryValue", kCreateUser, AliceRow,
     [](AdmPrfProfile& p, Groups& g) {
       // The page values equal the record, so a change would send nothing. A create sends them
       // all, including the supplemental group that is the same in both lists.
       AliceGroups(p, g);
       p.pageName = "CAROL";
       p.pages[kPrfPassword] = "SECRET1";
     },
     Call("CRTUSRPRF USRPRF(CAROL) TEXT(''Alice'') GRPPRF(STAFF) OWNER(*USRPRF) GRPAUT(*NONE) ACGCDE(ACC1) "
          "ASTLVL(*SYSVAL) LMTDEVSSN(*SYSVAL) PWDEXP(*NO) STATUS(*ENABLED) PWDEXPITV(*SYSVAL) USRCLS(*USER) "
          "SPCAUT(*ALLOBJ   ) PASSWORD(SECRET1) JOBD(QGPL/QDFTJOBD) CURLIB(SALES) MAXSTG(*NOMAX) PTYLMT(3) "
          "MSGQ(QUSRSYS/ALICE) DLVRY(*NOTIFY) SEV(0) PRTDEV(*WRKSTN) OUTQ(*WRKSTN) SRTSEQ(*HEX) LANGID(ENU) "
          "CNTRYID(US) CCSID(*SYSVAL) INLPGM(*NONE) INLMNU(*LIBL/MAIN) ATNPGM(*SYSVAL) LMTCPB(*NO) "
          "DSPSGNINF(*SYSVAL) KBDBUF(*SYSVAL) USROPT(*NONE) SPCENV(*SYSVAL) SUPGRPPRF(GRPA ) ")},
};

class CommandText : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandText, IsTheWholeExpectedText) {
  const CommandCase& c = GetParam();
  AdmPrfProfile profile;
  Groups groups;
  Load(profile, c.modes, c.row());
  if (c.edit) c.edit(profile, groups);
  CString command, refused;
  // Building must succeed for every case, also where the expected text is empty; only a refused
  // value returns false.
  ASSERT_TRUE(profile.BuildCommand(command, refused)) << static_cast<const char*>(refused);
  EXPECT_EQ(std::string(command), c.expected);
}

// The case names become test names, so GoogleTest needs them to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, CommandText, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// LoadRecord also changes the row it reads: column 6 goes from 0 to *SYSVAL, 26 from -1 to *NOMAX,
// 44 from -2 to *SYSVAL, and the flags YN in column 11 are filled up to eight.
TEST(ProfileRecord, LoadConvertsTheHostsCodesAndWritesThemBack) {
  AdmPrfProfile profile;
  SetSpecials(profile);
  FakeInfoRow row(AliceRow());
  profile.modes = kChange;
  profile.name = "ALICE";
  profile.LoadRecord(row);
  EXPECT_EQ(std::string(profile.record[kPrfPasswordExpired]), "*NO");
  EXPECT_EQ(std::string(row.Get(6)), "*SYSVAL");
  EXPECT_EQ(std::string(row.Get(11)), "YNNNNNNN");
  EXPECT_EQ(std::string(row.Get(26)), "*NOMAX");
  EXPECT_EQ(std::string(row.Get(44)), "*SYSVAL");
  EXPECT_EQ(std::string(profile.pageName), "ALICE");
  EXPECT_FALSE(profile.modes.templ);

  AdmPrfProfile created;
  FakeInfoRow defaults(NewRow());
  // The quoted *NEW is a placeholder that loading must clear. Columns 22 and 45 are absent from
  // the row and receive *BLANK and seven N flags.
  created.name = "'*NEW'";
  EXPECT_TRUE(created.LoadRecord(defaults));
  EXPECT_EQ(std::string(created.name), "");
  EXPECT_EQ(std::string(defaults.Get(22)), "*BLANK");
  EXPECT_EQ(std::string(defaults.Get(45)), "NNNNNNN");
  EXPECT_FALSE(created.modes.templ);
}

TEST(ProfileRecord, IsModifiedComparesWithoutCaseAndGroupsByEquivalence) {
  Groups groups;
  const std::pair<const char*, std::function<void(AdmPrfProfile&)>> cases[] = {
      {"", [](AdmPrfProfile&) {}},
      {"", [](AdmPrfProfile& p) { p.pages[kPrfText] = "ALICE"; }},
      {"modified", [](AdmPrfProfile& p) { p.pages[kPrfText] = "Alice B."; }},
      {"modified", [](AdmPrfProfile& p) { p.pageName = "ALICE2"; }},
      {"modified", [](AdmPrfProfile& p) { p.pages[kPrfPassword] = "NEW1"; }},
      {"modified", [&](AdmPrfProfile& p) { p.supplementalEdited.Add(groups.Get("GRPB")); }},
      {"", [](AdmPrfProfile& p) {
         // This case edits the record as well, to set *PUBLIC against an empty page value; the two
         // are equivalent, so nothing is modified.
         p.record[kPrfGroup] = "*PUBLIC";
         p.pages[kPrfGroup] = "";
       }},
  };
  for (const auto& [expected, edit] : cases) {
    AdmPrfProfile profile;
    Load(profile, kChange, AliceRow());
    edit(profile);
    EXPECT_EQ(profile.IsModified() ? "modified" : "", std::string(expected));
  }
  AdmPrfProfile group;
  Load(group, {TRUE, TRUE, FALSE, FALSE, FALSE}, AliceRow());
  EXPECT_FALSE(group.IsModified());
  // Membership moves are no page values, so this flag alone must make the group count as modified.
  group.membershipPending = TRUE;
  EXPECT_TRUE(group.IsModified());
}

TEST(ProfileRecord, AcceptedPageValuesLeaveNothingToSend) {
  AdmPrfProfile profile;
  Groups groups;
  Load(profile, kChange, AliceRow());
  AliceGroups(profile, groups);
  profile.pages[kPrfText] = "Alice B.";
  profile.pages[kPrfGroup] = "OTHERS";
  profile.pages[kPrfOutqName] = "PRT01";
  profile.pages[kPrfOutqLibrary] = "QUSRSYS";
  profile.supplementalEdited.Add(groups.Get("GRPB"));
  // Accepting copies the page values into the record and the edited list into the read one. The
  // read list grows from GRPA to GRPA and GRPB, and the next comparison finds no difference.
  profile.AcceptPageValues();
  EXPECT_FALSE(profile.IsModified());
  EXPECT_EQ(std::string(profile.record[kPrfOutqLibrary]), "QUSRSYS");
  EXPECT_EQ(profile.supplementalRead.GetSize(), 2);
  EXPECT_EQ(std::string(Command(profile)), "");
}

// Empty text, *NONE and *PUBLIC all stand for no group, in upper or lower case, and any other
// names are compared without case.
TEST(ProfileRecord, GroupEquivalence) {
  const struct {
    const char* a;
    const char* b;
    int changed;
  } cases[] = {{"STAFF", "staff", 0}, {"", "*NONE", 0}, {"*PUBLIC", "*none", 0}, {"", "", 0},
               {"STAFF", "*NONE", 1}, {"", "STAFF", 1}, {"STAFF", "OTHERS", 1}};
  for (const auto& c : cases) EXPECT_EQ(AdmPrfGroupChanged(c.a, c.b), c.changed) << c.a << " / " << c.b;
}

TEST(ProfileRecord, ItemSetsDifferByIdentityNotOrder) {
  Groups groups;
  KvlListItem* a = groups.Get("A");
  KvlListItem* b = groups.Get("B");
  // A second item with the same name as a, but a different object.
  KvlListItem* sameNameAsA = groups.Get("A");
  CObArray read, edited;
  read.Add(a);
  read.Add(b);
  edited.Add(b);
  edited.Add(a);
  EXPECT_EQ(AdmPrfItemSetsDiffer(read, edited), 0);
  // The list now holds b and the namesake, which differs from a and b although the names agree.
  // Removing the namesake leaves one item against two, which differs as well.
  edited.SetAt(1, sameNameAsA);
  EXPECT_EQ(AdmPrfItemSetsDiffer(read, edited), 1);
  edited.RemoveAt(1);
  EXPECT_EQ(AdmPrfItemSetsDiffer(read, edited), 1);
}

// Every value but TEXT goes in unquoted: one that is not one value of its
// parameter is refused, naming the field, and no command is built.
TEST(ProfileCommandValues, HostileValuesAreRefusedNamingTheField) {
  const std::string longText(10000, 'x');
  // Besides characters that would end a parameter, the table tries lengths one past the limit,
  // such as 51 characters of TEXT and 16 of ACGCDE, and a MAXSTG one above 2147483647. The text is
  // a CString so that it can carry a zero character.
  const struct {
    int value;
    CString text;
    const char* refused;
  } cases[] = {
      {kPrfOwner, "A) SPCAUT(*ALLOBJ", "OWNER"},
      {kPrfCurrentLibrary, "X'Y", "CURLIB"},
      {kPrfCurrentLibrary, "SALES;", "CURLIB"},
      {kPrfAccountingCode, "ABCDEFGHIJKLMNOP", "ACGCDE"},
      {kPrfMsgqLibrary, "Q'); DLTUSRPRF", "MSGQ"},
      {kPrfText, CString('x', 51), "TEXT"},
      {kPrfText, longText.c_str(), "TEXT"},
      {kPrfText, "two\nlines", "TEXT"},
      {kPrfText, CString("a\0b", 3), "TEXT"},
      {kPrfPassword, "pa ss", "PASSWORD"},
      {kPrfPassword, "'); DLTUSRPRF", "PASSWORD"},
      {kPrfPassword, "ABCDEFGHIJK", "PASSWORD"},
      {kPrfDocumentPassword, "ABCDEFGHI", "DOCPWD"},
      {kPrfGroup, "1ABC", "GRPPRF"},
      {kPrfGroup, "STAFF GRPB", "GRPPRF"},
      {kPrfMaxStorage, "0", "MAXSTG"},
      {kPrfMaxStorage, "2147483648", "MAXSTG"},
      {kPrfSeverity, "-1", "SEV"},
      {kPrfLanguage, "*SYS VAL", "LANGID"},
  };
  for (const auto& c : cases) {
    AdmPrfProfile profile;
    Groups groups;
    Load(profile, kChange, AliceRow());
    AliceGroups(profile, groups);
    profile.pages[c.value] = c.text;
    // The command starts out filled to show that a refusal empties it, so a caller cannot send an
    // old one.
    CString command = "left over", refused;
    EXPECT_FALSE(profile.BuildCommand(command, refused)) << c.refused;
    EXPECT_EQ(std::string(refused), c.refused);
    EXPECT_EQ(std::string(command), "");
  }
}

TEST(ProfileCommandValues, NamesAuthorityAndSupplementalGroupsAreChecked) {
  AdmPrfProfile created;
  Load(created, kCreateUser, NewRow());
  CString command, refused;
  created.pageName = "A;B";
  EXPECT_FALSE(created.BuildCommand(command, refused));
  EXPECT_EQ(std::string(refused), "USRPRF");
  // The name must be valid now, in lower case too, or the refusal would still name USRPRF instead
  // of reaching the authority.
  created.pageName = "newuser";
  created.authority = "*ALL) SPCAUT(*ALLOBJ";
  EXPECT_FALSE(created.BuildCommand(command, refused));
  EXPECT_EQ(std::string(refused), "AUT");

  AdmPrfProfile changed;
  Groups groups;
  Load(changed, kChange, AliceRow());
  // Names from catalog items are checked like typed ones, because they go into the command
  // unquoted as well.
  changed.supplementalEdited.Add(groups.Get("G'1"));
  EXPECT_FALSE(changed.BuildCommand(command, refused));
  EXPECT_EQ(std::string(refused), "SUPGRPPRF");
}

TEST(ProfileCommandValues, ValuesAtTheirLimitsGoInAsWritten) {
  AdmPrfProfile profile;
  Groups groups;
  Load(profile, kChange, AliceRow());
  AliceGroups(profile, groups);
  CString text;
  // TEXT is limited to 50 characters, not bytes: each of these takes two bytes in UTF-8, and all
  // 50 must pass. The lower-case code and library must arrive without being folded to upper case.
  for (int i = 0; i < 50; ++i) text += "\xC3\xA9";  // 50 characters, 100 bytes
  profile.pages[kPrfText] = text;
  profile.pages[kPrfAccountingCode] = "abcdefghijklmno";
  profile.pages[kPrfCurrentLibrary] = "my$lib_#@";
  EXPECT_EQ(std::string(Command(profile)),
            Call((std::string("CHGUSRPRF USRPRF(ALICE) TEXT(''") + static_cast<const char*>(text) +
                  "'') ACGCDE(abcdefghijklmno) CURLIB(my$lib_#@) ").c_str()));
}

}  // namespace
