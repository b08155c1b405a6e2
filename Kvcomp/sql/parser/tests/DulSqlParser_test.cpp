// DulSqlParser: the statement list of the last text, its transforms, its text
// and the grammar objects the parsers of a process share.
#include "AstTestSupport.h"
#include "DulGrammarCodes.h"
#include "DulParserBase.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Node = DulAbstractSyntaxTree;

// Everything a tree holds: codes, texts, blank flags and shape, right peers
// of `node` included; parent links that do not point at the parent show.
std::string FullDump(const Node* node, const Node* parent = nullptr)
{
    // Peers are walked in a loop and children by recursion, so the depth of calls follows the
    // depth of the tree and not the length of a list. A comma is written when another peer
    // follows, and children stand in brackets.
    std::string out;
    for (; node; node = node->GetRightPeer()) {
        // The blank flag stands between code and quote: a column name part A reads -232 "A" with a
        // blank before it and -232"A" without, so trees with the same words but different spacing
        // differ here.
        out += std::to_string(node->GetType()) + (node->HasSpaceBefore() ? " " : "") + "\"" +
               static_cast<const char*>(node->GetSymbol()) + "\"";
        // The first call passes a null parent, so a root still linked to some parent is marked
        // too; the recursion passes the node whose children it dumps.
        if (node->GetParent() != parent)
            out += "!parent";
        if (node->GetFirstChild())
            out += "[" + FullDump(node->GetFirstChild(), node) + "]";
        out += node->GetRightPeer() ? "," : "";
    }
    return out;
}

// The tree `parser` gives for the text, dumped; the error code when it fails.
std::string ParsedDump(DulSqlParser& parser, const char* text, int entry)
{
    Node* tree = nullptr;
    const int result = parser.ParseSqlText(text, static_cast<int>(std::strlen(text)), tree, entry);
    // Ownership is taken right after the parse, so the tree is freed on return; the raw pointer
    // stays valid for FullDump because `owned` lives to the end of the function.
    std::unique_ptr<Node> owned(tree);
    return result == 0 ? FullDump(tree) : "error " + std::to_string(result);
}

