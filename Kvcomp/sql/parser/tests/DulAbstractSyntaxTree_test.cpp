#include "AstTestSupport.h"
#include "DulAbstractSyntaxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Node = DulAbstractSyntaxTree;

Node* Leaf(int type, const char* text, int space = 1)
{
    return new Node(type, text, static_cast<int>(std::strlen(text)), space);
}

// root(-1)[ a(-2)[ x(-5) y(-6) ] b(-3) c(-2)[ z(-5) ] ]
std::unique_ptr<Node> SmallTree()
{
    auto root = std::make_unique<Node>(-1, static_cast<Node*>(nullptr), 0);
    Node* a = new Node(-2, static_cast<Node*>(nullptr), 0);
    a->InsertNode(Leaf(-5, "x"), 0);
    a->InsertNode(Leaf(-6, "y"), 1);
    Node* c = new Node(-2, static_cast<Node*>(nullptr), 0);
    c->InsertNode(Leaf(-5, "z"), 0);
    root->InsertNode(a, 0);
    root->InsertNode(Leaf(-3, "b"), 1);
    root->InsertNode(c, 2);
    return root;
}

TEST(DulAbstractSyntaxTree, FindsAndCountsInTreeNodeAndLevelOrder)
{
    auto root = SmallTree();
    Node* a = root->GetChildNode(0);
    EXPECT_EQ(root->FindReference(-1, 0), root.get());
    EXPECT_EQ(root->FindReference(0, 5), root.get());
    EXPECT_EQ(root->FindReference(-5, -1), nullptr);
    EXPECT_EQ(root->FindReference(-5, 1)->GetSymbol(), "z");
    EXPECT_EQ(root->FindReference(-5, 2), nullptr);
    EXPECT_EQ(root->GetNumberOfReferences(-5), 2);

    // From a node with right peers the walk covers the peers' subtrees too;
    // from the last child it stays inside that child.
    EXPECT_EQ(a->GetNumberOfReferences(-5), 2);
    Node* c = root->GetChildNode(2);
    EXPECT_EQ(c->GetNumberOfReferences(-5), 1);
    EXPECT_EQ(c->GetNumberOfReferences(-3), 0);

    EXPECT_EQ(a->GetNumberOfRightPeerReferences(-2), 2);
    EXPECT_EQ(a->FindRightPeerReference(-2, 1), c);
    EXPECT_EQ(a->FindRightPeerReference(-5, 0), nullptr);

    // The node walk goes down first children and along peers, never up.
    EXPECT_EQ(root->GetNumberOfInNodeReferences(-5), 1);
    EXPECT_EQ(root->FindNodeReference(-6, 0)->GetSymbol(), "y");
    EXPECT_EQ(root->FindNodeReference(-3, 0), nullptr);

    EXPECT_EQ(root->GetNumberOfTreeNodes(), 7);
    EXPECT_EQ(a->GetNumberOfTreeNodes(), 3);
}

TEST(DulAbstractSyntaxTree, FindsTheNextMatchAfterANodeCollapsedInPlace)
{
    // root[ a[ x y ] b c[ z ] ] with a, c of -2: a collapsed to a leaf hides x.
    auto root = SmallTree();
    Node* a = root->FindReference(-2, 0);
    a->DeleteChildTree();
    EXPECT_EQ(root->FindNextReference(-2, a), root->GetChildNode(2));
    EXPECT_EQ(root->FindNextReference(-5, a)->GetSymbol(), "z");
    EXPECT_EQ(root->FindNextReference(-2, root->GetChildNode(2)), nullptr);
    // From a first child the walk covers its peers, never the parent's peers.
    EXPECT_EQ(a->FindNextReference(-2, a), root->GetChildNode(2));
    Node* c = root->GetChildNode(2);
    EXPECT_EQ(c->FindNextReference(-5, c->GetFirstChild()), nullptr);
}

// The nodes one walk of FindNextOfEither meets from `from`, as their types.
std::string EitherWalk(Node* from, int first, int second)
{
    std::string types;
    for (Node* node = from->FindNextOfEither(first, second, nullptr); node;
         node = from->FindNextOfEither(first, second, node))
        types += std::to_string(node->GetType());
    return types;
}

