// The file dialog's rules without a window: filters, extensions, one name,
// the default extension and the caller's record.
#include "FileNameRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace filedlg;

TEST(FileNameRules, FilterPairsAndTheirExtensions)
{
    // The result holds embedded NULs in place of the bars, so it is kept in a std::string; as a
    // plain C string it would seem to end after "Queries".
    const std::string filter = FilterWithNuls("Queries|*.dbq|All|*.*||");
    const std::vector<FileType> types = ParseFilter(filter.c_str());
    ASSERT_EQ(2u, types.size());
    EXPECT_STREQ("Queries", types[0].description);
    EXPECT_STREQ(".dbq", ExtensionOfType(types[0]));
    EXPECT_STREQ(".*", ExtensionOfType(types[1]));
    EXPECT_TRUE(ParseFilter(nullptr).empty());
    // The answer is a zero-based index into types. Case is ignored, as "*.DBQ" finds the first
    // type, and -1 means that no type has the pattern.
    EXPECT_EQ(1, TypeOfPattern("*.*", types));
    EXPECT_EQ(0, TypeOfPattern("*.DBQ", types));
    EXPECT_EQ(-1, TypeOfPattern("*.pdf", types));

    const struct {
        const char* name;
        bool known;
    } names[] = {{"a.dbq", true}, {"a.DBQ", true}, {"a.rpt", false}, {"noext", false}, {"a.b.dbq", true}};
    // Only the first type is passed, so "*.*" cannot make every name known. In "a.b.dbq" the last
    // extension decides.
    for (const auto& n : names)
        EXPECT_EQ(n.known, HasKnownExtension(n.name, {types[0]})) << n.name;
}

// Only the default extension itself, in either case, counts as already there: "report.txt" still
// becomes "report.txt.rpt". Trailing spaces go before the extension is added, and an empty
// extension adds no dot.
TEST(FileNameRules, TheDefaultExtensionIsAppendedOnce)
{
    const struct {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"report", "rpt", "report.rpt"},
        {"report.RPT", "rpt", "report.rpt"},
        {"report.txt", "rpt", "report.txt.rpt"},
        {"report  ", "rpt", "report.rpt"},
        {"report", "", "report"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.result, WithDefaultExtension(c.name, c.ext)) << c.name;
}

TEST(FileNameRules, OneNameHasNoSeparatorControlOrDotsOnly)
{
    // One of the refused names is too long at 256 characters. Among names made of dots, only "."
    // and ".." are refused; "..." passes.
    const std::string longName(256, 'n');
    const struct {
        const char* name;
        bool one;
    } cases[] = {
        {"sales.rpt", true}, {"<b>&amp;.dbq", true}, {"", false},      {".", false},      {"..", false},
        {"a/b", false},      {"a\\b", false},        {"a:b", false},   {"a\tb", false},   {"a\nb", false},
        {"a\x1d" "b", false}, {"a\x7f", false},      {"...", true}, {longName.c_str(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.one, IsOneName(c.name)) << c.name;
}

TEST(FileNameRules, TheRecordTakesOnlyAPathThatFitsWhole)
{
    char path[32], title[10];
    const struct {
        uint32_t maxFile, maxTitle;
        // The sizes include the closing NUL: 29 characters of path need 30 and the 9 of
        // "sales.rpt" need 10. So 29 and 9 are each one short, while 30 and 10 just fit.
        bool fits;
    } cases[] = {{32, 10, true}, {29, 10, false}, {30, 10, true}, {32, 9, false}};
    for (const auto& c : cases) {
        std::memset(path, 0, sizeof path);
        std::memset(title, 0, sizeof title);
        OPENFILENAME ofn{};
        ofn.lpstrFile = path;
        ofn.nMaxFile = c.maxFile;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = c.maxTitle;
        // 29 bytes of path, a name of 9.
        EXPECT_EQ(c.fits, FillResult(ofn, "pvx://Main:/Reports/sales.rpt", 2)) << c.maxFile << " " << c.maxTitle;
        EXPECT_STREQ(c.fits ? "pvx://Main:/Reports/sales.rpt" : "", path);
        EXPECT_STREQ(c.fits ? "sales.rpt" : "", title);
        EXPECT_EQ(c.fits ? 20 : 0, ofn.nFileOffset);
    }
}

} // namespace
