// The table of translation cases: ODBC SQL in, host text, statement kind,
// parameter count, tree, serialised tree and table-reference list out, or
// the error text of a statement that must fail. The cases live in
// cases/translation.cases.
#include "ast.h"
#include "sqlpsr.h"
#include "sqltestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void configure(SqlPsr& front, const sqltest::Case& c)
{
    if (c.has("window"))
        front.setYearWindow(true, std::stoi(c.get("window")));
    if (c.has("zero"))
        front.setZeroDateConversion(std::stoi(c.get("zero")));
    front.setHostLevel402(c.get("host402") == "on");
    if (c.has("parenthesise"))
        front.setParenthesise(c.get("parenthesise") == "on");
    if (c.has("fetchonly"))
        front.setFetchOnly(c.get("fetchonly") == "on");
    if (c.has("optimize"))
        front.setOptimizeRows(std::stoi(c.get("optimize")));
    if (c.has("collection"))
        front.setDefaultCollection(c.get("collection"));
}

std::string hostText(const SqlPsr& front)
{
    int length = front.getBuffSQL(nullptr, 0);
    std::string text(size_t(length) + 1, '\0');
    front.getBuffSQL(text.data(), length + 1);
    text.resize(size_t(length));
    return text;
}

void checkCase(const sqltest::Case& c)
{
    SqlPsr front;
    configure(front, c);
    std::string in = c.get("in");
    front.setBuffer(in.data(), int(in.size()));
    if (c.has("error")) {
        EXPECT_NE(front.errorState(), 0);
        EXPECT_EQ(front.getErrorText(), c.get("error"));
        EXPECT_EQ(front.numStmts(), 0);
        return;
    }
    ASSERT_EQ(front.errorState(), 0) << front.getErrorText();
    EXPECT_EQ(hostText(front), c.get("out"));
    EXPECT_EQ(std::to_string(front.getStmtType(0)), c.get("kind"));
    EXPECT_EQ(std::to_string(front.parameterCount()), c.get("params"));
    Ast* statement = front.getStmt(0);
    if (c.has("refs")) {
        std::vector<uint8_t> refs;
        statement->getTableRefList(refs, nullptr);
        EXPECT_EQ(sqltest::hex(refs), c.get("refs"));
    }
    if (c.has("tree")) {
        EXPECT_EQ(sqltest::treeDump(statement), c.get("tree"));
    }
    if (c.has("bytes")) {
        EXPECT_EQ(sqltest::serialised(statement), c.get("bytes"));
    }
}

// Settings of one bit each, as the fuzz target picks them.
void configureByBits(SqlPsr& front, int bits)
{
    front.setYearWindow(bits & 1, 40);
    front.setZeroDateConversion((bits >> 1) & 3);
    front.setHostLevel402(bits & 8);
    front.setParenthesise(!(bits & 16));
    front.setFetchOnly(!(bits & 32));
    front.setOptimizeRows(bits & 64 ? 10 : 0);
    front.setDefaultCollection(bits & 128 ? "LIB" : "");
}

// Everything the statement object reads of a translation.
std::string outcome(SqlPsr& front)
{
    std::string out = std::to_string(front.errorState()) + " " + front.getErrorText() + "\n" + hostText(front) +
                      "\nparams " + std::to_string(front.parameterCount()) + "\n";
    for (int i = 0; i < front.numStmts(); ++i) {
        Ast* statement = front.getStmt(i);
        std::string entries(size_t(statement->countTreeNodes()) * 10, '\0');
        statement->serializeTree(reinterpret_cast<uint8_t*>(entries.data()), statement->countTreeNodes(), true);
        out += sqltest::treeDump(statement) + "\n" + entries + "\n";
    }
    return out;
}

} // namespace

TEST(SqlTranslation, EveryCaseOfTheTableTranslatesAsExpected)
{
    std::vector<sqltest::Case> cases = sqltest::loadCases("translation.cases");
    ASSERT_FALSE(cases.empty()) << "cases/translation.cases not found";
    for (const sqltest::Case& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.get("in"));
        checkCase(c);
    }
}

// Plain statements skip the rewriting parse: their translated tree is
// reshaped as that parse would build it. Every case must come out the same
// both ways, with the settings that shape queries each turned from its
// default once (the date settings ride along).
TEST(SqlTranslation, TreesSettledWithoutTheRewritingParseEqualTheParsedOnes)
{
    std::vector<sqltest::Case> cases = sqltest::loadCases("translation.cases");
    ASSERT_FALSE(cases.empty()) << "cases/translation.cases not found";
    for (const sqltest::Case& c : cases) {
        std::string in = c.get("in");
        for (int bits : {0, 16 | 1, 32 | 2 | 8, 64 | 128 | 4 | 8 | 1}) {
            SCOPED_TRACE(c.name + " with settings " + std::to_string(bits));
            SqlPsr settled, reparsed;
            configureByBits(settled, bits);
            configureByBits(reparsed, bits);
            reparsed.setAlwaysReparse(true);
            settled.setBuffer(in.data(), int(in.size()));
            reparsed.setBuffer(in.data(), int(in.size()));
            ASSERT_EQ(outcome(settled), outcome(reparsed));
        }
    }
}

// "(A + 1)" is rebuilt as "( ( A + 1 ) )": nesting that the written text
// keeps within the limit can pass it after translation, settled or parsed.
TEST(SqlTranslation, AddedParenthesesCountTowardsTheNestingLimit)
{
    std::string nested = "A";
    for (int i = 0; i < 120; ++i)
        nested = "(" + nested + " + 1)";
    std::string in = "SELECT " + nested + " FROM T";
    SqlPsr settled, reparsed;
    reparsed.setAlwaysReparse(true);
    settled.setBuffer(in.data(), int(in.size()));
    reparsed.setBuffer(in.data(), int(in.size()));
    EXPECT_EQ(settled.errorState(), 2);
    EXPECT_STREQ(settled.getErrorText(), "The statement nests parentheses or CASE expressions more than 200 levels deep");
    EXPECT_EQ(outcome(settled), outcome(reparsed));
}
