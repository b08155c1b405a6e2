// DulConditionClause: the text forms: run-time text (variables resolved,
// names in run-time form), system text, formatted text, one display element
// per predicate, and the clause with its keyword for a text format.
#include "DulConditionClause.h"

#include "DulCaseText.h"
#include "DulColumnReference.h"
#include "DulConditionClauseScan.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulJoinList.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"
#include "SyntaxTreeCompare.h"

#include <DulAbstractSyntaxTree.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

CString TextOf(Node* tree)
{
    CString text;
    tree->GetString(text, 0, 0);
    text.TrimLeft();
    return text;
}

CString WithTabs(CString text)
{
    text.Replace("\r\n", "\r\n\t");
    return text;
}

// What a predicate holds outside its literals, found in one walk ended once
// all three are. No literal holds any of them, so the walk does not enter
// them (an IN list may hold thousands).
struct Holdings {
    bool calls = false;
    bool cases = false;
    bool subQueries = false;
};

Holdings HoldingsOf(const Node* node)
{
    Holdings held;
    for (const Node* at = node; at != nullptr && !(held.calls && held.cases && held.subQueries);) {
        const int kind = at->GetType();
        held.calls = held.calls || kind == G::ScalarFunction;
        held.cases = held.cases || kind == G::CaseExpression;
        held.subQueries = held.subQueries || kind == G::SubQuery;
        at = at->NextBelow(node, kind != G::Literal);
    }
    return held;
}

bool IsGroupContent(const Node* condition)
{
    const Node* before = condition != nullptr ? condition->GetLeftPeer() : nullptr;
    return before != nullptr && before->GetType() == G::OpenParenLeaf;
}

bool StartsWithNot(const Node* factor)
{
    return factor->GetChildType(0) == G::NotLeaf;
}

CString ConjunctionWord(const Node* token)
{
    if (token == nullptr)
        return CString();
    return token->GetType() == 193 ? "OR " : token->GetType() == 192 ? "AND " : "";
}

// The parentheses of the groups a predicate's factor closes.
CString ClosingParentheses(const Node* factor)
{
    CString closing;
    if (factor->GetRightPeer() != nullptr && IsGroupContent(factor->GetParent()))
        return closing;
    for (const Node* up = factor->GetParent(); up != nullptr; up = up->GetParent()) {
        if (up->GetType() == G::SearchCondition && IsGroupContent(up))
            closing += " )";
        if (up->GetType() != G::SearchCondition && up->GetRightPeer() != nullptr &&
            up->GetRightPeer()->GetType() != G::CloseParenLeaf)
            break;
    }
    return closing;
}

// `text` with each resolved sub-query put back where its leaf was left out.
CString WithSubQueries(const CString& text, const std::vector<std::pair<int, const Node*>>& apart,
                       const std::vector<CString>& resolved)
{
    int length = text.GetLength();
    for (const CString& piece : resolved)
        length += piece.GetLength();
    std::string joined;
    joined.reserve(length);
    int from = 0;
    for (size_t k = 0; k < apart.size(); ++k) {
        joined.append(static_cast<const char*>(text) + from, apart[k].first - from);
        joined.append(resolved[k], resolved[k].GetLength());
        from = apart[k].first;
    }
    joined.append(static_cast<const char*>(text) + from, text.GetLength() - from);
    return CString(joined.data(), static_cast<int>(joined.size()));
}

// `text` with each sub-query leaf set apart from it written as `resolve`
// leaves a copy of the leaf, trimmed at its start; false at the first copy
// `resolve` fails on.
template <class Resolve>
bool PutBackResolved(CString& text, const std::vector<std::pair<int, const Node*>>& apart, Resolve resolve)
{
    std::vector<CString> resolved;
    for (const auto& [at, leaf] : apart) {
        std::unique_ptr<Node> copy(new Node(*leaf, 0));
        if (!resolve(copy.get()))
            return false;
        const CString& symbol = copy->GetSymbol();
        resolved.push_back(symbol.IsEmpty() || !copy->HasSpaceBefore() ? symbol : " " + symbol);
    }
    if (!apart.empty())
        text = WithSubQueries(text, apart, resolved);
    text.TrimLeft();
    return true;
}

} // namespace

int DulConditionClause::GetPredicateAt(int i, CString& out, LiteralFormat format, int formatCase) const
{
    Node* node = FindConditionPredicate(i);
    if (node == nullptr)
        return 0;
    PredicateText(node, out, format, formatCase);
    return 1;
}

