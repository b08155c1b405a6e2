// DulConditionClause: the system and display texts that put the joins of
// the join-condition lists before the condition (all-inner FROM clauses).
#include "DulConditionClause.h"

#include "DulFromClause.h"
#include "DulJoinList.h"

namespace {

// Puts a tab after each CR LF, so "a\r\nb" becomes "a\r\n\tb". The first line gets none, because
// the caller writes the break before it.
CString WithTabs(CString text)
{
    text.Replace("\r\n", "\r\n\t");
    return text;
}

} // namespace

void DulConditionClause::GetSystemText(CString& out, const CObArray& joinLists) const
{
    GetSystemText(out, joinLists, RegionalLiterals);
}

void DulConditionClause::GetSystemText(CString& out, const CObArray& joinLists, LiteralFormat literals) const
{
    out.Empty();
    // Starts at 1 because the list at index 0 is the NoJoin one made by ExtractJoins. Without a
    // FROM clause, or with a join that is not inner, the loop never runs and only the condition is
    // written.
    for (int l = 1; m_from != nullptr && m_from->AllInnerJoins() && l < joinLists.GetSize(); ++l) {
        const auto* list = static_cast<const DulJoinList*>(joinLists[l]);
        // Joins the lists to each other, while the inner loop joins within one list. Empty lists
        // add nothing: lists holding A and B, none, then C give " A AND B AND C".
        if (l >= 2 && list->GetNumberOfJoins() > 0 && !out.IsEmpty())
            out += " " + SqlAnd();
        for (int j = 0; j < list->GetNumberOfJoins(); ++j) {
            CString text;
            list->GetJoinAt(j)->GetPredicateSystemText(text);
            out += " " + text;
            if (j + 1 < list->GetNumberOfJoins())
                out += " " + SqlAnd();
        }
    }
    CString condition;
    GetSystemText(condition, literals);
    const int count = out.IsEmpty() ? 0 : GetNumberOfPredicates();
    // AND binds before OR, so "p OR q" after a join J must become "J AND(p OR q)"; left bare, J
    // would restrict p alone. With no predicates the joins stand alone, without a trailing AND.
    if (out.IsEmpty())
        out = condition;
    else if (count > 0)
        out += PredicatesAreGrouped(0, count - 1, nullptr) ? " " + SqlAnd() + " " + condition
                                                           : " " + SqlAnd() + "(" + condition + ")";
}

void DulConditionClause::GetFormattedText(CString& out, const CObArray& joinLists)
{
    out.Empty();
    for (int l = 1; m_from != nullptr && m_from->AllInnerJoins() && l < joinLists.GetSize(); ++l) {
        const auto* list = static_cast<const DulJoinList*>(joinLists[l]);
        for (int j = 0; j < list->GetNumberOfJoins(); ++j) {
            CString text;
            list->GetJoinAt(j)->GetPredicateText(text);
            out += (out.IsEmpty() ? CString("\r\n\t") : "\r\n\t" + SqlAnd() + " ") + WithTabs(text);
        }
    }
    CString condition;
    const std::vector<DulAbstractSyntaxTree*> predicates = ConditionPredicates(GetParse());
    const int count = static_cast<int>(predicates.size());
    // ElementText already writes each predicate's own AND or OR and group parentheses, so only the
    // line break is added between elements.
    for (DulAbstractSyntaxTree* node : predicates) {
        CString element;
        ElementText(node, element, 0, 1);
        condition += (condition.IsEmpty() ? CString() : CString("\r\n\t")) + WithTabs(element);
    }
    // Returns with the joins already in the output, so no AND is left dangling.
    if (count == 0)
        return;
    if (out.IsEmpty())
        out = "\r\n\t" + condition;
    else if (PredicatesAreGrouped(0, count - 1, nullptr))
        out += "\r\n\t" + SqlAnd() + " " + condition;
    else
        out += "\r\n\t" + SqlAnd() + "(" + condition + ")";
}
