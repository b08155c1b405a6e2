// DulResultColumn: one expression of a select list, held as its parsed
// select item. Resolution, texts, result types and the archive form come
// with the column's own work; the members here are those the references use.
#pragma once

#include "DulSqlObject.h"

class DulFromClause;

class KVSQL_EXPORT DulResultColumn : public DulSqlObject {
    DECLARE_DYNAMIC(DulResultColumn)

public:
    // Parses the text as one select item ("A + 1 AS X"); resolving it
    // against the clause comes with the column's own work.
    DulResultColumn(const CString& text, const DulFromClause* from);
    DulResultColumn(const DulResultColumn&) = delete;
    DulResultColumn& operator=(const DulResultColumn&) = delete;
    ~DulResultColumn() override;

    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;

    // The item's name: its AS name, else the column's name, else its text.
    CString SelectItemName() const;
    // True when the expression is one column reference.
    int IsSimpleColumn() const;
    void UseAliasesInText(int use) { m_useAliases = use; }
    int UseAliasesInText() const { return m_useAliases; }
    // Written with its AS name: only when aliases are used, for an
    // expression or a column whose name is not the item's.
    int NeedsAlias() const;

private:
    CString ColumnName() const;

    int m_useAliases = 0;
};
