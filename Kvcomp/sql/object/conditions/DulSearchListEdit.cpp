// DulSearchList: editing by list position. A predicate with a set function
// belongs to HAVING, any other to WHERE; each edit is the clause's own.
#include "DulSearchList.h"

#include "DulSqlError.h"

namespace {

const unsigned kConditionSource = 22112;
const unsigned kNoSuchPredicate = 22113;

} // namespace

// Serves for a null predicate as well as for a bad position. The error stays in the list until
// another edit overwrites it; edits that answer with a plain int, apart from UngroupPredicates,
// neither set nor clear it.
DulSqlError* DulSearchList::RefusePosition()
{
    m_error->SetError(kNoSuchPredicate, kConditionSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    return m_error.get();
}

// The copy must come before the clearing, since `error` may be the clause's own error object, as
// it is in UngroupPredicates. Copying a success too wipes the error an earlier edit left in the
// list.
DulSqlError* DulSearchList::Adopt(DulConditionClause& clause, const DulSqlError* error)
{
    *m_error = *error;
    if (m_error->HasError())
        clause.SqlError().ClearError();
    return m_error.get();
}

DulSqlError* DulSearchList::AddPredicate(DulPredicate* predicate, int position)
{
    // Both -1 and the predicate count pass this check, and both append to the end of the clause
    // that the predicate belongs to.
    if (predicate == nullptr || position < -1 || position > GetNumberOfPredicates())
        return RefusePosition();
    const int having = predicate->HasSetFunction();
    DulConditionClause& clause = having ? *m_having : *m_where;
    int clausePosition = -1;
    // In front of the predicate shown at the position, or of all HAVING.
    if (position >= 0 && position < GetThreshold()) {
        DulPredicate scratch;
        // List positions skip joins, clause positions do not: in a WHERE of join, P1, P2, position
        // 1 is P2 and gives clause position 2. A predicate with a set function cannot stand among
        // WHERE elements, so it goes to the front of HAVING, the nearest place after them.
        clausePosition = having ? 0 : NthNonJoinPosition(position, *m_where, scratch);
    }
    return Adopt(clause, clause.AddPredicate(predicate, clausePosition));
}

// The text is parsed before the position is looked at, so when both are bad the parse error is
// reported. The local predicate can be passed by address because the caller keeps ownership of
// what it passes.
DulSqlError* DulSearchList::AddPredicate(const CString& text, Conjunction conjunction, int negate, int position)
{
    DulPredicate predicate(text, conjunction, negate);
    if (predicate.GetSqlError()->HasError()) {
        *m_error = *predicate.GetSqlError();
        return m_error.get();
    }
    return AddPredicate(&predicate, position);
}

DulSqlError* DulSearchList::ReplacePredicateAt(int position, DulPredicate* predicate)
{
    ClauseType type;
    int clausePosition = -1;
    if (predicate == nullptr || !ConvertIndex(position, type, clausePosition))
        return RefusePosition();
    // Brought to 0 or 1 so that it can be compared with the clause test below, whatever non-zero
    // value HasSetFunction gives.
    const int having = predicate->HasSetFunction() ? 1 : 0;
    if (having == (type == HavingClause ? 1 : 0)) {
        DulConditionClause& clause = ClauseOf(type);
        return Adopt(clause, clause.ReplacePredicateAt(clausePosition, predicate));
    }
    // It moves to the end of the other clause; the old one goes only once
    // that clause took it, so a refused predicate loses nothing.
    DulConditionClause& target = having ? *m_having : *m_where;
    // Adding to the other clause leaves `clausePosition` valid for the deletion. The list
    // positions do change: with W0, W1 in WHERE and H0 in HAVING, replacing position 0 by a
    // set-function predicate N gives W1, H0, N, so N ends at position 2.
    if (!Adopt(target, target.AddPredicate(predicate, -1))->HasError())
        ClauseOf(type).DeletePredicateAt(clausePosition);
    return m_error.get();
}

DulSqlError* DulSearchList::ReplacePredicateAt(int position, const CString& text, Conjunction conjunction,
                                               int negate)
{
    DulPredicate predicate(text, conjunction, negate);
    if (predicate.GetSqlError()->HasError()) {
        *m_error = *predicate.GetSqlError();
        return m_error.get();
    }
    return ReplacePredicateAt(position, &predicate);
}

// Null just says that nothing stands at the position; no error is recorded, unlike in
// ReplacePredicateAt.
DulPredicate* DulSearchList::RemovePredicateAt(int position)
{
    ClauseType type;
    int clausePosition = -1;
    return ConvertIndex(position, type, clausePosition) ? ClauseOf(type).RemovePredicateAt(clausePosition) : nullptr;
}

int DulSearchList::DeletePredicateAt(int position)
{
    ClauseType type;
    int clausePosition = -1;
    return ConvertIndex(position, type, clausePosition) && ClauseOf(type).DeletePredicateAt(clausePosition);
}

int DulSearchList::SetConjunctionAt(int position, Conjunction conjunction)
{
    ClauseType type;
    int clausePosition = -1;
    return ConvertIndex(position, type, clausePosition) &&
           ClauseOf(type).SetConjunctionAt(clausePosition, conjunction);
}

int DulSearchList::NegateAt(int position)
{
    ClauseType type;
    int clausePosition = -1;
    return ConvertIndex(position, type, clausePosition) && ClauseOf(type).NegateAt(clausePosition);
}

// Both ends must exist and lie in the same clause; with a threshold of 2 the range 1 to 2 is
// refused. Joins hidden between the ends fall inside the clause range: for P1, join, P2 the list
// range 0 to 1 becomes 0 to 2. Whether `first` comes before `last` is not checked here, and the
// outputs mean something only when the result is not 0.
int DulSearchList::ConvertRange(int first, int last, ClauseType& type, int& clauseFirst, int& clauseLast) const
{
    ClauseType firstType;
    if (!ConvertIndex(first, firstType, clauseFirst) || !ConvertIndex(last, type, clauseLast))
        return 0;
    return firstType == type;
}

int DulSearchList::PredicatesAreGroupable(int first, int last) const
{
    ClauseType type;
    int clauseFirst = -1, clauseLast = -1;
    return ConvertRange(first, last, type, clauseFirst, clauseLast) &&
           ClauseOf(type).PredicatesAreGroupable(clauseFirst, clauseLast);
}

int DulSearchList::PredicatesAreGrouped(int first, int last) const
{
    ClauseType type;
    int clauseFirst = -1, clauseLast = -1;
    return ConvertRange(first, last, type, clauseFirst, clauseLast) &&
           ClauseOf(type).PredicatesAreGrouped(clauseFirst, clauseLast, nullptr);
}

// Does not ask PredicatesAreGroupable first; the clause's own GroupPredicates decides and its
// answer is passed on.
int DulSearchList::GroupPredicates(int first, int last)
{
    ClauseType type;
    int clauseFirst = -1, clauseLast = -1;
    return ConvertRange(first, last, type, clauseFirst, clauseLast) &&
           ClauseOf(type).GroupPredicates(clauseFirst, clauseLast);
}

int DulSearchList::UngroupPredicates(int first, int last)
{
    ClauseType type;
    int clauseFirst = -1, clauseLast = -1;
    if (!ConvertRange(first, last, type, clauseFirst, clauseLast))
        return 0;
    DulConditionClause& clause = ClauseOf(type);
    const int done = clause.UngroupPredicates(clauseFirst, clauseLast);
    // The clause leaves its outcome in its own error, so it is moved to the list here; after a
    // failure the clause is left with no error that a later edit could trip over.
    Adopt(clause, clause.GetSqlError());
    return done;
}

int DulSearchList::NegateGroup(int first, int last)
{
    ClauseType type;
    int clauseFirst = -1, clauseLast = -1;
    // PredicatesAreGrouped comes first so that only an existing group is negated. It keeps its
    // converted positions to itself, hence the second conversion.
    return PredicatesAreGrouped(first, last) && ConvertRange(first, last, type, clauseFirst, clauseLast) &&
           ClauseOf(type).NegateGroup(clauseFirst, clauseLast);
}
