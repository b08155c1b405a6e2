// DulSelectStatement: a whole SELECT statement: its SELECTs (the main query
// first, then UNION members), owned. Parsing, editing, texts, validation and
// the archive form come with the statement's own work; the members here are
// those the references use.
#pragma once

#include "DulSqlStatement.h"

class KvlSubQuery;

class KVSQL_EXPORT DulSelectStatement : public DulSqlStatement {
    DECLARE_DYNAMIC(DulSelectStatement)

public:
    DulSelectStatement(DulVariableManager* local, DulVariableManager* global, DulDataSourceManager* sources);
    DulSelectStatement(const DulSelectStatement&) = delete;
    DulSelectStatement& operator=(const DulSelectStatement&) = delete;
    ~DulSelectStatement() override;

    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    int GetNumberOfSubQueries() const { return m_subQueries.GetSize(); }
    KvlSubQuery* GetSubQueryAt(int index) const;
    // A new SELECT of the statement (the first is the main query).
    KvlSubQuery& AddSubQuery();

private:
    CObArray m_subQueries;
};
