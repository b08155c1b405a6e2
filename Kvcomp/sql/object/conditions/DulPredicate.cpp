// DulPredicate: construction, text, kinds and elements of one predicate.
#include "DulPredicate.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

// Builds a predicate from a tree node, from whole text or from separate parts, and takes it apart
// again. Parts are first joined into text, so both text forms go through the same parse. The kind
// of the tree's first child decides the predicate type, and that type decides which child
// positions hold the operands. The conjunction and negation live in members beside the tree, so
// replacing the text leaves them as they were. Whatever replaces or ends the tree first hands back
// a subtree that may be on loan.
IMPLEMENT_DYNCREATE(DulPredicate, DulSqlObject)

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const int kAndToken = 192;
const int kOrToken = 193;

// A null node gives an empty string, so an operand the predicate lacks needs no test by the
// caller.
CString TextOf(Node* node)
{
    CString text;
    if (node != nullptr)
        node->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

bool Is(const CString& op, const char* word)
{
    return op.CompareNoCase(word) == 0;
}

// The predicate's text from the parts a dialog chose.
CString TextFromElements(const CString& left, const CString& op, const CString& right, const CString& right2)
{
    // EXISTS has no left operand, so `left` is ignored here.
    if (Is(op, "EXISTS"))
        return op + " " + right;
    CString text = left + " " + op + " ";
    if (Is(op, "BETWEEN") || Is(op, "NOT BETWEEN"))
        return text + right + " AND " + right2;
    // Each parenthesis is added only when missing: A, IN and "1, 2" give "A IN ( 1, 2 )", while
    // "(1, 2)" is kept as given.
    if (Is(op, "IN") || Is(op, "NOT IN")) {
        if (right.Left(1) != "(")
            text += "( ";
        text += right;
        if (right.Right(1) != ")")
            text += " )";
        return text;
    }
    if (Is(op, "IS NULL") || Is(op, "IS NOT NULL"))
        return text;
    return text + right;
}

} // namespace

DulPredicate::DulPredicate(DulAbstractSyntaxTree* node, Conjunction conjunction, int negate)
    : DulSqlObject(node), m_conjunction(conjunction), m_negation(negate)
{
    // Inside a condition the tree overrides both arguments; they count only for a null node or one
    // without a parent.
    if (node != nullptr && node->GetParent() != nullptr)
        ReadConjunctionFromTree(node);
}

DulPredicate::DulPredicate(const CString& text, Conjunction conjunction, int negate)
    : m_conjunction(conjunction), m_negation(negate)
{
    ParseOrKeepText(text);
}

DulPredicate::DulPredicate(const CString& left, const CString& op, const CString& right, const CString& right2,
                           Conjunction conjunction, int negate)
    : m_conjunction(conjunction), m_negation(negate)
{
    ParseOrKeepText(TextFromElements(left, op, right, right2));
}

// The loan and the parsed mark are not copied: the new predicate starts with neither.
DulPredicate::DulPredicate(const DulPredicate& other)
    : DulSqlObject(other), m_conjunction(other.m_conjunction), m_negation(other.m_negation)
{
}

DulPredicate& DulPredicate::operator=(const DulPredicate& other)
{
    if (this != &other) {
        // Must come before the base assignment, which replaces the tree while it may still hold
        // another node's subtree.
        GiveBack();
        DulSqlObject::operator=(other);
        m_conjunction = other.m_conjunction;
        m_negation = other.m_negation;
        m_treeAsParsed = 0;
    }
    return *this;
}

DulPredicate::~DulPredicate()
{
    // Done here because the base destructor runs afterwards and would find the lent subtree still
    // in this tree.
    GiveBack();
}

// The factor holding the predicate says NOT; the token before the factor
// says AND or OR.
void DulPredicate::ReadConjunctionFromTree(const DulAbstractSyntaxTree* node)
{
    // The node must have a parent. In "A = 1 OR NOT B = 2" the second predicate gets ConjunctionOr
    // and negation 1; the first has no token before its factor and gets ConjunctionNone.
    const Node* factor = node->GetParent();
    const Node* first = factor->GetChildNode(0);
    m_negation = first != nullptr && first->GetType() == G::NotLeaf;
    const Node* before = factor->GetLeftPeer();
    const int kind = before != nullptr ? before->GetType() : 0;
    m_conjunction = kind == kAndToken ? ConjunctionAnd : kind == kOrToken ? ConjunctionOr : ConjunctionNone;
}

void DulPredicate::ParseOrKeepText(const CString& text)
{
    DulSqlObject::SetText(text, kPredicateEntry);
    // With no tree to write the text from, the error record keeps what was entered.
    if (GetParse() == nullptr)
        SqlError().SetSqlText(text);
}

DulSqlError* DulPredicate::SetText(const CString& text)
{
    GiveBack();
    return DulSqlObject::SetText(text, kPredicateEntry);
}

void DulPredicate::GetPredicateText(CString& out) const
{
    // The qualified call bypasses the override of GetText, which itself calls this method and
    // would otherwise recurse without end.
    const_cast<DulPredicate*>(this)->DulSqlObject::GetText(out);
}

