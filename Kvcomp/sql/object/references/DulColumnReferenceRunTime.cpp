// DulColumnReferenceCore: the text of a column sent to the data source, with
// the source's quote characters and the join column of an associative-join
// column made explicit (DIGITS or CHAR where the host needs text).
#include "DulColumnReference.h"

#include "DulSqlObject.h"
#include "SqlNames.h"

namespace {

// Between the source's quote characters with that character doubled; a
// name that already is one quoted name is written once, and one quoted with
// double quotes is re-quoted with the source's own.
CString QuotedForSource(const CString& name, const CString& quote, int host)
{
    if (quote.IsEmpty())
        return name;
    CString text = name;
    if (IsOneQuotedName(text, quote[0]))
        return text;
    if (!host && quote[0] != '"' && IsOneQuotedName(text, '"')) {
        DulString bare = text;
        bare.RemoveQuotes('"');
        text = bare;
    }
    QuoteName(text, quote[0]);
    return text;
}

bool IsEnclosed(const CString& text)
{
    return IsOneQuotedName(text, '"');
}

} // namespace

void DulColumnReferenceCore::GetRunTimeText(CString& out, DulSqlError& error, int qualify) const
{
    error = *m_error;
    if (m_joinLiteral.IsEmpty()) {
        out = Qualified(QuotedForSource(m_systemName, QuoteCharacter(), DataSourceIsKestrovaSource()), qualify);
        return;
    }
    CString join;
    AssociativeJoinColumnReference(join);
    out = m_joinLiteral;
    if (join.IsEmpty())
        return;
    CString explicitColumn = (join.Find('.') < 0 || IsEnclosed(join)) ? m_alias->Alias() + "." + join : join;
    if (const DulFromClause* from = m_alias->FromClause()) {
        DulColumnReference column(explicitColumn.Mid(explicitColumn.Find('.') + 1), from);
        if (column->GetSqlError()->HasError())
            error = *column->GetSqlError();
        else
            column->ValidateInCatalog(error);
        const int type = static_cast<int>(column->DataType());
        if (type == 12)
            explicitColumn = "DIGITS(" + explicitColumn + ")";
        else if (type == 5 || type == 15 || type == 16)
            explicitColumn = "CHAR(" + explicitColumn + ")";
    }
    const int at = out.Find(join);
    out = out.Left(at) + explicitColumn + out.Mid(at + join.GetLength());
}