void DulConditionClause::PredicateText(DulAbstractSyntaxTree* node, CString& out, LiteralFormat format,
                                       int formatCase) const
{
    const int nested = m_subQuery != nullptr && m_subQuery->OuterQuery() != nullptr;
    const Holdings held = HoldingsOf(node);
    if (format == OdbcEscapeLiterals) {
        // Written as a copy with its names resolved would write, without one.
        WriteWithColumnNames(node, m_columns, QualifiedSystemName, nested, out);
        out.TrimLeft();
    } else if (!held.calls && !held.cases && !held.subQueries) {
        // The predicate is copied only when the literal check may write one
        // (an IN list may hold thousands of values).
        std::unique_ptr<DulPredicate> copy;
        if (DulPredicate::PredicateTypeOf(node) == InPredicate) {
            DulPredicate::ValidateInListElements(node, m_from, RegionalLiterals, copy);
        } else if (DulPredicate::LiteralCheckMayWrite(node, m_from)) {
            copy = std::make_unique<DulPredicate>(node, ConjunctionAnd, 0);
            copy->ValidateElements(m_from, GetGlobalVariableManager(), GetLocalVariableManager(), RegionalLiterals);
        }
        WriteWithColumnNames(copy != nullptr ? copy->GetParse() : node, m_columns, QualifiedName, nested, out);
        out.TrimLeft();
    } else {
        DulPredicate predicate(node, ConjunctionAnd, 0);
        // Without a function call it would only note the text in the
        // predicate's error, which goes unread.
        if (held.calls)
            predicate.WriteFunctions(predicate.GetParse(), *predicate.GetSqlError(), RegionalLiterals, m_from);
        predicate.ValidateElements(m_from, GetGlobalVariableManager(), GetLocalVariableManager(), RegionalLiterals);
        DisplayText(predicate.GetParse(), nested, out);
    }
    if (held.cases && formatCase != 0)
        FormatCaseStatement(out);
}

// What `tree` writes once its names are resolved in the qualified form and
// then its sub-queries in the display form, each resolution's error dropped.
// Written without those edits, each sub-query resolved on a copy of its leaf;
// a tree that would write a sub-query first is edited (it is the caller's).
void DulConditionClause::DisplayText(DulAbstractSyntaxTree* tree, int nested, CString& out) const
{
    std::vector<std::pair<int, const Node*>> apart;
    DulSqlError local;
    // After a failure the resolutions left do nothing, as in one walk.
    auto resolve = [&](Node* leaf) { return ResolveSubQueries(leaf, local, QualifiedName), true; };
    if (WriteWithSubQueriesApart(tree, m_columns, QualifiedName, nested, apart, out) &&
        PutBackResolved(out, apart, resolve))
        return;
    ResolveColumnNames(tree, const_cast<CObArray&>(m_columns), QualifiedName, nested);
    ResolveSubQueries(tree, local, QualifiedName);
    out = TextOf(tree);
}

// Conjunction, the parentheses and NOTs of the groups the predicate opens,
// its own NOT and text, and the parentheses of the groups it closes.
int DulConditionClause::GetElementAt(int i, CString& out, int described, int formatCase) const
{
    Node* node = FindConditionPredicate(i);
    if (node == nullptr)
        return 0;
    ElementText(node, out, described, formatCase);
    return 1;
}

void DulConditionClause::ElementText(DulAbstractSyntaxTree* node, CString& out, int described, int formatCase) const
{
    CString text;
    PredicateText(node, text, described ? OdbcEscapeLiterals : RegionalLiterals, formatCase);
    Node* factor = node->GetParent();
    CString opening;
    const Node* conjunction = nullptr;
    bool found = false;
    if (IsGroupContent(factor->GetParent()) && factor->GetLeftPeer() == nullptr) {
        for (Node* up = factor; up != nullptr && !found; up = up->GetParent()) {
            if (up->GetType() == G::ParenSearchCondition)
                opening = "( " + opening;
            if (up->GetType() != G::BooleanFactor)
                continue;
            if (up != factor && StartsWithNot(up))
                opening = "NOT " + opening;
            if (up->GetLeftPeer() != nullptr) {
                conjunction = up->GetLeftPeer();
                found = true;
            }
        }
    }
    if (!found)
        conjunction = factor->GetLeftPeer();
    // Joined in one string: the predicate's text may be a long IN list.
    out = ConjunctionWord(conjunction);
    out += opening;
    if (StartsWithNot(factor))
        out += "NOT ";
    out += text;
    out += ClosingParentheses(factor);
}

