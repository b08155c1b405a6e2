/*
 * Tests the path of a diagnostic: YMsg loads text and SQLSTATE by message id, YMsgQue holds the
 * records until they are taken by handle, and YLog writes lines to a trace file under its filters.
 * The trace tests read the file back from disk, and share a category mask that belongs to the
 * class YLog and not to one log.
 */
#include "ylog.h"
#include "ymsg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id in the name keeps test processes running side by side apart. The mask is static
// in YLog, so it is cleared on both sides of a test; a value left over would filter lines of the
// next one.
class TraceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "kvodbc_trace_" + std::to_string(getpid()) + ".log";
        std::remove(path_.c_str());
        YLog::SetCategoryMask(0);
    }
    void TearDown() override
    {
        std::remove(path_.c_str());
        YLog::SetCategoryMask(0);
    }
    std::string path_;
};

TEST(YMsgTest, LoadMessageTakesTextStateAndClass)
{
    int owner = 0;
    YMsg msg(2096, &owner, 0x2A, 17);
    EXPECT_STREQ(msg.SqlState(), "S1001");
    EXPECT_EQ(msg.Severity(), 30);
    EXPECT_EQ(msg.Category(), 0x08);
    EXPECT_EQ(msg.Level(), 1);
    EXPECT_EQ(msg.Origin(), 0x2A);
    // The word packs the four values above, one byte each: 1E is severity 30, then category 08,
    // level 01 and origin 2A.
    EXPECT_EQ(msg.ClassWord(), 0x1E08012Au);
    EXPECT_EQ(msg.Handle(), &owner);

    char state[6] = "";
    int32_t native = 0;
    char text[256];
    int32_t length = msg.GetDiagnostic(state, &native, text, sizeof text);
    EXPECT_EQ(std::string(state, 5), "S1001");
    EXPECT_EQ(native, 17);
    EXPECT_STREQ(text, "[Kestrova][KVODBC][Host]Memory allocation failure");
    EXPECT_EQ(length, 49);
    char small[10];
    // The full length is returned even when the text is cut: nine characters and the NUL fit in
    // ten bytes.
    EXPECT_EQ(msg.GetDiagnostic(state, &native, small, sizeof small), 49);
    EXPECT_STREQ(small, "[Kestrova");

    // With origin and native code both 0 the "[Host]" part is left out.
    YMsg noNative(2096, &owner, 0, 0);
    noNative.GetDiagnostic(state, &native, text, sizeof text);
    EXPECT_STREQ(text, "[Kestrova][KVODBC]Memory allocation failure");

    YMsg missing;
    EXPECT_FALSE(missing.LoadMessage(31111, &owner, 1, 0));
    EXPECT_STREQ(missing.SqlState(), "00000");
    EXPECT_STREQ(missing.MessageText().Text(), "");
}

TEST(YMsgQueTest, TakeForFindsRecordsOfOneHandle)
{
    int a = 0, b = 0, c = 0;
    YMsgQue queue;
    queue.Post(new YMsg(2004, &a, 0, 0), false, nullptr);
    queue.Post(new YMsg(2008, &b, 0, 0), false, nullptr);
    queue.Post(new YMsg(2020, &a, 0, 0), false, nullptr);

    EXPECT_TRUE(queue.TakeFor(&c)->IsNullObject());
    EXPECT_EQ(queue.Count(), 3);

    YObject* first = queue.TakeFor(&a);
    EXPECT_STREQ(static_cast<YMsg*>(first)->SqlState(), "01004");
    delete first;

    // Moves the 2020 record from a to c, leaving the 2008 record of b for the null handle below,
    // which takes the head whoever owns it.
    queue.ReplaceHandle(&a, &c);
    YObject* moved = queue.TakeFor(&c);
    EXPECT_STREQ(static_cast<YMsg*>(moved)->SqlState(), "08003");
    delete moved;

    YObject* head = queue.TakeFor(nullptr);
    EXPECT_STREQ(static_cast<YMsg*>(head)->SqlState(), "01S00");
    delete head;
    EXPECT_TRUE(queue.TakeFor(nullptr)->IsNullObject());
    queue.Post(new YMsg(2004, &a, 0, 0), false, nullptr); // left for the queue to delete
}

TEST_F(TraceFile, LinesHaveTheTraceFormat)
{
    YLog log(path_.c_str(), 0);
    log.SetLevel(7);
    ASSERT_STREQ(log.FileName(), path_.c_str());
    YMsg msg(2096, reinterpret_cast<void*>(0xAB12), 5, 0);
    EXPECT_TRUE(msg.WriteToLog(&log, false));
    EXPECT_EQ(ReadFile(path_),
              "Handle\t\tSQLSTATE\tClass\t\tMessage\t\n"
              "0000AB12\t\"S1001\"\t1E080105\t\"Memory allocation failure\"\n");
}

TEST_F(TraceFile, OpenModesKeepOrRestartTheFile)
{
    {
        std::ofstream out(path_);
        out << "old line\n";
    }
    { YLog keep(path_.c_str(), 1); }
    // Mode 1 keeps the old text and adds no header to it; the inner blocks close the log before
    // the file is read.
    EXPECT_EQ(ReadFile(path_), "old line\n");
    { YLog restart(path_.c_str(), 0); }
    EXPECT_EQ(ReadFile(path_), "Handle\t\tSQLSTATE\tClass\t\tMessage\t\n");
    YLog nowhere("/nonexistent-folder/trace.log", 0);
    EXPECT_FALSE(nowhere.Write(nullptr, "01000", 0, "lost"));
}

TEST_F(TraceFile, FilterByLevelCategoryAndForce)
{
    YLog log(path_.c_str(), 0);
    log.SetLevel(3);
    // The mask names categories to leave out: 0x04 is stopped by mask 0x04 and passes with 0x01.
    // Level 4 is over the limit of 3. Force overrides both filters, but not a null log.
    struct Case {
        uint8_t level;
        uint8_t category;
        uint8_t mask;
        bool force;
        bool written;
    } cases[] = {
        {4, 0x20, 0, false, false}, {3, 0x20, 0, false, true}, {4, 0x20, 0, true, true},
        {1, 0x04, 0x04, false, false}, {1, 0x04, 0x04, true, true}, {1, 0x04, 0x01, false, true},
    };
    for (const auto& c : cases) {
        YLog::SetCategoryMask(c.mask);
        EXPECT_EQ(YLogMessage(&log, "01000", 0, c.category, c.level, "t", nullptr, 0, c.force), c.written)
            << int(c.level) << " " << int(c.category) << " " << int(c.mask);
    }
    EXPECT_FALSE(YLogMessage(nullptr, "01000", 0, 0, 0, "t", nullptr, 0, true));
}

} // namespace
