// Parse-tree operations and the front end's texts: child access and
// editing, rebuilt text into short buffers, the serialised tree's limit,
// the table-reference list in the host code page, native SQL, statement and
// clause parses, parameter literals and the catalog hook.
#include "ast.h"
#include "sqlnative.h"
#include "sqlnodes.h"
#include "sqlpsr.h"
#include "sqltestsupport.h"
#include "yxlate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// (T a b c) with leaves of type 31.
Ast* smallTree()
{
    Ast* root = new Ast(7, static_cast<Ast*>(nullptr), 1);
    for (const char* text : {"a", "b", "c"})
        root->appendNode(new Ast(sqlnode::Identifier, std::string(text), 1));
    return root;
}

std::string text(Ast* node)
{
    std::string s;
    node->getStr(s);
    return s;
}

} // namespace

TEST(Ast, ChildrenAreInsertedRemovedAndReplacedByPosition)
{
    Ast* root = smallTree();
    // Position 1 puts x before the present second child, and a position far past the last child,
    // such as 99, appends.
    root->insertNode(new Ast(sqlnode::Identifier, std::string("x"), 1), 1);
    root->insertNode(new Ast(sqlnode::Identifier, std::string("end"), 1), 99);
    EXPECT_EQ(text(root), "a x b c end");
    // removeNode hands the node to the caller, who must free it, whereas deleteNode frees it
    // itself. With a gone, position 3 is "end", and position 42 matches no child and changes
    // nothing.
    delete root->removeNode(0);
    root->deleteNode(3);
    root->deleteNode(42);
    EXPECT_EQ(text(root), "x b c");
    // Reading past the last child is allowed too: the type comes back as 0 and the symbol as an
    // empty string.
    EXPECT_EQ(root->getChildType(7), 0);
    std::string sym;
    root->getChildSym(sym, 9);
    EXPECT_EQ(sym, "");
    Ast* other = smallTree();
    // The node b takes over the children of the other tree, so a b c appears in its place. The
    // test frees only root afterwards, as the other tree was given away by the call.
    root->getNode(1)->assimilateNode(other);
    EXPECT_EQ(text(root), "x a b c c");
    delete root;
}

TEST(Ast, CopiesAreDeepAndCollapseKeepsTheWholeParenthesisedExpression)
{
    Ast* expression = new Ast(sqlnode::ValueExpression, static_cast<Ast*>(nullptr), 1);
    expression->appendNode(new Ast(sqlnode::OpenParen, std::string("("), 1));
    expression->appendNode(smallTree());
    expression->appendNode(new Ast(sqlnode::CloseParen, std::string(")"), 1));
    Ast copy(*expression);
    // Taking the middle out of the original must leave the copy whole, which would fail if the two
    // shared child nodes.
    expression->deleteNode(1);
    EXPECT_EQ(text(&copy), "( a b c )");
    // Collapsing turns the subtree into a single leaf whose symbol is the rebuilt text with the
    // given suffix, parentheses included.
    copy.collapse(" DAYS");
    EXPECT_EQ(copy.numNodes(), 0);
    EXPECT_EQ(copy.symbol(), "( a b c ) DAYS");
    delete expression;
}