int DulConditionClause::GetDisplayElementAt(int i, CString& out, int keepLayout, int formatCase) const
{
    if (!GetElementAt(i, out, 0, formatCase))
        return 0;
    if (!keepLayout)
        Flatten(out);
    return 1;
}

// Tabs and carriage returns go; a line break becomes a blank unless one
// stands before it. Quoted text is data and stays as it is.
void DulConditionClause::Flatten(CString& out)
{
    const char* text = out;
    if (std::strpbrk(text, "\t\r\n") == nullptr && static_cast<int>(std::strlen(text)) == out.GetLength())
        return;
    std::string flat;
    flat.reserve(out.GetLength());
    char quote = 0;
    for (int k = 0; k < out.GetLength(); ++k) {
        const char c = out[k];
        if (quote == 0 && (c == '\'' || c == '"'))
            quote = c;
        else if (c == quote)
            quote = 0;
        if (quote != 0) {
            flat += c;
            continue;
        }
        if (c == '\t' || c == '\r')
            continue;
        if (c == '\n' && !flat.empty() && flat.back() == ' ')
            continue;
        flat += c == '\n' ? ' ' : c;
    }
    out = CString(flat.data(), static_cast<int>(flat.size()));
}

// The predicate's literals in the user's form, its names in their
// descriptions; sub-selects stay as written.
int DulConditionClause::GetDescriptedPredicateAt(int i, CString& out, int formatCase) const
{
    out.Empty();
    DulPredicate predicate;
    if (!GetPredicateAt(i, predicate))
        return 0;
    predicate.ValidateFunctions(RegionalLiterals, m_from);
    predicate.ValidateElements(m_from, GetGlobalVariableManager(), GetLocalVariableManager(), RegionalLiterals);
    const int nested = m_subQuery != nullptr && m_subQuery->OuterQuery() != nullptr;
    WriteWithColumnNames(predicate.GetParse(), m_columns, DescribedName, nested, out);
    out.TrimLeft();
    if (formatCase != 0 && HoldingsOf(predicate.GetParse()).cases)
        FormatCaseStatement(out);
    return 1;
}

int DulConditionClause::GetDescriptedElementAt(int i, CString& out, int formatCase) const
{
    return GetElementAt(i, out, 1, formatCase);
}

void DulConditionClause::GetSystemText(CString& out) const
{
    GetSystemText(out, RegionalLiterals);
}

void DulConditionClause::GetSystemText(CString& out, LiteralFormat literals) const
{
    out.Empty();
    CString text;
    for (Node* node : ConditionPredicates(GetParse())) {
        CString element;
        ElementText(node, element, literals == OdbcEscapeLiterals, 1);
        Flatten(element);
        text += ' ';
        text += element;
    }
    if (text.IsEmpty())
        return;
    const int nested = m_subQuery != nullptr && m_subQuery->OuterQuery() != nullptr;
    // Elements that read as the clause's own text parse to its own tree, with
    // its sub-queries in full.
    if (m_parsed && ConditionScan::SameTokens(text, TextOf(GetParse())) &&
        WriteWithSubQueriesParsed(GetParse(), m_columns, QualifiedSystemName, nested, out)) {
        out.TrimLeft();
        return;
    }
    Node* tree = nullptr;
    DulSqlError local;
    if (ParseText(text, text.GetLength(), tree, kSearchConditionEntry, local) != 0)
        return;
    std::unique_ptr<Node> owned(tree);
    WriteWithColumnNames(tree, m_columns, QualifiedSystemName, nested, out);
    out.TrimLeft();
}

void DulConditionClause::GetFormattedText(CString& out)
{
    out.Empty();
    for (Node* node : ConditionPredicates(GetParse())) {
        CString element;
        ElementText(node, element, 0, 1);
        out += "\r\n\t" + WithTabs(element);
    }
}

