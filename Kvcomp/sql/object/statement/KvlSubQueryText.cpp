// KvlSubQuery: the four text forms (SQL of a text format, run-time, system
// and display text), text in, and the clauses taken from the tree.
#include "KvlSubQuery.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "SyntaxTreeCompare.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;

namespace {

const int kSelectToken = 38;

// A clause that already holds the same tree (a second validation of an
// unchanged text) keeps it rather than take a copy.
void TakeClauseTree(DulSqlObject& clause, const DulAbstractSyntaxTree* node)
{
    if (!SameSyntaxTree(clause.GetParse(), node))
        clause.SetParse(node, 1);
}

// Appended piece by piece: a long part is copied once, not once per join.
void AppendPart(CString& text, const char* keyword, const CString& part, const char* after)
{
    // An empty part writes nothing, not even its keyword, so an absent clause leaves no trace.
    // Otherwise WHERE with part a = 1 and a blank as after gives "WHERE a = 1  ", with two blanks
    // at the end. An empty keyword still writes the blank before the part, which separates SELECT
    // from its columns.
    if (part.IsEmpty())
        return;
    text += keyword;
    text += ' ';
    text += part;
    text += ' ';
    text += after;
}

} // namespace

int KvlSubQuery::AppendClauseText(const DulSqlObject& clause, int groupBy, const KvlSqlFormat& format,
                                  CString& text, DulSqlError& error) const
{
    CString part;
    clause.GetSqlText(format, part, error);
    if (error.HasError()) {
        // The whole text is emptied, not just this clause, so a caller of GetSqlText never gets
        // half a statement. An empty clause is no failure and returns 1.
        text.Empty();
        return 0;
    }
    if (part.IsEmpty())
        return 1;
    if (groupBy && format.NeatSpace() != NeatBlank)
        text += "\r\n";
    text += part;
    text += format.GetNeatString(0);
    return 1;
}

int KvlSubQuery::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    text.Empty();
    const_cast<DulFromClause&>(m_from).Initialize(m_statement, this, 0);
    // Without a tree, the clauses are written as system text and parsed, so that the variable
    // references are checked against a tree made from them.
    if (GetParse() == nullptr)
        const_cast<KvlSubQuery*>(this)->ResetText();
    if (ValidateVariableReferences(error).HasError())
        return 0;
    Link();
    // The order of this array is the order of the clauses in the SQL text.
    const DulSqlObject* clauses[] = {&m_select, &m_from, &m_where, &m_groupBy, &m_having};
    for (const DulSqlObject* clause : clauses)
        if (!AppendClauseText(*clause, clause == &m_groupBy, format, text, error))
            return 0;
    return 1;
}

// The canonical text that ResetText parses again; its doubled blanks are
// part of the form.
void KvlSubQuery::GetSystemText(CString& text) const
{
    GetSystemText(text, RegionalLiterals);
}

void KvlSubQuery::GetSystemText(CString& text, LiteralFormat literals) const
{
    text.Empty();
    // No columns and no tables were taken, but there is a tree: its own text is returned, so
    // ResetText does not replace it with a bare SELECT.
    if (m_select.GetNumberOfColumns() <= 0 && m_from.GetNumberOfTables() == 0 && GetParse() != nullptr) {
        GetParse()->GetString(text, 0, 0);
        return;
    }
    const_cast<DulFromClause&>(m_from).Initialize(m_statement, this, 0);
    // No blank is needed here, as AppendPart adds one before the columns. Column a of table t
    // gives "SELECT a  FROM t  ".
    text = "SELECT";
    if (m_distinct)
        text += " DISTINCT ";
    CString part;
    m_select.GetSystemText(part);
    AppendPart(text, "", part, "");
    text += " ";
    DulSqlError scratch;
    m_from.GetSystemText(part, scratch);
    AppendPart(text, "FROM", part, " ");
    // Validation moves joins out of the WHERE clause into the join lists, so the lists are passed
    // along for the text to include them. Without them, the parse in ResetText would lose those
    // joins.
    m_where.GetSystemText(part, m_joinLists, literals);
    AppendPart(text, "WHERE", part, " ");
    m_groupBy.GetSystemText(part);
    AppendPart(text, "GROUP BY", part, " ");
    m_having.GetSystemText(part, literals);
    AppendPart(text, "HAVING", part, " ");
}

int KvlSubQuery::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    const_cast<DulFromClause&>(m_from).Initialize(m_statement, this, 0);
    text = "SELECT ";
    if (m_distinct)
        text += " DISTINCT ";
    CString part;
    m_select.GetRunTimeText(part, error);
    // The select list and the FROM clause are required here: an empty one returns 0 even if error
    // holds nothing, so callers must test the result as well.
    if (part.IsEmpty() || error.HasError()) {
        text.Empty();
        return 0;
    }
    AppendPart(text, "", part, "");
    m_from.GetRunTimeText(part, error);
    if (part.IsEmpty() || error.HasError()) {
        text.Empty();
        return 0;
    }
    AppendPart(text, "FROM", part, "");
    // An error already stored on this subquery also fails the text, even when every clause was
    // written.
    if (!RunTimeClauses(text, error) || SqlError().HasError()) {
        text.Empty();
        return 0;
    }
    return 1;
}

