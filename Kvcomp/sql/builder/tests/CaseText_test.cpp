// The searched CASE written from a CASE grid's cells: blanks, incomplete
// rows, the user's separators and cells that would change the CASE.
#include "KvlCaseText.h"

#include "DulPreParser.h"
#include "SqlObjectTestSupport.h"
#include "TestLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text KvlCaseText::IfThenElse builds from condition and value cells plus an ELSE cell.
// A table drives the first test: an entry gives either the whole expected CASE or, with a null
// text, the cell and message the refusal has to report. The second test makes the same call under
// German locale items, where list and decimal separators differ from SQL's. In both, a
// DulPreParser supplies the separators, and the result and the fault come back through reference
// arguments.
struct CaseTextCase {
    const char* name;
    std::vector<std::pair<CString, CString>> rows;
    const char* otherwise;
    const char* text; // null: refused
    // Counted from 1; a fault in the ELSE cell is reported one past the last row, so two rows and
    // a bad ELSE give 3.
    int row;          // the cell at fault
    // 2 is the condition and 4 the value, also for ELSE. In an incomplete row the empty cell is
    // named: a lone condition faults at 4, a lone value at 2.
    int column;
    UINT messageId; // 0: any message (the model's, for a text that does not parse)
};

const CaseTextCase kCaseTextCases[] = {
    {"two rows and an ELSE value",
     {{"AMOUNT > 100", "'HIGH'"}, {"AMOUNT > 10", "'MEDIUM'"}},
     "'LOW'",
     "CASE WHEN AMOUNT > 100 THEN 'HIGH' WHEN AMOUNT > 10 THEN 'MEDIUM' ELSE 'LOW' END", 0, 0, 0},
    {"an empty Otherwise cell leaves ELSE out", {{"A = 1", "2"}}, "", "CASE WHEN A = 1 THEN 2 END", 0, 0, 0},
    {"outer blanks go, inner blanks stay", {{"  A  =  1 ", "\t'x  y'  "}}, "  3 ",
     "CASE WHEN A  =  1 THEN 'x  y' ELSE 3 END", 0, 0, 0},
    {"a blank row between filled rows is skipped", {{"A = 1", "1"}, {" ", ""}, {"B = 2", "2"}}, "",
     "CASE WHEN A = 1 THEN 1 WHEN B = 2 THEN 2 END", 0, 0, 0},
    {"the only row blank, even with an ELSE value", {{"", "  "}}, "'x'", nullptr, 1, 2, KvlCaseText::kNoFilledRow},
    {"a condition without its value", {{"A = 1", "1"}, {"B = 2", " "}}, "", nullptr, 2, 4,
     KvlCaseText::kIncompleteRow},
    {"a value without its condition", {{"A = 1", "1"}, {"", "2"}}, "", nullptr, 2, 2, KvlCaseText::kIncompleteRow},
    {"a value that ends the CASE early", {{"A = 1", "1 END + 1"}}, "", nullptr, 1, 4, 0},
    {"a value that adds a pair", {{"A = 1", "'a' WHEN 1=1 THEN 'b'"}}, "", nullptr, 1, 4,
     KvlCaseText::kCellChangesCase},
    {"a value that adds an ELSE", {{"A = 1", "1 ELSE 2"}}, "", nullptr, 1, 4, KvlCaseText::kCellChangesCase},
    {"a condition with an unclosed quote", {{"A = 'x", "1"}}, "", nullptr, 1, 2, 0},
    {"an ELSE value that ends the CASE", {{"A = 1", "1"}, {"B = 1", "2"}}, "3 END", nullptr, 3, 4, 0},
};

class CaseText : public SqlObjectTest {};

TEST_F(CaseText, IsOneCaseOfTheFilledRowsOrNamesTheCellAtFault)
{
    const DulPreParser separators;
    for (const CaseTextCase& c : kCaseTextCases) {
        SCOPED_TRACE(c.name);
        KvlCaseCells cells{c.rows, c.otherwise};
        // A marker, so that a refusal which clears or partly writes the text fails the comparison
        // below.
        CString text = "unchanged";
        KvlCaseFault fault;
        const BOOL made = KvlCaseText::IfThenElse(cells, separators, text, fault);
        if (c.text != nullptr) {
            EXPECT_TRUE(made);
            EXPECT_EQ(std::string(text), c.text);
            continue;
        }
        EXPECT_FALSE(made);
        EXPECT_EQ(std::string(text), "unchanged");
        EXPECT_EQ(fault.row, c.row);
        EXPECT_EQ(fault.column, c.column);
        if (c.messageId != 0) {
            EXPECT_EQ(fault.messageId, c.messageId);
        } else {
            EXPECT_NE(fault.messageId, 0u);
        }
    }
}

TEST_F(CaseText, TheUsersDecimalCommaBecomesSqlsPointOutsideQuotes)
{
    // Set before the parser is constructed, and a local so that it lasts through the call.
    TestLocale locale(GermanItems());
    const DulPreParser separators;
    // The semicolon in the IN list turns into a comma and 1,5 into 1.5, while the quoted '1,5' has
    // to keep its comma.
    KvlCaseCells cells{{{"A IN (1; 2)", "1,5"}, {"B = '1,5'", "2"}}, "0,25"};
    CString text;
    KvlCaseFault fault;
    ASSERT_TRUE(KvlCaseText::IfThenElse(cells, separators, text, fault));
    EXPECT_EQ(std::string(text), "CASE WHEN A IN (1, 2) THEN 1.5 WHEN B = '1,5' THEN 2 ELSE 0.25 END");
}

} // namespace
