/*
 * Reads a serialised parse tree and its table references from a request and rejects input that
 * does not hold together. The nodes are read first, then their text ranges and links are checked,
 * then the reference block is read; the first failure ends the work and leaves its reason in
 * `why`. Counts are compared with the bytes at hand before a vector is sized by them. A failed
 * read can leave the tree partly filled, so its contents count only when the result is true.
 */
#include "parse_tree.h"

namespace kvhost {

namespace {

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

bool readNodes(WireReader& r, ParseTree& tree, std::string& why)
{
    uint16_t count = r.u16();
    // A node takes 10 bytes, so a count of 3 needs 30 bytes left. Checked before the resize, a
    // false count allocates nothing.
    if (r.failed() || count * 10u > r.remaining())
        return fail(why, "a parse tree longer than its request");
    tree.nodes.resize(count);
    for (TreeNode& node : tree.nodes) {
        node.type = r.i16();
        node.offset = r.u16();
        node.length = r.u16();
        node.peer = r.i16();
        node.child = r.i16();
    }
    return true;
}

// Walks the tree from node 0 in depth-first order; every node must be met
// exactly once, at its own index, so links can neither loop nor skip.
bool checkLinks(const std::vector<TreeNode>& nodes, std::string& why)
{
    if (nodes.empty())
        return true;
    if (nodes[0].peer != -1)
        return fail(why, "a parse tree whose root has a sibling");
    std::vector<int> pending = {0};
    size_t expected = 0;
    while (!pending.empty()) {
        int index = pending.back();
        pending.pop_back();
        // If node 0 has child 1 and node 1 has peer 2, the stack yields 0, 1, 2 as expected; a
        // first child of 2 fails while 1 is expected. As `expected` grows with each node, a link
        // back to an earlier node fails here too, which ends the loop.
        if (index < 0 || static_cast<size_t>(index) >= nodes.size() || static_cast<size_t>(index) != expected)
            return fail(why, "a parse tree whose node " + std::to_string(expected) + " is out of order");
        ++expected;
        const TreeNode& node = nodes[static_cast<size_t>(index)];
        if (node.peer < -1 || node.child < -1)
            return fail(why, "a parse tree node " + std::to_string(index) + " with a bad link");
        // The peer comes after the whole subtree of the child.
        if (node.peer >= 0)
            pending.push_back(node.peer);
        // Pushed after the peer, so that the child is popped first.
        if (node.child >= 0)
            pending.push_back(node.child);
    }
    if (expected != nodes.size())
        return fail(why, "a parse tree with " + std::to_string(nodes.size() - expected) + " nodes out of reach");
    return true;
}

bool checkNodes(const std::vector<TreeNode>& nodes, size_t textLength, std::string& why)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& node = nodes[i];
        if (node.type == 0)
            return fail(why, "a parse tree node " + std::to_string(i) + " without a type");
        // A range may end exactly where the text ends: in 20 bytes, offset 15 with length 5 passes
        // and length 6 fails.
        if (size_t(node.offset) + node.length > textLength)
            return fail(why, "a parse tree node " + std::to_string(i) + " whose text lies past the statement");
    }
    return checkLinks(nodes, why);
}

bool readReference(WireReader& list, const HostText& text, TableReference& reference, std::string& why)
{
    uint16_t entryLength = list.u16();
    std::vector<uint8_t> parts[4];
    size_t total = 0;
    for (std::vector<uint8_t>& part : parts) {
        part = list.counted();
        total += part.size();
    }
    if (list.failed())
        return fail(why, "a table reference longer than its list");
    // The 10 is the entry's own two-byte length and a two-byte count for each of the four parts;
    // parts of 5, 4, 0 and 0 bytes make 19.
    if (entryLength != 10 + total)
        return fail(why, "a table reference whose length " + std::to_string(entryLength) + " is not " +
                             std::to_string(10 + total));
    reference = {trimRight(text.toPc(parts[0])), trimRight(text.toPc(parts[1])), trimRight(text.toPc(parts[2])),
                 trimRight(text.toPc(parts[3]))};
    // Tested after trimming, so a table name of blanks alone counts as missing.
    if (reference.table.empty())
        return fail(why, "a table reference without a table name");
    return true;
}

bool readReferences(WireReader& r, const HostText& text, ParseTree& tree, std::string& why)
{
    uint16_t blockLength = r.u16();
    // The block length counts its own two bytes: 2 is a block without a list, and less is
    // malformed.
    if (r.failed() || blockLength < 2 || blockLength - 2u > r.remaining())
        return fail(why, "a table-reference list longer than its request");
    // The entries get a reader that ends with the block, so a wrong length inside cannot run into
    // the data after it.
    WireReader list(r.current(), blockLength - 2u);
    r.skip(blockLength - 2u);
    if (blockLength == 2)
        return true;
    uint16_t count = list.u16();
    tree.memberNames = list.u16();
    // An entry with four empty parts still takes 10 bytes, the least that each counted reference
    // can need.
    if (list.failed() || count * 10u > list.remaining())
        return fail(why, "a table-reference list with more references than it holds");
    tree.references.resize(count);
    for (TableReference& reference : tree.references)
        if (!readReference(list, text, reference, why))
            return false;
    if (list.remaining() != 0)
        return fail(why, "a table-reference list with " + std::to_string(list.remaining()) + " bytes after its entries");
    return true;
}

} // namespace

bool readParseTree(WireReader& r, const HostText& text, size_t textLength, ParseTree& tree, std::string& why)
{
    return readNodes(r, tree, why) && checkNodes(tree.nodes, textLength, why) && readReferences(r, text, tree, why);
}

} // namespace kvhost
