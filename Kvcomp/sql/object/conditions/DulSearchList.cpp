// DulSearchList: construction, list positions and reading.
#include "DulSearchList.h"

#include "DulSqlError.h"
#include "KvlSubQuery.h"

namespace {

// The first element of the list reads as the start of a condition.
void DropLeadingConjunction(CString& text)
{
    // Matching runs on an upper-case copy, so "and" and "And" count too, while the cut is made in
    // the original text, whose letter case stays as it was.
    CString upper = text;
    upper.MakeUpper();
    int cut = 0;
    if (upper.Find("AND ") == 0)
        cut = 4;
    else if (upper.Find("AND(") == 0 || upper.Find("OR ") == 0)
        cut = 3;
    else if (upper.Find("OR(") == 0)
        cut = 2;
    // The cut takes the blank after the word but keeps a parenthesis: "AND A = 1" loses 4
    // characters and gives "A = 1", "or(B = 2)" loses 2 and gives "(B = 2)". A name such as
    // ORDERNO is left alone, because a blank or "(" must follow the word.
    text = text.Mid(cut);
}

} // namespace

// Both clauses and the error are allocated whatever is passed, so the other methods dereference
// them without a check; a null argument just leaves that clause empty. The SELECT is kept as a
// bare pointer and must outlive the list.
DulSearchList::DulSearchList(const DulConditionClause* where, const DulConditionClause* having,
                             const KvlSubQuery* subQuery)
    : m_where(std::make_unique<DulConditionClause>()), m_having(std::make_unique<DulConditionClause>()),
      m_subQuery(subQuery), m_error(std::make_unique<DulSqlError>())
{
    if (where != nullptr)
        *m_where = *where;
    if (having != nullptr)
        *m_having = *having;
}

DulSearchList::DulSearchList(const DulSearchList& other)
    : m_where(std::make_unique<DulConditionClause>(*other.m_where)),
      m_having(std::make_unique<DulConditionClause>(*other.m_having)), m_subQuery(other.m_subQuery),
      m_error(std::make_unique<DulSqlError>(*other.m_error))
{
}

DulSearchList::~DulSearchList() = default;

void DulSearchList::Initialize(const DulConditionClause* where, const DulConditionClause* having,
                               const KvlSubQuery* subQuery)
{
    // A null clause leaves the list's present copy in place instead of emptying it.
    if (where != nullptr)
        *m_where = *where;
    if (having != nullptr)
        *m_having = *having;
    m_subQuery = subQuery;
}

// Assigns into the clause and error objects the list already owns, so pointers got earlier from
// GetWhereClause, GetHavingClause or GetSqlError stay valid and show the new contents.
DulSearchList& DulSearchList::operator=(const DulSearchList& other)
{
    if (this == &other)
        return *this;
    *m_where = *other.m_where;
    *m_having = *other.m_having;
    m_subQuery = other.m_subQuery;
    *m_error = *other.m_error;
    return *this;
}

// The SELECT is compared by address, and the error takes no part in the comparison.
int DulSearchList::operator==(const DulSearchList& other) const
{
    if (this == &other)
        return 1;
    return *m_where == *other.m_where && *m_having == *other.m_having && m_subQuery == other.m_subQuery;
}

// This has to agree with IsJoin, by which NthNonJoinPosition skips predicates; otherwise the
// border between the WHERE and HAVING positions would shift.
int DulSearchList::NonJoinCount(const DulConditionClause& clause)
{
    return clause.GetNumberOfPredicates() - clause.GetNumberOfJoins();
}

int DulSearchList::GetNumberOfPredicates() const
{
    return NonJoinCount(*m_where) + NonJoinCount(*m_having);
}

// Also the list position of the first HAVING predicate: a WHERE of three predicates, one of them a
// join, gives 2, so positions 0 and 1 are WHERE and position 2 opens HAVING.
int DulSearchList::GetThreshold() const
{
    return NonJoinCount(*m_where);
}

DulConditionClause& DulSearchList::ClauseOf(ClauseType type) const
{
    return type == HavingClause ? *m_having : *m_where;
}

// Fetches each predicate into `out` on the way, since IsJoin needs it; after -1 `out` may hold the
// last one looked at. `seen` grows only for predicates that are no join: with join, P1, join, P2
// and n = 1, P1 raises it to 1 and P2 at clause position 3 matches. A negative n ends the loop
// before it starts.
int DulSearchList::NthNonJoinPosition(int n, const DulConditionClause& clause, DulPredicate& out)
{
    for (int i = 0, seen = 0; n >= 0 && i < clause.GetNumberOfPredicates(); ++i) {
        clause.GetPredicateAt(i, out);
        if (!clause.IsJoin(out, i) && seen++ == n)
            return i;
    }
    return -1;
}

