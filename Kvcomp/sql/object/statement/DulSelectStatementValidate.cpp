// DulSelectStatement: validation (the statement's checks, every member, the
// UNION and ORDER BY permissions, equal column counts), after which the
// select items are rebuilt from the first member's list.
#include "DulSelectStatement.h"

#include "DulDataSourceReference.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"

#include <algorithm>

namespace {

const unsigned kUnequalUnion = 22069;
const unsigned kUnionNotAllowed = 22070;
const unsigned kOrderByNotAllowed = 22071;
const int kUnionTextLimit = 60;

// The length of the longest start of `text` within `limit` bytes that ends
// on a whole UTF-8 character.
int WholeCharacters(const CString& text, int limit)
{
    int length = std::min(limit, text.GetLength());
    while (length > 0 && length < text.GetLength() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

DulSqlError* DulSelectStatement::Validate(int flag)
{
    DulSqlError* error = DulSqlStatement::Validate();
    if (error->HasError() && error->DetailCode() != 5 && error->DetailCode() != DulSqlError::VariablesNotAllowed)
        return error;
    error->ClearError();
    for (int m = 0; m < m_subQueries.GetSize() && !error->HasError(); ++m) {
        const DulSqlError* member = SubQueryAt(m).Validate(flag);
        if (member->HasError())
            *error = *member;
    }
    if (error->HasError() || RefuseUnion(*error))
        return error;
    for (int i = 0; i < GetNumberOfDataSources(); ++i)
        (*GetDataSourceAt(i))->PurgeUnusedLinks();
    if (!MapSelectItems()) {
        SetStatementError(*error, kUnequalUnion, nullptr);
        return error;
    }
    InitializeClauses();
    if (m_orderBy.Validate()->HasError())
        *error = *m_orderBy.GetSqlError();
    if (!error->HasError() && !RefuseOrderBy(*error)) {
        CString system;
        GetSystemText(system, 1);
    }
    return error;
}

// With ORDER BY not allowed, a clause with keys is refused.
int DulSelectStatement::RefuseOrderBy(DulSqlError& error) const
{
    if (!OrderByNotAllowed() || m_orderBy.GetNumberOfColumns() == 0)
        return 0;
    CString text;
    m_orderBy.GetSystemText(text);
    text.TrimLeft();
    SetStatementError(error, kOrderByNotAllowed, text);
    return 1;
}

void DulSelectStatement::ReplaceOrderByClause(const DulOrderByClause& other)
{
    if (other.GetSqlError()->HasError() && other.GetNumberOfColumns() > 0)
        return;
    m_orderBy = other;
    InitializeClauses();
    m_orderBy.Validate();
}

// With UNION not allowed, a statement of more than one member is refused
// with the start of the members' text after the first.
int DulSelectStatement::RefuseUnion(DulSqlError& error) const
{
    if (!UnionNotAllowed() || m_subQueries.GetSize() < 2)
        return 0;
    CString text;
    for (int m = 1; m < m_subQueries.GetSize() && text.GetLength() < kUnionTextLimit; ++m) {
        text += m_unionKinds[m] == UnionAll ? "UNION ALL " : "UNION ";
        CString member;
        SubQueryAt(m).GetSystemText(member);
        text += member + " ";
    }
    if (text.GetLength() >= kUnionTextLimit)
        text = text.Left(WholeCharacters(text, kUnionTextLimit)) + "... ";
    SetStatementError(error, kUnionNotAllowed, text);
    return 1;
}
