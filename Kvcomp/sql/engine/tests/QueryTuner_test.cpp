// The query tuner: wrapping, value lists, formatted second-level texts,
// identifier numbers, and the statistics suggestions of an analysis.
#include <DulDataContainer.h>
#include <DulString.h>
#include <QueryTuner.h>
#include <TunerRawMessage.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the tuner at two levels: the text helpers of TunerRawMessage, called directly or through
// Wrap and Pieces, and a whole QueryTuner fed with message rows. MessageRows makes an empty table
// of four columns and AddMessage puts one message into it. The tuner tests then call Reset,
// AppendMessages and MakeSuggestions in that order before they read suggestions, because the
// suggestions are drawn from the appended messages.
std::string Wrap(const char* text, int width)
{
    return std::string(TunerRawMessage::WrapLine(text, width, "|"));
}

std::vector<std::string> Pieces(const char* text)
{
    CStringArray out;
    // The array starts with an entry so that a SeparateString which appended instead of replacing
    // would show in the compared lists, even in the empty one.
    out.Add("left over");
    TunerRawMessage::SeparateString(DulString(text), " / ", out);
    std::vector<std::string> pieces;
    for (int i = 0; i < out.GetSize(); ++i)
        pieces.emplace_back(out[i]);
    return pieces;
}

// A message table as the end of an analysis gives it.
void AddMessage(DulDataContainer& rows, const char* id, const char* summary, const char* details, const char* data)
{
    // SetValueAt gets a column but no row: each call puts its value below those the column already
    // holds. All four columns are filled, with "" where there is nothing to say, so that the cells
    // of one message stay on one row.
    const char* cells[] = {id, summary, details, data};
    for (int c = 0; c < 4; ++c)
        rows.SetValueAt(cells[c], c);
}

DulDataContainer MessageRows()
{
    DulDataContainer rows;
    for (const char* name : {"ID", "TEXT", "HELP", "DATA"})
        rows.AddColumn(SqlVarChar, OdbcCChar, name, "", "", 200, 200, 200, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                       SearchSearchable);
    return rows;
}

} // namespace

