// Small tests and moves on the nodes of a syntax tree, literal nodes above
// all, shared by the checks and texts of the SQL object.
#pragma once

#include "DulAbstractSyntaxTree.h"

#include <mfc/CString.h>

#include <memory>
#include <vector>

namespace DulLiteralNodes {

// A string literal leaf.
bool IsString(const DulAbstractSyntaxTree* node);
// A string literal leaf inside an ODBC escape clause ({ d '...' }).
bool IsEscapedString(const DulAbstractSyntaxTree* node);
// The leaf a literal node leads to: through the literal of an escape clause,
// else through child 0; `escaped` tells whether an escape clause was passed.
DulAbstractSyntaxTree* LiteralLeaf(DulAbstractSyntaxTree* node, bool& escaped);
// The leaf's text without blanks at either end and without a leading
// "{ d ", "{ t " or "{ ts " and the closing character that goes with it.
CString LiteralText(const DulAbstractSyntaxTree* leaf);
// The next node of `type` in the walk FindReference makes from `tree` (the
// tree, what lies below it and its right peers): after `after`, or from the
// tree when it is null. The walk passes over what lies inside literals,
// which hold no names, calls or sub-queries; an IN list may hold thousands.
DulAbstractSyntaxTree* NextOutsideLiterals(DulAbstractSyntaxTree* tree, int type,
                                           const DulAbstractSyntaxTree* after = nullptr);
// The same walk stopping at a node of either kind.
DulAbstractSyntaxTree* NextOutsideLiterals(DulAbstractSyntaxTree* tree, int type, int other,
                                           const DulAbstractSyntaxTree* after);
// The position of `child` among its parent's children, or -1.
int ChildIndex(const DulAbstractSyntaxTree* child);
// The node's text without blanks at either end.
CString TrimmedText(DulAbstractSyntaxTree* node);

// A copy of the literal node (-300) above a leaf, put back by Restore, so
// that a check that fails leaves the literal as it was.
class LiteralSnapshot {
public:
    explicit LiteralSnapshot(DulAbstractSyntaxTree* leaf);
    void Restore();

private:
    DulAbstractSyntaxTree* fLiteral = nullptr;
    std::vector<std::unique_ptr<DulAbstractSyntaxTree>> fChildren;
};

} // namespace DulLiteralNodes
