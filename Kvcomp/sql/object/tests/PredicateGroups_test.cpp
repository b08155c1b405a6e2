// Predicates of a search condition by number, with those inside searched
// WHEN clauses passed over, and parentheses put around and taken from runs.
#include "SqlObjectTestSupport.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"

#include <memory>

namespace {

using PredicateGroupsTest = SqlObjectTest;

// Parses a search condition into a tree that the caller owns. The length is passed as an unsigned
// short, so a text must stay below 65536 characters.
std::unique_ptr<DulAbstractSyntaxTree> Condition(const char* text)
{
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    EXPECT_EQ(DulSqlObject::ParseText(text, static_cast<unsigned short>(strlen(text)), tree,
                                      DulSqlObject::kSearchConditionEntry, error),
              0)
        << text;
    DulSqlObject::SummarizeSubQueries(tree);
    return std::unique_ptr<DulAbstractSyntaxTree>(tree);
}

// The tree writes its own spacing, "AND( B = 2 )" for "AND (B = 2)", and the expected texts in the
// tests follow that.
std::string Text(DulAbstractSyntaxTree* tree)
{
    CString text;
    tree->GetString(text, 0, 0);
    return std::string(text, text.GetLength());
}

// The text after grouping (or ungrouping) first..last, or "refused".
std::string Regrouped(const char* text, int first, int last, bool group)
{
    auto condition = Condition(text);
    DulAbstractSyntaxTree* tree = condition.get();
    const std::string before = Text(tree);
    DulSqlError error;
    // The tree pointer is both input and output: on success it is replaced by a new tree, and the
    // one passed in stays with its owner.
    const int done = group ? DulSqlObject::GroupPredicates(first, last, tree, error)
                           : DulSqlObject::UngroupPredicates(first, last, tree, error);
    EXPECT_FALSE(error.HasError()) << text;
    EXPECT_EQ(Text(condition.get()), before) << "the tree passed in is left as it was";
    // After a refusal the pointer still refers to the tree that condition owns, so it must not
    // reach the unique_ptr below, or the tree would be deleted twice.
    if (!done)
        return "refused";
    std::unique_ptr<DulAbstractSyntaxTree> result(tree);
    return Text(tree);
}

} // namespace