TEST(TunerWrapLine, LinesBreakAtBlanksAndAlwaysMoveOn)
{
    // Width counts bytes. "abc def ghi" has 11, so at width 10 it breaks at the last blank that
    // fits. A newline breaks too but is kept after the separator. Widths below 1 act as 1, so the
    // loop still moves on. Characters of several bytes stay whole: the three-byte sign comes out
    // complete even at width 1.
    const struct {
        const char* text;
        int width;
        std::string wrapped;
    } cases[] = {
        {"", 10, ""},
        {"abc def ghi", 10, "abc def|ghi"},
        {"abcdefghijklmnopqrstuvwxy", 10, "abcdefghij|klmnopqrst|uvwxy"},
        {"abc   def", 4, "abc |def"},
        {"ab\ncd", 10, "ab|\ncd"},
        {"abc", 0, "a|b|c"},
        {"abc", -5, "a|b|c"},
        {"x \xc3\xa9\xc3\xa9z", 3, "x|\xc3\xa9|\xc3\xa9z"},
        {"\xe2\x82\xac\xe2\x82\xac", 1, "\xe2\x82\xac|\xe2\x82\xac"},
        {"short", 80, "short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " at " << c.width;
}

TEST(TunerSeparateString, ValuesSplitAtEachSeparator)
{
    // An empty value between two separators is kept, since later values are found by position, but
    // a separator at the end opens no further value.
    EXPECT_EQ(Pieces("1.5 / 2 / T1 / LIB"), (std::vector<std::string>{"1.5", "2", "T1", "LIB"}));
    EXPECT_EQ(Pieces("a /  / b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Pieces("a / b / "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Pieces("alone"), (std::vector<std::string>{"alone"}));
    EXPECT_EQ(Pieces(""), (std::vector<std::string>{}));
}

TEST(TunerRawMessage, FormattingCodesBecomeIndentedLines)
{
    // &N starts a line, &P a line with two tabs and &B a line with one, while the lone ampersand
    // in "Fourth & fifth" stays text.
    const TunerRawMessage message("CPI4321", "S", "First. &N Second. &P Third. &B Fourth & fifth.", "");
    EXPECT_EQ(std::string(message.FormatedDetails(200)),
              "First. \r\nSecond. \r\n\t\tThird. \r\n\tFourth & fifth.\r\n");
    // A code at the very start adds no empty line. At width 4 "one two" wraps, and the
    // continuation gets one tab whatever the indent of its first line.
    EXPECT_EQ(std::string(TunerRawMessage("X", "", "&P one two", "").FormatedDetails(4)),
              "\t\tone\r\n\ttwo\r\n");
    EXPECT_EQ(message.IdNumber(), 0);
    EXPECT_EQ(TunerRawMessage::MessageIDToIDNumber("SQL0666"), 21);
    // The lookup heeds case: "CPI4321" has number 0, its lower-case form none.
    EXPECT_EQ(TunerRawMessage::MessageIDToIDNumber("cpi4321"), TunerRawMessage::UnknownMessage);
    EXPECT_EQ(std::string(message.RawData(3)), "");
}

TEST(QueryTuner, AnEstimateBecomesASuggestionAndExplainsTheTimeLimit)
{
    DulDataContainer rows = MessageRows();
    // The first data value, 12.34, becomes the 12.3 seconds of the heading. The second message
    // yields no suggestion, so two messages give one.
    AddMessage(rows, "CPF427F", "Query time limit exceeded.", "Limit.", "12.34 / 10");
    AddMessage(rows, "CPI4321", "Access path built.", "&N Built for T1.", "T1 / LIB");
    QueryTuner tuner;
    tuner.Reset(0);
    tuner.SetDisplayWidth(200);
    tuner.AppendMessages(&rows);
    ASSERT_EQ(tuner.GetVerboseCount(), 2);
    tuner.MakeSuggestions();
    ASSERT_EQ(tuner.GetSuggestionCount(), 1);
    EXPECT_EQ(std::string(tuner.GetSuggestionHeading(0, 0)), "The estimated query processing time is 12.3 seconds.");
    EXPECT_EQ(std::string(tuner.GetSuggestionDetail(0)), "");
    // rfind with position 0 tests only the start of the text: the row's own "Limit." has given way
    // to the longer explanation.
    EXPECT_EQ(std::string(tuner.Message(0).Details()).rfind("The database query time limit was exceeded", 0), 0u);
    EXPECT_EQ(std::string(tuner.GetVerboseHeading(1, 0)), "CPI4321: Access path built.");
    EXPECT_EQ(std::string(tuner.GetVerboseDetail(1)), "Built for T1.\r\n");
}

TEST(QueryTuner, AMeasuredRunGivesItsTimes)
{
    DulDataContainer rows = MessageRows();
    AddMessage(rows, "DUL6204", "Analysis mode 2.", "", "");
    // The first and fourth values are used; x and y in between are skipped. Neither time rounds up
    // at one decimal: 3.05 as a double lies just below 3.05, and 0.25 is an exact tie that goes to
    // the even digit.
    AddMessage(rows, "DUL6205", "Query ran.", "", "3.05 / x / y / 0.25");
    QueryTuner tuner;
    tuner.Reset(1);
    tuner.AppendMessages(&rows);
    tuner.MakeSuggestions();
    ASSERT_EQ(tuner.GetSuggestionCount(), 1);
    EXPECT_EQ(std::string(tuner.GetSuggestionHeading(0, 0)),
              "The query executed in 3.0 seconds using 0.2 seconds of CPU time.");
    // A table with an ID column alone lacks the other three cells of a message, so appending it
    // adds nothing and the count stays at 2.
    DulDataContainer narrow;
    narrow.AddColumn(SqlVarChar, OdbcCChar, "ID", "", "", 10, 10, 10, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                     SearchSearchable);
    narrow.SetValueAt("CPI4321", 0);
    tuner.AppendMessages(&narrow);
    EXPECT_EQ(tuner.GetVerboseCount(), 2);
}
