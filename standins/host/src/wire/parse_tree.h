// The serialised parse tree and table-reference list that prepare and
// parse-tree requests carry, read and checked as the host reads them before
// it trusts a tree.
#pragma once

#include "codepage.h"
#include "wire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvhost {

// One 10-byte entry: the node's type, its text in the statement text, and
// the indexes of its next sibling and first child (-1 for none).
struct TreeNode {
    int16_t type = 0;
    uint16_t offset = 0;
    uint16_t length = 0;
    int16_t peer = -1;
    int16_t child = -1;
};

struct TableReference {
    std::string table, collection, member, correlation;
};

struct ParseTree {
    std::vector<TreeNode> nodes;             // depth-first: node, its children, then its peers
    std::vector<TableReference> references;  // empty when the list was left out
    uint16_t memberNames = 0;
};

// Reads the node count, the nodes and the table-reference block that follow
// the statement text, and checks them against the text (`textLength` bytes
// of the statement as the client rebuilt it, to which node offsets point).
// False with the reason when they are malformed.
bool readParseTree(WireReader& r, const HostText& text, size_t textLength, ParseTree& tree, std::string& why);

} // namespace kvhost