TEST(Ast, RebuiltTextFitsTheBufferOrReportsZero)
{
    Ast* root = smallTree();
    // The first leaf now asks for a blank before it; the length of 5 instead of 6 shows that it is
    // dropped at the start of the text.
    root->getNode(0)->setSpace(1);
    char buffer[16];
    EXPECT_EQ(root->getStr(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "a b c"); // no blank before the first piece
    // Five characters and the terminator need 6 bytes. With 5 the result is 0, yet the buffer
    // still holds the pieces that fitted, properly terminated.
    EXPECT_EQ(root->getStr(buffer, 5), 0);
    EXPECT_STREQ(buffer, "a b");
    delete root;
}

TEST(Ast, ATreeLargerThanTheCallersMaximumSerialisesToNothing)
{
    Ast* root = smallTree();
    std::vector<uint8_t> entries(40);
    // The maximum counts nodes, not bytes: the root and its three leaves make 4, so 3 is too few
    // and gives 0 rather than a partial tree.
    EXPECT_EQ(root->serializeTree(entries.data(), 3, true), 0);
    EXPECT_EQ(root->serializeTree(entries.data(), 4, true), 4);
    EXPECT_EQ(root->serializeTree(entries.data(), 4, false), 4);
    EXPECT_EQ(entries[0], 7); // little-endian type of the root
    delete root;
}

TEST(SqlPsr, JoinedTextOfStatementsSkipsAStatementThatDoesNotFit)
{
    SqlPsr front;
    front = "SELECT A FROM T; COMMIT";
    ASSERT_EQ(front.numStmts(), 2);
    // Without a buffer the call gives the length needed, not counting the terminator: 30 for
    // SELECT A FROM T FOR FETCH ONLY and 7 for ;COMMIT.
    EXPECT_EQ(front.getBuffSQL(nullptr, 0), 37);
    char buffer[12];
    // The 30 characters of the SELECT do not fit in 12 bytes, so it is passed over, and COMMIT
    // keeps its leading semicolon although it now comes first.
    EXPECT_EQ(front.getBuffSQL(buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, ";COMMIT");
    // Removing a statement passes its tree to the caller, hence the delete below.
    Ast* first = front.removeStmt(0);
    EXPECT_EQ(front.numStmts(), 1);
    delete first;
}

TEST(SqlPsr, TheTableListIsInTheHostCodePage)
{
    SqlPsr front;
    front = "SELECT A FROM LIB.T:M X";
    YXlate translator;
    std::vector<uint8_t> refs;
    // Two counts of two bytes, tables and members, come before one entry of 16 bytes, which makes
    // 20.
    EXPECT_EQ(front.getStmt(0)->getTableRefList(refs, &translator), 20);
    // T, LIB, M and X in EBCDIC
    EXPECT_EQ(sqltest::hex(refs), "00 01 00 01 00 10 00 01 E3 00 03 D3 C9 C2 00 01 D4 00 01 E7");
}

TEST(SqlPsr, NativeSqlWritesPeriodsBetweenQualifiers)
{
    SqlPsr front(2);
    // One qualifier is written with a period and one with a slash, and both must come out with a
    // period and no blanks around it.
    front = "SELECT A FROM LIB.T, L2/U WHERE {fn UCASE(A)} = 'X'";
    char buffer[200];
    front.getNativeSql(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "SELECT A FROM LIB.T, L2.U WHERE TRANSLATE ( A ) = 'X' FOR FETCH ONLY");
}

TEST(SqlPsr, AStatementTooLongAfterTranslationIsRefusedNotCut)
{
    std::string values = "INSERT INTO T VALUES (";
    // Each round adds 12 characters, so the list reaches about 48000, well over the limit of
    // 32767.
    for (int i = 0; i < 4000; ++i)
        values += "'abcdefgh', ";
    values += "1)";
    SqlPsr front;
    front = values.c_str();
    EXPECT_EQ(front.numStmts(), 0);
    EXPECT_STREQ(front.getErrorText(), "The statement is too long: its translated text exceeds 32767 characters");
}

TEST(SqlPsr, DeepNestingIsRefusedWithItsOwnMessage)
{
    std::string deep = "SELECT " + std::string(500, '(') + "A" + std::string(500, ')') + " FROM T";
    SqlPsr front;
    front = deep.c_str();
    EXPECT_EQ(front.errorState(), 2);
    EXPECT_STREQ(front.getErrorText(),
                 "The statement nests parentheses or CASE expressions more than 200 levels deep");
}

TEST(SqlPsr, StatementAndClauseParsesTranslateForTheHost)
{
    SqlPsr front;
    front.setOptimizeRows(10);
    Ast* tree = nullptr;
    // The third word of the input shows what translation drops: the *libl qualifier is gone from
    // the result, while the row count set above adds the OPTIMIZE clause. The length passed, 48,
    // is that of the text without its terminator.
    ASSERT_EQ(front.parseStatement("select a from *libl.t where d = {d '2001-02-03'}", 48, &tree), 0);
    EXPECT_EQ(text(tree), "SELECT A FROM T WHERE D = DATE ( '2001-02-03' ) FOR FETCH ONLY OPTIMIZE FOR 10 ROWS");
    delete tree;
    // The date becomes a plain number to match the column's format: 2001 * 10000 + 2 * 100 + 3 =
    // 20010203. A clause gets no FETCH ONLY ending.
    ASSERT_EQ(front.parseClause(sqlnode::StartWhereClause, "WHERE DATE(C, YYYYMMDD) = {d '2001-02-03'}", 42,
                                &tree),
              0);
    EXPECT_EQ(text(tree), "WHERE C = 20010203");
    EXPECT_EQ(tree->type(), sqlnode::WhereClause);
    delete tree;
    // The pointer still holds the clause tree freed above, so the null checked next proves that a
    // failed parse resets it.
    EXPECT_EQ(front.parseStatement("SELECT", 6, &tree), 2);
    EXPECT_EQ(tree, nullptr);
}

TEST(SqlPsr, ParameterLiteralsLoseTheirEscapeAndQuotes)
{
    // The result is the length of the rewritten text, or 0 when the input is no literal. Times
    // change colons to periods, and a timestamp also gets a hyphen for its blank; a plain quoted
    // string keeps its quotes and counts them, giving 7.
    struct Row {
        const char* in;
        const char* out;
        int result;
    } rows[] = {
        {"{d '1997-02-04'}", "1997-02-04", 10},
        {"{t '10:20:30'}", "10.20.30", 8},
        {"{ts '2001-01-01 10:20:30'}", "2001-01-01-10.20.30", 19},
        {"'plain'", "'plain'", 7},
        {"not a literal", "not a literal", 0},
    };
    SqlPsr front;
    for (const Row& row : rows) {
        char buffer[64];
        // The literal is rewritten in place, so each row is copied into a writable buffer first.
        std::strcpy(buffer, row.in);
        EXPECT_EQ(front.rewriteDateLiterals(buffer, int(std::strlen(buffer)), sizeof buffer), row.result) << row.in;
        EXPECT_STREQ(buffer, row.out);
    }
}

namespace {

// Refuses data changes and marks the names it quotes, as the catalog's
// rewriting will.
class RefusingHook : public SqlStatementHook {
public:
    // A result other than 0 refuses the statement and turns up as the front end's errorState; the
    // test below relies on the 4.
    int checkStatement(SqlPsr& front, Ast* statement) override
    {
        ++checked;
        return statement->type() == sqlnode::StmtDelete && !front.updatesAllowed() ? 4 : 0;
    }
    void quoteSpecialNames(SqlPsr&, Ast*) override { ++quoted; }
    int checked = 0;
    int quoted = 0;
};

} // namespace

TEST(SqlPsr, TheCatalogHookGatesStatementsOnlyWithCatalogControls)
{
    RefusingHook hook;
    SqlPsr front;
    front.setStatementHook(&hook);
    front.setUpdatesAllowed(false);
    front = "DELETE FROM T WHERE A = 1";
    EXPECT_EQ(front.errorState(), 0);
    // Updates are already forbidden here, but without catalog controls the hook is not even asked.
    EXPECT_EQ(hook.checked, 0);
    front.setCatalogControls(true);
    front = "DELETE FROM T WHERE A = 1";
    EXPECT_EQ(front.errorState(), 4);
    EXPECT_EQ(front.numStmts(), 0);
    front = "SELECT A FROM T";
    EXPECT_EQ(front.errorState(), 0);
    // Only the SELECT got as far as quoting: the first DELETE ran without controls and the second
    // was refused before that step.
    EXPECT_EQ(hook.quoted, 1);
}

TEST(NativeSql, TheNativeTextIsTheTranslatedTextOrTheParsersMessage)
{
    NativeSqlSettings settings;
    settings.yearWindow = true;
    settings.pivot = 40;
    const char* text = "SELECT {fn LCASE(A)} FROM LIB/T WHERE DATE(D, YYMMDD) = {d '1997-02-04'}";
    NativeSqlResult ok = nativeSql(text, int(std::strlen(text)), settings);
    ASSERT_TRUE(ok.ok) << ok.errorText;
    // Only the first 48 characters are compared, which leaves the rest of the date expression to
    // the looser search below.
    EXPECT_EQ(ok.text.substr(0, 48), "SELECT LCASE ( A ) FROM LIB.T WHERE DATE ( DIGIT");
    EXPECT_NE(ok.text.find("/ 41"), std::string::npos); // the window's pivot plus one
    NativeSqlResult bad = nativeSql("SELECT FROM", 11, settings);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errorText, "Syntax error at or near \"FROM\"");
}
