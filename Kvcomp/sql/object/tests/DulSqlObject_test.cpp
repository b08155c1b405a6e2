// The SQL object base: parsing with sub-queries collapsed, text out, copies,
// comparison, services and the archive marker.
#include "SqlObjectTestSupport.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"

#include <DulString.h>
#include <KvlOrvel30Mgr.h>
#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <memory>
#include <string>

namespace {

using SqlObjectBaseTest = SqlObjectTest;

// Holds four SELECTs: the main one, the IN sub-query, the MAX(C) one nested inside that, and the
// EXISTS one. Collapsing leaves only two leaves under the main SELECT, because the MAX(C) query
// disappears into the text of the IN leaf.
const char kNested[] = "SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE B = (SELECT MAX(C) FROM V)) "
                       "AND EXISTS (SELECT * FROM W)";

} // namespace

TEST_F(SqlObjectBaseTest, StatementKeepsNestedSubQueriesAsLeaves)
{
    PlainSqlObject object;
    ASSERT_FALSE(object.SetTextAt(kNested, DulSqlObject::kSqlStatementEntry)->HasError());
    DulAbstractSyntaxTree* tree = object.GetParse();
    // Three is the main SELECT plus the IN and EXISTS leaves. The MAX(C) query has no node of its
    // own any more.
    ASSERT_EQ(tree->GetNumberOfReferences(DulGrammar::SubQuery), 3);
    EXPECT_TRUE(tree->FindReference(DulGrammar::SubQuery, 0)->GetFirstChild()); // the main SELECT
    for (int i = 1; i < 3; ++i)
        EXPECT_FALSE(tree->FindReference(DulGrammar::SubQuery, i)->GetFirstChild()) << i;
    // A leaf's symbol carries the whole text of its sub-query, inner query included. It is written
    // with the tree's own blanks, so "= (SELECT" in the source becomes "=( SELECT".
    EXPECT_EQ(CString(tree->FindReference(DulGrammar::SubQuery, 1)->GetSymbol()),
              "SELECT B FROM U WHERE B =( SELECT MAX( C ) FROM V )");
    // Nothing is lost by collapsing: the leaves give their text back when the full statement is
    // written.
    EXPECT_EQ(TextOf(object), "SELECT A FROM T WHERE A IN( SELECT B FROM U WHERE B =( SELECT MAX( C ) FROM V ) ) "
                              "AND EXISTS( SELECT * FROM W )");
}

TEST_F(SqlObjectBaseTest, TextConstructorCollapsesEverySelect)
{
    PlainSqlObject object(CString("SELECT A FROM T WHERE A = 1"), nullptr, nullptr, nullptr);
    EXPECT_FALSE(object.GetSqlError()->HasError());
    // The text has a WHERE, yet no WhereClause node is left: this constructor collapses even the
    // outermost SELECT, whereas kSqlStatementEntry keeps it as a tree.
    EXPECT_EQ(object.GetParse()->GetNumberOfReferences(DulGrammar::WhereClause), 0);
    EXPECT_EQ(TextOf(object), "SELECT A FROM T WHERE A = 1");
}

TEST_F(SqlObjectBaseTest, ParseErrorStaysUntilTheNextText)
{
    PlainSqlObject object;
    DulSqlError* error = object.SetTextAt("SELECT FROM WHERE", DulSqlObject::kSqlStatementEntry);
    ASSERT_TRUE(error->HasError());
    EXPECT_EQ(error->ErrorSource(), 22016u);
    EXPECT_EQ(error->Message(), 23000u);
    EXPECT_FALSE(MessageOf(*error).empty());
    // Validate hands back the same error object that SetTextAt returned, and must not clear a
    // parse error on the way.
    EXPECT_EQ(object.Validate(), error);
    EXPECT_TRUE(error->HasError());
    EXPECT_EQ(TextOf(object), "");

    // Only a new text that parses clears the error, after which Validate has nothing old to
    // report.
    EXPECT_FALSE(object.SetText("SELECT A FROM T")->HasError());
    EXPECT_FALSE(object.Validate()->HasError());
}

// 65536 more characters would wrap a 16-bit length back to the statement in
// front: such a text is refused whole, never parsed as that statement.
TEST_F(SqlObjectBaseTest, TextLongerThanTheParserTakesIsRefusedWhole)
{
    // The length is 15 + 65536 = 65551, whose low 16 bits are 15, exactly the length of "SELECT A
    // FROM T".
    const CString text = CString("SELECT A FROM T") + CString(' ', 65536);
    PlainSqlObject object;
    DulSqlError* error = object.SetTextAt(text, DulSqlObject::kSqlStatementEntry);
    EXPECT_NE(MessageOf(*error).find("longer than 65535"), std::string::npos) << MessageOf(*error);
    EXPECT_EQ(object.GetParse(), nullptr);

    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError parsed;
    // The result is 2 for a text over the limit, against 0 for a successful parse. The tree
    // pointer stays null, so there is nothing to free.
    EXPECT_EQ(DulSqlObject::ParseText(text, text.GetLength(), tree, DulSqlObject::kSqlStatementEntry, parsed), 2);
    EXPECT_EQ(tree, nullptr);
}