// Builds a tree from "type(children...)" with types 1 to 9, e.g. "1(2 3(4))".
Node* BuildTree(const char*& at)
{
    Node* node = new Node(*at++ - '0', static_cast<Node*>(nullptr), 0);
    if (*at != '(')
        return node;
    ++at;
    for (int index = 0; *at != ')'; ++index) {
        if (*at == ' ')
            ++at;
        node->InsertNode(BuildTree(at), index);
    }
    ++at;
    return node;
}

// The walk every search makes from `node`, written out: the node, its
// descendants, then each right peer with its descendants.
void ExpectedWalk(const Node* node, std::vector<const Node*>& out, bool peers)
{
    for (; node; node = peers ? node->GetRightPeer() : nullptr) {
        out.push_back(node);
        ExpectedWalk(node->GetFirstChild(), out, true);
    }
}

TEST(DulAbstractSyntaxTree, SearchesWalkEveryNodeBelowAndAfterTheirStart)
{
    const char* shapes[] = {"1", "1(2 3 4)", "1(2(3(4(5))))", "1(2(3 4) 5(6(7) 8) 9)", "1(2 3(4 5(6) 7) 8(9(1)))",
                            "2(2(2 2(2)) 2)"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        const char* at = shape;
        std::unique_ptr<Node> root(BuildTree(at));
        std::vector<const Node*> all;
        ExpectedWalk(root.get(), all, false);
        for (const Node* start : all) {
            Node* from = const_cast<Node*>(start);
            std::vector<const Node*> walk;
            ExpectedWalk(start, walk, start != root.get());
            for (int type = 1; type <= 9; ++type) {
                std::vector<const Node*> matches;
                for (const Node* node : walk)
                    if (node->GetType() == type)
                        matches.push_back(node);
                EXPECT_EQ(from->GetNumberOfReferences(type), static_cast<int>(matches.size()));
                std::vector<const Node*> found, chained;
                for (int n = 0; const Node* node = from->FindReference(type, n); ++n)
                    found.push_back(node);
                for (const Node* node = from->FindReference(type, 0); node; node = from->FindNextReference(type, node))
                    chained.push_back(node);
                EXPECT_EQ(found, matches) << type;
                EXPECT_EQ(chained, matches) << type;
            }
            std::vector<const Node*> every;
            for (const Node* node = from->FindNextOfEither(0, 0, nullptr); node;
                 node = from->FindNextOfEither(1, 2, node))
                if (every.empty() || node->GetType() == 1 || node->GetType() == 2)
                    every.push_back(node);
            std::vector<const Node*> expected{walk.front()};
            for (size_t i = 1; i < walk.size(); ++i)
                if (walk[i]->GetType() == 1 || walk[i]->GetType() == 2)
                    expected.push_back(walk[i]);
            EXPECT_EQ(every, expected);
            std::vector<const Node*> own;
            ExpectedWalk(start, own, false);
            EXPECT_EQ(from->GetNumberOfTreeNodes(), static_cast<int>(own.size()));
        }
    }
}

TEST(DulAbstractSyntaxTree, WalksToNodesOfEitherTypeInTreeOrder)
{
    auto root = SmallTree();
    EXPECT_EQ(EitherWalk(root.get(), -3, -5), "-5-3-5");
    EXPECT_EQ(EitherWalk(root.get(), -2, -1), "-1-2-2");
    EXPECT_EQ(EitherWalk(root.get(), -9, -8), "");
    EXPECT_EQ(EitherWalk(root.get(), 0, -9), "-1-2-5-6-3-2-5"); // 0: every node
    // As FindNextReference: from a first child over its peers, never above.
    EXPECT_EQ(EitherWalk(root->GetChildNode(0), -5, -3), "-5-3-5");
    EXPECT_EQ(EitherWalk(root->GetChildNode(2), -5, -3), "-5");
}

