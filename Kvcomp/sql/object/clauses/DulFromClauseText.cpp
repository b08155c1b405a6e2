// DulFromClause: the text forms: a plain table list when every join is
// inner (the conditions go into WHERE), else JOIN syntax with ON conditions,
// nested parentheses on PC sources and ODBC outer-join escapes at run time.
#include "DulFromClause.h"

#include "DulDataSourceReference.h"
#include "DulJoinList.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

namespace {

const unsigned kNoTables = 22092;
const unsigned kFromSource = 22080;
const char kLineTab[] = "\r\n\t";

// A type without a case of its own, NoJoin included, is written as INNER JOIN.
const char* JoinKeyword(int type)
{
    switch (type) {
    case DulJoinList::LeftOuterJoin: return "LEFT OUTER JOIN";
    case DulJoinList::ExceptionJoin: return "EXCEPTION JOIN";
    case DulJoinList::CrossJoin: return "CROSS JOIN";
    case DulJoinList::RightOuterJoin: return "RIGHT OUTER JOIN";
    case DulJoinList::FullOuterJoin: return "FULL OUTER JOIN";
    default: return "INNER JOIN";
    }
}

// Every line break after the first character gets two tabs after it.
CString IndentContinuations(const CString& text)
{
    // The first character is copied apart so that text[i - 1] exists in the loop. "A\r\nB" becomes
    // "A\r\n\t\tB", and an empty text stays empty.
    CString out = text.Left(1);
    for (int i = 1; i < text.GetLength(); ++i) {
        out += text[i];
        if (text[i] == '\n' && text[i - 1] == '\r')
            out += "\t\t";
    }
    return out;
}

} // namespace

// Reads the same live lists from which AppendOnClause takes its conditions, so keyword and ON
// clause belong to the same join.
int DulFromClause::JoinTypeForText(int index) const
{
    return GetJoinTypeAt(index);
}

// An alias that is not one quoted name and needs quoting is quoted once and
// kept quoted, in the plain list and the JOIN syntax alike.
void DulFromClause::TableText(int index, CString& out, DulSqlError& error, StringFormat format) const
{
    DulTableAlias& alias = *TableAt(index);
    // At run time the alias writes its whole text itself, so the quoting below is not applied.
    if (format == RunTime) {
        alias->GetRunTimeText(out, error);
        return;
    }
    CString name = alias->Alias();
    if (!IsOneQuotedName(name, '"') && HasVariantCharacters(name)) {
        QuoteName(name, '"');
        // Stores the quoted name in the shared alias although this method is const. The next call
        // then finds one quoted name and does not quote it again.
        alias->SetAlias(name);
    }
    alias->TableReference()->GetQuotedUserSuppliedName(out, error, format == Formatted ? 1 : 2);
    out += ' ';
    out += name;
}

void DulFromClause::JoinText(const DulJoin& join, CString& out, DulSqlError& error, StringFormat format) const
{
    // Folian has no case here and takes the default branch.
    switch (format) {
    case Formatted: join.GetPredicateText(out); break;
    case RunTime: join.GetRunTimeText(out, error); break;
    case System: join.GetPredicateSystemText(out); break;
    default: join.GetSqlText(KvlSqlFormat(static_cast<SqlTextFormat>(4)), out, error); break;
    }
}

void DulFromClause::AppendOnClause(int index, CString& text, DulSqlError& error, StringFormat format) const
{
    text += format == Formatted ? kLineTab : " ";
    text += "ON ";
    const DulJoinList* list = m_subQuery != nullptr ? m_subQuery->JoinListAt(index) : nullptr;
    for (int k = 0; list != nullptr && k < list->GetNumberOfJoins(); ++k) {
        CString join;
        JoinText(*list->GetJoinAt(k), join, error, format);
        // Leaves a half-written ON clause behind; BuildOuterJoins sees the error and empties the
        // text.
        if (error.HasError())
            return;
        // No blank follows AND because both branches below start with white space. Outside the
        // formatted text, conditions A and B give " ON  A  AND B ".
        if (k > 0)
            text += " AND";
        if (format == Formatted) {
            text += "\r\n\t\t";
            text += IndentContinuations(join);
        } else {
            text += ' ';
            text += join;
            text += ' ';
        }
    }
}

void DulFromClause::BuildTableList(CString& text, DulSqlError& error, StringFormat format) const
{
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (format == Formatted)
            text += kLineTab;
        CString table;
        TableText(i, table, error, format);
        if (error.HasError()) {
            // One failing table discards the tables already written, so a caller gets no partial
            // list.
            text.Empty();
            return;
        }
        text += table;
        if (i < m_tables.GetSize() - 1)
            text += ",  ";
    }
}

