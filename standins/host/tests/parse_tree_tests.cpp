// The serialised parse tree and table-reference list of prepare and
// parse-tree requests, and the parse-tree exchange of SP_PARSE_SQL.
#include "host_client.h"
#include "parse_tree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kvhost_test;

namespace {

// Serialises hand-built trees into request bytes and checks what the host makes of them, first by
// calling the reader directly, then by sending them to a running host process. sampleTree gives
// one valid tree of this statement, and the failing cases change a copy of it, so each refusal
// comes from a known edit. treeBytes turns nodes and references into the wire layout, which
// readTree, prepareBody and the raw requests all reuse. The offsets in sampleTree are counted in
// this text, so changing the statement means recounting them.
const std::string kText = "SELECT A FROM LIB.T X";

// One node as it goes on the wire, in five 16-bit words. offset and length locate its text in the
// statement, and are 0, 0 for nodes that only group others. peer and child are indices into the
// node list, with -1 for none.
struct Node {
    int16_t type;
    uint16_t offset, length;
    int16_t peer, child;
};

// The tree of kText: a statement list holding one query whose children are
// the tokens, the qualified name with its own children.
std::vector<Node> sampleTree()
{
    // Nodes stand in preorder: a child directly follows its parent, and a peer follows the whole
    // subtree before it. Node 6 has its children at 7 to 9, so its peer is 10. X at offset 20 with
    // length 1 ends exactly at the statement's 21 characters, the last position a token can have.
    return {
        {591, 0, 0, -1, 1},   // 0 statement list
        {-35, 0, 0, -1, 2},   // 1 query
        {35, 0, 6, 3, -1},    // 2 SELECT
        {31, 7, 1, 4, -1},    // 3 A
        {64, 9, 4, 5, -1},    // 4 FROM
        {-215, 0, 0, -1, 6},  // 5 table reference
        {-210, 0, 0, 10, 7},  // 6 qualified name
        {31, 14, 3, 8, -1},   // 7 LIB
        {-2, 17, 1, 9, -1},   // 8 .
        {31, 18, 1, -1, -1},  // 9 T
        {-214, 20, 1, -1, -1} // 10 X
    };
}

struct Reference {
    std::string table, collection, member, correlation;
    // Falsifies only the length word; the bytes of the entry stay as they are.
    int extraLength = 0;  // added to the entry's length word
};

// Writes the node count, the nodes, then the reference list behind its own length word. trailing
// appends zero bytes inside the list, and countDelta makes the stated count differ from the
// entries written; both act only when there are references.
std::vector<uint8_t> treeBytes(const std::vector<Node>& nodes, const std::vector<Reference>& references,
                               size_t trailing = 0, int countDelta = 0)
{
    Body b;
    b.u16(static_cast<uint16_t>(nodes.size()));
    for (const Node& n : nodes)
        b.u16(static_cast<uint16_t>(n.type)).u16(n.offset).u16(n.length).u16(static_cast<uint16_t>(n.peer)).u16(
            static_cast<uint16_t>(n.child));
    Body list;
    // Without references not even a count is written, so the list is just its length word with the
    // value 2.
    if (!references.empty()) {
        list.u16(static_cast<uint16_t>(static_cast<int>(references.size()) + countDelta)).u16(0);
        for (const Reference& r : references) {
            // The entry's length is a fixed 10 bytes plus its four texts. For T, LIB, an empty
            // member and X that is 10 + 1 + 3 + 0 + 1 = 15.
            size_t length = 10 + r.table.size() + r.collection.size() + r.member.size() + r.correlation.size();
            list.u16(static_cast<uint16_t>(static_cast<int>(length) + r.extraLength));
            list.text(r.table).text(r.collection).text(r.member).text(r.correlation);
        }
        list.bytes.insert(list.bytes.end(), trailing, 0);
    }
    // The length word counts its own two bytes, and any trailing bytes too, so those reach the
    // reader as part of the list.
    b.u16(static_cast<uint16_t>(2 + list.bytes.size())).raw(list.bytes);
    return b.bytes;
}

// Returns the reader's reason for refusing, or an empty string when the tree was read. The size of
// kText is the bound that node texts are checked against.
std::string readTree(const std::vector<uint8_t>& bytes, kvhost::ParseTree& tree)
{
    kvhost::WireReader r(bytes.data(), bytes.size());
    std::string why;
    return kvhost::readParseTree(r, kvhost::HostText(37), kText.size(), tree, why) ? "" : why;
}

std::vector<uint8_t> prepareBody(int16_t number, const std::string& text, const std::vector<uint8_t>& tree)
{
    return Body().u16(static_cast<uint16_t>(number)).text(text).raw(tree).bytes;
}

std::string resultText(const std::vector<Item>& items)
{
    const Item* t = find(items, 0x0408);
    if (!t || t->data.size() < 4)
        return "<none>";
    return fromEbcdic({t->data.begin() + 4, t->data.begin() + 4 + be16(&t->data[2])});
}

} // namespace

