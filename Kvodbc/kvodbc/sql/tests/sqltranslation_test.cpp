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
