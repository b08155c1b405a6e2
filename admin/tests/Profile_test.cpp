// The console's profile accessors: booleans, button styles, cache sizes,
// print margins and window positions, including stored values that are not
// what the console writes.
#include "ConsoleTestApp.h"

#include <KvlWindowPlacement.h>
#include <PelProfile.h>
#include <PelReports.h>
#include <PelWizardChooserDlg.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Works on the stored profile without starting the console; each test removes or sets the entries
// it reads.
class ProfileTest : public ::testing::Test {
protected:
  void SetUp() override { ConsoleApp()->SetProfileName("KVADMIN.INI"); }
};

TEST_F(ProfileTest, BooleansReadYesOneAndYInAnyCase) {
  // The whole text has to match: "Yes " with its trailing blank, "True" and "2" all read as 0, and
  // so does a null pointer.
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"Y", 1}, {"y", 1}, {"YES", 1}, {"yes", 1}, {"1", 1}, {"N", 0}, {"NO", 0},
               {"0", 0}, {"", 0}, {"True", 0}, {"Yes ", 0}, {"2", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, PelStringToBool(c.text)) << '"' << c.text << '"';
  EXPECT_EQ(0, PelStringToBool(nullptr));
}

TEST_F(ProfileTest, EmptyProfileGivesTheDefaults) {
  for (const char* key : {"ToolBarButtonStyle", "ReadCatalogsFromCache", "ReadProfilesFromCache",
                          "ForceAsyncStatements", "FreeResultData", "AlwaysShowWizardPrompt", "AlwaysShowAddPrompt"})
    ConsoleApp()->RemoveProfileEntry(kPelPreferences, key);
  for (const char* key : {"CacheMinimumSize", "CacheMaximumSize"})
    ConsoleApp()->RemoveProfileEntry(kPelCacheSettings, key);
  // Both start at a value that is not the default, so the getters must have stored 2048 and 3072
  // themselves.
  long minimum = 0, maximum = 0;
  PelGetCacheMinimumSize(minimum);
  PelGetCacheMaximumSize(maximum);
  EXPECT_EQ(1, PelGetToolBarButtonStyle());
  EXPECT_EQ(2048, minimum);
  EXPECT_EQ(3072, maximum);
  EXPECT_EQ(0, PelGetReadCatalogsFromCache());
  EXPECT_EQ(1, PelGetReadProfilesFromCache());
  EXPECT_EQ(1, PelGetForceAsyncStatements());
  EXPECT_EQ(0, PelGetFreeResultData());
  EXPECT_EQ(1, PelGetAlwaysShowWizardPrompt());
  EXPECT_EQ(1, PelGetAlwaysShowAddPrompt());
}