TEST(DulAbstractSyntaxTree, InsertsRemovesAndReportsChildrenByIndex)
{
    auto root = SmallTree();
    EXPECT_EQ(root->GetNumberOfChildNodes(), 3);
    EXPECT_EQ(root->GetChildType(-4), -2);
    EXPECT_EQ(root->GetChildType(3), 0);
    EXPECT_EQ(root->GetChildNode(3), nullptr);

    root->InsertNode(Leaf(-7, "last"), 99);
    EXPECT_EQ(root->GetChildType(3), -7);
    root->InsertNode(Leaf(-8, "first"), 0);
    EXPECT_EQ(root->GetChildType(0), -8);
    root->InsertNode(nullptr, 1);
    std::unique_ptr<Node> rejected(Leaf(-9, "n"));
    root->InsertNode(rejected.get(), -1);
    EXPECT_EQ(root->GetNumberOfChildNodes(), 5);

    EXPECT_EQ(root->RemoveNode(5), nullptr);
    EXPECT_EQ(root->RemoveNode(-1), nullptr);
    std::unique_ptr<Node> removed(root->RemoveNode(2));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->GetType(), -3);
    EXPECT_EQ(removed->GetParent(), nullptr);
    EXPECT_EQ(removed->GetRightPeer(), nullptr);
    EXPECT_EQ(DumpTree(root.get()), "-1[-8:\"first\" -2[-5:\"x\" -6:\"y\"] -2[-5:\"z\"] -7:\"last\"]");

    EXPECT_EQ(root->GetChildNode(2)->GetLeftPeer(), root->GetChildNode(1));
    EXPECT_EQ(root->GetChildNode(0)->GetLeftPeer(), nullptr);
    EXPECT_EQ(root->GetLeftPeer(), nullptr);

    root->DeleteNode(0);
    root->DeleteNode(7);
    EXPECT_EQ(root->GetNumberOfChildNodes(), 3);
    root->DeleteChildTree();
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST(DulAbstractSyntaxTree, DestroyingFirstChildTakesItsPeersAlong)
{
    auto root = SmallTree();
    delete root->GetChildNode(0);
    EXPECT_EQ(root->GetNumberOfChildNodes(), 0);
}