std::string TransformedText(const DulSqlParser& parser)
{
    // The reported length may exceed what is written, and the buffer needs one more character for
    // the closing NUL. The text is therefore cut to the returned count afterwards.
    std::string text(static_cast<size_t>(parser.GetTransformedTextLength()) + 1, '\0');
    const int written = parser.GetTransformedText(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

TEST(DulSqlParser, ReadOnlySelectsGetForFetchOnlyUnlessNotForced)
{
    // The same text changes kind with the flag: unforced, a plain select becomes UpdatableSelect
    // and keeps its text, while one that already ends in FOR FETCH ONLY stays a Select. The clause
    // is not added a second time, a final semicolon is dropped, and a CALL gets no clause.
    const struct {
        const char* text;
        int force;
        int type;
        const char* transformed;
    } cases[] = {
        {"SELECT A FROM T", 1, DulGrammar::Select, "SELECT A FROM T FOR FETCH ONLY"},
        {"SELECT A FROM T", 0, DulGrammar::UpdatableSelect, "SELECT A FROM T"},
        {"SELECT A FROM T FOR FETCH ONLY", 1, DulGrammar::Select, "SELECT A FROM T FOR FETCH ONLY"},
        {"SELECT A FROM T FOR FETCH ONLY", 0, DulGrammar::Select, "SELECT A FROM T FOR FETCH ONLY"},
        {"SELECT A FROM T WHERE B IN (SELECT C FROM U);", 1, DulGrammar::Select,
         "SELECT A FROM T WHERE B IN( SELECT C FROM U ) FOR FETCH ONLY"},
        {"{CALL LIB/P(1)}", 1, DulGrammar::CallStatement, "{ CALL LIB / P( 1 ) }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulSqlParser parser(SqlDialect(3));
        // The flag has to be set before the text is assigned, because the assignment parses and
        // transforms in one go.
        parser.SetForceForFetchOnly(c.force);
        parser = c.text;
        ASSERT_FALSE(parser.InError());
        EXPECT_EQ(parser.GetNumberOfStatements(), 1);
        EXPECT_EQ(parser.GetStatementType(0), c.type);
        EXPECT_EQ(TransformedText(parser), c.transformed);
    }
    // No setter is called here, so this also pins down the default: FOR FETCH ONLY is forced.
    DulSqlParser byText("SELECT A FROM T", SqlDialect(3));
    EXPECT_EQ(byText.GetDialect(), SqlDialect(3));
    EXPECT_EQ(TransformedText(byText), "SELECT A FROM T FOR FETCH ONLY");
}

TEST(DulSqlParser, CountsParameterMarkersOutsideCallArguments)
{
    // `{? = CALL P(?, ?)}` holds three question marks but counts 1: the return marker counts and
    // the two arguments do not. Markers after LIKE count like the return marker.
    const struct {
        const char* text;
        int markers;
    } cases[] = {
        {"{? = CALL P(?, ?)}", 1},
        {"{CALL P(?)}", 0},
        {"SELECT A FROM T WHERE A LIKE ? AND B NOT LIKE ?", 2},
        {"SELECT A FROM T", 0},
    };
    for (const auto& c : cases) {
        DulSqlParser parser(c.text, SqlDialect(3));
        EXPECT_EQ(parser.GetNumberOfParameterMarkers(), c.markers) << c.text;
    }
}

TEST(DulSqlParser, WritesTheStatementTextWithinTheGivenCapacity)
{
    DulSqlParser parser("SELECT A, B FROM LIB/T WHERE A = 1", SqlDialect(3));
    const std::string full = "SELECT A, B FROM LIB/T WHERE A = 1 FOR FETCH ONLY";
    // A null buffer asks for the exact size, 49 characters here: 34 of the statement plus 15 for
    // the added clause. GetTransformedTextLength promises no more than an upper bound, hence the
    // GE below.
    EXPECT_EQ(parser.GetTransformedText(nullptr, 0), static_cast<int>(full.size()));
    EXPECT_GE(parser.GetTransformedTextLength(), static_cast<int>(full.size()));
    EXPECT_EQ(TransformedText(parser), full);

    char small[12];
    std::memset(small, '#', sizeof small);
    // The capacity includes the closing NUL: 8 gives the 7 characters of "SELECT " and a NUL in
    // small[7], so small[8] must still hold its filler.
    EXPECT_EQ(parser.GetTransformedText(small, 8), 7);
    EXPECT_STREQ(small, "SELECT ");
    EXPECT_EQ(small[8], '#');
    // With capacity 0 not even a NUL may be written, so the S of the call before is still there.
    EXPECT_EQ(parser.GetTransformedText(small, 0), 0);
    EXPECT_EQ(small[0], 'S');
}

TEST(DulSqlParser, QualifiesCreateStatementsWithTheCurrentLibrary)
{
    // View and table statements get the library on the first table of the list, index statements
    // on both tables. A name that has a library or a member, as L/T1 and T2:M, stays as written,
    // and an empty library changes nothing.
    const struct {
        int type;
        const char* library;
        const char* text;
        const char* transformed;
    } cases[] = {
        {DulGrammar::CreateViewStatement, "MYLIB", "SELECT A FROM T1, T2", "SELECT A FROM MYLIB/T1, T2"},
        {DulGrammar::CreateTableStatement, "MYLIB", "SELECT A FROM T1, T2", "SELECT A FROM MYLIB/T1, T2"},
        {DulGrammar::CreateIndexStatement, "MYLIB", "SELECT A FROM T1, T2", "SELECT A FROM MYLIB/T1, MYLIB/T2"},
        {DulGrammar::CreateIndexStatement, "MYLIB", "SELECT A FROM L/T1, T2:M",
         "SELECT A FROM L/T1, T2:M"},
        {DulGrammar::CreateViewStatement, "", "SELECT A FROM T1", "SELECT A FROM T1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        DulSqlParser parser(SqlDialect(3));
        // Without this the select would also gain FOR FETCH ONLY, and the expected texts would
        // show two changes instead of one.
        parser.SetForceForFetchOnly(0);
        parser = c.text;
        // The text is parsed as a select and its type then set by hand. Type and library must both
        // be in place before FinalizeTransforms, which runs the transforms again on the statement
        // as it is now.
        parser.GetStatement(0)->SetType(c.type);
        parser.SetCurrentLibrary(c.library);
        parser.FinalizeTransforms();
        EXPECT_EQ(TransformedText(parser), c.transformed);
    }

    // A statement of the prepared-marker kind counts one marker more.
    DulSqlParser parser("SELECT A FROM T WHERE A LIKE ?", SqlDialect(3));
    parser.GetStatement(0)->SetType(DulGrammar::PreparedMarkerStatement);
    parser.FinalizeTransforms();
    EXPECT_EQ(parser.GetNumberOfParameterMarkers(), 2);
}

TEST(DulSqlParser, SetsAndReadsTheCursorName)
{
    // A parsed select has no CursorName node. Reading then returns 0, and setting a name does not
    // create the node, so the second read returns 0 as well.
    DulSqlParser parser("SELECT A FROM T", SqlDialect(3));
    CString name;
    EXPECT_EQ(parser.GetCursor(name), 0);
    parser.SetCursor(CString("IGNORED"));
    EXPECT_EQ(parser.GetCursor(name), 0);

    // Position 99 lies far past the last child, yet the node ends up in the statement, as the
    // reads below find it. The tree owns it from here on.
    parser.GetStatement(0)->InsertNode(new Node(DulGrammar::CursorName, "OLD", 3, 0), 99);
    // The length decides, not the NUL: 10 characters give CURSOR_ONE and leave out the exclamation
    // mark.
    parser.SetCursor("CURSOR_ONE!", 10);
    EXPECT_EQ(parser.GetCursor(name), 10);
    EXPECT_EQ(name, "CURSOR_ONE");
    Node* cursor = parser.GetStatement(0)->FindReference(DulGrammar::CursorName, 0);
    EXPECT_EQ(cursor->HasSpaceBefore(), 1);

    char out[6];
    std::memset(out, '#', sizeof out);
    // This overload returns the full length, 10, even when it copies less. It fills the 4
    // characters it was given and adds no NUL, so a caller has to compare the result with the
    // capacity and must not read `out` as a C string.
    EXPECT_EQ(parser.GetCursor(out, 4), 10);
    EXPECT_EQ(std::string(out, sizeof out), "CURS##");
}

TEST(DulSqlParser, ErrorsLeaveNoStatementsAndTheNextTextRecovers)
{
    DulSqlParser parser(SqlDialect(3));
    EXPECT_FALSE(parser.InError());
    // WHERE without a condition is a syntax error, code 2. The accessors below then answer with
    // null, 0 or an empty text, so a caller may use them without asking for the error first.
    parser = "SELECT A FROM T WHERE";
    EXPECT_EQ(parser.GetError(), 2);
    EXPECT_EQ(parser.GetNumberOfStatements(), 0);
    EXPECT_EQ(parser.GetStatement(0), nullptr);
    EXPECT_EQ(parser.GetStatementType(0), 0);
    EXPECT_EQ(parser.RemoveStatement(0), nullptr);
    EXPECT_EQ(parser.GetTransformedTextLength(), 0);
    // The filler makes it visible that an empty text still writes its closing NUL when there is
    // room.
    char out[8] = "xxxxxxx";
    EXPECT_EQ(parser.GetTransformedText(out, sizeof out), 0);
    EXPECT_STREQ(out, "");

    parser = "SELECT A FROM T";
    EXPECT_FALSE(parser.InError());
    // RemoveStatement hands the tree to the caller, who must delete it, and the list shrinks from
    // one statement to none.
    std::unique_ptr<Node> statement(parser.RemoveStatement(0));
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->GetType(), DulGrammar::Select);
    EXPECT_EQ(parser.GetNumberOfStatements(), 0);
}

TEST(DulSqlParser, ParseSqlTextLeavesTheStatementListAlone)
{
    DulSqlParser parser("SELECT A FROM T", SqlDialect(3));
    Node* tree = nullptr;
    // The tree goes to the caller and not into the statement list, so the transformed text below
    // is still that of the select given to the constructor.
    ASSERT_EQ(parser.ParseSqlText("B = 2", 5, tree, DulSqlObject::kSearchConditionEntry), 0);
    std::unique_ptr<Node> owned(tree);
    EXPECT_EQ(tree->GetType(), DulGrammar::SearchCondition);
    EXPECT_EQ(TransformedText(parser), "SELECT A FROM T FOR FETCH ONLY");
}

TEST(DulSqlParser, TextsParsedAgainGiveTreesEqualToAFreshParse)
{
    // Two texts appear at two entries each, since a text alone does not decide the result: A is a
    // select list at one entry and a column reference at the other. A result kept by text only
    // would come back with the wrong root.
    const struct {
        const char* text;
        int entry;
    } cases[] = {
        {"SELECT A, B FROM LIB/T X WHERE A IN (1, 2, 'x') ORDER BY 2 DESC", DulSqlObject::kSelectEntry},
        {"SELECT A FROM T UNION ALL SELECT B FROM U", DulSqlObject::kParseTreeEntry},
        {"A = 1 OR B NOT IN (SELECT C FROM U WHERE D = 'x')", DulSqlObject::kSearchConditionEntry},
        {"A = 1 OR B NOT IN (SELECT C FROM U WHERE D = 'x')", DulSqlObject::kPredicateEntry},
        {"A, CASE WHEN B > 1 THEN 'y' ELSE 'n' END, SUM(C)", DulSqlObject::kSelectListEntry},
        {"A", DulSqlObject::kSelectListEntry},
        {"A", DulSqlObject::kColumnRefEntry},
        {"", DulSqlObject::kSelectEntry},
    };
    // This parser lives through the three rounds and may answer from what it kept, while `fresh`
    // is new for each comparison.
    DulSqlParser parser(SqlDialect(3));
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.entry));
            DulSqlParser fresh(SqlDialect(3));
            EXPECT_EQ(ParsedDump(parser, c.text, c.entry), ParsedDump(fresh, c.text, c.entry));
        }
    }
    // A tree handed out is the caller's: editing it changes no later parse.
    Node* tree = nullptr;
    ASSERT_EQ(parser.ParseSqlText("A = 1", 5, tree, DulSqlObject::kSearchConditionEntry), 0);
    const std::string before = FullDump(tree);
    // The caller's tree is changed, stripped of its children and deleted. If it shared nodes with
    // what the parser keeps, the dumps below would show B or read freed memory.
    tree->GetFirstChild()->SetSymbol("B", 1, DulGrammar::TokenIdentifier, 1);
    tree->DeleteChildTree();
    delete tree;
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(ParsedDump(parser, "A = 1", DulSqlObject::kSearchConditionEntry), before);
    // This text differs from the one before in its last character alone, which is enough to make
    // it another text.
    EXPECT_NE(ParsedDump(parser, "A = 2", DulSqlObject::kSearchConditionEntry), before);
}

