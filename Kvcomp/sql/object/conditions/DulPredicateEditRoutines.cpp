// DulPredicate: string literals compared with a column whose host edit
// routine pads its values (*RAZ with zeros, *RAB with blanks) are padded the
// same way, so the comparison finds the stored value.
#include "DulPredicate.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// The n-th node of the kind in the node's own subtree, in tree order.
Node* FindBelow(Node* node, int kind, int n = 0)
{
    Node* first = node != nullptr ? node->GetFirstChild() : nullptr;
    return first != nullptr ? first->FindReference(kind, n) : nullptr;
}

// Follows first children only, starting with the node itself, so an operand that wraps its literal
// in single nodes yields that literal; null when the chain ends without one.
Node* LiteralBelow(Node* node)
{
    while (node != nullptr && node->GetType() != G::Literal)
        node = node->GetFirstChild();
    return node;
}

// The Literal node itself stays in place and only its first child becomes a single string leaf, so
// pointers to the literal and its position among the list's literals stay valid.
void RewriteLiteral(Node* literal, const CString& text)
{
    Node* token = literal->GetFirstChild();
    if (token == nullptr)
        return;
    token->DeleteChildTree();
    token->SetSymbol(text, G::StringLiteral, 1);
}

} // namespace

int DulPredicate::ApplyColumnEditRoutines(const DulFromClause* from, DulSqlError& error)
{
    error.ClearError();
    // Must come before GetElements: for a lent tree this swaps in a copy, and operands fetched
    // earlier would not belong to the tree that is rewritten below.
    OwnTree();
    Node *left = nullptr, *op = nullptr, *right = nullptr, *right2 = nullptr;
    Conjunction conjunction;
    int negation;
    switch (GetElements(left, op, right, right2, conjunction, negation)) {
    case ComparisonPredicate:
        ApplyEditRoutineToLORpredicate(left, right, from, error);
        break;
    case BetweenPredicate:
        // The upper bound is tried only after the lower one succeeds, because each call clears the
        // error on entry and would wipe out a failure just reported.
        if (ApplyEditRoutineToLORpredicate(left, right, from, error))
            ApplyEditRoutineToLORpredicate(left, right2, from, error);
        break;
    case LikePredicate: {
        const CString pattern = DulLiteralNodes::TrimmedText(right);
        // A pattern opening with % stays unpadded: '%12' for a five-character *RAZ column would
        // become '00%12' and match only values starting with 00.
        if (!(pattern.GetLength() > 1 && pattern[0] == '\'' && pattern[1] == '%'))
            ApplyEditRoutineToLORpredicate(left, right, from, error);
        break;
    }
    case InPredicate:
        ApplyEditRoutineToInPredicate(left, right, from, error);
        break;
    default:
        break;
    }
    return !error.HasError();
}

// Works with the literal on either side of the column. Any other pairing, such as two columns or
// an expression, changes nothing and counts as success.
int DulPredicate::ApplyEditRoutineToLORpredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right,
                                                 const DulFromClause* from, DulSqlError& error)
{
    error.ClearError();
    if (left == nullptr || right == nullptr)
        return 1;
    const DulResultColumn l(left, from, DulResultColumn::Probe::Resolved),
        r(right, from, DulResultColumn::Probe::Resolved);
    const DulColumnReference* column = nullptr;
    Node* literal = nullptr;
    if (l.IsLiteral() && r.IsSimpleColumn()) {
        column = r.GetColumnReferenceAt(0);
        literal = LiteralBelow(left);
    } else if (r.IsLiteral() && l.IsSimpleColumn()) {
        column = l.GetColumnReferenceAt(0);
        literal = LiteralBelow(right);
    }
    if (column == nullptr || literal == nullptr)
        return 1;
    CString text = DulLiteralNodes::TrimmedText(literal);
    if (ApplyEditRoutineToString(column, text, error))
        RewriteLiteral(literal, text);
    return !error.HasError();
}

int DulPredicate::ApplyEditRoutineToInPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* list,
                                                const DulFromClause* from, DulSqlError& error)
{
    error.ClearError();
    const DulResultColumn l(left, from, DulResultColumn::Probe::Resolved);
    if (!l.IsSimpleColumn() || list == nullptr || l.GetColumnReferenceAt(0) == nullptr)
        return 1;
    // Counting by k stays correct while the list is being rewritten, since a rewritten literal is
    // still one Literal node.
    for (int k = 0; Node* literal = FindBelow(list, G::Literal, k); ++k) {
        CString text = DulLiteralNodes::TrimmedText(literal);
        if (!ApplyEditRoutineToString(l.GetColumnReferenceAt(0), text, error))
            return 0;
        RewriteLiteral(literal, text);
    }
    return 1;
}

int DulPredicate::ApplyEditRoutineToString(const DulColumnReference* column, CString& literal,
                                           DulSqlError& error) const
{
    error.ClearError();
    int isNull = 1;
    CString routine;
    (*column)->EditRoutine(isNull, routine);
    // Blanks around the routine name would make the exact comparisons below fail.
    routine.Remove(' ');
    // A fill of 0 means the routine does not pad; it is distinct from the character '0'.
    const char fill = routine.CompareNoCase("*RAZ") == 0 ? '0' : routine.CompareNoCase("*RAB") == 0 ? ' ' : 0;
    if (isNull || fill == 0 || literal.GetLength() < 2 || literal[0] != '\'')
        return 1;
    long length = 0;
    (*column)->GetLength(length);
    CString inner = literal.Mid(1, literal.GetLength() - 2);
    // Fills on the left up to the column length: with length 5, '42' becomes '00042' for *RAZ and
    // '   42' for *RAB. Text already that long is kept, never cut.
    while (inner.GetLength() < length)
        inner = CString(fill) + inner;
    literal = "'" + inner + "'";
    return 1;
}
