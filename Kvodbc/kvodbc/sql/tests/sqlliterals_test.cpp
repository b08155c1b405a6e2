// Literals taken out of statements as parameters: which operands, in what
// order, with what kind and text, and what stays a literal.
#include "ast.h"
#include "sqlpsr.h"
#include "sqlrewrite_literals.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Outcome of one conversion. In the cases below numbers carry kind -304 and strings -305, so 5 and
// 'X%' give "-304:5|-305:X%".
struct Converted {
    std::string text;
    std::string literals; // kind:text, joined by "|"
};

Converted Convert(const std::string& sql)
{
    SqlPsr front;
    // Turned off so that the expected texts need no FOR FETCH ONLY ending.
    front.setFetchOnly(false);
    front = sql.c_str();
    std::unique_ptr<Ast> statement(front.removeStmt(0));
    // A statement that failed to parse reports its message as the text, so the comparison in the
    // test shows the cause.
    if (!statement)
        return {"<no statement: " + std::string(front.getErrorText()) + ">", ""};
    Converted out;
    // convertLiterals puts the markers into the tree while it collects the values, so the text is
    // rebuilt only afterwards.
    for (const sqlrewrite::LiteralParameter& p : sqlrewrite::convertLiterals(statement.get()))
        out.literals += (out.literals.empty() ? "" : "|") + std::to_string(p.kind) + ":" + p.text;
    statement->getStr(out.text);
    return out;
}

TEST(LiteralParameters, OperandsOfPredicatesSetListsAndValueListsBecomeMarkers)
{
    struct Case {
        const char* in;
        const char* text;
        const char* literals;
    };
    // The doubled quote in 'O''Q' is undone in the parameter value. NULL, X'FF', the 1 in B + 1
    // and the 7 on the left of its comparison stay in the text.
    const Case cases[] = {
        {"SELECT A FROM T WHERE A = 5 AND B LIKE 'X%' AND C NOT BETWEEN 1 AND 2.5 AND D IN ('P', 'O''Q')",
         "SELECT A FROM T WHERE ( A = ? AND B LIKE ? AND C NOT BETWEEN ? AND ? AND D IN ( ?, ? ) )",
         "-304:5|-305:X%|-304:1|-304:2.5|-305:P|-305:O'Q"},
        // The date escape reaches this pass as the host's string literal.
        {"UPDATE T SET A = 'new', B = B + 1 WHERE K = {d '1997-02-04'}",
         "UPDATE T SET A = ?, B = ( B + 1 ) WHERE K = ?", "-305:new|-305:1997-02-04"},
        {"INSERT INTO T VALUES (1, 'two', NULL, X'FF')", "INSERT INTO T VALUES ( ?, ?, NULL, X'FF' )", "-304:1|-305:two"},
        {"DELETE FROM T WHERE NOT A = 1 AND B IS NULL AND 7 = C AND D = E",
         "DELETE FROM T WHERE ( NOT A = ? AND B IS NULL AND 7 = C AND D = E )", "-304:1"},
        // Kept: every literal of a UNION, and predicates beside a CASE.
        {"SELECT A FROM T WHERE A = 1 UNION SELECT A FROM U WHERE A = 2",
         "SELECT A FROM T WHERE A = 1 UNION SELECT A FROM U WHERE A = 2", ""},
        {"SELECT CASE WHEN A = 1 THEN 'x' END FROM T WHERE B = 2",
         "SELECT CASE WHEN A = 1 THEN 'x' END FROM T WHERE B = 2", ""},
    };
    for (const Case& c : cases) {
        Converted out = Convert(c.in);
        EXPECT_EQ(out.text, c.text) << c.in;
        EXPECT_EQ(out.literals, c.literals) << c.in;
    }
}

TEST(LiteralParameters, TheEightyFirstLiteralStaysInTheText)
{
    std::string sql = "SELECT A FROM T WHERE A IN (";
    // The literals are the numbers 1 to 81, so each value tells its own position: 80 must be the
    // last one taken and 81 must remain.
    for (int i = 1; i <= 81; ++i)
        sql += (i > 1 ? "," : "") + std::to_string(i);
    Converted out = Convert(sql + ")");
    EXPECT_NE(out.text.find("?, 81 )"), std::string::npos) << out.text;
    // Each value is followed by a bar or the end, so neighbouring entries cannot form "81" by
    // accident.
    EXPECT_EQ(out.literals.find("81"), std::string::npos);
    EXPECT_NE(out.literals.find("|-304:80"), std::string::npos);
}

} // namespace