TEST_F(ProfileTest, TheDefaultCacheFolderIsTheUsersOwnNeverTheProgramsFolder) {
  ConsoleApp()->RemoveProfileEntry(kPelCacheSettings, "CacheDirectory");
  CString directory;
  PelGetCacheDirectory(directory);
  EXPECT_EQ(TestFolder() + "/kestrova/", static_cast<const char*>(directory));
  struct stat info{};
  // The folder must exist once its name has been asked for, and the mask leaves just the
  // permission bits: 0700 gives access to the owner alone.
  ASSERT_EQ(0, stat(directory, &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
  // A stored folder is returned exactly as it stands, in place of the default.
  SetProfile(kPelCacheSettings, "CacheDirectory", "/chosen/");
  PelGetCacheDirectory(directory);
  EXPECT_STREQ("/chosen/", directory);
}

TEST_F(ProfileTest, ButtonStylesAreExactLettersAndAnyOtherTextIsMedium) {
  const struct {
    const char* stored;
    int style;
  } cases[] = {{"S", 0}, {"M", 1}, {"L", 2}, {"s", 1}, {"l", 1}, {"Small", 1}, {"", 1}};
  for (const auto& c : cases) {
    SetProfile(kPelPreferences, "ToolBarButtonStyle", c.stored);
    EXPECT_EQ(c.style, PelGetToolBarButtonStyle()) << c.stored;
  }
  const struct {
    int style;
    const char* written;
  } writes[] = {{0, "S"}, {1, "M"}, {2, "L"}, {7, "M"}, {-1, "M"}};
  // Writing is as strict as reading: a style outside 0 to 2, such as 7 or -1, is stored as "M", so
  // the entry keeps to the three known letters.
  for (const auto& w : writes) {
    PelSetToolBarButtonStyle(w.style);
    EXPECT_EQ(w.written, Profile(kPelPreferences, "ToolBarButtonStyle")) << w.style;
  }
}

TEST_F(ProfileTest, CacheSizesOutsideTheirRangeReadAsDefaults) {
  // Reading skips leading blanks and stops at the first character that is no digit, so "12abc"
  // gives 12. "abc" gives 0, which is in range and therefore stays 0, while -5, 1000000 and a
  // number too long to hold fall back to 2048.
  const struct {
    const char* stored;
    long minimum;
  } cases[] = {{"4096", 4096},      {"0", 0},           {"999999", 999999}, {"1000000", 2048},
               {"99999999999999999999", 2048}, {"-5", 2048}, {"abc", 0}, {"12abc", 12}, {" 7", 7}};
  for (const auto& c : cases) {
    SetProfile(kPelCacheSettings, "CacheMinimumSize", c.stored);
    long minimum = -1;
    PelGetCacheMinimumSize(minimum);
    EXPECT_EQ(c.minimum, minimum) << c.stored;
  }
}

TEST_F(ProfileTest, PrintMarginsThatAreNoNumberOfInchesReadAsDefault) {
  // Stricter than the cache sizes: trailing text spoils the whole value, so "2x" gives 0.75 and
  // not 2. Zero is a valid margin, but a negative or an absurdly large one is not.
  const struct {
    const char* stored;
    double inches;
  } cases[] = {{"0.75", 0.75}, {"1.5", 1.5}, {"0", 0.0}, {"-1", 0.75}, {"abc", 0.75}, {"1e300", 0.75}, {"2x", 0.75}};
  for (const auto& c : cases) {
    SetProfile(kPelPreferences, "LeftPrintMargin", c.stored);
    EXPECT_DOUBLE_EQ(c.inches, PelGetPrintMargin("LeftPrintMargin")) << c.stored;
  }
}

TEST_F(ProfileTest, WindowPositionsReadTopBottomLeftRight) {
  // The stored order is top, bottom, left, right, which is not the member order of a Windows RECT.
  // A part that is missing or no number reads as 0 but keeps its place, so "x, 5, , 9" gives 0, 5,
  // 0, 9; one too large is held at INT32_MAX.
  const struct {
    const char* stored;
    long parts[4];
  } cases[] = {{"10, 200, 20, 300", {10, 200, 20, 300}},
               {"10,200,20,300", {10, 200, 20, 300}},
               {"10, 200", {10, 200, 0, 0}},
               {"x, 5, , 9", {0, 5, 0, 9}},
               {"99999999999999999999, 1, 2, 3", {INT32_MAX, 1, 2, 3}}};
  for (const auto& c : cases) {
    // Left uninitialised: the parser has to fill all four parts even when the text has fewer.
    long parts[4];
    PelParseWindowPosition(c.stored, parts);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.parts[i], parts[i]) << c.stored << " part " << i;
  }
  SetProfile(kPelPreviousValues, "LastWinPosAuditing", "10, 200, 20, 300");
  WINDOWPLACEMENT placement{};
  ASSERT_EQ(1, PelLoadWindowPlacement("LastWinPosAuditing", placement));
  EXPECT_EQ(10, placement.rcNormalPosition.top);
  EXPECT_EQ(200, placement.rcNormalPosition.bottom);
  EXPECT_EQ(20, placement.rcNormalPosition.left);
  EXPECT_EQ(300, placement.rcNormalPosition.right);
  SetProfile(kPelPreviousValues, "LastWinPosAuditing", "  ");
  // A marker: with a blank entry the load returns 0 and must leave the caller's placement as it
  // was.
  placement.rcNormalPosition.top = 77;
  EXPECT_EQ(0, PelLoadWindowPlacement("LastWinPosAuditing", placement));
  EXPECT_EQ(77, placement.rcNormalPosition.top);
}

TEST_F(ProfileTest, ClassVersionIsTheWholeNumberAfterTheLastPoint) {
  // Digits are read after the last point up to the first other character, so "A.2x" gives 2. No
  // point, or nothing after it, gives 0, and a huge number is held at 100000.
  const struct {
    const char* curVer;
    long version;
  } cases[] = {{"Talverin.Query.10", 10}, {"Talverin.Query.3", 3}, {"Talverin.Query.1", 1},
               {"Talverin.Query", 0},     {"NoPoint", 0},          {"", 0},
               {"A.B.", 0},               {"A.2x", 2},             {"A.99999999999999999999", 100000}};
  for (const auto& c : cases) EXPECT_EQ(c.version, PelClassVersion(c.curVer)) << c.curVer;
  EXPECT_EQ(0, PelClassVersion(nullptr));
}

TEST_F(ProfileTest, StoredWizardIndexesThatAreNoNumberReadAsZero) {
  // Unlike the class version, a number too long to hold is not cut to a limit but reads as 0; -1
  // is kept as a value of its own.
  const struct {
    const char* stored;
    int value;
  } cases[] = {{"7", 7}, {"-1", -1}, {"abc", 0}, {"99999999999999999999", 0}};
  for (const auto& c : cases) {
    SetProfile(kPelPreviousValues, "LastWizard", c.stored);
    EXPECT_EQ(c.value, PelReadDecimal(kPelPreviousValues, "LastWizard")) << c.stored;
  }
}

}  // namespace
