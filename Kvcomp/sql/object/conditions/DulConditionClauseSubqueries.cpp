// DulConditionClause: the sub-selects of a condition validated as SELECTs
// nested in the clause's own and written in the form of the text asked for.
#include "DulConditionClause.h"

#include "DulFromClause.h"
#include "DulSqlError.h"
#include "DulSubSelect.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

namespace {

CString WithTabs(CString text)
{
    text.Replace("\r\n", "\r\n\t");
    return text;
}

// Prefers the statement of the sub-query the clause belongs to and falls back to the one the FROM
// clause knows; null when neither gives one.
DulSelectStatement* StatementOf(const KvlSubQuery* subQuery, const DulFromClause* from)
{
    if (subQuery != nullptr && subQuery->Statement() != nullptr)
        return subQuery->Statement();
    return from != nullptr ? from->GetSelectStatement() : nullptr;
}

} // namespace

int DulConditionClause::ResolveSubQueries(DulAbstractSyntaxTree* tree, DulSqlError& error,
                                          ColumnNameFormat format) const
{
    // Only the run-time form can report a failure through this callback; the display and system
    // forms leave the error untouched.
    auto write = [format](KvlSubQuery& subSelect, CString& text, DulSqlError& failure) {
        if (format == RunTimeName) {
            subSelect.GetRunTimeText(text, failure);
        } else if (format == QualifiedName) {
            subSelect.GetFormattedText(text);
            // Lines after the first move one tab deeper, so the sub-select stays indented under
            // the predicate holding it.
            text = WithTabs(text);
        } else {
            subSelect.GetSystemText(text);
        }
    };
    return ResolveSubSelects(tree, StatementOf(m_subQuery, m_from), m_subQuery, error, write);
}

// Serves the run-time text written for a given SQL format, where the format rather than a name
// form decides how each sub-select reads.
int DulConditionClause::ResolveSubQueries(DulAbstractSyntaxTree* tree, const KvlSqlFormat& format,
                                          DulSqlError& error) const
{
    auto write = [&format](KvlSubQuery& subSelect, CString& text, DulSqlError& failure) {
        subSelect.GetSqlText(format, text, failure);
        // Other layouts keep the text exactly as the sub-select wrote it.
        if (format.NeatSpace() == NeatLineBreakTab)
            text = WithTabs(text);
    };
    return ResolveSubSelects(tree, StatementOf(m_subQuery, m_from), m_subQuery, error, write);
}