TEST(DulSqlParser, CountsTheSubQueriesOfEachParseAlsoWhenParsedAgain)
{
    // The count is one per select block, on both sides of a UNION and at any depth. At
    // kSubQueryEntry the outer select counts too, so a plain select gives 1 and one with EXISTS
    // gives 2, whereas a bare condition gives 0.
    const struct {
        const char* text;
        int entry;
        int subQueries;
    } cases[] = {
        {"SELECT A FROM T UNION ALL SELECT B FROM U", DulSqlObject::kSelectEntry, 2},
        {"A = 1", DulSqlObject::kSearchConditionEntry, 0},
        {"A = 1 OR B NOT IN (SELECT C FROM U WHERE D IN (SELECT E FROM V))", DulSqlObject::kSearchConditionEntry, 2},
        {"SELECT A FROM T WHERE EXISTS (SELECT B FROM U)", DulSqlObject::kSubQueryEntry, 2},
        {"SELECT A FROM T", DulSqlObject::kSubQueryEntry, 1},
    };
    // Each text is parsed, kept and then copied from what was kept; the
    // count always belongs to the text just parsed, never to the one before.
    DulSqlParser parser(SqlDialect(3));
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " round " + std::to_string(round));
            ParsedDump(parser, c.text, c.entry);
            EXPECT_EQ(parser.LastSubQueries(), c.subQueries);
        }
    }
    // A failed parse gives no count a caller could skip a tree by.
    EXPECT_EQ(ParsedDump(parser, "SELECT FROM T", DulSqlObject::kSelectEntry), "error 2");
    EXPECT_GT(parser.LastSubQueries(), 1000);
}

