// Helpers of the parser tests: a compact dump of a syntax tree.
#pragma once

#include "DulAbstractSyntaxTree.h"

#include <string>

// The node as code:"text"[children...]; the text part only for nodes with a
// symbol, the brackets only for nodes with children. Right peers of `node`
// are not written.
std::string DumpTree(const DulAbstractSyntaxTree* node);

// The text GetString builds for the node.
std::string TreeText(DulAbstractSyntaxTree* node);

// Whether the tree holds a data type written in its rewritten form (MONEY as
// DECIMAL( 19, 4 ), BINARY as CHAR FOR BIT DATA), whose text reads back as a
// tree of another shape.
bool HasRewrittenType(DulAbstractSyntaxTree* tree);
