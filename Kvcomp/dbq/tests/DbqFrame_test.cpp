/*
 * Tests the base of the library: memory blocks addressed by handles, path and message texts, the
 * growing text buffer, number and date conversion, and the centring of a window. The block and
 * text buffer tests compare LiveBlocks before and after, so a block left behind fails them.
 * Process-wide state is changed only for a while: the message box handler is put back at the end
 * of its test, and the number tests that depend on separators keep a DbqTestLocale object alive
 * while they compare.
 */
#include "DbqBlock.h"
#include "DbqLocale.h"
#include "DbqMemory.h"
#include "DbqNumbers.h"
#include "DbqTestLocale.h"
#include "DbqTextBuffer.h"
#include "dbq.h"

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DbqMemory, BlocksAreZeroedLockedByCountAndStaleHandlesAreRefused)
{
    // Taken as a baseline, so blocks that were already live do not disturb the comparison at the
    // end.
    std::size_t before = dbq::LiveBlocks();
    DBQHANDLE block = DbqAlloc(0x42, 16, 0);
    ASSERT_NE(block, 0u);
    auto* bytes = static_cast<unsigned char*>(DbqLock(block, 0));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[15], 0);
    // A second lock gives the same address and raises the count to 2, which is why two unlocks
    // follow.
    EXPECT_EQ(DbqLock(block, 0), bytes);
    EXPECT_EQ(DbqReAlloc(block, 32, 0, 0), 0u) << "a locked block must not move";
    // The result is 1 while a lock remains and 0 when the last one goes: the count falls from 2 to
    // 1 and then to 0.
    EXPECT_EQ(DbqUnlock(block), 1);
    EXPECT_EQ(DbqUnlock(block), 0);
    // A surplus unlock also returns 1, so that value alone does not prove that the block is still
    // locked.
    EXPECT_EQ(DbqUnlock(block), 1) << "nothing left to unlock";
    // The old address must not be used after a resize, which may move the block. The handle keeps
    // its value.
    bytes = nullptr;
    ASSERT_EQ(DbqReAlloc(block, 32, 0, 0), block);
    EXPECT_EQ(DbqSize(block), 32u);
    DbqFree(block);
    EXPECT_EQ(DbqSize(block), 0u);
    EXPECT_EQ(DbqLock(block, 0), nullptr);
    EXPECT_EQ(DbqUnlock(0), 0);
    EXPECT_EQ(DbqSize(0), 0u);
    DBQHANDLE reused = DbqAlloc(0, 4, 0);
    EXPECT_NE(reused, block) << "the slot is reused under a new generation";
    // The old handle is refused even while its slot is in use again; otherwise a stale handle
    // would reach the new block.
    EXPECT_EQ(DbqLock(block, 0), nullptr);
    DbqFree(reused);
    EXPECT_EQ(dbq::LiveBlocks(), before);
}

int g_boxes = 0;
std::string g_boxText;

// Takes the place of the message box and answers OK. The allocation inside asks for a box as well;
// if that were not suppressed, it would call this function again without end.
int CountingBox(LPCTSTR text, UINT type, UINT)
{
    ++g_boxes;
    g_boxText = text;
    // A failure while the box is open shows nothing more.
    EXPECT_EQ(DbqAlloc(0, dbq::kLargestBlock + 1, 2), 0u);
    return IDOK;
}

TEST(DbqMemory, OutOfMemoryShowsOneBoxOnlyWhenAskedAndNotWhileOneIsOpen)
{
    KvMessageBoxHandler previous = KvSetMessageBoxHandler(CountingBox);
    g_boxes = 0;
    // One byte over the limit makes the allocation fail without using up memory. The last argument
    // decides about the box: 0 stays silent, 2 shows it.
    EXPECT_EQ(DbqAlloc(0, dbq::kLargestBlock + 1, 0), 0u);
    EXPECT_EQ(g_boxes, 0);
    EXPECT_EQ(DbqAlloc(0, dbq::kLargestBlock + 1, 2), 0u);
    // Still 1, although the handler made a failing allocation of its own.
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(g_boxText, "Not enough memory.");
    DBQHANDLE block = DbqAlloc(0, 8, 0);
    EXPECT_EQ(DbqReAlloc(block, dbq::kLargestBlock + 1, 0, 2 | 0x10), 0u);
    EXPECT_EQ(g_boxes, 2);
    EXPECT_EQ(DbqSize(block), 8u) << "a failed resize keeps the block";
    DbqFree(block);
    // The handler is global, so it is put back for the tests that run later.
    KvSetMessageBoxHandler(previous);
}

