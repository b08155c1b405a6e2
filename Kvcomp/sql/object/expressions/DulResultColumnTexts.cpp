// DulResultColumn: the SQL text a format asks for with the AS name written
// by the alias rule, the display text, and the tests of the expression.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSource.h>
#include <DulOdbcDataSource.h>

#include <memory>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const int kKeyWordClass = 27;

// Walks from the select item to its expression, to the first term, and to what that term holds.
// Null when a step is missing or the first child is not a term, so callers can pass a null parse.
// Later terms are not looked at.
Node* FirstOfExpression(Node* item)
{
    Node* expression = item != nullptr ? item->GetChildNode(0) : nullptr;
    Node* term = expression != nullptr ? expression->GetChildNode(0) : nullptr;
    return term != nullptr && term->GetType() == G::Primary ? term->GetChildNode(0) : nullptr;
}

// Maps the grammar's token to the number that IsSummaryColumn hands out, so COUNT, token 207,
// becomes 2. A set function outside these five gives 0, so 0 does not mean that there is no set
// function.
int ColumnFunctionOf(int token)
{
    switch (token) {
    case 208: return 1; // AVG
    case 207: return 2; // COUNT
    case 209: return 3; // MAX
    case 210: return 4; // MIN
    case 212: return 5; // SUM
    default: return 0;
    }
}

} // namespace

// Aliases count as supported unless an ODBC source answers otherwise. Without a FROM clause,
// without a source, or with a source of another kind the answer stays 1.
int DulResultColumn::AliasesSupported() const
{
    const DulDataSourceReference* source = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
    auto* odbc = source != nullptr ? dynamic_cast<DulOdbcDataSource*>((*source)->DataSource()) : nullptr;
    int supported = 1;
    // The failed call may already have written to its out parameter, so the default is put back.
    if (odbc != nullptr && !DulSucceeded(odbc->ColumnAliasSupported(supported)))
        supported = 1;
    return supported;
}

// The alias by the format's aliasing; quoted when SQL would not read it as
// one name (one quoted name stays as it is, a quoted keyword included);
// never an alias of one character or with a multi-byte character.
void DulResultColumn::AppendAlias(const KvlSqlFormat& format, CString& out) const
{
    if (!AliasesSupported() || format.SelectItemAliasing() == NoAlias)
        return;
    const CString& name = m_item->Name();
    // With the item name "Total" and the alias "C1", ColumnAlias gives C1, ItemNameOrColumnAlias
    // gives Total, and the remaining settings give nothing, because they use the alias just for an
    // item without a name.
    CString alias = format.SelectItemAliasing() == ColumnAlias ? m_alias
                    : format.SelectItemAliasing() == ItemNameOrColumnAlias
                        ? (name.IsEmpty() ? m_alias : name)
                        : (name.IsEmpty() ? m_alias : CString());
    if (alias.IsEmpty())
        return;
    if (!IsOneQuotedName(alias, '"') &&
        (alias.Find(' ') >= 0 || HasVariantCharacters(alias) || IsKeyWord(alias, alias.GetLength(), kKeyWordClass)))
        QuoteName(alias, '"');
    if (ScanLeadByte(alias) || alias.GetLength() < 2)
        return;
    out += " AS " + alias;
}

// The first column reference decides for the whole expression. An expression without column
// references gives 0, so its decimals are left alone.
int DulResultColumn::DisplayDecimalsResolved() const
{
    const DulColumnReference* first = GetColumnReferenceAt(0);
    return first != nullptr && (*first)->DataSourceIsKestrovaSource();
}

// The item as the data source gets it: an expression with its function
// escapes and (when asked) its variables resolved, display decimals divided
// by the host where asked, parsed again with its sub-queries held as text.
// Null with `error` set when a step fails; the caller owns the tree.
DulAbstractSyntaxTree* DulResultColumn::ResolvedTree(bool variables, bool decimals, DulSqlError& error) const
{
    // GetParse() is dereferenced below without a test, so the caller must have made sure that
    // there is a parse tree; GetSqlText does so before it calls.
    const bool simple = IsSimpleColumn();
    const bool wrapped = decimals && DisplayDecimalsResolved();
    // A plain column that keeps its decimals is written as it stands.
    std::unique_ptr<Node> copy(simple && !wrapped ? nullptr : new Node(*GetParse(), 0));
    // A simple column has no copy unless its decimals are wrapped, so the steps that rewrite the
    // copy are kept to expressions here and to wrapped columns below.
    if (!simple) {
        ApplyOdbcFunctionEscapes(copy.get());
        const DulDataSourceReference* reference = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
        DulDataSource* source = reference != nullptr ? (*reference)->DataSource() : nullptr;
        if (variables && !ResolveVariables(copy.get(), source, error))
            return nullptr;
    }
    if (wrapped && !ResolveDisplayDecimals(copy.get(), m_from, error))
        return nullptr;
    // The rewritten copy is turned into text and parsed again, so that the tree handed back has
    // the structure of the new text and not that of the original expression.
    CString text;
    (copy != nullptr ? copy.get() : GetParse())->GetString(text, 0, 0);
    // Starts as null because a failed parse may or may not leave a tree behind; the delete below
    // is right in both cases.
    Node* tree = nullptr;
    if (ParseText(text, text.GetLength(), tree, kSelectItemEntry, error) != 0) {
        delete tree;
        return nullptr;
    }
    SummarizeParsed(tree);
    return tree;
}