TEST(ParseTree, AWellFormedTreeAndItsReferencesAreRead)
{
    kvhost::ParseTree tree;
    ASSERT_EQ(readTree(treeBytes(sampleTree(), {{"T", "LIB", "", "X"}}), tree), "");
    ASSERT_EQ(tree.nodes.size(), 11u);
    EXPECT_EQ(tree.nodes[6].type, -210);
    EXPECT_EQ(tree.nodes[6].peer, 10);
    ASSERT_EQ(tree.references.size(), 1u);
    EXPECT_EQ(tree.references[0].collection, "LIB");
    EXPECT_EQ(tree.references[0].correlation, "X");

    // No tree and no list: what a request too long for its tree sends.
    kvhost::ParseTree none;
    EXPECT_EQ(readTree(treeBytes({}, {}), none), "");
    EXPECT_TRUE(none.nodes.empty() && none.references.empty());
}

TEST(ParseTree, MalformedTreesAndListsAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<Node>&, std::vector<Reference>&)> change;
        const char* reason;
    } cases[] = {
        {"child loops back", [](auto& n, auto&) { n[9].child = 6; }, "is out of order"},
        {"peer skips a subtree", [](auto& n, auto&) { n[5].peer = 7; n[6].peer = -1; }, "is out of order"},
        {"link past the end", [](auto& n, auto&) { n[10].peer = 11; }, "is out of order"},
        {"negative link", [](auto& n, auto&) { n[10].child = -7; }, "with a bad link"},
        {"node out of reach", [](auto& n, auto&) { n[5].peer = -1; n[6].peer = -1; }, "1 nodes out of reach"},
        {"root with a sibling", [](auto& n, auto&) { n[0].peer = 1; }, "whose root has a sibling"},
        {"text past the statement", [](auto& n, auto&) { n[10].length = 2; }, "whose text lies past the statement"},
        {"node without a type", [](auto& n, auto&) { n[3].type = 0; }, "node 3 without a type"},
        {"entry length wrong", [](auto&, auto& r) { r[0].extraLength = 1; }, "whose length 16 is not 15"},
        {"reference without table", [](auto&, auto& r) { r[0].table = ""; r[0].collection = "LIBXX"; },
         "without a table name"},
    };
    for (const Case& c : cases) {
        // Each case changes fresh copies, so no edit carries over to the next one.
        std::vector<Node> nodes = sampleTree();
        std::vector<Reference> references = {{"T", "LIB", "", "X"}};
        c.change(nodes, references);
        kvhost::ParseTree tree;
        std::string why = readTree(treeBytes(nodes, references), tree);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    kvhost::ParseTree tree;
    // The three extra bytes are covered by the list's length word, so only the reading of the
    // entries can find them.
    EXPECT_NE(readTree(treeBytes(sampleTree(), {{"T", "LIB", "", "X"}}, 3), tree).find("3 bytes after its entries"),
              std::string::npos);
    // The count says two references while the list holds one.
    EXPECT_NE(readTree(treeBytes(sampleTree(), {{"T", "LIB", "", "X"}}, 0, 1), tree).find("more references"),
              std::string::npos);
    // Cut anywhere, a request is refused, never overrun.
    std::vector<uint8_t> whole = treeBytes(sampleTree(), {{"T", "LIB", "", "X"}});
    // Stops one byte short of the whole request, since the full length is valid.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_NE(readTree({whole.begin(), whole.begin() + static_cast<long>(n)}, tree), "") << n;
}

