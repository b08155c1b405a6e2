// DulGroupByClause: the text forms: SQL for a text format, run-time text,
// formatted and system texts, and the text the clause keeps.
#include "DulGroupByClause.h"

#include "DulColumnReference.h"
#include "DulConditionClause.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

namespace {

// A tab after every line break but one at the very start.
CString TabbedAfterBreaks(const CString& text)
{
    // A leading break is set aside before the replacement, so "\r\nA\r\nB" becomes "\r\nA\r\n\tB":
    // the first break stays bare and the later one gains a tab.
    CString out = text.Left(2) == "\r\n" ? CString("\r\n") : CString();
    CString rest = text.Mid(out.GetLength());
    rest.Replace("\r\n", "\r\n\t");
    return out + rest;
}

} // namespace

// Joins the columns' SQL texts with ", " and adds no GROUP BY keyword. Each column writes to its
// own local error, which is dropped, so a column that reports an error does not stop the loop and
// the caller learns nothing of it.
void DulGroupByClause::GenerateText(CString& text)
{
    text.Empty();
    const KvlSqlFormat format(OrvelEditTextFormat);
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString column;
        DulSqlError error;
        ColumnAt(i)->Column().GetSqlText(format, column, error);
        text += (i > 0 ? ", " : "") + column;
    }
}

// Rebuilds the kept text from the current columns and hands it to SetText under the
// kColumnSeriesEntry grammar entry. With no columns there is nothing to parse, so the child nodes
// of an existing parse are deleted instead; otherwise the tree would still hold the old columns.
void DulGroupByClause::ResetText()
{
    CString text;
    GenerateText(text);
    if (!text.IsEmpty()) {
        // SetText may overwrite the clause's error. The earlier one is put back when the new text
        // raises none, so regenerating text does not hide an error already recorded; a new error
        // replaces it.
        DulSqlError kept = SqlError();
        DulSqlObject::SetText(text, kColumnSeriesEntry);
        if (!SqlError().HasError())
            SqlError() = kept;
    } else if (GetParse() != nullptr) {
        GetParse()->DeleteChildTree();
    }
}

// Picks the column's text form from the format's column name setting. The system and described
// forms report success unconditionally, while the run-time and SQL forms can fail.
int DulGroupByClause::ColumnText(const DulGroupColumn& group, const KvlSqlFormat& format, CString& text,
                                 DulSqlError& error) const
{
    const DulResultColumn& column = group.Column();
    switch (format.GetColumnNameFormat()) {
    case RunTimeName:
        return column.GetRunTimeText(text, error, 0);
    case QualifiedSystemName:
        column.GetSystemText(text, 1, 0);
        return 1;
    case QualifiedName:
    case ListBoxName:
        column.GetSqlText(format, text, error);
        return !error.HasError();
    case DescribedName:
        column.GetDescriptedText(text, format.DescriptionDelimiters() == DescriptionsDelimited, 0);
        return 1;
    default:
        // Any other name format fails without setting `error`, so callers must test the return
        // value as well as the error.
        return 0;
    }
}

// Builds the whole clause, keyword included, and returns 0 with an empty text as soon as one
// column fails. An empty text with a return of 1 is a valid result: it means that no GROUP BY is
// needed.
int DulGroupByClause::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    text.Empty();
    // Under ROLAP properties the clause is left out entirely when both neighbouring clauses are
    // known, HAVING has no predicates and the select list has no summary column.
    if (format.UseRolapProperties() && m_having != nullptr && m_select != nullptr &&
        m_having->GetNumberOfPredicates() == 0 && !m_select->ContainsSummaryColumn(2))
        return 1;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        if (format.UseRolapProperties() && !GroupReferenceRequired(ColumnAt(i)->Column()))
            continue;
        CString column;
        if (!ColumnText(*ColumnAt(i), format, column, error) || error.HasError()) {
            text.Empty();
            return 0;
        }
        // The test is on the text and not on the index, because columns can be skipped: if A is
        // skipped out of A, B, C, then B must not start with a comma.
        if (!text.IsEmpty())
            text += SqlComma();
        if (format.RunTimeTransforms() != RunTimeTransformed)
            text += format.GetNeatString(1) + TabbedAfterBreaks(column);
        else
            text += column;
    }
    if (!text.IsEmpty())
        text = SqlGroupBy() + SqlBlank() + text;
    return 1;
}

// Whether the select list or the HAVING clause uses the column outside a
// set function; with neither clause known every column stays.
int DulGroupByClause::GroupReferenceRequired(const DulResultColumn& column) const
{
    const int rolap = 2;
    if (m_select == nullptr && m_having == nullptr)
        return 1;
    // A missing clause counts as not needing the column, so the other one decides alone.
    return (m_select != nullptr && m_select->RequiresGroupReference(column, rolap)) ||
           (m_having != nullptr && m_having->RequiresGroupReference(column, rolap));
}

// Gives the bare column list without the keyword. A plain column is written through its first
// column reference; an expression, or a column with no reference, is written through the result
// column itself. The first error empties the text and returns 0.
int DulGroupByClause::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    error.ClearError();
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        const DulGroupColumn& group = *ColumnAt(i);
        const DulColumnReference* first = group.Column().GetColumnReferenceAt(0);
        CString column;
        if (group.IsExpression() || first == nullptr)
            group.Column().GetRunTimeText(column, error, 0);
        else
            (*first)->GetRunTimeText(column, error, 0);
        if (error.HasError()) {
            text.Empty();
            return 0;
        }
        text += (i > 0 ? SqlComma() : CString()) + column;
    }
    return 1;
}

// Puts each column on its own tabbed line, with the comma at the end of every line but the last.
// The text therefore starts with a line break. Column errors are dropped here.
void DulGroupByClause::GetFormattedText(CString& text)
{
    text.Empty();
    const KvlSqlFormat format(OrvelEditTextFormat);
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString column;
        DulSqlError error;
        ColumnAt(i)->Column().GetSqlText(format, column, error);
        text += "\r\n\t" + column + (i + 1 < m_columns.GetSize() ? SqlComma() : CString());
    }
}

// Each column brings its own leading blank besides the one after the comma, so A and B give " A,
// B".
void DulGroupByClause::GetSystemText(CString& text) const
{
    text.Empty();
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString column;
        ColumnAt(i)->Column().GetSystemText(column, 1, 0);
        text += " " + column + (i + 1 < m_columns.GetSize() ? ", " : "");
    }
}
