// DulPredicate: the literals of a predicate checked against the columns they
// are compared with and written in the literal format asked for.
#include "DulPredicate.h"

#include "DulGrammarCodes.h"
#include "DulPredicateOperand.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>
#include <DulVariable.h>
#include <DulVariableManager.h>

#include <vector>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kVariableNotCharacter = 22292;
const unsigned kPredicateSource = 22288;
const unsigned kNoErrorSource = 22003;
const int kGlobalVariableToken = 32;

Node* LiteralAlongFirstChildren(Node* node)
{
    while (node != nullptr && node->GetType() != G::Literal)
        node = node->GetFirstChild();
    return node;
}

Node* FindBelow(Node* node, int kind, int n = 0)
{
    Node* first = node != nullptr ? node->GetFirstChild() : nullptr;
    return first != nullptr ? first->FindReference(kind, n) : nullptr;
}

// Whether a CASE expression stands below `node`. No literal holds one, so
// the walk does not enter them (an IN list may hold thousands).
bool HoldsCase(const Node* node)
{
    for (const Node* below = node->GetFirstChild(); below != nullptr;) {
        const int kind = below->GetType();
        if (kind == G::CaseExpression)
            return true;
        below = below->NextBelow(node, kind != G::Literal);
    }
    return false;
}

// A literal that is one number token: against a column of neither a
// character nor a time type its check passes and changes nothing.
bool IsNumberLiteral(const Node* literal)
{
    const Node* number = literal->GetFirstChild();
    const Node* token = number != nullptr && number->GetType() == G::Number ? number->GetFirstChild() : nullptr;
    if (token == nullptr || token->GetFirstChild() != nullptr)
        return false;
    const int kind = token->GetType();
    return kind == G::TokenInteger || kind == G::TokenDecimal || kind == G::TokenApproximate;
}

// A literal that is one string already in quotes, as the check for a
// character column writes it: the check gives it its own text and kind.
bool IsQuotedString(const Node* literal)
{
    const Node* leaf = literal->GetFirstChild();
    return leaf != nullptr && leaf->GetFirstChild() == nullptr && leaf->GetType() == G::StringLiteral &&
           leaf->HasSpaceBefore() == 1 && IsOneQuotedName(leaf->GetSymbol(), '\'');
}

// Against a column of neither a character nor a time type a plain number
// passes its check unchanged.
bool NumbersPass(SqlDataType type)
{
    return !IsCharacterType(type) && !IsTimeType(type);
}

// Whether a literal below `list` needs a check: LiteralsToCheck without the list.
bool HoldsLiteralToCheck(const Node* list, bool numbersPass)
{
    for (const Node* node = list->GetFirstChild(); node != nullptr;) {
        const bool literal = node->GetType() == G::Literal;
        if (literal && !(numbersPass && IsNumberLiteral(node)))
            return true;
        node = node->NextBelow(list, !literal);
    }
    return false;
}

// The literals below `list` that need a check, in text order, found in one
// walk (an IN list may hold thousands). No literal holds another, so the
// walk does not enter them; numbers are left out when `numbersPass`.
std::vector<Node*> LiteralsToCheck(Node* list, bool numbersPass)
{
    std::vector<Node*> literals;
    for (Node* node = list->GetFirstChild(); node != nullptr;) {
        const bool literal = node->GetType() == G::Literal;
        if (literal && !(numbersPass && IsNumberLiteral(node)))
            literals.push_back(node);
        node = node->NextBelow(list, !literal);
    }
    return literals;
}

} // namespace

