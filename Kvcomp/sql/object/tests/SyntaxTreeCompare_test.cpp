// Trees compared node for node: kinds, texts, blanks and shape below two
// roots, never the roots' right peers, on trees of any depth.
#include "SqlObjectTestSupport.h"
#include "SyntaxTreeCompare.h"

#include <DulAbstractSyntaxTree.h>

#include <memory>

namespace {

using Node = DulAbstractSyntaxTree;

// Adds nothing to the shared fixture, so these tests differ from its other users only in name.
class SyntaxTreeCompareTest : public SqlObjectTest {};

// Parses the text as a search condition and hands back the object that holds the tree. Callers
// keep that object for as long as they use GetParse(). A parse error is recorded as a test
// failure, but the object is still returned.
std::unique_ptr<PlainSqlObject> Condition(const char* text)
{
    auto object = std::make_unique<PlainSqlObject>();
    EXPECT_FALSE(object->SetTextAt(text, DulSqlObject::kSearchConditionEntry)->HasError()) << text;
    return object;
}

// A chain of `depth` nodes, each the only child of the one before; the
// deepest holds `leaf`.
std::unique_ptr<Node> Chain(int depth, const char* leaf)
{
    auto root = std::make_unique<Node>(1, CString(), 0);
    Node* last = root.get();
    for (int i = 1; i < depth; ++i) {
        // Only the last pass places the leaf text: with depth 3, pass 1 inserts an empty text and
        // pass 2 the leaf. With depth 1 the loop does not run and the root stays empty.
        last->InsertNode(new Node(1, CString(i + 1 == depth ? leaf : ""), 0), 0);
        last = last->GetFirstChild();
    }
    return root;
}

TEST_F(SyntaxTreeCompareTest, ParsedConditionsAreSameOnlyWhenEveryNodeIs)
{
    struct Case {
        const char* left;
        const char* right;
        bool same;
    };
    const Case cases[] = {
        {"A = 1", "A = 1", true},
        {"A IN (1, 2, 3) AND B NOT IN (SELECT C FROM T2)", "A IN (1, 2, 3) AND B NOT IN (SELECT C FROM T2)", true},
        {"A = 1", "A = 2", false},
        {"A = 1", "a = 1", false},
        {"A = 1", "A = 1 AND B = 2", false},
        {"A IN (1, 2)", "A IN (1, 2, 3)", false},
        {"A IN (1, 2, 3)", "A IN (1, 2)", false},
        {"A = 1 OR B = 2", "A = 1 AND B = 2", false},
    };
    for (const Case& c : cases) {
        const auto left = Condition(c.left);
        const auto right = Condition(c.right);
        EXPECT_EQ(SameSyntaxTree(left->GetParse(), right->GetParse()), c.same) << c.left << " / " << c.right;
        // Each pair is also compared the other way round, so a tree that merely begins like the
        // other is caught on either side.
        EXPECT_EQ(SameSyntaxTree(right->GetParse(), left->GetParse()), c.same) << c.right << " / " << c.left;
    }
    const auto text = Condition("A = 1 AND B LIKE 'X%'");
    // A copy shares no root with the original, so equality has to come from the contents and not
    // from the pointers.
    const std::unique_ptr<Node> copy(new Node(*text->GetParse(), 0));
    EXPECT_TRUE(SameSyntaxTree(text->GetParse(), copy.get()));
    EXPECT_TRUE(SameSyntaxTree(nullptr, nullptr));
    EXPECT_FALSE(SameSyntaxTree(text->GetParse(), nullptr));
}

TEST_F(SyntaxTreeCompareTest, RootsRightPeersAndBlanksBelow)
{
    Node left(1, CString(), 0), right(1, CString(), 0);
    left.InsertNode(new Node(2, CString("X"), 0), 0);
    left.InsertNode(new Node(3, CString("Y"), 1), 1);
    right.InsertNode(new Node(2, CString("X"), 0), 0);
    right.InsertNode(new Node(3, CString("Z"), 1), 1);
    // The first children differ only in their right peers, which do not count.
    EXPECT_TRUE(SameSyntaxTree(left.GetFirstChild(), right.GetFirstChild()));
    EXPECT_FALSE(SameSyntaxTree(&left, &right));
    // Kind 3 and text Y now match the left tree, yet the trees still differ by the blank before
    // that node until SetChildSpace gives child 1 its one blank.
    right.GetChildNode(1)->SetSymbol(CString("Y"), 3, 0);
    EXPECT_FALSE(SameSyntaxTree(&left, &right));
    right.SetChildSpace(1, 1);
    EXPECT_TRUE(SameSyntaxTree(&left, &right));
}

TEST_F(SyntaxTreeCompareTest, DeepTreesCompareWithoutRunningOutOfStack)
{
    // At this depth a comparison that called itself once per level would risk exhausting the
    // stack. The chains differ only at their far end, so the walk has to get all the way down to
    // tell them apart.
    const int depth = 200000;
    const auto a = Chain(depth, "end");
    const auto b = Chain(depth, "end");
    const auto c = Chain(depth, "other");
    const auto shorter = Chain(depth - 1, "end");
    EXPECT_TRUE(SameSyntaxTree(a.get(), b.get()));
    EXPECT_FALSE(SameSyntaxTree(a.get(), c.get()));
    EXPECT_FALSE(SameSyntaxTree(a.get(), shorter.get()));
}

} // namespace