TEST(DbqPaths, SplitBehindTheLastSlashAndCutBetweenCharacters)
{
    char buffer[64];
    // The directory keeps its slash, so directory and file name joined give the path again.
    EXPECT_STREQ(DbqPathDirectory("/data/q/Q1.DBQ", buffer, sizeof buffer), "/data/q/");
    EXPECT_STREQ(DbqPathFileName("/data/q/Q1.DBQ", buffer, sizeof buffer), "Q1.DBQ");
    EXPECT_STREQ(DbqPathDirectory("Q1.DBQ", buffer, sizeof buffer), "");
    EXPECT_STREQ(DbqPathFileName("Q1.DBQ", buffer, sizeof buffer), "Q1.DBQ");
    // Each character takes two bytes in UTF-8. Four bytes leave room for three and the terminator,
    // which would split the second character, so only the first is kept.
    EXPECT_STREQ(DbqPathFileName("/d/\xC3\xA4\xC3\xA4.q", buffer, 4), "\xC3\xA4");
}

TEST(DbqMessages, FormatsTheLibrarysOwnTextsWithinTheLimit)
{
    char buffer[DBQ_MESSAGE_MAX];
    EXPECT_STREQ(DbqFormatMessage(nullptr, buffer, 104, "dbq/DBQ", 136u),
                 "Assertion failed in file dbq/DBQ at line 136.\n");
    EXPECT_STREQ(DbqFormatMessage(nullptr, buffer, 101), "Kestrova ORVEL");
    // An unknown message number empties the buffer instead of leaving the previous text in it.
    EXPECT_STREQ(DbqFormatMessage(nullptr, buffer, 9999), "");
    std::string longText(2000, 'x');
    DbqFormatMessage(nullptr, buffer, 104, longText.c_str(), 1u);
    // The 2000 characters are cut so that the text and its terminator exactly fill the buffer.
    EXPECT_EQ(std::string(buffer).size(), DBQ_MESSAGE_MAX - 1u);
}

TEST(DbqTextBuffer, GrowsByItsStepReadsStringsAndCutsWhenTheCursorMovesBack)
{
    std::size_t before = dbq::LiveBlocks();
    {
        // The inner scope destroys the buffer before the live blocks are counted.
        dbq::TextBuffer buffer(0, 0);
        ASSERT_TRUE(buffer.Made());
        std::string forty(40, 'a');
        ASSERT_TRUE(buffer.WriteString(forty));
        ASSERT_TRUE(buffer.WriteString("b"));
        // Terminators count: 40 + 1 for the first string and 1 + 1 for the second make 43.
        EXPECT_EQ(buffer.Length(), 43u);
        // Moving the cursor back does not cut by itself, as both strings can still be read
        // afterwards.
        buffer.SetCursor(0);
        std::string text;
        ASSERT_TRUE(buffer.Read(text));
        EXPECT_EQ(text, forty);
        ASSERT_TRUE(buffer.Read(text));
        EXPECT_EQ(text, "b");
        EXPECT_FALSE(buffer.Read(text));
        buffer.SetCursor(2);
        ASSERT_TRUE(buffer.WriteString("c"));
        // Writing at 2 drops everything behind the new text: two kept characters, "c" and its
        // terminator make 4.
        EXPECT_EQ(buffer.Length(), 4u);
        // Take hands the block to the caller, who has to free it.
        DBQHANDLE taken = buffer.Take();
        dbq::Locked<char> bytes(taken);
        EXPECT_STREQ(bytes.get(), "aac");
        // Released by hand, because the lock object would otherwise outlive the free on the next
        // line.
        bytes.Release();
        DbqFree(taken);
    }
    EXPECT_EQ(dbq::LiveBlocks(), before);
}

struct NumberCase {
    double value;
    const char* us;
    const char* german;
};

TEST(DbqNumbers, NumberTextsFollowTheLocaleSeparators)
{
    // The cases show 15 significant digits, exponents of three digits, and a separator that stays
    // even with no digits behind it, as in "5.e-002". Fifteen nines still appear without an
    // exponent.
    const NumberCase cases[] = {
        {0.5, "0.5", "0,5"},
        {0.05, "5.e-002", "5,e-002"},
        {1.5e20, "1.5e+020", "1,5e+020"},
        {123456789012345678.0, "1.23456789012346e+017", "1,23456789012346e+017"},
        {0, "0", "0"},
        {-1234.25, "-1234.25", "-1234,25"},
        {100, "100", "100"},
        {999999999999999.0, "999999999999999", "999999999999999"},
    };
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        DbqTestLocale scope(locale);
        bool german = locale[0] == 'd';
        for (const NumberCase& c : cases)
            EXPECT_EQ(dbq::NumberToText(c.value), german ? c.german : c.us) << c.value;
    }
}