TEST_F(PredicateGroupsTest, GroupingAndUngroupingRuns)
{
    struct Case {
        const char* text;
        int first;
        int last;
        bool group;
        const char* expected;
    };
    // Predicates are numbered from 0, left to right, and a NOT moves with its predicate.
    // Ungrouping needs the exact run inside a pair: in "(A = 1 AND B = 2) AND C = 3" that is 0 to
    // 1, so 0 to 2 and 0 to 0 are refused. In the last case only the outer pair goes.
    const Case cases[] = {
        {"A = 1 AND B = 2 AND C = 3", 1, 2, true, "A = 1 AND( B = 2 AND C = 3 )"},
        {"A = 1 OR NOT B = 2 AND C = 3", 1, 2, true, "A = 1 OR( NOT B = 2 AND C = 3 )"},
        {"A IN (SELECT B FROM U) AND C = 1", 0, 1, true, "( A IN( SELECT B FROM U ) AND C = 1 )"},
        {"A = 1 AND (B = 2 AND C = 3)", 1, 2, false, "A = 1 AND B = 2 AND C = 3"},
        {"(A = 1 AND B = 2) AND C = 3", 0, 2, false, "refused"},
        {"(A = 1 AND B = 2) AND C = 3", 0, 0, false, "refused"},
        {"((A = 1) AND B = 2)", 0, 1, false, "( A = 1 ) AND B = 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regrouped(c.text, c.first, c.last, c.group), c.expected) << c.text;
}

// Without its parentheses a NOT would cover only the group's first predicate:
// a NOT stays only where it still covers the same condition, else nothing changes.
TEST_F(PredicateGroupsTest, UngroupingUnderNotKeepsTheConditionsMeaning)
{
    const std::string refused = "The parentheses of a group under NOT cannot be removed: NOT would then cover "
                                "only its first condition. Remove the NOT first.";
    // Two NOTs over one predicate cancel out, so "NOT (NOT B = 2)" becomes "B = 2". With a doubled
    // pair one pair goes and the NOT still covers both conditions. A single pair around two
    // predicates under NOT is refused.
    struct Case {
        const char* text;
        int first;
        int last;
        std::string expected; // the new text, or the refusal's message
    } cases[] = {
        {"A = 1 OR NOT (B = 2)", 1, 1, "A = 1 OR NOT B = 2"},
        {"NOT (NOT B = 2) AND C = 3", 0, 0, "B = 2 AND C = 3"},
        {"NOT ((A = 1 OR B = 2))", 0, 1, "NOT( A = 1 OR B = 2 )"},
        {"NOT (NOT (A = 1 OR B = 2))", 0, 1, refused},
        {"NOT (A = 1 OR B = 2) AND C = 3", 0, 1, refused},
        {"A = 1 AND NOT (NOT B = 2 OR C = 3)", 1, 2, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto condition = Condition(c.text);
        DulAbstractSyntaxTree* tree = condition.get();
        const std::string before = Text(tree);
        DulSqlError error;
        const int done = DulSqlObject::UngroupPredicates(c.first, c.last, tree, error);
        EXPECT_EQ(Text(condition.get()), before);
        if (!done) {
            // A refusal leaves the pointer as it was, so there is no new tree to free and the loop
            // goes on before one is claimed.
            EXPECT_EQ(tree, condition.get());
            EXPECT_EQ(MessageOf(error), c.expected);
            continue;
        }
        std::unique_ptr<DulAbstractSyntaxTree> result(tree);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        EXPECT_EQ(Text(tree), c.expected);
    }
}

TEST_F(PredicateGroupsTest, GroupedRunIsFoundByItsPredicates)
{
    auto tree = Condition("A = 1 AND (B = 2 AND (C = 3 OR D = 4))");
    // Starts at a value that is none of the expected results, so that the calls are seen to write
    // it.
    int index = 7;
    EXPECT_TRUE(DulSqlObject::PredicatesAreGrouped(1, 3, tree.get(), index));
    EXPECT_EQ(index, 0);
    // The index tells which pair encloses the run: 0 for the outer one, 1 for the one inside it,
    // and -1 if no pair holds exactly that run, as with 0 to 1 below.
    EXPECT_TRUE(DulSqlObject::PredicatesAreGrouped(2, 3, tree.get(), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(DulSqlObject::PredicatesAreGrouped(0, 1, tree.get(), index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(DulSqlObject::IsLeftMostPredicate(0, tree.get()));
    EXPECT_TRUE(DulSqlObject::IsRightMostPredicate(3, tree.get()));
    EXPECT_FALSE(DulSqlObject::IsRightMostPredicate(1, tree.get()));
}

TEST_F(PredicateGroupsTest, PredicatesOfSearchedWhenClausesAreNotCounted)
{
    PlainSqlObject object;
    EXPECT_EQ(object.GetNumberOfPredicates(nullptr), 0);
    object.SetTextAt("A = 1 AND CASE WHEN X = 1 OR (Y = 2) THEN 1 END = 1 AND B = 2",
                     DulSqlObject::kSearchConditionEntry);
    // The comparison with the CASE expression counts as one predicate between A = 1 and B = 2; the
    // X and Y conditions inside it are counted separately, as 2.
    EXPECT_EQ(object.GetNumberOfPredicates(nullptr), 3);
    EXPECT_EQ(object.GetNumberOfCasePredicates(nullptr), 2);
    EXPECT_EQ(Text(object.FindConditionPredicate(1)), "CASE WHEN X = 1 OR( Y = 2 ) THEN 1 END = 1");
    EXPECT_EQ(Text(object.FindConditionPredicate(2)), "B = 2");
    EXPECT_EQ(object.FindConditionPredicate(3), nullptr);

    // The object keeps its own tree; grouping puts a new one into the local pointer. The assertion
    // stands before the unique_ptr so that a refusal cannot make it claim the object's tree.
    DulAbstractSyntaxTree* tree = object.GetParse();
    DulSqlError error;
    ASSERT_TRUE(DulSqlObject::GroupPredicates(1, 2, tree, error));
    std::unique_ptr<DulAbstractSyntaxTree> grouped(tree);
    EXPECT_EQ(Text(tree), "A = 1 AND( CASE WHEN X = 1 OR( Y = 2 ) THEN 1 END = 1 AND B = 2 )");
}

// A walk that writes predicates as one leaf of text as it goes finds what
// numbering from the start finds in the tree as it then is.
TEST_F(PredicateGroupsTest, StepwiseWalkFindsWhatNumberingFinds)
{
    const char* texts[] = {
        "A = 1",
        "A = 1 AND CASE WHEN X = 1 OR (Y = 2) THEN 1 END = 1 AND B = 2",
        "CASE WHEN (X = 1 AND CASE WHEN Z = 3 THEN 1 END = 1) THEN 2 ELSE 3 END = 2 OR NOT (C IN (1, 2) AND D = 4)",
        "A IN (SELECT B FROM U WHERE C = 1) AND NOT ((E BETWEEN 1 AND 2) OR F LIKE 'x%') AND G IS NULL",
        "((A = 1) AND (B = 2 OR (C = 3)))",
    };
    for (const char* text : texts) {
        // Two passes, rewriting the predicates with even numbers and then those with odd ones, so
        // that the walk steps on from rewritten and from untouched nodes.
        for (int rewriteFrom = 0; rewriteFrom < 2; ++rewriteFrom) {
            SCOPED_TRACE(std::string(text) + (rewriteFrom ? " / odd rewritten" : " / even rewritten"));
            auto condition = Condition(text);
            DulAbstractSyntaxTree* tree = condition.get();
            DulAbstractSyntaxTree* node = DulSqlObject::NextConditionPredicate(tree, nullptr);
            int i = 0;
            for (; node != nullptr; node = DulSqlObject::NextConditionPredicate(tree, node), ++i) {
                // Compared before the rewrite, with numbering applied to a tree whose earlier
                // predicates may already be leaves.
                EXPECT_EQ(node, DulSqlObject::FindConditionPredicate(i, tree)) << i;
                if (i % 2 == rewriteFrom) {
                    // The text has to be taken before the children go. The node itself stays, so
                    // the walk can go on from it, and for a CASE the conditions in its WHEN
                    // clauses vanish without changing the numbering.
                    const std::string written = Text(node);
                    node->DeleteChildTree();
                    node->SetSymbol(CString(written.c_str()), DulGrammar::Predicate, 1);
                }
            }
            // Here i is the number of predicates walked, so it is the first number without a
            // predicate, and the list from the rewritten tree must have the same length.
            EXPECT_EQ(DulSqlObject::FindConditionPredicate(i, tree), nullptr);
            EXPECT_EQ(i, DulSqlObject::ConditionPredicates(tree).size());
        }
    }
}