TEST(DulSqlParser, TextsParsedAgainLeaveTheParserAsAParseDoes)
{
    DulSqlParser parser(SqlDialect(3));
    for (int round = 0; round < 3; ++round)
        ParsedDump(parser, "SELECT A FROM T", DulSqlObject::kSelectEntry);
    // Failures are parsed each time and give their own message; a later
    // success clears the error and, as a parse does, keeps the message.
    char failed[DulParserBase::kMessageSize] = {};
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ParsedDump(parser, "SELECT FROM T", DulSqlObject::kSelectEntry), "error 2");
        parser.ErrorMessage(failed);
        EXPECT_STREQ(failed, "The parser encountered a syntax error at or near token: FROM");
    }
    // This text was parsed three times above, so the answer may be a copy. It must still clear the
    // error state as a real parse would, and leave the last message in place.
    ParsedDump(parser, "SELECT A FROM T", DulSqlObject::kSelectEntry);
    EXPECT_FALSE(parser.InError());
    char after[DulParserBase::kMessageSize] = {};
    parser.ErrorMessage(after);
    EXPECT_STREQ(after, failed);

    // The statement list is transformed after each parse, never the tree
    // kept: a changed setting holds for a text parsed before.
    for (int round = 0; round < 3; ++round) {
        parser = "SELECT A FROM T";
        EXPECT_EQ(TransformedText(parser), "SELECT A FROM T FOR FETCH ONLY");
    }
    // The same text was just transformed with the clause three times. Had the kept tree been
    // transformed instead of its copy, FOR FETCH ONLY would show up here again.
    parser.SetForceForFetchOnly(0);
    parser = "SELECT A FROM T";
    EXPECT_EQ(parser.GetStatementType(0), DulGrammar::UpdatableSelect);
    EXPECT_EQ(TransformedText(parser), "SELECT A FROM T");
    parser.SetCurrentLibrary("LIB");
    for (int round = 0; round < 3; ++round) {
        parser = "SELECT A FROM T";
        // Each assignment makes a new statement of type select, so the type must be set again in
        // each round. T gets its library once per round, starting from the unqualified name.
        parser.GetStatement(0)->SetType(DulGrammar::CreateViewStatement);
        parser.FinalizeTransforms();
        EXPECT_EQ(TransformedText(parser), "SELECT A FROM LIB/T");
    }
}