TEST(DbqNumbers, TextsReadBackAndAreCheckedUnderBothLocales)
{
    {
        // The block ends the German locale before the English one is set.
        DbqTestLocale scope("de_DE.UTF-8");
        // The point groups digits here and the comma starts the decimals, so the same characters
        // mean something else than under the English locale below.
        EXPECT_EQ(dbq::TextToNumber("1.234,5"), 1234.5);
        EXPECT_TRUE(dbq::IsNumberText(" -1.234,5E+3 "));
        EXPECT_FALSE(dbq::IsNumberText("1,2,3"));
        EXPECT_TRUE(dbq::IsIntegerText("12,"));
        EXPECT_FALSE(dbq::IsIntegerText("12,5"));
    }
    DbqTestLocale scope("en_US.UTF-8");
    // Reading stops at the first character that cannot belong to the number and keeps what came
    // before.
    EXPECT_EQ(dbq::TextToNumber("1,234.5xyz"), 1234.5);
    EXPECT_TRUE(dbq::IsNumberText("1d5"));
    EXPECT_FALSE(dbq::IsNumberText(""));
    EXPECT_FALSE(dbq::IsNumberText("-"));
    EXPECT_FALSE(dbq::IsNumberText("1e"));
    // An empty text passes as an integer but not as a number, so the two checks do not agree on
    // it.
    EXPECT_TRUE(dbq::IsIntegerText(""));
    EXPECT_FALSE(dbq::IsIntegerText("1e5"));
}

// The value is multiplied by ten to the number of decimals and then rounded: 1.235 with 2 decimals
// becomes 123.5 and then 124. If it does not fit the digits, the result is false but still holds
// the limit, 99999 for five digits.
TEST(DbqNumbers, ScaledIntegersRoundHalfAwayAndHoldAtTheLimit)
{
    std::int32_t result;
    EXPECT_TRUE(dbq::ScaledInteger(2.5, 5, 0, result));
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(dbq::ScaledInteger(-2.5, 5, 0, result));
    EXPECT_EQ(result, -3);
    EXPECT_TRUE(dbq::ScaledInteger(1.235, 5, 2, result));
    EXPECT_EQ(result, 124);
    EXPECT_FALSE(dbq::ScaledInteger(100000, 5, 0, result));
    EXPECT_EQ(result, 99999);
    EXPECT_FALSE(dbq::ScaledInteger(-1e12, 12, 0, result));
    // Twelve digits exceed 32 bits, so the limit is the negative of the largest integer, not the
    // smallest one.
    EXPECT_EQ(result, -2147483647);
}

TEST(DbqNumbers, DayNumbersCountFromTheEndOf1899)
{
    // Day 0 is therefore 30 December 1899. February 1900 begins at day 33 and has 28 days, so 1
    // March is day 61.
    EXPECT_EQ(dbq::DayNumber(1900, 1, 1), 2);
    EXPECT_EQ(dbq::DayNumber(2034, 12, 31), 49309);
    int y, m, d;
    dbq::DateOfDayNumber(49309, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20341231);
    dbq::DateOfDayNumber(61, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19000301) << "1900 is no leap year";
    EXPECT_TRUE(dbq::ValidDate(2000, 2, 29));
    EXPECT_FALSE(dbq::ValidDate(1900, 2, 29));
}

// The expected point is provisional: on an axis where the window is smaller than the parent, the
// test recomputes it from the real frame.
struct CentreCase {
    const char* name;
    QSize window;
    QPoint start;
    QPoint expected;
};

TEST(DbqWindow, CentresOverTheParentWhereTheWindowIsSmaller)
{
    int argc = 1;
    char name[] = "dbq";
    char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused. Otherwise own
    // keeps a new one alive until the widgets declared after it are gone.
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> own;
    if (!app)
        own = std::make_unique<QApplication>(argc, argv);
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    parent.show();
    const QRect area = parent.frameGeometry();
    const CentreCase cases[] = {
        {"smaller", {100, 50}, {0, 0}, {area.x() + (area.width() - 100) / 2, area.y() + (area.height() - 50) / 2}},
        {"larger", {1000, 800}, {7, 9}, {7, 9}},
        {"wider only", {1000, 50}, {7, 9}, {7, area.y() + (area.height() - 50) / 2}},
    };
    for (const CentreCase& c : cases) {
        QWidget window(&parent, Qt::Dialog);
        window.resize(c.window);
        window.move(c.start);
        window.show();
        QSize frame = window.frameGeometry().size();
        QPoint expected = c.expected;
        // Window decorations can make the frame larger than the size asked for, so centring is
        // computed from the frame. The limits 400 and 300 repeat the parent's size above.
        if (c.window.width() < 400)
            expected.setX(area.x() + (area.width() - frame.width()) / 2);
        if (c.window.height() < 300)
            expected.setY(area.y() + (area.height() - frame.height()) / 2);
        EXPECT_EQ(DbqCenterWindow(&window), 1);
        EXPECT_EQ(window.frameGeometry().topLeft(), expected) << c.name;
    }
}

} // namespace