// WHERE (with the joins of an all-inner FROM clause), GROUP BY and HAVING.
int KvlSubQuery::RunTimeClauses(CString& text, DulSqlError& error) const
{
    CString part;
    // With all inner joins, the clause is asked for its text even without predicates. If a.x = b.x
    // is held only in a join list, the predicate count is 0 and the join would otherwise be
    // missing from the text.
    if (m_where.GetNumberOfPredicates() >= 1 || m_from.AllInnerJoins()) {
        if (!m_where.GetRunTimeText(part, m_joinLists, error) || error.HasError())
            return 0;
        AppendPart(text, "WHERE", part, "");
    }
    if (m_groupBy.GetNumberOfColumns() > 0) {
        if (!m_groupBy.GetRunTimeText(part, error))
            return 0;
        AppendPart(text, "GROUP BY", part, "");
    }
    if (m_having.GetNumberOfPredicates() > 0) {
        if (!m_having.GetRunTimeText(part, error))
            return 0;
        AppendPart(text, "HAVING", part, "");
    }
    return 1;
}

void KvlSubQuery::GetFormattedText(CString& text)
{
    text.Empty();
    m_from.Initialize(m_statement, this, 0);
    text = "SELECT";
    if (m_distinct)
        text += " DISTINCT ";
    CString part;
    m_select.GetFormattedText(part);
    AppendPart(text, "", part, "");
    text += "\r\n";
    m_from.GetFormattedText(part, SqlError());
    AppendPart(text, "FROM", part, "\r\n");
    m_where.GetFormattedText(part, m_joinLists);
    AppendPart(text, "WHERE", part, "\r\n");
    m_groupBy.GetFormattedText(part);
    // The part before already ends its line, so this second break leaves an empty line above GROUP
    // BY.
    if (!part.IsEmpty())
        text += "\r\n";
    AppendPart(text, "GROUP BY", part, "\r\n");
    m_having.GetFormattedText(part);
    AppendPart(text, "HAVING", part, "\r\n");
}

void KvlSubQuery::ClearClauses()
{
    // The select list and FROM clause lose only their errors. Their trees stay, for TakeClauseTree
    // to compare with those of the next text.
    m_select.SqlError().ClearError();
    m_from.SqlError().ClearError();
    m_where.ResetAll();
    m_groupBy.ResetAll();
    m_having.ResetAll();
    m_joinList.ResetAll();
    ClearJoinLists();
    SqlError().ClearError();
    // WriteEditsMadeInPlace does nothing while this text is empty. If the old text stayed, the
    // next validation could take the newly set clauses for edits and write the text again.
    m_validatedText.Empty();
}

DulSqlError* KvlSubQuery::SetText(const CString& text)
{
    ClearClauses();
    if (text.IsEmpty())
        return GetSqlError();
    DulSqlObject::SetText(text, kSubQueryEntry);
    InitializeFromParse();
    return GetSqlError();
}

// Takes the same path as SetText, but from a tree that is already parsed. With a null tree no
// clauses are taken.
void KvlSubQuery::SetParsedText(const DulAbstractSyntaxTree* tree)
{
    ClearClauses();
    SetParse(tree, 1);
    InitializeFromParse();
}

// Keeps the text in m_validatedText, against which a later validation detects edits made in place.
// An empty text leaves the present tree alone.
void KvlSubQuery::ResetText()
{
    GetSystemText(m_validatedText);
    // This must be the base class's SetText: the one of this class would clear the clauses and
    // delete the join lists the text was just written from.
    if (!m_validatedText.IsEmpty())
        DulSqlObject::SetText(m_validatedText, kSubQueryEntry);
}

// The clauses that follow the SELECT keyword in the tree.
void KvlSubQuery::InitializeFromParse()
{
    // The clauses are the right-hand peers of the SELECT token. Without a tree or that token, the
    // loop does not run and the clauses stay as they are.
    DulAbstractSyntaxTree* node = GetParse() != nullptr ? GetParse()->FindReference(kSelectToken, 0) : nullptr;
    for (node = node != nullptr ? node->GetRightPeer() : nullptr; node != nullptr; node = node->GetRightPeer()) {
        switch (node->GetType()) {
        case G::SelectList: TakeClauseTree(m_select, node); break;
        case G::FromClause: TakeClauseTree(m_from, node); break;
        case G::WhereClause: m_where.SetParsedTree(node->GetChildNode(1)); break;
        case G::GroupByClause: TakeClauseTree(m_groupBy, node); break;
        case G::HavingClause: m_having.SetParsedTree(node->GetChildNode(1)); break;
        case G::DistinctLeaf: m_distinct = 1; break;
        default: break;
        }
    }
}
