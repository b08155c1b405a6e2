// Report output read into lines through the client API's blocks: lines
// across blocks and longer than one, carriage returns kept, a last line
// without its line feed, and no output at all; fields found in place and
// cells read as numbers.
#include "EssNameRules.h"
#include "EssSessionFixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the lines out so that a whole table compares in one step. Each copy ends at the first
// zero byte, and a carriage return at the end of a line is kept and so must be in the expected
// text.
std::vector<std::string> Lines(const EssbaseLineTable& table)
{
    std::vector<std::string> lines;
    for (int i = 0; i < table.GetLineCount(); ++i)
        lines.emplace_back(static_cast<const char*>(table.GetLine(i)));
    return lines;
}

TEST_F(EssSessionTest, OutputBecomesLinesWhateverTheBlockSize)
{
    // The expected field count is that of the widest line: 2 for the first output, whose lines
    // have 2, 1 and 1 fields. A leading tab opens an empty first field, so "\tJan\tFeb" has 3. An
    // empty line still has one field, and only a table without lines has 0.
    const struct {
        const char* name;
        std::string output;
        std::vector<std::string> lines;
        int fields;
    } outputs[] = {
        {"lines across blocks", "a\tb\r\nlonger than any block of the server\nlast\n",
         {"a\tb\r", "longer than any block of the server", "last"}, 2},
        {"no final line feed", "\tJan\tFeb\nEast\t1\t2", {"\tJan\tFeb", "East\t1\t2"}, 3},
        {"empty lines", "\n\nx\n", {"", "", "x"}, 1},
        {"no output", "", {}, 0},
    };
    // Running through the sizes moves the block ends to different places in each output. The long
    // line has 35 characters, more than twice the largest size, so it must always be put together
    // from several blocks.
    for (int block = 1; block <= 16; ++block)
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::string(output.name) + ", blocks of " + std::to_string(block));
            Folder().ResetServers();
            Folder().AddLines("localhost", "block\t" + std::to_string(block) + "\noutput\tEssReport\t" +
                                               EssHex(output.output) + "\n");
            LoginToSample();
            EssbaseLineTable table;
            ASSERT_TRUE(m_session.RunReport("!", table)) << m_session.GetPendingMessage();
            EXPECT_EQ(Lines(table), output.lines);
            EXPECT_EQ(table.GetFieldCount(), output.fields);
            m_session.Logout();
        }
}

TEST(EssLineTable, FieldsAreAddressedByLineAndNumber)
{
    EssbaseLineTable table;
    EssOutputReader reader(table);
    // The first block ends inside the second line, and the line feed that closes it opens the next
    // block. "East\t1" must come out as one line, with West as the third.
    reader.AddBlock("\tJan\tFeb\nEast\t1");
    reader.AddBlock("\nWest\n");
    reader.Finish();
    EXPECT_EQ(std::string(table.GetField(1, 0)), "East");
    EXPECT_EQ(std::string(table.GetField(1, 1)), "1");
    // A field past the end of its line reads as empty text, just like the field before a leading
    // tab in the check below.
    EXPECT_EQ(std::string(table.GetField(1, 2)), "");
    EXPECT_EQ(std::string(table.GetField(0, 0)), "");
    // Appending puts the tab in itself, so "West" becomes "West\t3" and its field count goes from
    // 1 to 2.
    table.AppendField(2, "3");
    EXPECT_EQ(std::string(table.GetLine(2)), "West\t3");
    EXPECT_EQ(table.GetLineFieldCount(2), 2);
}

TEST(EssLineTable, EveryFieldIsFoundWhereverItsTabsFall)
{
    // Tabs at each place of lines up to three words long, alone and in runs.
    EssbaseLineTable table;
    std::vector<std::vector<std::string>> expected;
    for (int length = 0; length <= 24; ++length)
        for (int every = 1; every <= 9; ++every) {
            std::string line;
            // One empty field is there from the start and each tab opens another, so a line of
            // length 0 still expects one field.
            std::vector<std::string> fields(1);
            for (int at = 0; at < length; ++at) {
                // For length 3 and every 2 the sums are 3, 10 and 17; only 10 divides, which gives
                // "a\tc" and the fields "a" and "c". With every 1 the line is all tabs.
                const bool tab = (at * 7 + length) % every == 0;
                line += tab ? '\t' : static_cast<char>('a' + at % 26);
                if (tab)
                    fields.emplace_back();
                else
                    fields.back() += line.back();
            }
            table.AddLine(line.c_str());
            expected.push_back(fields);
        }
    // The second table takes its lines from the first through the other AddLine, and must answer
    // every question below in the same way.
    EssbaseLineTable copy;
    for (int line = 0; line < table.GetLineCount(); ++line)
        copy.AddLine(table, line);
    for (const EssbaseLineTable* lines : {&table, &copy})
        for (int line = 0; line < lines->GetLineCount(); ++line) {
            const std::vector<std::string>& fields = expected[static_cast<size_t>(line)];
            SCOPED_TRACE(std::string(lines->GetLine(line)));
            ASSERT_EQ(lines->GetLineFieldCount(line), static_cast<int>(fields.size()));
            // The range takes in one number before the first field and one past the last; both
            // must give empty text.
            for (int field = -1; field <= static_cast<int>(fields.size()); ++field) {
                const bool inside = field >= 0 && field < static_cast<int>(fields.size());
                const std::string want = inside ? fields[static_cast<size_t>(field)] : "";
                EXPECT_EQ(std::string(lines->FieldView(line, field)), want) << field;
                EXPECT_EQ(std::string(lines->GetField(line, field)), want) << field;
            }
        }
}

TEST(EssLineTable, CellsReadAsTheCLibraryReadsThem)
{
    // Only an empty cell counts as unread. "#Missing" and a blank are read as 0, and text after a
    // number is dropped, so "12abc" gives 12 and "1,5" gives 1. A true result is therefore no
    // proof that the cell held a number.
    const struct {
        const char* text;
        bool read;
        double value;
    } cells[] = {
        {"", false, 0},          {"1.5", true, 1.5},      {"-2e3", true, -2000},  {"+4", true, 4},
        {" 7", true, 7},         {"0x10", true, 16},      {"12abc", true, 12},    {"#Missing", true, 0},
        {"1e400", true, HUGE_VAL}, {"0.1", true, 0.1},    {"1,5", true, 1},       {" ", true, 0},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.text);
        // No cell expects -1, so a read that reported success without writing the value would be
        // seen.
        double value = -1;
        // The field is followed by more of its line, as it is in a table.
        const std::string line = std::string(cell.text) + "\t99";
        // The view has no terminator and must bound the read. For the blank cell the C library
        // alone would skip the blank and the tab and return 99 instead of 0.
        EXPECT_EQ(EssNameRules::ReadCell(std::string_view(line).substr(0, std::strlen(cell.text)), value), cell.read);
        if (cell.read) {
            EXPECT_EQ(value, cell.value);
        }
    }
}

} // namespace