void DulFromClause::BuildOuterJoins(CString& text, DulSqlError& error, StringFormat format) const
{
    const int n = m_tables.GetSize();
    const DulDataSourceReference* source = DataSourceReference();
    const bool pc = source != nullptr && (*source)->DataSourceInfo().IsPcSource();
    // Inside the loop, previous is the type of the join that brings in table i and next the type
    // of the one after it. At table 0 both are the type at index 1.
    int previous = JoinTypeForText(1), next = 1;
    if (format == Formatted)
        text = kLineTab;
    // Other sources get one escape around the whole text. On a PC source each join that is not of
    // type 1 has its own escape, so this one opens only if the first join needs it.
    if (format == RunTime && (!pc || previous != 1))
        text += "{ oj ";
    if (pc && format != System) {
        // One parenthesis for each join but the last: four tables open two, and the ON clauses of
        // tables 1 and 2 are each followed by a closing one.
        for (int k = 0; k < n - 2; ++k)
            text += "(";
        text += " ";
    }
    for (int i = 0; i < n; ++i) {
        CString table, keyword;
        TableText(i, table, error, format);
        text += table;
        if (format == RunTime)
            text += " ";
        if (i < n - 1) {
            next = JoinTypeForText(i + 1);
            keyword = JoinKeyword(next);
            keyword += ' ';
        }
        // Stays false for the first table and for a cross join, which have no ON clause.
        bool on = false;
        if (!error.HasError() && i > 0 && JoinTypeForText(i) != DulJoinList::CrossJoin) {
            AppendOnClause(i, text, error, format);
            on = true;
        }
        // Catches errors of both TableText and AppendOnClause before anything more is appended.
        if (error.HasError()) {
            text.Empty();
            return;
        }
        if (pc && on && i < n - 1 && format != System)
            text += ")";
        if (pc && on && i < n - 1 && format == RunTime) {
            // Closes the escape of the join just written and opens one for the join that follows.
            // An inner join followed by a left outer join adds a blank and then "{ oj ".
            text += previous != 1 ? " } " : " ";
            text += next != 1 ? "{ oj " : "";
        } else {
            text += format == Formatted ? kLineTab : " ";
        }
        // The keyword comes after table i but belongs to the join with table i + 1, so the last
        // table has none.
        if (i < n - 1)
            text += keyword;
        previous = next;
    }
    // next still holds the type of the last join here, so on a PC source this closes the escape
    // opened for that join.
    if (format == RunTime && (!pc || next != 1))
        text += " }";
}

void DulFromClause::GetFormattedText(CString& text, DulSqlError& error) const
{
    // Has to be emptied first because BuildTableList only appends.
    text.Empty();
    InnerOnly() ? BuildTableList(text, error, Formatted) : BuildOuterJoins(text, error, Formatted);
}

void DulFromClause::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    // Only the run-time form treats an empty table list as an error; the other forms return an
    // empty text.
    if (m_tables.GetSize() == 0) {
        error.SetError(kNoTables, kFromSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
        return;
    }
    InnerOnly() ? BuildTableList(text, error, RunTime) : BuildOuterJoins(text, error, RunTime);
}

void DulFromClause::GetSystemText(CString& text, DulSqlError& error) const
{
    text.Empty();
    InnerOnly() ? BuildTableList(text, error, System) : BuildOuterJoins(text, error, System);
}

void DulFromClause::GetFolianServicesText(CString& text, DulSqlError& error) const
{
    text.Empty();
    InnerOnly() ? BuildTableList(text, error, Folian) : BuildOuterJoins(text, error, Folian);
}

int DulFromClause::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    // The run-time transforms are tested first, so the spacing of the format counts only when
    // neither of them is asked for.
    if (format.RunTimeTransforms() == RunTimeTransformed) {
        GetRunTimeText(text, error);
    } else if (format.RunTimeTransforms() == ServicesTransformed) {
        GetFolianServicesText(text, error);
    } else if (format.NeatSpace() == NeatBlank) {
        text.Empty();
        InnerOnly() ? BuildTableList(text, error, System) : BuildOuterJoins(text, error, System);
    } else if (format.NeatSpace() == NeatLineBreakTab) {
        GetFormattedText(text, error);
    } else {
        // A format outside these four choices gives an empty text, and that alone is not an error.
        text.Empty();
        return !error.HasError();
    }
    // FROM is added only here, so the single text methods return the list without it. An empty
    // clause stays empty instead of becoming a lone FROM.
    if (!error.HasError() && !text.IsEmpty())
        text = SqlFrom() + SqlBlank() + text;
    return !error.HasError();
}
