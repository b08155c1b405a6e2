// KvlSubQuery: one SELECT of a statement (the main query, a UNION member or
// a nested sub-select) with its FROM and select clauses and the links to its
// statement and to the SELECT that encloses it. The other clauses, texts,
// validation and archive form come with the sub-query's own work.
#pragma once

#include "DulFromClause.h"
#include "DulSelectClause.h"

class DulJoinList;
class DulTableAlias;

class KVSQL_EXPORT KvlSubQuery : public DulSqlObject {
    DECLARE_DYNAMIC(KvlSubQuery)

public:
    // The FROM clause is linked to the statement and to this SELECT.
    KvlSubQuery(DulSelectStatement* statement, const KvlSubQuery* outer);
    KvlSubQuery(const KvlSubQuery&) = delete;
    KvlSubQuery& operator=(const KvlSubQuery&) = delete;
    ~KvlSubQuery() override;

    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    DulFromClause& FromClause() { return m_from; }
    const DulFromClause* GetFromClause() const { return &m_from; }
    DulSelectClause& SelectClause() { return m_select; }
    const DulSelectClause* GetSelectClause() const { return &m_select; }
    DulSelectStatement* Statement() const { return m_statement; }
    // The enclosing SELECT of a nested sub-select; null for a member.
    const KvlSubQuery* OuterQuery() const { return m_outer; }

    // The live join lists, one per table position (owned); entry 0 belongs
    // to the first table and has join type 0.
    CObArray& JoinLists() { return m_joinLists; }
    const CObArray& JoinLists() const { return m_joinLists; }
    DulJoinList* JoinListAt(int index) const;
    // Takes every join that references the table out of every list.
    void RemoveReferencesToTable(const DulTableAlias* table);
    void ClearJoinLists();
    int IsDistinctSelect() const { return m_distinct; }
    void SetSelectDistinctRows() { m_distinct = 1; }
    void SetSelectAllRows() { m_distinct = 0; }

    // --- Used by the statement (KvlSubQueryStatement.cpp) ---
    // Parses the text as one SELECT and gives its clauses their parts.
    DulSqlError* SetText(const CString& text) override;
    // The SELECT written as it is parsed again, and as it is run.
    void GetSystemText(CString& text) const;
    void GetRunTimeText(CString& text, DulSqlError& error) const;
    using DulSqlObject::Validate;
    // The FROM clause's tables, then the select list against them.
    DulSqlError* Validate(int flag);
    // --- end of the statement's block ---

private:
    DulSelectStatement* m_statement;
    const KvlSubQuery* m_outer;
    DulFromClause m_from;
    DulSelectClause m_select;
    CObArray m_joinLists;
    int m_distinct = 0;
};
