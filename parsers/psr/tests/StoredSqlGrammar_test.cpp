// The stored-SQL grammar over the case files: statement code, rebuilt text
// and tree of every case, and every rebuilt text read back to itself.
#include "PsrTestSupport.h"
#include "SqlPsr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using psrtest::Case;

namespace {

// What the facade makes of one input: code name (or "error"), the rebuilt
// text (or the syntax-error token) and the tree.
Case Actual(const Case& c)
{
    SqlPsr psr;
    psr.setBuffer(c.input.data(), static_cast<unsigned>(c.input.size()));
    Case out = c;
    if (psr.inError()) {
        out.code = "error " + std::to_string(psr.getError());
        out.text = psr.yy_get_syntax_error_message();
        out.tree.clear();
        return out;
    }
    std::string text(static_cast<size_t>(psr.getBuffStrLen()) + 1, '\0');
    text.resize(static_cast<size_t>(psr.getBuffSQL(text.data(), static_cast<int>(text.size()))));
    out.code = psr.numStmts() == 1 ? psrtest::CodeName(psr.getStmtType(0)) : std::to_string(psr.numStmts()) + " statements";
    out.text = text;
    out.tree = psr.numStmts() == 1 ? psrtest::Dump(psr.getStmt(0)) : "";
    return out;
}

// Every library of the case's first statement moved to another library and
// taken away: each result reads back to itself.
void CheckRewritesReadBack(const Case& c)
{
    SqlPsr psr;
    CStringArray libraries;
    ASSERT_EQ(psr.parseAndListLibraries(c.input.c_str(), libraries), 0) << c.name;
    for (int i = 0; i < libraries.GetSize(); ++i) {
        for (const char* target : {"NEWLIB", "", "TABLE"}) {
            CString result;
            ASSERT_EQ(psr.parseAndUpdateLibraries(c.input.c_str(), libraries.GetAt(i), target, result), 0) << c.name;
            Case again = Actual({c.name, static_cast<const char*>(result), "", "", ""});
            EXPECT_EQ(again.text, static_cast<const char*>(result)) << c.name << " moved to '" << target << "'";
        }
    }
}

void CheckFile(const std::string& file)
{
    std::vector<Case> cases = psrtest::ReadCases(file);
    ASSERT_FALSE(cases.empty()) << file;
    std::vector<Case> actual;
    for (const Case& c : cases) {
        actual.push_back(Actual(c));
        const Case& a = actual.back();
        EXPECT_EQ(a.code, c.code) << c.name << ": " << c.input;
        EXPECT_EQ(a.text, c.text) << c.name << ": " << c.input;
        EXPECT_EQ(a.tree, c.tree) << c.name << ": " << c.input;
        if (a.code.rfind("error", 0) == 0)
            continue;
        // The rebuilt text reads back to the same text and the same tree.
        Case again = Actual({c.name, a.text, "", "", ""});
        EXPECT_EQ(again.text, a.text) << c.name << " read back";
        EXPECT_EQ(again.tree, a.tree) << c.name << " read back";
        CheckRewritesReadBack(c);
    }
    if (std::getenv("RXPSR_REGENERATE"))
        psrtest::WriteCases(file, actual);
}

TEST(StoredSqlGrammar, EveryStatementFormBuildsItsCodeTextAndTree)
{
    CheckFile("statements.txt");
}

TEST(StoredSqlGrammar, NamesInEveryWrittenFormAndTheSpecialValues)
{
    CheckFile("names.txt");
}

TEST(StoredSqlGrammar, TheSevenRewritesShowInTheRebuiltText)
{
    CheckFile("rewrites.txt");
}

TEST(StoredSqlGrammar, KeywordsStandAsNamesWhereTheyMayAndNotWhereReserved)
{
    CheckFile("keywords.txt");
}

TEST(StoredSqlGrammar, EveryTokenKindIsRead)
{
    CheckFile("tokens.txt");
}

TEST(StoredSqlGrammar, TextsThatMustFailGiveTwoAndTheirToken)
{
    CheckFile("failures.txt");
}

TEST(StoredSqlGrammar, OtherStartSymbolsParseTheirOwnProduction)
{
    SqlPsr psr;
    struct Row {
        int (SqlPsr::*parse)(const char*, unsigned, Ast*&);
        const char* text;
        const char* rebuilt;
    } rows[] = {
        {&SqlPsr::parseExpression, "a + b * 2", "A + B * 2"},
        {&SqlPsr::parseExpression, "table", "TABLE"},
        {&SqlPsr::parseWhereClause, "where a = 1", "WHERE A = 1"},
        {&SqlPsr::parseSearchCondition, "a = 1 or not b < 2", "A = 1 OR NOT B < 2"},
        {&SqlPsr::parseSelectClause, "a x, b", "A X, B"},
        {&SqlPsr::parseSqlTxt, "select a from t; select b from u", "SELECT A FROM T"},
    };
    for (const Row& row : rows) {
        Ast* tree = nullptr;
        ASSERT_EQ((psr.*row.parse)(row.text, static_cast<unsigned>(strlen(row.text)), tree), 0) << row.text;
        CString text;
        tree->getStr(text);
        EXPECT_STREQ(text, row.rebuilt);
        delete tree;
    }
    Ast* tree = nullptr;
    // The 45 reserved words cannot begin an expression.
    for (const char* word : {"select", "from", "union", "where", "and", "distinct", "uncommitted", "jis"}) {
        EXPECT_EQ(psr.parseExpression(word, static_cast<unsigned>(strlen(word)), tree), 2) << word;
        EXPECT_EQ(tree, nullptr);
    }
}

} // namespace