void DulPredicate::GetText(CString& out)
{
    // Without a conjunction the result starts with a blank, as in " NOT A = 1"; with AND it is
    // "AND NOT A = 1".
    out = m_conjunction == ConjunctionAnd ? "AND" : m_conjunction == ConjunctionOr ? "OR" : "";
    if (m_negation)
        out += " NOT";
    CString predicate;
    GetPredicateText(predicate);
    out += " " + predicate;
}

int DulPredicate::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    text.Empty();
    return 1;
}

PredicateType DulPredicate::GetPredicateType() const
{
    return PredicateTypeOf(GetParse());
}

PredicateType DulPredicate::PredicateTypeOf(const DulAbstractSyntaxTree* predicate)
{
    // A null tree, a predicate without children and an unlisted kind all end as NoPredicate.
    const Node* kind = predicate != nullptr ? predicate->GetChildNode(0) : nullptr;
    switch (kind != nullptr ? kind->GetType() : 0) {
    case G::ComparePredicate: return ComparisonPredicate;
    case G::BetweenPredicate: return BetweenPredicate;
    case G::LikePredicate: return LikePredicate;
    case G::NullPredicate: return NullPredicate;
    case G::InPredicate: return InPredicate;
    case G::QuantifiedPredicate: return QuantifiedPredicate;
    case G::ExistsPredicate: return ExistsPredicate;
    default: return NoPredicate;
    }
}

PredicateType DulPredicate::GetElements(DulAbstractSyntaxTree*& left, DulAbstractSyntaxTree*& op,
                                        DulAbstractSyntaxTree*& right, DulAbstractSyntaxTree*& right2,
                                        Conjunction& conjunction, int& negation) const
{
    conjunction = m_conjunction;
    negation = m_negation;
    return ElementsOf(GetParse(), left, op, right, right2);
}

// Only the pointers the type uses are written, and none for NoPredicate, so callers set all four
// to null beforehand.
PredicateType DulPredicate::ElementsOf(DulAbstractSyntaxTree* predicate, DulAbstractSyntaxTree*& left,
                                       DulAbstractSyntaxTree*& op, DulAbstractSyntaxTree*& right,
                                       DulAbstractSyntaxTree*& right2)
{
    const PredicateType type = PredicateTypeOf(predicate);
    if (type == NoPredicate)
        return type;
    Node* kind = predicate->GetChildNode(0);
    // A NOT at child 1 moves the later operands one place on. "A BETWEEN 1 AND 5" has its bounds
    // at children 2 and 4, "A NOT BETWEEN 1 AND 5" at 3 and 5. `op` stays at child 1 and is then
    // the NOT itself.
    const int notShift = kind->GetChildType(1) == G::NotLeaf ? 1 : 0;
    switch (type) {
    case ExistsPredicate:
        op = kind->GetChildNode(0);
        right = kind->GetChildNode(1);
        break;
    case BetweenPredicate:
        left = kind->GetChildNode(0);
        op = kind->GetChildNode(1);
        right = kind->GetChildNode(2 + notShift);
        right2 = kind->GetChildNode(4 + notShift);
        break;
    case LikePredicate:
    case InPredicate:
        left = kind->GetChildNode(0);
        op = kind->GetChildNode(1);
        right = kind->GetChildNode(2 + notShift);
        break;
    case NullPredicate:
        left = kind->GetChildNode(0);
        op = kind->GetChildNode(1);
        break;
    case QuantifiedPredicate:
        // For "A = ANY (...)" the sub-query at child 3 goes to `right2`, and the shared case below
        // puts the quantifier in `right`.
        right2 = kind->GetChildNode(3);
        [[fallthrough]];
    default:
        left = kind->GetChildNode(0);
        op = kind->GetChildNode(1);
        right = kind->GetChildNode(2);
        break;
    }
    return type;
}

PredicateType DulPredicate::GetElements(CString& left, CString& op, CString& right, CString& right2,
                                        Conjunction& conjunction, int& negation) const
{
    left.Empty();
    op.Empty();
    right.Empty();
    right2.Empty();
    Node *l = nullptr, *o = nullptr, *r = nullptr, *r2 = nullptr;
    const PredicateType type = GetElements(l, o, r, r2, conjunction, negation);
    if (type == NoPredicate)
        return type;
    left = TextOf(l);
    op = TextOf(o);
    right = TextOf(r);
    right2 = TextOf(r2);
    Node* kind = GetParse()->GetChildNode(0);
    // `o` is the NOT leaf here, so its right peer supplies the keyword, giving for example "NOT
    // BETWEEN".
    if ((type == BetweenPredicate || type == LikePredicate || type == InPredicate) && o->GetType() == G::NotLeaf)
        op += " " + TextOf(o->GetRightPeer());
    // The operator node is only the first word: its peer adds NULL, or NOT followed by NULL from
    // child 3, for "IS NULL" or "IS NOT NULL".
    if (type == NullPredicate) {
        op += " " + TextOf(o->GetRightPeer());
        if (kind->GetChildType(2) == G::NotLeaf)
            op += " " + TextOf(kind->GetChildNode(3));
    }
    // Differs from the node form: the quantifier joins the operator, as in "= ANY", and the
    // sub-query moves to `right`, leaving `right2` empty.
    if (type == QuantifiedPredicate) {
        op += " " + right;
        right = right2;
        right2.Empty();
    }
    return type;
}

int DulPredicate::HasSetFunction() const
{
    return GetParse() != nullptr && GetParse()->GetNumberOfReferences(G::ColumnFunction) > 0;
}