int DulSearchList::GetNthNonJoinPredicate(int n, const DulConditionClause& clause, DulPredicate& out) const
{
    const int i = NthNonJoinPosition(n, clause, out);
    // Without a SELECT there is no FROM clause or variable manager to validate against, so the
    // predicate is handed out as it was fetched.
    if (i < 0 || m_subQuery == nullptr)
        return i;
    const DulFromClause* from = m_subQuery->GetFromClause();
    out.ValidateFunctions(DulSqlObject::RegionalLiterals, from);
    out.ValidateElements(from, m_subQuery->GetGlobalVariableManager(), m_subQuery->GetLocalVariableManager(),
                         DulSqlObject::RegionalLiterals);
    // The result tells only that the predicate was found; what the two validations returned is not
    // looked at here.
    return i;
}

// Makes no range check: a negative position stays a negative WHERE index and one past the end
// becomes a HAVING index past its end, and NthNonJoinPosition answers -1 to both.
int DulSearchList::ShownIndex(int position, ClauseType& type) const
{
    const int threshold = GetThreshold();
    type = position < threshold ? WhereClause : HavingClause;
    return type == WhereClause ? position : position - threshold;
}

// `type` is set even when there is no predicate at the position, so callers must test the result
// before they use either output.
int DulSearchList::ConvertIndex(int position, ClauseType& type, int& clausePosition) const
{
    const int n = ShownIndex(position, type);
    DulPredicate scratch;
    clausePosition = NthNonJoinPosition(n, ClauseOf(type), scratch);
    return clausePosition != -1;
}

int DulSearchList::GetPredicateAt(int position, DulPredicate& out) const
{
    ClauseType type;
    const int n = ShownIndex(position, type);
    // Fetched into a local first, because the search overwrites its output even when it fails;
    // this keeps the caller's `out` untouched on 0.
    DulPredicate found;
    if (GetNthNonJoinPredicate(n, ClauseOf(type), found) < 0)
        return 0;
    out = found;
    return 1;
}

int DulSearchList::GetPredicateAt(int position, CString& out, DulSqlObject::LiteralFormat format) const
{
    out.Empty();
    ClauseType type;
    int clausePosition = -1;
    if (!ConvertIndex(position, type, clausePosition))
        return 0;
    return ClauseOf(type).GetPredicateAt(clausePosition, out, format, 1);
}

// Common to both element readers: `flag` is keepLayout for the display form and formatCase when
// `described` is set.
int DulSearchList::ElementAt(int position, CString& out, int flag, int described) const
{
    out.Empty();
    ClauseType type;
    int clausePosition = -1;
    if (!ConvertIndex(position, type, clausePosition))
        return 0;
    const DulConditionClause& clause = ClauseOf(type);
    const int found = described ? clause.GetDescriptedElementAt(clausePosition, out, flag)
                                : clause.GetDisplayElementAt(clausePosition, out, flag, 1);
    if (!found)
        return 0;
    // Position 0 is tested before the clause, so a HAVING predicate that opens the list because
    // WHERE shows none loses its conjunction instead of gaining an AND. The second test uses the
    // clause position, so an element behind a hidden join, not being the first of its clause, gets
    // no added AND.
    if (position == 0)
        DropLeadingConjunction(out);
    else if (type == HavingClause && clausePosition == 0)
        out = "AND " + out;
    return found;
}

int DulSearchList::GetDisplayElementAt(int position, CString& out, int keepLayout) const
{
    return ElementAt(position, out, keepLayout, 0);
}

int DulSearchList::GetDescriptedElementAt(int position, CString& out, int formatCase) const
{
    return ElementAt(position, out, formatCase, 1);
}

// Answers 0 both for a predicate that is not negated and for a position without one. It reads
// through GetPredicateAt, so each call copies and validates the predicate.
int DulSearchList::GetNegateAt(int position) const
{
    DulPredicate predicate;
    return GetPredicateAt(position, predicate) && predicate.IsNegation();
}

Conjunction DulSearchList::GetConjunctionAt(int position) const
{
    ClauseType type;
    int clausePosition = -1;
    if (!ConvertIndex(position, type, clausePosition))
        return ConjunctionNone;
    return ClauseOf(type).GetConjunctionAt(clausePosition);
}