DulSqlError* DulPredicate::ValidateElements(const DulFromClause* from, DulVariableManager* global,
                                            DulVariableManager* local, LiteralFormat format)
{
    Node *left = nullptr, *op = nullptr, *right = nullptr, *right2 = nullptr;
    Conjunction conjunction;
    int negation;
    const PredicateType type = GetElements(left, op, right, right2, conjunction, negation);
    if (type != ExistsPredicate) {
        Node* operands[] = {left, type == NullPredicate ? nullptr : right, type == BetweenPredicate ? right2 : nullptr};
        for (Node* operand : operands) {
            if (operand == nullptr || SqlError().HasError() || !HoldsCase(operand))
                continue;
            const DulResultColumn column(operand, from, DulResultColumn::Probe::Typed);
            if (column.GetSqlError()->HasError())
                SqlError().SetError(column.GetSqlError()->Message(), kNoErrorSource, DulSqlError::kNoCodeAvailable,
                                    DulSqlError::SqlModelError);
        }
    }
    if (SqlError().HasError())
        return GetSqlError();
    switch (type) {
    case ComparisonPredicate:
        if (right != nullptr && right->GetType() != G::SubQueryInParens)
            ValidateLORpredicate(left, right, from, format);
        break;
    case BetweenPredicate: ValidateBetweenPredicate(left, right, right2, from, format); break;
    case LikePredicate: ValidateLikePredicate(left, right, from, global, local, format); break;
    case InPredicate: ValidateInPredicate(left, right, from, format); break;
    default: break;
    }
    return GetSqlError();
}

int DulPredicate::ValidateLORpredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right,
                                       const DulFromClause* from, LiteralFormat format)
{
    if (left == nullptr || right == nullptr)
        return 1;
    Operand l(left, from);
    return CompareWith(l, right, from, format);
}

int DulPredicate::ValidateBetweenPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* low,
                                           DulAbstractSyntaxTree* high, const DulFromClause* from,
                                           LiteralFormat format)
{
    if (left == nullptr)
        return 1;
    Operand l(left, from);
    // A column on the left is typed once for both bounds; a literal there may
    // be rewritten by the first check, so each bound takes it afresh.
    if (l.IsLiteral())
        return ValidateLORpredicate(left, low, from, format) && ValidateLORpredicate(left, high, from, format);
    return CompareWith(l, low, from, format) && CompareWith(l, high, from, format);
}

// The literal of one side checked against the other side's column.
int DulPredicate::CompareWith(Operand& left, DulAbstractSyntaxTree* right, const DulFromClause* from,
                              LiteralFormat format)
{
    if (right == nullptr)
        return 1;
    Operand r(right, from);
    const int leftLiteral = left.IsLiteral(), rightLiteral = r.IsLiteral();
    if (leftLiteral == rightLiteral)
        return 1;
    Node* literal = LiteralAlongFirstChildren(leftLiteral ? left.Node() : right);
    if (literal == nullptr)
        return 1;
    short scale = 0;
    long precision = 0;
    const SqlDataType type = (leftLiteral ? r : left).Typed(scale, precision);
    return ValidateLiteral(format, literal, type, scale, precision, SqlError());
}

int DulPredicate::ValidateLikePredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right,
                                        const DulFromClause* from, DulVariableManager* global,
                                        DulVariableManager* local, LiteralFormat format)
{
    Node* variable = right != nullptr && right->GetType() == G::Variable ? right : FindBelow(right, G::Variable);
    Node* name = variable != nullptr ? variable->GetFirstChild() : nullptr;
    if (name != nullptr) {
        DulVariableManager* manager = name->GetType() == kGlobalVariableToken ? global : local;
        CString text = name->GetSymbol();
        text.TrimLeft('&');
        DulVariable* found = manager != nullptr ? manager->GetVariable(text) : nullptr;
        if (found != nullptr && !IsCharacterType(found->DataType())) {
            SqlError().SetError(kVariableNotCharacter, kPredicateSource, DulSqlError::kNoCodeAvailable,
                                DulSqlError::SqlModelError);
            SqlError().SetMessage(text, kVariableNotCharacter);
            return 0;
        }
    }
    return ValidateLORpredicate(left, right, from, format);
}

