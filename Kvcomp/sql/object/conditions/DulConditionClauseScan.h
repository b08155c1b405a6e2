// Reading a condition's texts and trees without writing them again.
#pragma once

#include <mfc/CString.h>

class DulAbstractSyntaxTree;

namespace ConditionScan {

// Whether a parse of `a` gives the tokens a parse of `b` gives: the same
// characters outside quotes but for blanks, where a run of blanks is one
// separator and one is needed only between characters that could run into
// one token. A text with a comment or annotation mark must match exactly.
bool SameTokens(const CString& a, const CString& b);
// Whether the tree holds a function call or a variable: but for sub-queries
// the run-time rewrites of a condition apply only to those.
bool HoldsFunctionsOrVariables(const DulAbstractSyntaxTree* tree);
// Whether the tree writes no text (or only blanks).
bool WritesNothing(DulAbstractSyntaxTree* tree);

} // namespace ConditionScan
