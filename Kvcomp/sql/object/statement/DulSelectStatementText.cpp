// DulSelectStatement: the text forms: the text of a format, the system text
// kept by the statement, the formatted text and the run-time text, each the
// members' texts joined by their set operators, then the trailing clauses.
#include "DulSelectStatement.h"

#include "DulAbstractSyntaxTree.h"
#include "DulDataSourceInfo.h"
#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

#include <DulBreakReport.h>

#include <DulString.h>
#include <DulVariableManager.h>

namespace {

// Writes a select statement out in several forms by one walk: the members in order, each behind
// the set operator kept at its index, then ORDER BY, the optimize clause and the fetch-only
// clause. GetSystemText also stores its result in m_systemText, which it and GetPortableSystemText
// fall back on when the new text is too short. GetSqlText and GetRunTimeText may stop for
// variables or errors and then leave the text empty.
const unsigned kSelectSource = 22064;
const unsigned kPromptCancelled = 22066;
const unsigned kServerVariables = 22210;

} // namespace

void DulSelectStatement::SetStatementError(DulSqlError& error, unsigned message, const char* text)
{
    if (text != nullptr)
        error.SetError(text, message, kSelectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    else
        error.SetError(message, kSelectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

int DulSelectStatement::IsHostSource() const
{
    const DulDataSourceReference* source = GetDataSourceAt(0);
    return source != nullptr && (*source)->DataSourceInfo().IsAS400Source();
}

// Predefined server variables need the suite's server.
int DulSelectStatement::RefuseServerVariables(DulSqlError& error) const
{
    // HasKestrovaVariables may have to parse the text first, hence the cast. When it answers true,
    // GetParse() is not null, which the FindReference call below relies on.
    if (!const_cast<DulSelectStatement*>(this)->HasKestrovaVariables() || IsHostSource())
        return 0;
    CString name;
    GetStringFromAst(GetParse()->FindReference(DulGrammar::PredefinedVariableLeaf, 0), name);
    SetStatementError(error, kServerVariables, name);
    return 1;
}

// False, with the error set, when the user cancels the prompt.
int DulSelectStatement::AskForVariables(CObArray& variables, DulSqlError& error, int prompt, QWidget* parent) const
{
    const auto display = static_cast<DulVariableManager::PromptDisplayType>(prompt);
    if (DulVariableManager::DisplayVariablePromptDialog(&variables, DataSource(), display, parent) != 2)
        return 1;
    SetStatementError(error, kPromptCancelled, nullptr);
    error.SetDetailCode(DulSqlError::ConnectCancelledByUser);
    return 0;
}

int DulSelectStatement::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    text.Empty();
    if (ValidateVariableReferences(error).HasError())
        return 0;
    CObArray variables;
    // With no variables nothing is checked or asked. Server variables are refused before the
    // dialog opens, so the user is not asked for values of a statement that is then refused. A
    // format with another variable resolution skips all of this.
    if (format.VariableResolution() == VariablesKept && GetVariables(variables) > 0 &&
        (RefuseServerVariables(error) || !AskForVariables(variables, error, 2, nullptr))) {
        return 0;
    }
    const CString neat = format.GetNeatString(0);
    for (int i = 0; i < m_subQueries.GetSize(); ++i) {
        // The kind at index i is the operator in front of member i; a kind that is neither Union
        // nor UnionAll writes none.
        if (m_unionKinds[i] == Union)
            text += neat + "UNION ";
        else if (m_unionKinds[i] == UnionAll)
            text += "UNION ALL" + neat;
        CString member;
        SubQueryAt(i).GetSqlText(format, member, error);
        if (error.HasError()) {
            text.Empty();
            return 0;
        }
        text += member;
        text += ' ';
    }
    CString orderBy;
    m_orderBy.GetSqlText(format, orderBy, error);
    if (error.HasError()) {
        text.Empty();
        return 0;
    }
    if (!orderBy.IsEmpty())
        text += orderBy + neat;
    // A clause stored in the statement wins over the format's row count, which is used only when
    // it is not 0 and the source is a host source.
    if (!m_optimize.IsEmpty())
        text += m_optimize + neat;
    else if (format.OptimizationRowCount() != 0 && IsHostSource())
        text += OptimizeText(static_cast<long>(format.OptimizationRowCount())) + neat;
    if (!m_fetchOnly.IsEmpty())
        text += m_fetchOnly + neat;
    return 1;
}

CString DulSelectStatement::OptimizeText(long rows)
{
    CString text;
    text.Format("OPTIMIZE FOR %ld ROWS", rows);
    return text;
}

// Although const, this replaces m_systemText when the new text has 15 characters or more. With 14,
// trailing blanks counted, m_systemText stays as it was and is returned instead.
void DulSelectStatement::GetSystemText(CString& text, int validated) const
{
    text.Empty();
    for (int i = 0; i < m_subQueries.GetSize(); ++i) {
        if (m_unionKinds[i] == Union)
            text += " UNION ";
        else if (m_unionKinds[i] == UnionAll)
            text += "UNION ALL ";
        CString member = validated ? SubQueryAt(i).ValidatedSystemText() : CString();
        if (member.IsEmpty())
            SubQueryAt(i).GetSystemText(member);
        text += member;
        text += ' ';
    }
    CString orderBy;
    m_orderBy.GetSystemText(orderBy);
    if (!orderBy.IsEmpty())
        text += "ORDER BY " + orderBy + " ";
    AppendTrailing(text, " ");
    // A statement without a usable select list reports the text it was
    // built from.
    if (text.GetLength() >= 15)
        const_cast<DulSelectStatement*>(this)->m_systemText = text;
    else
        text = m_systemText;
}

// Differs from GetSystemText in passing OdbcEscapeLiterals to each member, in not asking for
// validated texts, and in reading m_systemText for a short result without replacing it.
void DulSelectStatement::GetPortableSystemText(CString& text) const
{
    text.Empty();
    for (int i = 0; i < m_subQueries.GetSize(); ++i) {
        if (m_unionKinds[i] == Union)
            text += " UNION ";
        else if (m_unionKinds[i] == UnionAll)
            text += "UNION ALL ";
        CString member;
        SubQueryAt(i).GetSystemText(member, OdbcEscapeLiterals);
        text += member;
        text += ' ';
    }
    CString orderBy;
    m_orderBy.GetSystemText(orderBy);
    if (!orderBy.IsEmpty())
        text += "ORDER BY " + orderBy + " ";
    AppendTrailing(text, " ");
    if (text.GetLength() < 15)
        text = m_systemText;
}

// The separator follows each clause that is present, so an absent one leaves no gap. GetSqlText
// and GetRunTimeText write these clauses themselves because their optimize clause can come from a
// row count.
void DulSelectStatement::AppendTrailing(CString& text, const char* separator) const
{
    if (!m_optimize.IsEmpty())
        text += m_optimize + separator;
    if (!m_fetchOnly.IsEmpty())
        text += m_fetchOnly + separator;
}

void DulSelectStatement::GetFormattedText(CString& text)
{
    text.Empty();
    for (int i = 0; i < m_subQueries.GetSize(); ++i) {
        if (m_unionKinds[i] == Union)
            text += "\r\nUNION ";
        else if (m_unionKinds[i] == UnionAll)
            text += "UNION ALL\r\n";
        CString member;
        SubQueryAt(i).GetFormattedText(member);
        text += member;
    }
    CString orderBy;
    m_orderBy.GetFormattedText(orderBy);
    if (!orderBy.IsEmpty())
        text += "ORDER BY " + orderBy + "\r\n";
    AppendTrailing(text, "\r\n");
}

void DulSelectStatement::GetRunTimeText(CString& text, DulSqlError& error, int prompt, QWidget* parent,
                                        const DulBreakReport* report, long rows)
{
    text.Empty();
    CString system;
    // The current text is set and parsed again before the variables are looked for, since
    // RefuseServerVariables reads the parse.
    GetSystemText(system);
    DulSqlObject::SetText(system, kSelectEntry);
    CObArray variables;
    if (RefuseServerVariables(error) ||
        (GetVariables(variables) > 0 && !AskForVariables(variables, error, prompt, parent))) {
        return;
    }
    for (int i = 0; i < m_subQueries.GetSize(); ++i) {
        if (m_unionKinds[i] == Union)
            text += " UNION ";
        else if (m_unionKinds[i] == UnionAll)
            text += "UNION ALL ";
        CString member;
        SubQueryAt(i).GetRunTimeText(member, error);
        if (error.HasError()) {
            text.Empty();
            return;
        }
        text += member;
        text += ' ';
    }
    // A report with more than one group calls for ORDER BY keys even when the statement has none;
    // with one group and no keys the clause is skipped.
    if (m_orderBy.GetNumberOfColumns() > 0 || (report != nullptr && report->GroupCount() > 1)) {
        CString keys;
        m_orderBy.GetRunTimeText(keys, error, report);
        // Keys are expected by now, so an empty list discards the whole text, even if no error was
        // set.
        if (keys.IsEmpty() || error.HasError()) {
            text.Empty();
            return;
        }
        text += " ORDER BY " + keys;
    }
    // Negative rows ask for the stored clause, positive rows for one made from the count on a host
    // source, and 0 for none: -1 writes m_optimize, 50 writes OPTIMIZE FOR 50 ROWS.
    if (rows < 0 && !m_optimize.IsEmpty())
        text += " " + m_optimize;
    else if (rows > 0 && IsHostSource())
        text += " " + OptimizeText(rows);
    if (!m_fetchOnly.IsEmpty())
        text += " " + m_fetchOnly;
    if (GetSqlError()->HasError())
        text.Empty();
}