// Each node's code, text and blank flag in tree order, so that two trees
// compare whole.
std::string NodesOf(const DulAbstractSyntaxTree* tree)
{
    std::string out;
    // A node of type 5 with symbol A, a blank before it and no children comes out as "5+A|"; with
    // children it ends in "(" instead.
    for (const DulAbstractSyntaxTree* node = tree; node; node = node->NextBelow(tree->GetParent())) {
        out += std::to_string(node->GetType()) + (node->HasSpaceBefore() ? "+" : "-");
        out += static_cast<const char*>(node->GetSymbol());
        out += node->GetFirstChild() ? "(" : "|";
    }
    return out;
}

// The parser's count of the sub-queries it made decides whether a fresh tree
// is walked; the tree must come out as the walk alone makes it, for a text
// parsed first and for one the parser has kept.
TEST_F(SqlObjectBaseTest, FreshTreesCollapseAsTheWalkDoes)
{
    // The list mixes texts with nested, repeated and united SELECTs and texts without any
    // sub-query. "A IN (1, 2)" has the parentheses of a sub-query but no SELECT, so its tree has
    // nothing to collapse.
    const struct {
        int entry;
        const char* text;
    } cases[] = {
        {DulSqlObject::kSelectEntry, "SELECT A FROM T WHERE A = 1"},
        {DulSqlObject::kSelectEntry, kNested},
        {DulSqlObject::kSelectEntry, "SELECT A FROM T UNION SELECT B FROM U UNION ALL SELECT C FROM V"},
        {DulSqlObject::kSelectEntry, "SELECT A FROM T WHERE A IN (1, 2, 3) AND B NOT IN (SELECT C FROM U)"},
        {DulSqlObject::kSubQueryEntry, "SELECT A FROM T WHERE EXISTS (SELECT * FROM U WHERE U.B = T.A)"},
        {DulSqlObject::kSubQueryEntry, "SELECT A FROM T"},
        {DulSqlObject::kSelectItemEntry, "CASE WHEN A IN (SELECT B FROM U) THEN 1 ELSE 0 END"},
        {DulSqlObject::kSelectItemEntry, "A + 1"},
        {DulSqlObject::kSearchConditionEntry, "A = (SELECT MAX(B) FROM U WHERE B IN (SELECT C FROM V)) OR D = 2"},
        {DulSqlObject::kSearchConditionEntry, "A IN (SELECT B FROM U) AND C IN (SELECT D FROM V)"},
        {DulSqlObject::kPredicateEntry, "A IN (1, 2)"},
    };
    // The second pass parses the same texts again, so the comparison also covers trees made when
    // every text has been seen before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(pass) + " " + std::to_string(c.entry) + ": " + c.text);
            const CString text(c.text);
            DulSqlError error;
            DulAbstractSyntaxTree* walked = nullptr;
            ASSERT_EQ(DulSqlObject::ParseText(text, text.GetLength(), walked, c.entry, error), 0);
            // ParseText leaves its tree to the caller. Taking ownership at once frees it even when
            // a later ASSERT leaves the test early.
            std::unique_ptr<DulAbstractSyntaxTree> walkedOwner(walked);
            DulSqlObject::SummarizeSubQueries(walked);
            DulAbstractSyntaxTree* counted = nullptr;
            ASSERT_EQ(DulSqlObject::ParseText(text, text.GetLength(), counted, c.entry, error), 0);
            std::unique_ptr<DulAbstractSyntaxTree> countedOwner(counted);
            // This comes straight after the parse of its own tree, since it goes by the parser's
            // count of sub-queries instead of looking for them.
            DulSqlObject::SummarizeParsed(counted);
            EXPECT_EQ(NodesOf(counted), NodesOf(walked));
        }
    }
}

TEST_F(SqlObjectBaseTest, WithoutAParserEveryTextFailsAsInternal)
{
    // This sets class-wide state and not state of one object, so it takes effect for the object
    // created next.
    DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
    PlainSqlObject object;
    EXPECT_EQ(MessageOf(*object.SetText("A = 1")), "Parser internal error");
    EXPECT_EQ(object.GetParse(), nullptr);
}

TEST_F(SqlObjectBaseTest, EqualityIgnoresCaseAndCopiesResetFlags)
{
    PlainSqlObject upper(CString("SELECT A FROM T WHERE A = 'X'"), nullptr, nullptr, nullptr);
    PlainSqlObject lower(CString("select a from t where a = 'x'"), nullptr, nullptr, nullptr);
    PlainSqlObject other(CString("select a from t where a = 'y'"), nullptr, nullptr, nullptr);
    // Letter case is ignored even inside literals: 'X' equals 'x', while 'y' still differs.
    EXPECT_TRUE(upper == lower);
    EXPECT_TRUE(upper != other);

    // The two ways of copying treat this flag differently: the copy constructor starts again with
    // variables allowed, assignment carries the refusal over. Both take the text.
    upper.AllowVariables(0);
    PlainSqlObject copied(upper);
    EXPECT_FALSE(copied.VariablesNotAllowed());
    EXPECT_EQ(TextOf(copied), "SELECT A FROM T WHERE A = 'X'");
    PlainSqlObject assigned;
    assigned = upper;
    EXPECT_TRUE(assigned.VariablesNotAllowed());
    EXPECT_EQ(TextOf(assigned), "SELECT A FROM T WHERE A = 'X'");
    // Each object has a tree of its own, so changing or destroying one leaves the other intact.
    EXPECT_NE(assigned.GetParse(), upper.GetParse());

    PlainSqlObject empty;
    EXPECT_EQ(TextOf(empty), "");
    // Assigning from an object without a tree must also drop the tree the target had.
    assigned = empty;
    EXPECT_EQ(assigned.GetParse(), nullptr);
}

