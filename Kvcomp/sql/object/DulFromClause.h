// DulFromClause: the FROM clause of one SELECT: its tables in order, each a
// DulTableAlias owned by the clause, and the links to its statement and its
// SELECT. Joins, editing, texts and the archive form come with the clause's
// own work; the members here are those the references use.
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

class DulColumnReference;
class DulDataSourceReference;
class DulSelectStatement;
class DulTableAlias;
class DulTableReference;
class KvlSubQuery;

class KVSQL_EXPORT DulFromClause : public DulSqlObject {
    DECLARE_DYNAMIC(DulFromClause)

public:
    DulFromClause();
    DulFromClause(const DulFromClause&) = delete;
    DulFromClause& operator=(const DulFromClause&) = delete;
    ~DulFromClause() override;

    using DulSqlObject::Initialize;
    // Links the clause to its statement and SELECT, takes the statement's
    // managers and points every alias at this clause.
    virtual void Initialize(DulSelectStatement* statement, const KvlSubQuery* subQuery, int requalify);
    int IsInitialized() const override { return m_statement != nullptr && m_subQuery != nullptr; }
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    virtual int GetNumberOfTables() const { return m_tables.GetSize(); }
    virtual const DulTableAlias* GetTableAt(int index) const;
    // The first alias of the table, or null.
    virtual const DulTableAlias* GetAliasAtTableReference(const DulTableReference* table) const;
    // The position of the first table equal to the alias, or -1.
    virtual int FindTable(const DulTableAlias* alias) const;
    virtual int FindTable(DulColumnReference& column) const;
    virtual DulSelectStatement* GetSelectStatement() const { return m_statement; }
    const KvlSubQuery* SubQuery() const { return m_subQuery; }
    // The statement's first data source (null without a statement).
    DulDataSourceReference* DataSourceReference() const;
    // Puts a copy of the alias at `position` (-1 appends), owned by the clause.
    void InsertAlias(const DulTableAlias& alias, int position);

private:
    CObArray m_tables;
    DulSelectStatement* m_statement = nullptr;
    const KvlSubQuery* m_subQuery = nullptr;
};
