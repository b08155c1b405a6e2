// KvlSubQuery: validation of the clauses, of DISTINCT over the select list,
// of the joins, and of the features the data source allows.
#include "KvlSubQuery.h"

#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

#include <mfc/Arrays.h>

namespace {

const unsigned kNotInDistinct = 22068;
const unsigned kCatalogSource = 22336;

} // namespace

// A column that may not be listed with DISTINCT; the last one found wins.
void KvlSubQuery::CheckDistinctColumns()
{
    for (int i = 0; i < m_select.GetNumberOfColumns(); ++i) {
        const DulResultColumn* column = m_select.GetColumnAt(i);
        CString name;
        if (column->AllowListOfUniqueValues(name))
            continue;
        CString text;
        DulSqlError scratch;
        column->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, scratch);
        SqlError().SetError(name, text, kNotInDistinct, kCatalogSource, DulSqlError::kNoCodeAvailable,
                            DulSqlError::SqlModelError);
    }
}

void KvlSubQuery::ValidateConditionClauses()
{
    DulSqlObject* clauses[] = {&m_where, &m_groupBy, &m_having};
    for (DulSqlObject* clause : clauses) {
        const DulSqlError* error = clause->Validate();
        if (error->HasError() && !SqlError().HasError())
            SqlError() = *error;
    }
}

// Joins of the FROM clause's parse, then those written in WHERE, into the
// join-condition lists; every table position gets its list first.
void KvlSubQuery::ExtractAndCheckJoins()
{
    m_from.Initialize(m_statement, this, 0);
    const int fromJoins = m_from.ExtractJoins(m_joinLists);
    for (int i = 0; i < m_joinLists.GetSize(); ++i)
        JoinListAt(i)->Initialize(this, &m_from);
    MakeMissingJoinLists();
    // A join compares columns of two tables of this FROM clause: with one
    // table the WHERE clause holds none.
    if (m_from.GetNumberOfTables() > 1 && (fromJoins < 1 || m_where.GetNumberOfJoins() > 0))
        m_where.ExtractJoins(m_joinLists);
    int list = -1, join = -1;
    ValidateJoinConditions(list, join);
}

DulSqlError* KvlSubQuery::Validate(int generateGroupBy)
{
    return DoValidate(generateGroupBy, true);
}

DulSqlError* KvlSubQuery::ValidateAsSet(int generateGroupBy)
{
    return DoValidate(generateGroupBy, false);
}

// The clauses are objects of the last validation's text (none was set
// since); one edited in place since (a table or join added to the FROM
// clause or a join list) writes the text again, or the retake from the
// text would lose the edit.
void KvlSubQuery::WriteEditsMadeInPlace()
{
    if (m_validatedText.IsEmpty())
        return;
    CString now;
    GetSystemText(now);
    if (now != m_validatedText)
        ResetText();
}

DulSqlError* KvlSubQuery::DoValidate(int generateGroupBy, bool retake)
{
    DulSqlError& e = SqlError();
    if (retake)
        WriteEditsMadeInPlace();
    m_validatedText.Empty();
    if (DulSqlObject::Validate()->HasError() && e.DetailCode() != DulSqlError::VariablesNotAllowed)
        return GetSqlError();
    e.ClearError();
    // The clauses are taken from the text again, so a second validation
    // finds the joins an earlier one moved out of the WHERE clause.
    if (retake && GetParse() != nullptr && GetParse()->GetType() == DulGrammar::SubQuery)
        InitializeFromParse();
    Link();
    e = *m_from.Validate();
    if (e.HasError())
        return GetSqlError();
    e = *m_select.Validate();
    if (GetParse() != nullptr)
        m_distinct = GetParse()->GetChildType(1) == DulGrammar::DistinctLeaf;
    Link();
    if (m_distinct && !e.HasError())
        CheckDistinctColumns();
    ValidateConditionClauses();
    if (m_from.GetNumberOfTables() < 1 || m_select.GetNumberOfColumns() < 1 || e.HasError())
        return GetSqlError();
    ExtractAndCheckJoins();
    if (e.HasError())
        return GetSqlError();
    ResetText();
    CObArray variables;
    DulDataSourceReference* reference = m_from.DataSourceReference();
    VerifyVariables(variables, GetParse(), reference != nullptr ? (*reference)->DataSource() : nullptr, e);
    if (!e.HasError() && generateGroupBy) {
        // The text was just parsed; it is parsed again only when the
        // generated GROUP BY differs from the one written.
        CString before, after;
        m_groupBy.GetSystemText(before);
        GenerateGroupBy(0);
        m_groupBy.GetSystemText(after);
        if (after != before)
            ResetText();
    }
    return GetSqlError();
}

DulSqlError* KvlSubQuery::ValidateAllowedFeatures()
{
    DulSqlError& e = SqlError();
    if (ValidateVariableReferences(e).DetailCode() == DulSqlError::VariablesNotAllowed && e.HasError())
        return GetSqlError();
    const DulSqlObject* clauses[] = {&m_from, &m_select, &m_where, &m_groupBy, &m_having};
    for (const DulSqlObject* clause : clauses)
        if (clause->ValidateVariableReferences(e).HasError())
            return GetSqlError();
    return GetSqlError();
}
