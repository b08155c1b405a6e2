// KvlSubQuery: one SELECT of a statement (the main query, a UNION member or
// a nested sub-select) with its FROM and select clauses and the links to its
// statement and to the SELECT that encloses it. The other clauses, texts,
// validation and archive form come with the sub-query's own work.
#pragma once

#include "DulFromClause.h"
#include "DulSelectClause.h"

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

private:
    DulSelectStatement* m_statement;
    const KvlSubQuery* m_outer;
    DulFromClause m_from;
    DulSelectClause m_select;
};
