/*
 * Checks AdmPrfCheckPage, which looks at the values of one editor page and returns the first
 * refusal as a message number, a keyword and a value index. The table changes one value of ALICE's
 * loaded profile at a time; the second test changes several to show where the checks stop.
 */
#include "ProfileFixture.h"

#include <AdmPrfPageChecks.h>

#include <gtest/gtest.h>

#include <string>

namespace {


// One value to try: text replaces pages[value] and page selects the checks to run. An accepted
// case expects an empty keyword as well as message 0.
struct PageCase {
  AdmPrfModes modes;
  int page;
  int value;
  const char* text;
  unsigned message;     // 0: accepted
  const char* keyword;  // the field the refusal names
};

// The interval accepts 1 to 366 but is judged as text too, so 007 is refused although 7 is in
// range. Lower-case *nomax passes only in the change case, where ALICE's record holds *NOMAX and
// the two match without regard to case; the same text is refused for a new user.
const PageCase kPageCases[] = {
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "1", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "366", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "*SYSVAL", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, " *NOMAX ", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "0", 7011, "PWDEXPITV"},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "367", 7011, "PWDEXPITV"},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "007", 7011, "PWDEXPITV"},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "+5", 7011, "PWDEXPITV"},
    {kChange, kPrfPrivilegesPage, kPrfPasswordInterval, "*sysval", 7011, "PWDEXPITV"},
    {kChange, kPrfPrivilegesPage, kPrfPassword, "*NONE", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPassword, "Pa$s#1", 0, ""},
    {kChange, kPrfPrivilegesPage, kPrfPassword, "pa ss", 7038, "PASSWORD"},
    {kChange, kPrfPrivilegesPage, kPrfPassword, "ABCDEFGHIJK", 7038, "PASSWORD"},
    {kChange, kPrfPrivilegesPage, kPrfDocumentPassword, "ABCDEFGHI", 7038, "DOCPWD"},
    {kChange, kPrfPrivilegesPage, kPrfStatus, "*ENABLED) SPCAUT(*ALLOBJ", 7037, "STATUS"},
    {kChange, kPrfJobPage, kPrfMaxStorage, "1", 0, ""},
    {kChange, kPrfJobPage, kPrfMaxStorage, "*NOMAX", 0, ""},
    {kChange, kPrfJobPage, kPrfMaxStorage, "0", 7012, "MAXSTG"},
    {kChange, kPrfJobPage, kPrfMaxStorage, "*nomax", 0, ""},  // the record's value, unchanged
    {kChange, kPrfJobPage, kPrfMaxStorage, "*SYSVAL", 7012, "MAXSTG"},
    {kCreateUser, kPrfJobPage, kPrfMaxStorage, "*nomax", 7012, "MAXSTG"},
    {kChange, kPrfJobPage, kPrfSeverity, "99", 0, ""},
    {kChange, kPrfJobPage, kPrfSeverity, "100", 7013, "SEV"},
    {kChange, kPrfJobPage, kPrfPriorityLimit, "9", 0, ""},
    {kChange, kPrfJobPage, kPrfPriorityLimit, "10", 7014, "PTYLMT"},
    {kChange, kPrfJobPage, kPrfJobdLibrary, "", 7015, "JOBD"},
    {kChange, kPrfJobPage, kPrfCurrentLibrary, "A'B", 7037, "CURLIB"},
    {kChange, kPrfLocalPage, kPrfSortLibrary, "MY LIB", 7037, "SRTSEQ"},
    {kChange, kPrfGeneralPage, kPrfText, "Text with 'quotes' (and parentheses)", 0, ""},
    {kChange, kPrfGeneralPage, kPrfOwner, "*GRPPRF", 0, ""},
    {kChange, kPrfGeneralPage, kPrfGroup, "A;B", 7037, "GRPPRF"},
    {kChange, kPrfWorkstationPage, kPrfAttentionName, "MYPGM", 7015, "ATNPGM"},
};

TEST(ProfilePageChecks, RefuseWithTheFieldsMessage) {
  for (const PageCase& c : kPageCases) {
    AdmPrfProfile profile;
    // A fresh load for each case keeps one case's edit from reaching the next.
    Load(profile, c.modes, AliceRow());
    profile.pages[c.value] = c.text;
    const AdmPrfRefusal refusal = AdmPrfCheckPage(c.page, profile);
    EXPECT_EQ(refusal.message, c.message) << c.text;
    EXPECT_EQ(std::string(refusal.keyword), c.keyword) << c.text;
  }
}

TEST(ProfilePageChecks, SpecialQueueNeedsNoLibraryAndTheFirstRefusalEndsTheChecks) {
  AdmPrfProfile profile;
  Load(profile, kChange, AliceRow());
  // The special value is recognised in lower case as well, so the empty library beside it is
  // accepted.
  profile.pages[kPrfMsgqName] = "*usrprf";
  profile.pages[kPrfMsgqLibrary] = "";
  EXPECT_EQ(AdmPrfCheckPage(kPrfJobPage, profile).message, 0u);

  // Both values are one above their highest accepted number, 99 and 9. Only the severity is
  // reported, which fixes the order of the two checks.
  profile.pages[kPrfSeverity] = "100";
  profile.pages[kPrfPriorityLimit] = "10";
  const AdmPrfRefusal refusal = AdmPrfCheckPage(kPrfJobPage, profile);
  EXPECT_EQ(refusal.message, 7013u);
  EXPECT_EQ(refusal.value, kPrfSeverity);
}

}  // namespace
