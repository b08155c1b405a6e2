// Report output read into lines through the client API's blocks: lines
// across blocks and longer than one, carriage returns kept, a last line
// without its line feed, and no output at all.
#include "EssSessionFixture.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const EssbaseLineTable& table)
{
    std::vector<std::string> lines;
    for (int i = 0; i < table.GetLineCount(); ++i)
        lines.emplace_back(static_cast<const char*>(table.GetLine(i)));
    return lines;
}

TEST_F(EssSessionTest, OutputBecomesLinesWhateverTheBlockSize)
{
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
    reader.AddBlock("\tJan\tFeb\nEast\t1");
    reader.AddBlock("\nWest\n");
    reader.Finish();
    EXPECT_EQ(std::string(table.GetField(1, 0)), "East");
    EXPECT_EQ(std::string(table.GetField(1, 1)), "1");
    EXPECT_EQ(std::string(table.GetField(1, 2)), "");
    EXPECT_EQ(std::string(table.GetField(0, 0)), "");
    table.AppendField(2, "3");
    EXPECT_EQ(std::string(table.GetLine(2)), "West\t3");
    EXPECT_EQ(table.GetLineFieldCount(2), 2);
}

} // namespace
