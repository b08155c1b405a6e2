/*
 * Checks how query files become documents, both from a path and from bytes in memory. Fixture
 * files are compared with their JSON descriptions, while damaged files, cut files and unusual
 * paths must give a zero handle and a cause in the report. The tests built on DbqReadTest share
 * one rule: the number of live blocks after a test equals the number before it, so a document that
 * was read has to be freed within its test. The splitting of headings into lines is tested apart,
 * without a document.
 */
#include "DbqDocument.h"
#include "DbqFixtures.h"
#include "DbqMemory.h"
#include "DbqReadFile.h"
#include "DbqRecordReader.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dbq::ReadReport;
using dbq::ReadResult;

class DbqReadTest : public ::testing::Test {
protected:
    void SetUp() override { before = dbq::LiveBlocks(); }
    // Refused reads count too: a reader that gives up halfway must have released what it had
    // built, or the count is off here.
    void TearDown() override { EXPECT_EQ(dbq::LiveBlocks(), before) << "no block is left behind"; }
    std::size_t before = 0;
};

TEST_F(DbqReadTest, EveryVersionReadsAsItsDescriptionSays)
{
    for (const char* name : {"version2", "version5", "version4", "prompts2", "prompts5", "minimal"}) {
        SCOPED_TRACE(name);
        ReadReport report;
        DBQHANDLE document = dbq::ReadQueryFile(FixturePath(std::string(name) + ".dbq").c_str(), report);
        ASSERT_NE(document, 0u) << dbq::ReadResultName(report.result);
        EXPECT_FALSE(report.textsCut);
        EXPECT_EQ(dbq::DocView(document)->modified, 0);
        // The stored name is compared up to 12 characters. "version2.dbq" has exactly 12 and
        // "minimal.dbq" has 11, so the names used here come through whole.
        EXPECT_STREQ(dbq::DocView(document)->fileName, (std::string(name) + ".dbq").substr(0, 12).c_str());
        ExpectDocumentAsDescribed(document, FixtureDescription(std::string(name) + ".json"));
        EXPECT_EQ(DbqFreeDocument(&document), 0);
    }
}

TEST_F(DbqReadTest, DamagedFilesAreRefusedNamingTheirCause)
{
    QJsonArray entries = FixtureList("hostile.json");
    // An empty list would let the loop below pass without reading a single file.
    ASSERT_FALSE(entries.isEmpty());
    for (const QJsonValue& entry : entries) {
        std::string name = entry["name"].toString().toStdString();
        ReadReport report;
        EXPECT_EQ(dbq::ReadQueryFile(FixturePath(name + ".dbq").c_str(), report), 0u) << name;
        EXPECT_STREQ(dbq::ReadResultName(report.result), entry["cause"].toString().toUtf8().constData()) << name;
    }
}

TEST_F(DbqReadTest, AValidFileCutAtAnyOffsetIsRefusedWithNothingKept)
{
    for (const char* name : {"version2.dbq", "version4.dbq", "prompts5.dbq"}) {
        std::vector<std::uint8_t> bytes = FixtureBytes(name);
        ASSERT_FALSE(bytes.empty());
        // The cuts run from 0 to one byte short of the whole file, so the complete file is never
        // among them. ASSERT ends the test at the first wrong offset instead of reporting
        // thousands.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + cut);
            ReadReport report;
            ASSERT_EQ(dbq::ReadQueryBytes("cut.dbq", part.data(), part.size(), report), 0u) << name << " at " << cut;
            ASSERT_NE(report.result, ReadResult::Ok);
        }
    }
}