TEST(DulSqlParser, InstancesShareTheGrammarObjectsForTheirLifetime)
{
    auto first = std::make_unique<DulSqlParser>(SqlDialect(3));
    {
        // This parser ends while `first` still lives, so leaving the block must not free the
        // grammar objects that `first` goes on using.
        DulSqlParser second("SELECT A FROM T", SqlDialect(3));
        EXPECT_EQ(second.GetNumberOfStatements(), 1);
        *first = "SELECT B FROM U X";
        EXPECT_EQ(TransformedText(*first), "SELECT B FROM U X FOR FETCH ONLY");
        EXPECT_EQ(TransformedText(second), "SELECT A FROM T FOR FETCH ONLY");
    }
    *first = "SELECT C FROM V";
    EXPECT_FALSE(first->InError());
    first.reset();
    // The last parser freed them; the next one builds them again.
    DulSqlParser again("SELECT D FROM W", SqlDialect(3));
    EXPECT_EQ(TransformedText(again), "SELECT D FROM W FOR FETCH ONLY");
    EXPECT_EQ(DulSqlParser::Allocate(), 0);
}

TEST(DulSqlParser, TreesOutliveTheParsersAndFreeNodeByNode)
{
    // Nodes come from the parser's arena; trees handed out stay valid after
    // every parser is gone, and their parts may be freed in any order.
    std::unique_ptr<Node> statement;
    // Both holders are declared outside the block, so the trees outlast the parser they came from.
    std::unique_ptr<Node> clause;
    {
        DulSqlParser parser("SELECT A, B FROM LIB/T WHERE A = 'x'", SqlDialect(3));
        statement.reset(parser.RemoveStatement(0));
        Node* tree = nullptr;
        ASSERT_EQ(parser.ParseSqlText("C > 1", 5, tree, DulSqlObject::kSearchConditionEntry), 0);
        clause.reset(tree);
        // Many statements are built and freed around the two held trees, so that storage is used
        // and given back while their nodes must stay untouched.
        for (int i = 0; i < 2000; ++i) {
            parser = "SELECT A FROM T";
            delete parser.RemoveStatement(0);
        }
    }
    Node* where = statement->FindReference(DulGrammar::WhereClause, 0);
    ASSERT_TRUE(where);
    // Children count from 0: SELECT, select list, FROM, table list, WHERE clause. Index 4 is the
    // WHERE clause, and the caller owns a removed node.
    delete where->GetParent()->RemoveNode(4);
    EXPECT_EQ(TreeText(statement.get()), "SELECT A, B FROM LIB/T FOR FETCH ONLY");
    statement.reset();
    EXPECT_EQ(TreeText(clause.get()), "C > 1");
}