int DulPredicate::ValidateInPredicate(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* list,
                                      const DulFromClause* from, LiteralFormat format)
{
    // A list without literals (a sub-select of none) has nothing to check:
    // its left side is not typed.
    if (left == nullptr || list == nullptr || !HoldsLiteralToCheck(list, false))
        return 1;
    Operand column(left, from);
    if (column.IsLiteral())
        return 1;
    // The column's type, scale and precision hold for the whole list.
    short scale = 0;
    long precision = 0;
    const SqlDataType type = column.Typed(scale, precision);
    return CheckListLiterals(list, type, scale, precision, format);
}

int DulPredicate::CheckListLiterals(DulAbstractSyntaxTree* list, SqlDataType type, short scale, long precision,
                                    LiteralFormat format)
{
    std::vector<Node*> literals = LiteralsToCheck(list, NumbersPass(type));
    // A check may write its literal: a lent tree is copied first, and the
    // literals are those of the copy.
    if (!literals.empty() && TreeIsLent())
        literals = LiteralsToCheck(OwnTree(list), NumbersPass(type));
    for (Node* literal : literals) {
        if (!ValidateLiteral(format, literal, type, scale, precision, SqlError()))
            return 0;
    }
    return 1;
}

// A fresh copy's error is clear and no operand holds a CASE, so
// ValidateElements would go straight to ValidateInPredicate: its steps are
// taken here on `node`, up to the first literal that needs its check.
void DulPredicate::ValidateInListElements(DulAbstractSyntaxTree* node, const DulFromClause* from,
                                          LiteralFormat format, std::unique_ptr<DulPredicate>& copy)
{
    copy.reset();
    Node *left = nullptr, *op = nullptr, *list = nullptr, *right2 = nullptr;
    if (ElementsOf(node, left, op, list, right2) != InPredicate || left == nullptr || list == nullptr ||
        !HoldsLiteralToCheck(list, false))
        return;
    Operand column(left, from);
    if (column.IsLiteral())
        return;
    short scale = 0;
    long precision = 0;
    const SqlDataType type = column.Typed(scale, precision);
    if (!HoldsLiteralToCheck(list, NumbersPass(type)))
        return;
    copy = std::make_unique<DulPredicate>(node, ConjunctionAnd, 0);
    Node *copyLeft = nullptr, *copyList = nullptr;
    ElementsOf(copy->GetParse(), copyLeft, op, copyList, right2);
    copy->CheckListLiterals(copyList, type, scale, precision, format);
}

// The steps of ValidateElements up to each literal check, as CompareWith
// takes them; with no check that may write, the tree stays as it is.
bool DulPredicate::LiteralCheckMayWrite(DulAbstractSyntaxTree* node, const DulFromClause* from)
{
    Node *left = nullptr, *op = nullptr, *right = nullptr, *right2 = nullptr;
    switch (ElementsOf(node, left, op, right, right2)) {
    case ComparisonPredicate:
    case LikePredicate: {
        if (left == nullptr || right == nullptr || right->GetType() == G::SubQueryInParens)
            return false;
        Operand l(left, from);
        return CheckMayWrite(l, right, from);
    }
    case BetweenPredicate: {
        if (left == nullptr)
            return false;
        // A check that writes nothing leaves the left side as it was for the
        // second bound.
        Operand l(left, from);
        return CheckMayWrite(l, right, from) || CheckMayWrite(l, right2, from);
    }
    default: return false;
    }
}

bool DulPredicate::CheckMayWrite(Operand& left, DulAbstractSyntaxTree* right, const DulFromClause* from)
{
    if (right == nullptr)
        return false;
    Operand r(right, from);
    const int leftLiteral = left.IsLiteral(), rightLiteral = r.IsLiteral();
    if (leftLiteral == rightLiteral)
        return false;
    Node* literal = LiteralAlongFirstChildren(leftLiteral ? left.Node() : right);
    if (literal == nullptr)
        return false;
    short scale = 0;
    long precision = 0;
    const SqlDataType type = (leftLiteral ? r : left).Typed(scale, precision);
    return !(NumbersPass(type) && IsNumberLiteral(literal)) && !(IsCharacterType(type) && IsQuotedString(literal));
}