// The condition in run-time form. A resolved text that does not parse again
// is the clause's error: the condition is never dropped silently.
int DulConditionClause::ConditionRunTimeText(CString& out, DulSqlError& error, const KvlSqlFormat* format) const
{
    out.Empty();
    error.ClearError();
    if (GetParse() == nullptr)
        return 1;
    const int nested = m_subQuery != nullptr && m_subQuery->OuterQuery() != nullptr;
    if (OwnRunTimeText(out, error, format, nested))
        return !error.HasError();
    std::unique_ptr<Node> copy(new Node(*GetParse(), 0));
    ApplyOdbcFunctionEscapes(copy.get());
    DulDataSourceReference* reference = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
    DulDataSource* source = reference != nullptr ? (*reference)->DataSource() : nullptr;
    if (!ResolveVariables(copy.get(), source, error))
        return 0;
    if (ConditionScan::WritesNothing(copy.get()))
        return 1;
    // Written only when a parse needs it.
    CString text;
    if (DataSourceIsKestrova()) {
        if (!ApplyColumnEditRoutines(copy.get(), error) || !ResolveDisplayDecimals(copy.get(), m_from, error))
            return 0;
        text = TextOf(copy.get());
    }
    std::unique_ptr<Node> parsed;
    if (!ParseRunTimeCondition(copy, text, parsed, error))
        return 0;
    Node* tree = parsed.get();
    ResolveColumnNames(tree, const_cast<CObArray&>(m_columns), RunTimeName, nested);
    if (format != nullptr ? !ResolveSubQueries(tree, *format, error) : !ResolveSubQueries(tree, error, RunTimeName))
        return 0;
    out = TextOf(tree);
    return 1;
}

// A condition with nothing for the run-time rewrites to change but its
// sub-queries (no function call, variable or column edit routine) is, as a
// parse of its text, its own run-time tree: written from it directly, each
// sub-query resolved on a copy of its leaf after every name is written. 0
// when it has such rewrites; else 1, with `error` set when a sub-query fails.
int DulConditionClause::OwnRunTimeText(CString& out, DulSqlError& error, const KvlSqlFormat* format,
                                       int nested) const
{
    if (!m_parsed || ConditionScan::HoldsFunctionsOrVariables(GetParse()) || DataSourceIsKestrova())
        return 0;
    if (ConditionScan::WritesNothing(GetParse()))
        return 1;
    std::vector<std::pair<int, const Node*>> apart;
    CString text;
    if (!WriteWithSubQueriesApart(GetParse(), m_columns, RunTimeName, nested, apart, text))
        return 0;
    auto resolve = [&](Node* leaf) {
        return format != nullptr ? ResolveSubQueries(leaf, *format, error)
                                 : ResolveSubQueries(leaf, error, RunTimeName);
    };
    if (PutBackResolved(text, apart, resolve))
        out = text;
    return 1;
}

// The condition's tree after the run-time rewrites (`text` its text, or
// empty when not written yet), as a parse of its text gives it. A copy that
// none of them changed is the clause's own tree, which is such a parse when
// the clause is marked so: it is taken as it is.
int DulConditionClause::ParseRunTimeCondition(std::unique_ptr<DulAbstractSyntaxTree>& copy, const CString& text,
                                              std::unique_ptr<DulAbstractSyntaxTree>& parsed,
                                              DulSqlError& error) const
{
    if (m_parsed && SameSyntaxTree(copy.get(), GetParse())) {
        error.ClearError();
        parsed = std::move(copy);
        return 1;
    }
    const CString written = text.IsEmpty() ? TextOf(copy.get()) : text;
    Node* tree = nullptr;
    if (ParseText(written, written.GetLength(), tree, kSearchConditionEntry, error) != 0)
        return 0;
    parsed.reset(tree);
    SummarizeParsed(tree);
    return 1;
}

int DulConditionClause::DataSourceIsKestrova() const
{
    const DulColumnReference* first = GetColumnAt(0);
    return first != nullptr && (*first)->DataSourceIsKestrovaSource();
}

// Literals compared with *RAZ or *RAB columns padded, predicate by predicate.
int DulConditionClause::ApplyColumnEditRoutines(DulAbstractSyntaxTree* tree, DulSqlError& error) const
{
    error.ClearError();
    for (int i = 0; Node* node = FindConditionPredicate(i, tree); ++i) {
        DulPredicate predicate(node, ConjunctionAnd, 0);
        predicate.ValidateReferences(GetDataSourceManager(), m_from);
        if (!predicate.ApplyColumnEditRoutines(m_from, error))
            return 0;
        CString text;
        predicate.GetPredicateText(text);
        node->DeleteChildTree();
        node->SetSymbol(text, G::Predicate, 1);
    }
    return 1;
}

