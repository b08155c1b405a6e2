// DulSearchList: the WHERE and HAVING conditions of one SELECT as one
// numbered list for the query builder's condition pages: the WHERE
// predicates first, then those of HAVING. Joins written as conditions are
// hidden (the join pages show them). The list edits copies of the two
// clauses, which the caller reads back with GetWhereClause and
// GetHavingClause.
#pragma once

#include "DulConditionClause.h"

#include <memory>

class DulSqlError;
class KvlSubQuery;

class KVSQL_EXPORT DulSearchList {
public:
    enum ClauseType { WhereClause = 1, HavingClause = 2 };

    // The clauses given (when not null) are copied; the SELECT is not owned.
    DulSearchList(const DulConditionClause* where = nullptr, const DulConditionClause* having = nullptr,
                  const KvlSubQuery* subQuery = nullptr);
    DulSearchList(const DulSearchList& other);
    virtual ~DulSearchList();

    virtual void Initialize(const DulConditionClause* where, const DulConditionClause* having,
                            const KvlSubQuery* subQuery);
    virtual int IsInitialized() const { return m_subQuery != nullptr; }
    virtual DulSearchList& operator=(const DulSearchList& other);
    virtual int operator==(const DulSearchList& other) const;
    virtual int operator!=(const DulSearchList& other) const { return !(*this == other); }

    // Reading by list position; 0 (out untouched or empty) when there is
    // no predicate at the position.
    virtual int GetNumberOfPredicates() const;
    virtual int GetPredicateAt(int position, DulPredicate& out) const;
    virtual int GetPredicateAt(int position, CString& out, DulSqlObject::LiteralFormat format) const;
    // The elements read as one condition: the first never starts with a
    // conjunction, the first of HAVING starts with AND after WHERE elements.
    virtual int GetDisplayElementAt(int position, CString& out, int keepLayout) const;
    virtual int GetDescriptedElementAt(int position, CString& out, int formatCase) const;

    // Edits return the list's error; the caller keeps the predicate it
    // passes. A position out of range is refused and changes nothing.
    virtual DulSqlError* AddPredicate(DulPredicate* predicate, int position);
    virtual DulSqlError* AddPredicate(const CString& text, Conjunction conjunction, int negate, int position);
    virtual DulSqlError* ReplacePredicateAt(int position, DulPredicate* predicate);
    virtual DulSqlError* ReplacePredicateAt(int position, const CString& text, Conjunction conjunction,
                                            int negate);
    // The predicate taken out, owned by the caller; null when there is none.
    virtual DulPredicate* RemovePredicateAt(int position);
    virtual int DeletePredicateAt(int position);

    // A range must lie in one clause.
    virtual int PredicatesAreGroupable(int first, int last) const;
    virtual int PredicatesAreGrouped(int first, int last) const;
    virtual int GroupPredicates(int first, int last);
    virtual int UngroupPredicates(int first, int last);
    virtual int SetConjunctionAt(int position, Conjunction conjunction);
    virtual Conjunction GetConjunctionAt(int position) const;
    virtual int GetNegateAt(int position) const;
    virtual int NegateAt(int position);
    virtual int NegateGroup(int first, int last);

    virtual DulConditionClause* GetWhereClause() const { return m_where.get(); }
    virtual DulConditionClause* GetHavingClause() const { return m_having.get(); }
    virtual DulSqlError* GetSqlError() const { return m_error.get(); }

protected:
    // The list positions that belong to the WHERE clause.
    virtual int GetThreshold() const;
    // The clause position of the clause's n-th predicate that is no join,
    // copied into out and validated against the SELECT; -1 when none.
    virtual int GetNthNonJoinPredicate(int n, const DulConditionClause& clause, DulPredicate& out) const;
    // The clause and clause position of a list position; false when the
    // list has no predicate there.
    virtual int ConvertIndex(int position, ClauseType& type, int& clausePosition) const;

private:
    static int NonJoinCount(const DulConditionClause& clause);
    static int NthNonJoinPosition(int n, const DulConditionClause& clause, DulPredicate& out);
    DulConditionClause& ClauseOf(ClauseType type) const;
    // The clause of a list position and the position among the predicates
    // that clause shows.
    int ShownIndex(int position, ClauseType& type) const;
    int ConvertRange(int first, int last, ClauseType& type, int& clauseFirst, int& clauseLast) const;
    int ElementAt(int position, CString& out, int flag, int described) const;
    DulSqlError* Adopt(DulConditionClause& clause, const DulSqlError* error);
    DulSqlError* RefusePosition();

    std::unique_ptr<DulConditionClause> m_where;
    std::unique_ptr<DulConditionClause> m_having;
    const KvlSubQuery* m_subQuery = nullptr;
    std::unique_ptr<DulSqlError> m_error;
};
