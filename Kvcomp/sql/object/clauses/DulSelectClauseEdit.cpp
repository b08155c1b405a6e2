// DulSelectClause: columns added, replaced, wrapped in set functions, moved
// and deleted, each checked before it is taken, with the item numbers that
// give columns their identity.
#include "DulSelectClause.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

#include <DulAbstractSyntaxTree.h>

namespace {

// Changes the column list. Text goes through BuildColumnFunctionString and NewColumn to become a
// result column, CheckColumn accepts or refuses it, and an accepted column gets an item number and
// its place in the list. Refusals are left in the clause's own error object, which most editing
// methods return. ResetText then rebuilds the parse from the columns; methods that skip it leave
// that step to their caller. The clause deletes the columns it holds.
const unsigned kSelectSource = 22096;
const unsigned kMemberWithUdc = 22099;
const unsigned kNotDistinct = 22068;
const unsigned kNoSetFunction = 22097;

void SetClauseError(DulSqlError& error, unsigned message)
{
    error.SetError(message, kSelectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

bool StartsWithFunction(const CString& text, const char* name)
{
    // The character after the name must be a space or an opening parenthesis, so "SUMMARY" is not
    // taken for SUM. The length test keeps that index inside the text.
    const int length = static_cast<int>(strlen(name));
    if (text.GetLength() <= length || text.Left(length).CompareNoCase(name) != 0)
        return false;
    return text[length] == ' ' || text[length] == '(';
}

} // namespace

void DulSelectClause::LoadFunctionString(int function, CString& out)
{
    // The function code is the index into this table, so the order must match the enumeration,
    // with Sum as its last entry. A code outside the range gives an empty name.
    static const char* const names[] = {"", "AVG", "COUNT", "MAX", "MIN", "SUM"};
    out = function >= 0 && function <= Sum ? names[function] : "";
}

int DulSelectClause::CheckColumn(DulResultColumn& column, int selectDistinct)
{
    // The column's error replaces whatever the clause held, so an accepted column also clears an
    // old error. A refused column is not deleted here; that is left to the caller.
    SqlError() = *column.GetSqlError();
    if (SqlError().HasError())
        return 0;
    const DulColumnReference* first = column.GetColumnReferenceAt(0);
    // A column with an associative join is refused when the from clause references a member.
    if (first != nullptr && (*first)->HasAssociativeJoin() && m_from != nullptr && m_from->ReferencesMember()) {
        CString name;
        (*first)->GetQualifiedName(name, 0);
        SetClauseError(SqlError(), kMemberWithUdc);
        SqlError().SetMessage(name, kMemberWithUdc);
        return 0;
    }
    CString reason;
    if (selectDistinct && !column.AllowListOfUniqueValues(reason)) {
        CString text;
        DulSqlError scratch;
        column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, scratch);
        SetClauseError(SqlError(), kNotDistinct);
        SqlError().SetMessage(reason, text, kNotDistinct);
        return 0;
    }
    return 1;
}

DulResultColumn* DulSelectClause::NewColumn(const CString& text, int nameLiteral) const
{
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    // Text that does not parse still yields a column, built from the raw text, and its error
    // surfaces in CheckColumn. The caller owns the result.
    if (ParseText(text, text.GetLength(), tree, kSelectItemEntry, error) != 0)
        return new DulResultColumn(text, m_from);
    auto* column = new DulResultColumn(tree, m_from, nameLiteral);
    delete tree;
    return column;
}

// A text that is no select item is taken as a name (a keyword quoted); an
// existing AVG, MIN, MAX, SUM or COUNT wrapping and its DISTINCT go first.
void DulSelectClause::BuildColumnFunctionString(const CString& text, int function, int distinct, CString& out) const
{
    out.Empty();
    CString copy = text;
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    // The parse is a test of the syntax; its tree is thrown away at once.
    const bool parses = ParseText(copy, copy.GetLength(), tree, kSelectItemEntry, error) == 0;
    if (parses)
        delete tree;
    copy.TrimLeft();
    copy.TrimRight();
    // Text that begins or ends with a quote is left alone. Otherwise the whole name, or the part
    // after the last period, goes to QuoteKeyWord: "T.DATE" is split into "T." and "DATE". A digit
    // after the period, as in "1.5", means a number and prevents this.
    if (!parses && copy.GetLength() >= 2 && copy.Left(1).FindOneOf("'\"") < 0 && copy.Right(1).FindOneOf("'\"") < 0) {
        const DulDataSourceReference* source = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
        DulDataSource* dataSource = source != nullptr ? (*source)->DataSource() : nullptr;
        const int period = copy.ReverseFind('.');
        if (period < 0) {
            QuoteKeyWord(copy, dataSource);
        } else if (period > 0 && period + 1 < copy.GetLength() && !isdigit(static_cast<unsigned char>(copy[period + 1]))) {
            CString last = copy.Mid(period + 1);
            QuoteKeyWord(last, dataSource);
            copy = copy.Left(period + 1) + last;
        }
    }
    if (function == TextUnchanged) {
        out = copy;
        return;
    }
    // COUNT without DISTINCT counts rows, so the argument is dropped altogether.
    if (function == Count && !distinct) {
        out = "COUNT( * )";
        return;
    }
    CString name;
    LoadFunctionString(function, name);
    const CString distinctPart = distinct && function != NoFunction ? "DISTINCT " : "";
    CString argument = copy;
    // The old wrapping is cut by position: "SUM(DISTINCT QTY)" has 17 characters, so 12 are taken
    // from index 4, giving "DISTINCT QTY". The steps below reduce that to "QTY", and AVG with
    // distinct set makes it "AVG(DISTINCT QTY)".
    if (StartsWithFunction(copy, "AVG") || StartsWithFunction(copy, "MIN") || StartsWithFunction(copy, "MAX") ||
        StartsWithFunction(copy, "SUM"))
        argument = copy.Mid(4, copy.GetLength() - 5);
    else if (StartsWithFunction(copy, "COUNT"))
        argument = copy.Mid(6, copy.GetLength() - 7);
    argument.TrimLeft();
    argument.TrimRight();
    if (argument.Left(8).CompareNoCase("DISTINCT") == 0)
        argument = argument.Mid(8);
    argument.TrimLeft();
    out = function == NoFunction ? argument : name + "(" + distinctPart + argument + ")";
}

DulSqlError* DulSelectClause::AddColumn(const CString& text, ColumnFunction function, int distinct,
                                        const DulFormatInfo* format, int position, int keepText, int selectDistinct)
{
    CString built;
    BuildColumnFunctionString(text, function, distinct, built);
    DulResultColumn* column = NewColumn(built, 1);
    // A refused column is deleted before it reaches the list, so the list stays unchanged.
    if (!CheckColumn(*column, selectDistinct)) {
        delete column;
        return GetSqlError();
    }
    if (format != nullptr)
        column->SetFormatInfo(*format);
    AssignItemHandle(*column);
    // A column added without a name takes its statement's default names.
    const DulSelectStatement* statement = m_subQuery != nullptr ? m_subQuery->Statement() : nullptr;
    if (statement != nullptr && column->SelectItem()->Name().IsEmpty())
        statement->DefaultItemName(column->SelectItem(), *column);
    InsertColumn(column, position);
    if (!keepText)
        ResetText();
    return GetSqlError();
}

DulSqlError* DulSelectClause::AddColumn(const DulColumnReference* reference, ColumnFunction function, int distinct,
                                        const DulFormatInfo* format, int position, int keepText, int selectDistinct)
{
    // A null reference leaves the name empty and still goes on to the text overload, where COUNT
    // without DISTINCT gives "COUNT( * )".
    CString name;
    if (reference != nullptr)
        (*reference)->GetQualifiedName(name, 0);
    return AddColumn(name, function, distinct, format, position, keepText, selectDistinct);
}

DulSqlError* DulSelectClause::AddColumn(DulResultColumn* column, int position, int keepText, int selectDistinct)
{
    // Unlike the text overload, a refused column is not deleted and stays with the caller. Once
    // inserted it belongs to the clause.
    if (column == nullptr || !CheckColumn(*column, selectDistinct))
        return GetSqlError();
    AssignItemHandle(*column);
    InsertColumn(column, position);
    if (!keepText)
        ResetText();
    return GetSqlError();
}

void DulSelectClause::AddColumn(int position, SqlDataType type)
{
    // No check is made for this typed column, and the text is not rebuilt here.
    auto* column = new DulResultColumn(type);
    AssignItemHandle(*column);
    InsertColumn(column, position);
}

// The new column takes the old one's item number and select-item body.
DulSqlError* DulSelectClause::ReplaceColumnAt(int index, DulResultColumn* column, int selectDistinct)
{
    DulResultColumn* old = ColumnAt(index);
    if (old == nullptr || column == nullptr || !CheckColumn(*column, selectDistinct))
        return GetSqlError();
    // The item number and the select item must be taken over while the old column still exists. On
    // a refusal above, the new column remains the caller's.
    column->SetItemNumber(static_cast<int>(old->SelectItemHandle()));
    old->SelectItem()->Associate(*column, 1);
    delete old;
    m_columns[index] = column;
    ResetText();
    return GetSqlError();
}

DulSqlError* DulSelectClause::ReplaceColumnAt(int index, const CString& text, const DulFormatInfo& format,
                                              int selectDistinct)
{
    DulResultColumn* column = NewColumn(text, 1);
    // The pointer overload leaves a refused column with its caller, so the check is made here
    // first and the column deleted on failure.
    if (ColumnAt(index) == nullptr || !CheckColumn(*column, selectDistinct)) {
        delete column;
        return GetSqlError();
    }
    // The format is set before the old column is deleted below, because SetColumnFunctionAt passes
    // in the format of that very column.
    column->SetFormatInfo(format);
    return ReplaceColumnAt(index, column, selectDistinct);
}

DulSqlError* DulSelectClause::SetColumnFunctionAt(int index, ColumnFunction function, int distinct)
{
    DulResultColumn* column = ColumnAt(index);
    if (column == nullptr)
        return GetSqlError();
    CString text;
    column->GetText(text);
    // A set function needs at least one column reference, and COUNT is refused for an expression
    // of several terms. The error then shows the pair, for example "COUNT==>A+B".
    if (column->GetNumberOfColumnReferences() == 0 || (function == Count && column->IsMultiTermExpression())) {
        CString word;
        LoadFunctionString(function, word);
        SetClauseError(SqlError(), kNoSetFunction);
        SqlError().SetSqlText(word + "==>" + text);
        return GetSqlError();
    }
    CString built;
    // DISTINCT is dropped when the expression has more than one column reference. The format is
    // carried over, and the final 0 leaves out the check against a DISTINCT list.
    BuildColumnFunctionString(text, function, column->GetNumberOfColumnReferences() > 1 ? 0 : distinct, built);
    return ReplaceColumnAt(index, built, column->FormatInfo(), 0);
}

int DulSelectClause::GetColumnFunctionAt(int index, int& function, int& distinct) const
{
    const DulResultColumn* column = ColumnAt(index);
    return column != nullptr && column->IsSummaryColumn(function, distinct);
}

int DulSelectClause::MoveColumn(int from, int to)
{
    // The target counts positions with the column still in place, so it drops by one when moving
    // right. Moving A from 0 to 2 in A, B, C makes it 1 and gives B, A, C. The return value is the
    // final index.
    if (to > from)
        --to;
    DulResultColumn* column = ColumnAt(from);
    if (to == from || column == nullptr)
        return to;
    m_columns.RemoveAt(from);
    if (to < 0)
        to = 0;
    if (to >= m_columns.GetSize()) {
        m_columns.Add(column);
        return m_columns.GetSize() - 1;
    }
    m_columns.InsertAt(to, column);
    return to;
}

DulResultColumn* DulSelectClause::RemoveColumnAt(int index)
{
    // The removed column passes to the caller, who must delete it; null means there was no column
    // at that index.
    DulResultColumn* column = ColumnAt(index);
    if (column != nullptr) {
        m_columns.RemoveAt(index);
        ResetText();
    }
    return column;
}

void DulSelectClause::SimpleDeleteColumnAt(int index, int count)
{
    // Going backwards keeps the lower indexes valid after a removal, and positions without a
    // column are skipped. The text is not rebuilt here, which lets callers do it once after
    // several deletions.
    for (int i = index + count - 1; i >= index; --i) {
        if (DulResultColumn* column = ColumnAt(i)) {
            delete column;
            m_columns.RemoveAt(i);
        }
    }
}

void DulSelectClause::DeleteColumnAt(int index, int count)
{
    SimpleDeleteColumnAt(index, count);
    ResetText();
}

void DulSelectClause::RemoveReferencesToTable(const DulTableAlias* alias)
{
    for (int i = m_columns.GetSize() - 1; i >= 0; --i)
        if (ColumnAt(i)->ReferencesTable(alias))
            SimpleDeleteColumnAt(i, 1);
    ResetText();
}