TEST_F(SqlObjectBaseTest, InitializeTakesTheGlobalManagerFirst)
{
    // The three addresses point at nothing and may only be stored and compared. They differ so
    // that swapped arguments would show.
    auto* global = reinterpret_cast<DulVariableManager*>(0x10);
    auto* local = reinterpret_cast<DulVariableManager*>(0x20);
    auto* sources = reinterpret_cast<DulDataSourceManager*>(0x30);
    PlainSqlObject object;
    EXPECT_FALSE(object.IsInitialized());
    object.Initialize(global, local, sources);
    EXPECT_EQ(object.GetGlobalVariableManager(), global);
    EXPECT_EQ(object.GetLocalVariableManager(), local);
    EXPECT_EQ(object.GetDataSourceManager(), sources);
    EXPECT_TRUE(object.IsInitialized());
}

TEST_F(SqlObjectBaseTest, WildStringsMatchNullOrCaseInsensitively)
{
    PlainSqlObject object;
    DulString null;
    null.SetNull(TRUE);
    // A null first string matches any second string; the result is 1 for a match and 0 otherwise.
    EXPECT_EQ(object.CompareWildStrings(null, DulString("ANY")), 1);
    EXPECT_EQ(object.CompareWildStrings(DulString("Name"), DulString("NAME")), 1);
    EXPECT_EQ(object.CompareWildStrings(DulString("Name"), DulString("Other")), 0);
}

TEST_F(SqlObjectBaseTest, ArchivePartIsOneMarkerWord)
{
    CMemFile file;
    {
        PlainSqlObject object(CString("SELECT A FROM T"), nullptr, nullptr, nullptr);
        // The archive buffers its output and writes it out when destroyed at the end of this
        // block; the length check below depends on that.
        CArchive out(&file, CArchive::store);
        object.Serialize(out);
        out << static_cast<WORD>(0x1234);
    }
    // Two bytes of marker and two of the word 0x1234: the base part stores neither text nor tree.
    ASSERT_EQ(file.GetLength(), 4u);
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    PlainSqlObject loaded;
    loaded.Serialize(in);
    WORD after = 0;
    in >> after;
    // Finding 0x1234 here proves that loading consumed the marker and nothing more.
    EXPECT_EQ(after, 0x1234);

    // An older product's document holds no marker: nothing is read.
    file.SeekToBegin();
    CArchive older(&file, CArchive::load);
    // The entry is made under the archive's address, so it has to exist before Serialize and be
    // removed before the archive goes away.
    KvlOrvel30Mgr::Instance().AddOldDocument(&older, 1);
    loaded.Serialize(older);
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&older);
    older >> after;
    // This is the marker itself, still unread because Serialize skipped it for an older document.
    EXPECT_EQ(after, 0xFFFE);
}

TEST_F(SqlObjectBaseTest, KeyWordTable)
{
    EXPECT_EQ(DulSqlObject::SqlGroupBy(), "GROUP BY");
    EXPECT_EQ(DulSqlObject::SqlQuote(), "\"");
    const CString notInAlias = DulSqlObject::SqlNotInSqlAlias();
    EXPECT_EQ(notInAlias.GetLength(), 27);
    // The cast is needed where char is signed: there the byte 0xA2 would be -94 and never equal
    // 0xA2. Index 26 is the last of the 27 characters.
    EXPECT_EQ(static_cast<unsigned char>(notInAlias[26]), 0xA2);
}

TEST_F(SqlObjectBaseTest, VariablesRefusedWhereNotAllowedAreAllNamed)
{
    PlainSqlObject object;
    // &l stands inside a sub-query that is collapsed to a leaf, and must be found all the same. &L
    // differs from it only in case, so the two are reported as one.
    object.SetTextAt("SELECT A FROM T WHERE A = &&G AND B IN (SELECT B FROM U WHERE C = &l) AND D = &L",
                     DulSqlObject::kSqlStatementEntry);
    EXPECT_FALSE(object.Validate()->HasError());
    // Variables are allowed by default, so the same text passed just before. Changing the flag
    // needs no new parse, only another Validate.
    object.AllowVariables(0);
    DulSqlError* error = object.Validate();
    ASSERT_TRUE(error->HasError());
    EXPECT_EQ(error->DetailCode(), DulSqlError::VariablesNotAllowed);
    EXPECT_EQ(MessageOf(*error),
              "Variables are not allowed.  The following variable references were found:\n &l, &&G");
}