TEST(DulAbstractSyntaxTree, BuildsTextWithBlanksOnlyBetweenWrittenSymbols)
{
    // The example statement: blanks before A, B, FROM and LIB only.
    Node root(-1, static_cast<Node*>(nullptr), 0);
    const struct {
        const char* text;
        int space;
    } leaves[] = {{"SELECT", 0}, {"A", 1}, {",", 0}, {"B", 1}, {"FROM", 1}, {"LIB", 1}, {".", 0}, {"T", 0}};
    int index = 0;
    for (const auto& leaf : leaves)
        root.InsertNode(Leaf(1, leaf.text, leaf.space), index++);
    EXPECT_EQ(TreeText(&root), "SELECT A, B FROM LIB.T");

    // A flagged first descendant writes no leading blank; a flagged empty
    // node writes none but counts one in the length.
    Node inner(-1, static_cast<Node*>(nullptr), 0);
    inner.InsertNode(Leaf(1, "A", 1), 0);
    inner.InsertNode(new Node(-2, CString(), 1), 1);
    inner.InsertNode(Leaf(1, "B", 1), 2);
    EXPECT_EQ(TreeText(&inner), "A B");
    EXPECT_EQ(inner.GetStringLength(0, 0), 4);

    char buffer[8];
    EXPECT_EQ(inner.GetString(nullptr, 8, 0, 0), 0);
    buffer[0] = 'x';
    EXPECT_EQ(inner.GetString(buffer, sizeof buffer, -77, 0), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(inner.GetString(buffer, sizeof buffer, 0, 0), 3);
    EXPECT_STREQ(buffer, "A B");

    // A buffer smaller than the text is filled and terminated, never overrun.
    char small[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(root.GetString(small, 4, 0, 0), 3);
    EXPECT_STREQ(small, "SEL");
    EXPECT_EQ(small[4], '#');
}

TEST(DulAbstractSyntaxTree, WritesSymbolsOfEveryLengthWhole)
{
    // Symbols of 1 to 40 characters, each with its own characters, between
    // one-character ones: every one is written whole and in its place, and
    // a cut text keeps exactly the characters that fit.
    for (int length = 1; length <= 40; ++length) {
        SCOPED_TRACE(length);
        std::string symbol;
        for (int i = 0; i < length; ++i)
            symbol += static_cast<char>('a' + i % 26);
        symbol[0] = 'A';
        symbol[length - 1] = 'Z';
        Node root(-1, static_cast<Node*>(nullptr), 0);
        root.InsertNode(Leaf(1, "("), 0);
        root.InsertNode(Leaf(1, symbol.c_str()), 1);
        root.InsertNode(Leaf(1, symbol.c_str(), 0), 2);
        root.InsertNode(Leaf(1, ")", 0), 3);
        const std::string expected = "( " + symbol + symbol + ")";
        EXPECT_EQ(TreeText(&root), expected);
        for (int capacity = 1; capacity <= static_cast<int>(expected.size()) + 1; ++capacity) {
            std::string buffer(static_cast<size_t>(capacity) + 1, '#');
            const int written = root.GetString(&buffer[0], capacity, 0, 0);
            ASSERT_EQ(written, std::min(capacity - 1, static_cast<int>(expected.size()))) << capacity;
            EXPECT_EQ(buffer.substr(0, static_cast<size_t>(written)), expected.substr(0, static_cast<size_t>(written)));
            EXPECT_EQ(buffer[static_cast<size_t>(written)], '\0');
            EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '#') << capacity;
        }
    }
}

TEST(DulAbstractSyntaxTree, TextsAreWrittenWhileTheThreadEnds)
{
    // Destructors that run as a thread ends may still write texts after the
    // thread's own buffer for them is gone.
    struct WritesAtExit {
        std::unique_ptr<Node> tree = SmallTree();
        std::string* out = nullptr;
        ~WritesAtExit() { *out = TreeText(tree.get()); }
    };
    std::string written;
    std::thread([&] {
        // Made before the first text, so it is destroyed after that buffer.
        thread_local WritesAtExit writer;
        writer.out = &written;
        EXPECT_EQ(TreeText(writer.tree.get()), "x y b z");
    }).join();
    EXPECT_EQ(written, "x y b z");
}

TEST(DulAbstractSyntaxTree, TreesAreCopiedAndFreedWhileTheThreadEnds)
{
    // Destructors that run as a thread ends may copy and free trees after the
    // thread's own arena for nodes is gone, also trees made from that arena.
    struct CopiesAtExit {
        std::unique_ptr<Node> tree;
        std::string* out = nullptr;
        ~CopiesAtExit()
        {
            std::unique_ptr<Node> copy(new Node(*tree));
            tree.reset();
            *out = DumpTree(copy.get());
        }
    };
    std::string written;
    std::thread([&] {
        // Made before the thread's first node, so it is destroyed after the arena.
        thread_local CopiesAtExit copier;
        copier.out = &written;
        copier.tree = SmallTree();
    }).join();
    EXPECT_EQ(written, DumpTree(SmallTree().get()));
}

TEST(DulAbstractSyntaxTree, TextsOfOneSymbolStayTheCallersToChange)
{
    // expression[ flagged empty node, term[ 'A' with a blank ] ]: the text is
    // the one symbol, without its blank; changing it leaves the tree alone.
    Node expression(-1, static_cast<Node*>(nullptr), 0);
    Node* term = new Node(-2, static_cast<Node*>(nullptr), 0);
    term->InsertNode(Leaf(-5, "A", 1), 0);
    expression.InsertNode(new Node(-3, CString(), 1), 0);
    expression.InsertNode(term, 1);
    CString text;
    EXPECT_EQ(expression.GetString(text, 0, 0), 1);
    EXPECT_EQ(text, "A");
    text.SetAt(0, 'B');
    text += "C";
    EXPECT_EQ(TreeText(&expression), "A");
    EXPECT_EQ(expression.FindReference(-5, 0)->GetSymbol(), "A");

    // No symbol at all gives an empty text; one promoted stays as written.
    EXPECT_EQ(expression.GetString(text, -3, 0), 0);
    EXPECT_EQ(text, "");
    term->PromoteChildSymbol();
    EXPECT_EQ(term->GetSymbol(), "A");
    EXPECT_EQ(term->GetFirstChild(), nullptr);
    EXPECT_EQ(TreeText(&expression), "A");
}

TEST(DulAbstractSyntaxTree, PromoteChildSymbolKeepsTheFirstChildsText)
{
    Node node(-5, static_cast<Node*>(nullptr), 0);
    node.InsertNode(Leaf(1, "A"), 0);
    node.InsertNode(Leaf(2, "."), 1);
    node.InsertNode(Leaf(1, "B"), 2);
    node.PromoteChildSymbol();
    EXPECT_EQ(node.GetSymbol(), "A");
    EXPECT_EQ(node.GetFirstChild(), nullptr);
    EXPECT_EQ(node.GetType(), -5);
    EXPECT_TRUE(node.IsLeafNode());
}

TEST(DulAbstractSyntaxTree, CopiesWithOrWithoutRightPeers)
{
    auto root = SmallTree();
    Node* a = root->GetChildNode(0);

    std::unique_ptr<Node> alone(new Node(*a, 0));
    EXPECT_EQ(alone->GetRightPeer(), nullptr);
    EXPECT_EQ(alone->GetParent(), nullptr);
    EXPECT_EQ(DumpTree(alone.get()), "-2[-5:\"x\" -6:\"y\"]");
    EXPECT_EQ(alone->GetChildNode(1)->GetParent(), alone.get());

    std::unique_ptr<Node> withPeers(new Node(*a, 1));
    EXPECT_EQ(withPeers->GetNumberOfRightPeerReferences(-2), 2);
    EXPECT_EQ(DumpTree(withPeers->GetRightPeer()->GetRightPeer()), "-2[-5:\"z\"]");
    EXPECT_EQ(withPeers->GetNumberOfReferences(-5), 2);

    std::unique_ptr<Node> whole(new Node(*root));
    EXPECT_EQ(DumpTree(whole.get()), DumpTree(root.get()));
}

TEST(DulAbstractSyntaxTree, DeepAndLongTreesNeedNoRecursion)
{
    // A chain of children far deeper than any call stack would allow, and a
    // long list of peers: walked, copied and destroyed one node at a time.
    constexpr int kDepth = 200000;
    auto root = std::make_unique<Node>(-1, static_cast<Node*>(nullptr), 0);
    Node* tip = root.get();
    for (int i = 0; i < kDepth; ++i) {
        Node* child = Leaf(-2, "d");
        tip->InsertNode(child, 0);
        tip->InsertNode(Leaf(-3, "p"), 1);
        tip = child;
    }
    EXPECT_EQ(root->GetNumberOfReferences(-3), kDepth);
    std::unique_ptr<Node> copy(new Node(*root));
    EXPECT_EQ(copy->GetNumberOfTreeNodes(), 2 * kDepth + 1);
    EXPECT_EQ(copy->GetStringLength(0, 0), 4 * kDepth - 1);
}

// A tree nesting deeper than the teardown parks peers, each level's peer with
// children of its own: every node is freed once, so the text they all share
// is held by none of them afterwards.
TEST(DulAbstractSyntaxTree, DestroyingFreesEveryNodeOnce)
{
    constexpr int kDepth = 100;
    const CString shared("shared");
    auto refs = [&shared] { return (reinterpret_cast<const CStringData*>(static_cast<LPCTSTR>(shared)) - 1)->nRefs; };
    auto root = std::make_unique<Node>(-1, shared, 0);
    Node* tip = root.get();
    for (int i = 0; i < kDepth; ++i) {
        Node* child = new Node(-2, shared, 1);
        Node* peer = new Node(-3, shared, 1);
        peer->InsertNode(new Node(-4, shared, 1), 0);
        peer->InsertNode(new Node(-4, shared, 1), 1);
        tip->InsertNode(child, 0);
        tip->InsertNode(peer, 1);
        tip = child;
    }
    EXPECT_EQ(refs(), 2 + 4 * kDepth);
    root.reset();
    EXPECT_EQ(refs(), 1);
}

} // namespace