// Functions in the literal format, names in the column-name form, written.
void DulResultColumn::WriteResolved(DulAbstractSyntaxTree* tree, LiteralFormat literals, ColumnNameFormat names,
                                    int qualify, CString& out) const
{
    // Errors from writing the functions stay in this local object and do not reach the caller.
    // Both this call and the one for the names change the tree in place, so the tree must be a
    // copy and never the column's own parse; the const_casts are there because the calls take
    // non-const arguments.
    DulSqlError ignored;
    const_cast<DulResultColumn*>(this)->WriteFunctions(tree, ignored, literals, m_from);
    ResolveColumnNames(tree, const_cast<CObArray&>(m_references), names, qualify);
    tree->GetString(out, 0, 0);
    out.TrimLeft();
    out.TrimRight();
}

// Returns 1 with an empty text when there is no expression or the column is suppressed, so success
// does not promise any text. Returns 0 when `error` is set. Otherwise the text comes by one of
// three routes: a resolved tree, the column's own parse with the names written in, or a plain copy
// whose functions are still to be rewritten.
int DulResultColumn::GetSqlText(const KvlSqlFormat& format, CString& out, DulSqlError& error) const
{
    out.Empty();
    if (GetParse() == nullptr || GetParse()->GetChildNode(0) == nullptr ||
        (format.UseRolapProperties() && ColumnIsSuppressed(2)))
        return 1;
    error.ClearError();
    std::unique_ptr<Node> tree;
    // Both settings resolve the tree, but just AliasesResolved also asks ResolvedTree to deal with
    // the display decimals.
    if (format.AliasResolution() == AliasesResolved || format.AliasResolution() == 2) {
        // Variables only for a text that is sent on and keeps none.
        const bool variables =
            format.RunTimeTransforms() != NoTransforms && format.VariableResolution() == VariablesKept;
        tree.reset(ResolvedTree(variables, format.AliasResolution() == AliasesResolved, error));
        if (tree == nullptr)
            return 0;
    } else if (GetParse()->FindReference(G::ScalarFunction, 0) == nullptr) {
        // Without a function call there is nothing to rewrite in a copy.
        WriteWithColumnNames(GetParse(), m_references, format.GetColumnNameFormat(),
                             format.NameQualification() == NamesQualified, out);
        // This route writes straight to `out` and leaves `tree` null, so it trims here; the other
        // two are trimmed in WriteResolved.
        out.TrimLeft();
        out.TrimRight();
    } else {
        // WriteResolved changes the tree it gets, so the column's own parse is copied first.
        tree.reset(new Node(*GetParse(), 0));
    }
    if (tree != nullptr)
        WriteResolved(tree.get(), format.GetLiteralFormat(), format.GetColumnNameFormat(),
                      format.NameQualification() == NamesQualified, out);
    // Comes after the trimming, as AppendAlias adds its own leading blank to the finished
    // expression.
    if (NeedsAlias())
        AppendAlias(format, out);
    return !error.HasError();
}

// A plain column whose name equals the item's name, letter case aside, gets no AS part: column
// REGION with the item name "Region" is shown without an alias.
void DulResultColumn::GetDisplayText(CString& out, const KvlSqlFormat& format) const
{
    TextWithNames(out, QualifiedName, 0, 0);
    if (!(IsSimpleColumn() && ColumnName().CompareNoCase(m_item->Name()) == 0))
        AppendAlias(format, out);
}

// Judges the first term alone: 1 + SUM(A) gives 0 here, while the overload without arguments finds
// the set function at any place and gives 1. Both out values are reset before the first return, so
// they are defined even when the answer is 0.
int DulResultColumn::IsSummaryColumn(int& function, int& distinct) const
{
    Node* first = FirstOfExpression(GetParse());
    function = 0;
    distinct = 0;
    if (first == nullptr || first->GetType() != G::ColumnFunction)
        return 0;
    function = ColumnFunctionOf(first->GetChildType(0));
    // Child 0 is the function's name and child 1 the parenthesis, so a DISTINCT can stand at child
    // 2. COUNT(DISTINCT A) gives function 2 and distinct 1.
    distinct = first->GetChildType(2) == 256;
    return 1;
}

