// DulSelectClause: the select list of one SELECT, its result columns in
// order (owned). Editing, texts, validation and the archive form come with
// the clause's own work; the members here are those the references use.
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

class DulFromClause;
class DulResultColumn;
class KvlSubQuery;

class KVSQL_EXPORT DulSelectClause : public DulSqlObject {
    DECLARE_DYNAMIC(DulSelectClause)

public:
    DulSelectClause();
    DulSelectClause(const DulSelectClause&) = delete;
    DulSelectClause& operator=(const DulSelectClause&) = delete;
    ~DulSelectClause() override;

    using DulSqlObject::Initialize;
    void Initialize(const DulFromClause* from, const KvlSubQuery* subQuery);
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    int GetNumberOfColumns() const { return m_columns.GetSize(); }
    const DulResultColumn* GetColumnAt(int index) const;
    // The clause owns the column from then on; -1 appends.
    void AddColumn(DulResultColumn* column, int position);

private:
    CObArray m_columns;
    const DulFromClause* m_from = nullptr;
    const KvlSubQuery* m_subQuery = nullptr;
};