TEST(ParseTree, PrepareChecksTheTreeItCarries)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    ASSERT_NE(find(c.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);
    c.exchange(request(18, 2, Body().text("CRTLIB LIB").bytes));
    Body create;
    // The closing 0 and 2 are an empty tree: no nodes, and a list of only its length word. The
    // table has to exist before the prepare below can succeed.
    create.u16(0xFFFF).text("CREATE TABLE LIB.T (A INTEGER)").u16(0).u16(2);
    c.exchange(request(2, 3, create.bytes));
    c.exchange(request(6, 4, Body().u16(0xFFFF).u16(0).bytes));

    std::vector<Item> good = c.exchange(request(19, 5, prepareBody(1, kText, treeBytes(sampleTree(), {{"T", "LIB", "", "X"}}))));
    EXPECT_NE(find(good, 0x0400), nullptr);
    EXPECT_EQ(firstHostMessageId(good), "");

    std::vector<Node> looped = sampleTree();
    // A child of node 9 would have to be node 10, the next in preorder; 6 points back to its own
    // parent. The refusal names node 10.
    looped[9].child = 6;
    std::vector<Item> bad = c.exchange(request(19, 6, prepareBody(2, kText, treeBytes(looped, {}))));
    EXPECT_EQ(firstHostMessageId(bad), "CPF9898");
    EXPECT_EQ(firstHostMessageText(bad), "Request not valid: a parse tree whose node 10 is out of order.");
    EXPECT_EQ(find(bad, 0x0400), nullptr);
}

TEST(ParseTree, TheParseExchangeHandsOutEveryTextAndListsTheTreesRead)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    ASSERT_NE(find(c.exchange(request(15, 1, initializeBody("tester"))), 0x0404), nullptr);
    std::vector<uint8_t> tree = treeBytes(sampleTree(), {{"T", "LIB", "", "X"}});
    // Unasked, a parse tree is refused.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(26, 2, Body().text(kText).raw(tree).bytes))), "CPF9898");

    Body call;
    call.text("").text("KVDEMO").text("SP_PARSE_SQL").u16(1).u16(2);
    // The first text is kText in lower case. Both have 21 characters, so the offsets of the sample
    // tree fit either.
    call.text("P1").u16(0).text("select a from lib.t x").text("P2").u16(0).text("VALUES 1");
    std::vector<Item> first = c.exchange(request(24, 3, Body().u16(0).raw(call.bytes).bytes));
    EXPECT_EQ(resultText(first), "select a from lib.t x");
    // A malformed tree leaves the exchange where it was.
    std::vector<Node> looped = sampleTree();
    looped[9].child = 6;
    EXPECT_EQ(firstHostMessageId(c.exchange(request(26, 4, Body().text(kText).raw(treeBytes(looped, {})).bytes))),
              "CPF9898");
    // Getting the second text only now shows that the refused tree did not use up the first text's
    // turn.
    std::vector<Item> second = c.exchange(request(26, 5, Body().text(kText).raw(tree).bytes));
    EXPECT_EQ(resultText(second), "VALUES 1");
    Body values;
    values.text("VALUES 1").u16(3);
    // Three nodes, each the only child of the one before. The last covers offset 7, length 1, the
    // "1" of VALUES 1, and the 2 after them is an empty reference list.
    values.u16(591).u16(0).u16(0).u16(0xFFFF).u16(1);
    values.u16(0xFFCE).u16(0).u16(0).u16(0xFFFF).u16(2);
    values.u16(0xFF83).u16(7).u16(1).u16(0xFFFF).u16(0xFFFF);
    values.u16(2);
    std::vector<Item> last = c.exchange(request(26, 6, values.bytes));
    ASSERT_NE(find(last, 0x0400), nullptr);
    const Item* rows = find(last, 0x0401);
    ASSERT_NE(rows, nullptr);
    // 11 nodes and one reference of the first text, 3 nodes of the second.
    EXPECT_EQ(sqlEntries(last.back()).at(0).rows, 15u);
    // With both trees read, the reply carries the result rows in place of a further text.
    EXPECT_EQ(resultText(last), "<none>");
    // The exchange is over.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(26, 7, values.bytes))), "CPF9898");
}