int DulResultColumn::IsSummaryColumn() const
{
    return GetParse() != nullptr && GetParse()->GetNumberOfReferences(G::ColumnFunction) > 0;
}

// Concerns a DISTINCT inside the leading set function, not one that belongs to the SELECT.
int DulResultColumn::IsDistinctColumn() const
{
    int function = 0;
    int distinct = 0;
    return IsSummaryColumn(function, distinct) && distinct;
}

// When the last test fails, `function` and `distinct` still describe the leading set function, so
// the return value has to be checked before they are used.
int DulResultColumn::IsSingleSummaryColumn(int& function, int& distinct) const
{
    if (!IsSummaryColumn(function, distinct))
        return 0;
    // Needs no null test: IsSummaryColumn has just reached a term through this same expression.
    Node* expression = GetParse()->GetChildNode(0);
    // Two terms leave room for the set function and its argument; SUM(A + B) fails because it has
    // two column references.
    return expression->GetNumberOfReferences(G::Primary) <= 2 && GetNumberOfColumnReferences() == 1;
}

int DulResultColumn::IsAssociativeJoinColumn() const
{
    const DulColumnReference* first = GetColumnReferenceAt(0);
    return first != nullptr && (*first)->HasAssociativeJoin();
}

// Recognises a leading column reference that holds an asterisk, as in T.*. The test for a first
// child comes first because a reference can be without children.
int DulResultColumn::IsRefStarColumn() const
{
    Node* first = FirstOfExpression(GetParse());
    return first != nullptr && first->GetType() == G::ColumnRef &&
           first->GetFirstChild() != nullptr && first->GetFirstChild()->FindReference(G::AsteriskLeaf, 0) != nullptr;
}

int DulResultColumn::IsMultiTermExpression() const
{
    Node* expression = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    return expression != nullptr && expression->GetNumberOfReferences(G::Primary) > 1;
}

int DulResultColumn::HasCaseExpression() const
{
    return GetParse() != nullptr && GetParse()->GetNumberOfReferences(G::CaseExpression) > 0;
}

// Stops at the first column that refuses and puts its qualified name in `reason`. On success
// `reason` is left as it was, and an expression without column references is allowed.
int DulResultColumn::AllowListOfUniqueValues(CString& reason) const
{
    for (int i = 0; i < GetNumberOfColumnReferences(); ++i) {
        if (!(*GetColumnReferenceAt(i))->AllowListOfUniqueValues()) {
            (*GetColumnReferenceAt(i))->GetQualifiedName(reason, 0);
            return 0;
        }
    }
    return 1;
}

// A column that refuses a list of its unique values can still have a list of allowed values, but
// that second chance is given to a simple column alone.
int DulResultColumn::AllowsValueList() const
{
    CString reason;
    if (AllowListOfUniqueValues(reason))
        return 1;
    const DulColumnReference* first = GetColumnReferenceAt(0);
    if (!IsSimpleColumn() || first == nullptr)
        return 0;
    // The starting values mean "no list", so a call that leaves them untouched gives 0.
    int isNull = 1, available = 0;
    (*first)->AllowedValueListAvailable(isNull, available);
    return !isNull && available != 0;
}

// Two simple columns are equal when their references are, whatever their item names or aliases.
// Other pairs, also a simple column with an expression, are compared by their text, where letter
// case counts.
int DulResultColumn::operator==(const DulResultColumn& other) const
{
    if (this == &other)
        return 1;
    if (IsSimpleColumn() && other.IsSimpleColumn() && GetColumnReferenceAt(0) && other.GetColumnReferenceAt(0))
        return *GetColumnReferenceAt(0) == *other.GetColumnReferenceAt(0);
    CString mine, theirs;
    const_cast<DulResultColumn*>(this)->GetText(mine);
    const_cast<DulResultColumn&>(other).GetText(theirs);
    return mine == theirs;
}

// Each of the three names is filled on its own, and one that is already set is never overwritten.
void DulResultColumn::FillEmptyNamesFrom(const DulResultColumn& other)
{
    if (m_item->Name().IsEmpty())
        m_item->SetName(other.m_item->Name());
    if (m_item->SystemName().IsEmpty())
        m_item->SetSystemName(other.m_item->SystemName());
    if (m_alias.IsEmpty())
        m_alias = other.m_alias;
}