TEST(DulSqlParser, CopiesOutliveTheThreadThatMadeThem)
{
    // Copies take their nodes from chunks of the copying thread; a copy stays
    // whole after that thread ends and its parts free in any order.
    DulSqlParser parser("SELECT A, B FROM T WHERE A = 'x' OR B IN (1, 2)", SqlDialect(3));
    std::unique_ptr<Node> source(parser.RemoveStatement(0));
    std::unique_ptr<Node> copy, second;
    // The thread is joined at once, so it has ended before the copies are read; `second` is a copy
    // of a copy.
    std::thread([&] {
        copy = std::make_unique<Node>(*source, 1);
        second = std::make_unique<Node>(*copy, 1);
    }).join();
    // The source goes first, so the checks below would fail if a copy still used its nodes.
    source.reset();
    Node* where = copy->FindReference(DulGrammar::WhereClause, 0);
    ASSERT_TRUE(where);
    delete where->GetParent()->RemoveNode(4);
    EXPECT_EQ(TreeText(copy.get()), "SELECT A, B FROM T FOR FETCH ONLY");
    copy.reset();
    // `second` keeps its WHERE clause although the clause was taken out of `copy`, so the two
    // share nothing.
    EXPECT_EQ(TreeText(second.get()), "SELECT A, B FROM T WHERE A = 'x' OR B IN( 1, 2 ) FOR FETCH ONLY");
}

} // namespace
