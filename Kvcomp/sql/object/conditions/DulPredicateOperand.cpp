// DulPredicate::Operand: a side of a predicate typed for the literal check,
// and the column a lone name on a side names.
#include "DulPredicateOperand.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

#include <cctype>
#include <cstring>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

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

// The one symbol of a chain of single nodes, which is then the chain's whole
// text, or null.
const CString* OnlySymbol(const Node* node)
{
    for (; node->GetFirstChild() != nullptr; node = node->GetFirstChild()) {
        if (!node->GetSymbol().IsEmpty() || node->GetFirstChild()->GetRightPeer() != nullptr)
            return nullptr;
    }
    return &node->GetSymbol();
}

// An operand whose text alone is a plain literal is a literal as its column
// would parse it, with nothing that resolving could change.
bool IsPlainLiteral(Node* operand)
{
    // Trimming would take only blanks and control characters \t to \r.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const CString* symbol = OnlySymbol(operand);
    const int length = symbol != nullptr ? symbol->GetLength() : 0;
    if (length > 0 && !blank((*symbol)[0]) && !blank((*symbol)[length - 1]))
        return IsPlainLiteralText(*symbol);
    CString text;
    operand->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    return IsPlainLiteralText(text);
}

// The name an operand is made of alone, else null. Its text, a name, is
// never a plain literal's.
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

std::optional<DulColumnReference> NamedColumn(DulAbstractSyntaxTree* operand, const DulFromClause* from)
{
    Node* name = from != nullptr && operand != nullptr ? BareColumnName(operand) : nullptr;
    if (name == nullptr)
        return std::nullopt;
    DulColumnReference column(name, from);
    DulSqlError error;
    if (!column->IsValid())
        column->Validate(error, 0);
    if (!column->IsValid())
        return std::nullopt;
    return column;
}

namespace {

SqlDataType TypeOf(const DulColumnReference& column)
{
    const SqlDataType type = column->DataType();
    return type == ::SqlNull ? SqlChar : type;
}

} // namespace

SqlDataType ResultType(DulAbstractSyntaxTree* operand, const DulFromClause* from)
{
    if (const std::optional<DulColumnReference> column = NamedColumn(operand, from))
        return TypeOf(*column);
    DulResultColumn column(operand, from, DulResultColumn::Probe::Typed);
    return column.GetResultType();
}

// A name that names no column goes the result column's way, which makes a
// one-part name a literal.
DulPredicate::Operand::Operand(DulAbstractSyntaxTree* node, const DulFromClause* from)
    : m_node(node), m_name(NamedColumn(node, from))
{
    if (m_name.has_value())
        return;
    m_plain = IsPlainLiteral(node);
    if (m_plain)
        return;
    m_column.emplace(node, from, DulResultColumn::Probe::Parsed);
    m_typed = !SettledAsParsed(*m_column);
    if (m_typed)
        m_column->Complete(DulResultColumn::Probe::Typed);
}

SqlDataType DulPredicate::Operand::Typed(short& scale, long& precision)
{
    if (m_name.has_value()) {
        (*m_name)->GetScale(scale);
        (*m_name)->GetPrecision(precision);
        return TypeOf(*m_name);
    }
    if (!m_typed)
        m_column->Complete(DulResultColumn::Probe::Typed);
    m_typed = true;
    m_column->GetScalePrecision(scale, precision);
    return m_column->GetResultType();
}
