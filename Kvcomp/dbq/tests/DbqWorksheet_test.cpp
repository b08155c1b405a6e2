/*
 * Runs the query reader over worksheet fixtures that are whole, damaged, faulty in one part, cut
 * short or very long. Each test gets a document handle, or 0 and a cause in the report. A document
 * that is read must be freed within the test, because the fixture compares the count of live
 * blocks before and after.
 */
#include "DbqFixtures.h"
#include "DbqMemory.h"
#include "DbqReadFile.h"
#include "DbqTestLocale.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using dbq::ReadReport;

// The locale member is built before SetUp and destroyed after TearDown, so blocks taken or freed
// by loading a locale fall outside the two counts.
class DbqWorksheetTest : public ::testing::Test {
protected:
    void SetUp() override { before = dbq::LiveBlocks(); }
    void TearDown() override { EXPECT_EQ(dbq::LiveBlocks(), before) << "no block is left behind"; }
    DbqTestLocale locale{"en_US.UTF-8"};
    std::size_t before = 0;
};

TEST_F(DbqWorksheetTest, BothFormsReadAsTheirDescriptionSays)
{
    for (const char* name : {"sheet-biff2", "sheet-biff3", "sheet-labels-biff2"}) {
        SCOPED_TRACE(name);
        ReadReport report;
        DBQHANDLE document = dbq::ReadQueryFile(FixturePath(std::string(name) + ".dbq").c_str(), report);
        // A failed ASSERT leaves the test at once, so the calls below never get a zero handle.
        ASSERT_NE(document, 0u) << dbq::ReadResultName(report.result);
        ExpectDocumentAsDescribed(document, FixtureDescription(std::string(name) + ".json"));
        DbqFreeDocument(&document);
    }
}

TEST_F(DbqWorksheetTest, DamagedWorksheetsAreRefusedNamingTheirCause)
{
    for (const QJsonValue& entry : FixtureList("sheets-hostile.json")) {
        std::string name = entry["name"].toString().toStdString();
        ReadReport report;
        // EXPECT keeps the loop going, so one bad entry does not hide the others.
        EXPECT_EQ(dbq::ReadQueryFile(FixturePath(name + ".dbq").c_str(), report), 0u) << name;
        EXPECT_STREQ(dbq::ReadResultName(report.result), entry["cause"].toString().toUtf8().constData()) << name;
    }
}

TEST_F(DbqWorksheetTest, FaultsInsideAPartLeaveOnlyThatPartEmpty)
{
    for (const char* name : {"sheet-formula-and-continue", "sheet-huge-array"}) {
        ReadReport report;
        DBQHANDLE document = dbq::ReadQueryFile(FixturePath(std::string(name) + ".dbq").c_str(), report);
        ASSERT_NE(document, 0u) << name << ": " << dbq::ReadResultName(report.result);
        char system[DBQ_SYSTEM_NAME_MAX];
        DbqGetSystemName(document, system);
        EXPECT_STREQ(system, "S1") << name;
        EXPECT_EQ(DbqGetJoinType(document, 0), 0u) << name << ": a token of the wrong size gives no value";
        EXPECT_EQ(DbqGetTableCount(document), 0) << name << ": an incomplete array gives no table";
        DbqFreeDocument(&document);
    }
}

TEST_F(DbqWorksheetTest, AWorksheetCutAtAnyOffsetIsRefusedOrReadWithinItsBlock)
{
    std::vector<std::uint8_t> bytes = FixtureBytes("sheet-biff3.dbq");
    ASSERT_FALSE(bytes.empty());
    // The longest prefix tried lacks five bytes: for a file of 100 bytes, cut runs from 0 to 95.
    for (std::size_t cut = 0; cut + 4 < bytes.size(); ++cut) {
        // The copy holds just the kept bytes, so a read past the cut cannot quietly find the rest
        // of the file.
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + cut);
        ReadReport report;
        ASSERT_EQ(dbq::ReadQueryBytes("cut.dbq", part.data(), part.size(), report), 0u) << cut;
    }
}

TEST_F(DbqWorksheetTest, ALongRangeOverManyRecordsIsReadInOnePass)
{
    std::vector<std::uint8_t> bytes = FixtureBytes("sheet-big-range.dbq");
    ReadReport report;
    auto start = std::chrono::steady_clock::now();
    DBQHANDLE document = dbq::ReadQueryBytes("big.dbq", bytes.data(), bytes.size(), report);
    ASSERT_NE(document, 0u) << dbq::ReadResultName(report.result);
    // Of the 100004 records, four are the start, the two names and the end, which leaves 100000
    // for the cells.
    EXPECT_EQ(report.recordsVisited, 100004u) << "every record once: the start, two names, the cells, the end";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(DbqGetItemCount(document, 0, 1), 0u);
    DbqFreeDocument(&document);
}

} // namespace