TEST_F(DbqReadTest, OnlyRegularFilesWithContentAreOpened)
{
    // The process id keeps runs at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dbq-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream((folder / "empty.dbq").string()).close();
    // A plain blocking open of a FIFO waits for a writer, and none comes here, so a reader that
    // opened before checking the file type would hang the test.
    ASSERT_EQ(mkfifo((folder / "fifo.dbq").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        ReadResult result;
    } cases[] = {
        {folder / "empty.dbq", ReadResult::Empty},
        {folder, ReadResult::NotAFile},
        {folder / "fifo.dbq", ReadResult::NotAFile},
        {folder / "missing.dbq", ReadResult::NotAFile},
    };
    for (const Case& c : cases) {
        ReadReport report;
        EXPECT_EQ(dbq::ReadQueryFile(c.path.c_str(), report), 0u) << c.path;
        EXPECT_EQ(report.result, c.result) << c.path;
    }
    // Unreadable: only a process without the right to bypass permissions sees it.
    std::filesystem::copy_file(FixturePath("minimal.dbq"), folder / "locked.dbq");
    chmod((folder / "locked.dbq").c_str(), 0);
    ReadReport report;
    DBQHANDLE document = dbq::ReadQueryFile((folder / "locked.dbq").c_str(), report);
    if (geteuid() != 0) {
        EXPECT_EQ(report.result, ReadResult::NotAFile);
    }
    // With root's rights the read can succeed despite mode 0, so the document is released here for
    // the block count in TearDown.
    DbqFreeDocument(&document);
    std::filesystem::remove_all(folder);
}

TEST_F(DbqReadTest, ANameFittingOnlyInWindows1252IsRefusedButAFreeTextIsCutAndReported)
{
    std::vector<std::uint8_t> bytes = FixtureBytes("minimal.dbq");
    // A Text2 of 180 characters 0xC4: it fits as Windows-1252, not as UTF-8.
    std::vector<std::uint8_t> record = {0x84, 0x02, 0, 0, 0, 0};
    // Six header bytes are filled up with zeros to 18, then come the 180 characters and a closing
    // zero byte.
    record.resize(18, 0);
    record.insert(record.end(), 180, 0xC4);
    record.push_back(0);
    // The length counts the whole record with its header, 18 + 180 + 1 = 199, and is written at
    // offset 2 in the machine's byte order.
    std::uint32_t length = static_cast<std::uint32_t>(record.size());
    std::memcpy(record.data() + 2, &length, 4);
    bytes.insert(bytes.begin() + 18, record.begin(), record.end());
    ReadReport report;
    DBQHANDLE document = dbq::ReadQueryBytes("t.dbq", bytes.data(), bytes.size(), report);
    ASSERT_NE(document, 0u) << dbq::ReadResultName(report.result);
    EXPECT_TRUE(report.textsCut);
    char text[DBQ_TEXT2_MAX];
    DbqGetText2(document, text);
    std::string expected;
    // In UTF-8 the character 0xC4 takes two bytes, so 180 of them would need 360. What remains is
    // 90 characters, and none is split in half.
    for (int i = 0; i < 90; ++i)
        expected += "\xC3\x84";
    EXPECT_EQ(text, expected) << "cut between characters at 180 bytes";
    DbqFreeDocument(&document);
}

// A line holds 20 bytes, not 20 characters: eleven two-byte letters give ten on the first line and
// one on the second. A blank at the cut stays at the end of its line, and a leading blank is no
// place to cut. The result is false when text is left over after three lines, as with 61
// characters, though the three lines are still filled.
TEST(DbqHeadingSplit, CutsAtBlanksAndKeepsASingleCharacterLeft)
{
    struct Case {
        const char* text;
        const char* lines[3];
        bool whole;
    } cases[] = {
        {"Short", {"Short", "", ""}, true},
        {"abcdefghijklmnopqrs uvwx", {"abcdefghijklmnopqrs ", "uvwx", ""}, true},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrst", "uvwxyz", ""}, true},
        {"abcdefghijklmnopqrstU", {"abcdefghijklmnopqrst", "U", ""}, true},
        {" bcdefghijklmnopqrstuv", {" bcdefghijklmnopqrst", "uv", ""}, true},
        {"aaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbccccccccccccccccccccd",
         {"aaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbb", "cccccccccccccccccccc"}, false},
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
         {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", "\xC3\xA4", ""}, true},
    };
    for (const Case& c : cases) {
        char lines[3][21];
        EXPECT_EQ(dbq::SplitHeading(c.text, lines), c.whole) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(lines[i], c.lines[i]) << c.text << " line " << i;
    }
}

TEST_F(DbqReadTest, TheExportReadsAPathAndRefusesWhatItCannot)
{
    DBQHANDLE document = DbqReadFile(FixturePath("version2.dbq").c_str());
    ASSERT_NE(document, 0u);
    std::string directory = dbq::DocView(document)->directory;
    EXPECT_EQ(directory.back(), '/');
    DbqFreeDocument(&document);
    EXPECT_EQ(DbqReadFile(nullptr), 0u);
    // The export returns just a handle, so a refusal shows as 0 without its cause.
    EXPECT_EQ(DbqReadFile(FixturePath("version-3.dbq").c_str()), 0u);
}

} // namespace
