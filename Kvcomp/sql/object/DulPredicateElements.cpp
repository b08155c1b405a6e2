// DulPredicate: the literals of a predicate checked against the columns they
// are compared with and written in the literal format asked for.
#include "DulPredicate.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>
#include <DulVariable.h>
#include <DulVariableManager.h>

#include <cctype>
#include <cstring>
#include <optional>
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

// Resolving a column turns only names into literals and rewrites only the
// literals of function calls: an operand with neither is a literal or not
// as parsed.
bool SettledAsParsed(const DulResultColumn& column)
{
    const Node* tree = column.GetParse();
    return tree == nullptr ||
           (tree->GetNumberOfReferences(G::ColumnRef) == 0 && tree->GetNumberOfReferences(G::ScalarFunction) == 0);
}

const int kLongestPlainNumber = 15;

// Digits with at most one decimal point, or one quoted string of plain
// characters: a text the grammar reads as nothing but a literal.
bool IsPlainLiteralText(const CString& text)
{
    const int length = text.GetLength();
    if (length > 1 && text[0] == '\'' && text[length - 1] == '\'') {
        for (int i = 1; i < length - 1; ++i) {
            const char c = text[i];
            if (c == '\'' && (i + 1 == length - 1 || text[++i] != '\''))
                return false;
            if (c == '\0' ||
                (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr(" %_.,:;/+*=<>()!#$@^~|-'", c) == nullptr))
                return false;
        }
        return true;
    }
    int points = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '.' && i > 0 && i + 1 < length && points++ == 0)
            continue;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return length > 0 && length <= kLongestPlainNumber;
}

// An operand whose text alone is a plain literal is a literal as its column
// would parse it, with nothing that resolving could change.
bool IsPlainLiteral(Node* operand)
{
    CString text;
    operand->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    return IsPlainLiteralText(text);
}

// The name an operand is made of alone, as the parser gives it (an
// expression of one primary holding one column name of name parts), else
// null. Its text, a name, is never a plain literal's.
Node* BareColumnName(Node* operand)
{
    Node* primary = operand->GetType() == G::Expression ? operand->GetFirstChild() : nullptr;
    if (primary == nullptr || primary->GetRightPeer() != nullptr || primary->GetType() != G::Primary)
        return nullptr;
    Node* name = primary->GetFirstChild();
    if (name == nullptr || name->GetRightPeer() != nullptr || name->GetType() != G::ColumnRef ||
        name->GetFirstChild() == nullptr)
        return nullptr;
    // Name parts between periods, ending with a part.
    for (const Node* part = name->GetFirstChild(); part != nullptr; part = part->GetRightPeer()) {
        const int kind = part->GetType();
        if (part->GetFirstChild() != nullptr ||
            (kind != G::ColumnNamePart && (kind != G::PeriodLeaf || part->GetRightPeer() == nullptr)))
            return nullptr;
    }
    return name;
}

} // namespace

// An operand of a comparison as the literal check sees it: a plain literal
// takes no column; a lone name that names a column is typed by that column,
// as a result column of that name alone would be; another operand is typed
// as a result column as far as the check asks, and only once.
class DulPredicate::Operand {
public:
    Operand(DulAbstractSyntaxTree* node, const DulFromClause* from) : m_node(node)
    {
        if (NamesColumn(from))
            return;
        m_plain = IsPlainLiteral(node);
        if (m_plain)
            return;
        m_column.emplace(node, from, DulResultColumn::Probe::Parsed);
        m_typed = !SettledAsParsed(*m_column);
        if (m_typed)
            m_column->Complete(DulResultColumn::Probe::Typed);
    }
    DulAbstractSyntaxTree* Node() const { return m_node; }
    int IsLiteral() const { return m_plain || (!m_name.has_value() && m_column->IsLiteral()); }
    // The operand's type, scale and precision; only an operand that is no
    // plain literal has them.
    SqlDataType Typed(short& scale, long& precision)
    {
        if (m_name.has_value()) {
            (*m_name)->GetScale(scale);
            (*m_name)->GetPrecision(precision);
            const SqlDataType type = (*m_name)->DataType();
            return type == ::SqlNull ? SqlChar : type;
        }
        if (!m_typed)
            m_column->Complete(DulResultColumn::Probe::Typed);
        m_typed = true;
        m_column->GetScalePrecision(scale, precision);
        return m_column->GetResultType();
    }

private:
    // A name that does not name a column goes the result column's way, which
    // makes a one-part name a literal.
    bool NamesColumn(const DulFromClause* from)
    {
        DulAbstractSyntaxTree* name = from != nullptr ? BareColumnName(m_node) : nullptr;
        if (name == nullptr)
            return false;
        DulColumnReference column(name, from);
        DulSqlError error;
        if (!column->IsValid())
            column->Validate(error, 0);
        if (column->IsValid())
            m_name.emplace(column);
        return m_name.has_value();
    }

    DulAbstractSyntaxTree* m_node;
    bool m_plain = false;
    bool m_typed = false;
    std::optional<DulColumnReference> m_name;
    std::optional<DulResultColumn> m_column;
};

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
    if (left == nullptr || list == nullptr)
        return 1;
    Operand column(left, from);
    if (column.IsLiteral())
        return 1;
    // The column's type, scale and precision hold for the whole list.
    short scale = 0;
    long precision = 0;
    const SqlDataType type = column.Typed(scale, precision);
    const bool numbersPass = !IsCharacterType(type) && !IsTimeType(type);
    for (Node* literal : LiteralsToCheck(list, numbersPass)) {
        if (!ValidateLiteral(format, literal, type, scale, precision, SqlError()))
            return 0;
    }
    return 1;
}