int DulConditionClause::GetRunTimeText(CString& out, DulSqlError& error) const
{
    if (!ConditionRunTimeText(out, error, nullptr))
        out.Empty();
    return !error.HasError();
}

// Joins are written into the condition only when every join is inner.
int DulConditionClause::BuildJoins(const CObArray& joinLists, const KvlSqlFormat* format, CString& out,
                                   DulSqlError& error) const
{
    out.Empty();
    if (m_from == nullptr || !m_from->AllInnerJoins())
        return 1;
    for (int l = 1; l < joinLists.GetSize(); ++l) {
        const auto* list = static_cast<const DulJoinList*>(joinLists[l]);
        for (int j = 0; j < list->GetNumberOfJoins(); ++j) {
            CString text;
            if (format != nullptr)
                list->GetJoinAt(j)->GetSqlText(*format, text, error);
            else
                list->GetJoinAt(j)->GetRunTimeText(text, error);
            if (error.HasError()) {
                out.Empty();
                return 0;
            }
            const CString separator = format != nullptr ? format->GetNeatString(1) : CString();
            if (out.IsEmpty())
                out = separator + WithTabs(text);
            else
                out += separator + (format != nullptr ? "AND " : " AND ") + WithTabs(text);
        }
    }
    return 1;
}

int DulConditionClause::GetRunTimeText(CString& out, const CObArray& joinLists, DulSqlError& error) const
{
    if (!BuildJoins(joinLists, nullptr, out, error))
        return 0;
    CString condition;
    if (!ConditionRunTimeText(condition, error, nullptr)) {
        out.Empty();
        return 0;
    }
    if (!out.IsEmpty() && !condition.IsEmpty())
        out += PredicatesAreGrouped(0, GetNumberOfPredicates() - 1, nullptr) ? " AND " + condition
                                                                              : " AND (" + condition + " )";
    else
        out += condition;
    return 1;
}

int DulConditionClause::GetSqlText(const KvlSqlFormat& format, CString& out, DulSqlError& error) const
{
    out.Empty();
    error.ClearError();
    if (m_joinLists != nullptr && !BuildJoins(*m_joinLists, &format, out, error))
        return 0;
    if (!out.IsEmpty())
        out = SqlWhere() + out;
    CString condition;
    if (format.RunTimeTransforms() != NoTransforms)
        ConditionRunTimeText(condition, error, &format);
    else if (format.NeatSpace() == NeatBlank)
        GetSystemText(condition);
    else if (format.NeatSpace() == NeatLineBreakTab)
        const_cast<DulConditionClause*>(this)->GetFormattedText(condition);
    if (format.UseRolapProperties() && !error.HasError())
        AppendRolapConstraints(condition, error);
    if (error.HasError()) {
        out.Empty();
        return 0;
    }
    condition.TrimLeft();
    if (out.IsEmpty() && !condition.IsEmpty())
        out = (m_joinLists != nullptr ? SqlWhere() : SqlHaving()) + " " + condition;
    else if (!condition.IsEmpty())
        out += format.GetNeatString(1) + SqlAnd() +
               (PredicatesAreGrouped(0, GetNumberOfPredicates() - 1, nullptr) ? " " + condition
                                                                               : "(" + condition + ")");
    return 1;
}

// The select clause's constraints for this clause (1 WHERE, 2 HAVING), after
// " AND " when the condition holds text.
void DulConditionClause::AppendRolapConstraints(CString& condition, DulSqlError& error) const
{
    CString constraints;
    if (m_select == nullptr || !m_select->GetRolapConstraints(m_joinLists != nullptr ? 1 : 2, constraints, error))
        return;
    condition.TrimLeft();
    if (!condition.IsEmpty())
        condition += " AND ";
    condition += constraints;
}

int DulConditionClause::RequiresGroupReference(const DulResultColumn& column, int propertyType) const
{
    for (Node* node : ConditionPredicates(GetParse())) {
        DulPredicate predicate(node, ConjunctionAnd, 0);
        CString operands[3], op;
        Conjunction conjunction;
        int negation = 0;
        predicate.GetElements(operands[0], op, operands[1], operands[2], conjunction, negation);
        for (const CString& operand : operands) {
            if (!operand.IsEmpty() && DulResultColumn(operand, m_from).RequiresGroupReference(column, propertyType))
                return 1;
        }
    }
    return 0;
}
