// DulGroupByClause: the GROUP BY clause of one SELECT: its items as group
// columns, each a result column with a flag that says whether it groups by
// the whole expression or by the item's first column. Every edit writes the
// text again, so text and items agree.
#pragma once

#include "DulResultColumn.h"

#include <mfc/Arrays.h>

class DulConditionClause;
class DulSelectClause;

class KVSQL_EXPORT DulGroupColumn : public CObject {
public:
    // GROUP BY never names its items: the column is written without its AS name.
    DulGroupColumn(const DulResultColumn& column, int expression) : m_column(column), m_expression(expression)
    {
        m_column.UseAliasesInText(0);
    }
    // The column of a parsed item, built in place; it keeps its AS name in
    // its texts until the clause has checked it.
    DulGroupColumn(DulAbstractSyntaxTree* item, const DulFromClause* from, int expression)
        : m_column(item, from), m_expression(expression)
    {
    }
    DulGroupColumn(const DulGroupColumn& other) : CObject(), m_column(other.m_column), m_expression(other.m_expression) {}
    DulGroupColumn& operator=(const DulGroupColumn&) = delete;

    // Equal result columns and both flags zero or both set.
    virtual int Compare(const DulGroupColumn& other) const;
    virtual void Initialize(const DulFromClause* from) { m_column.Initialize(from); }
    DulResultColumn& Column() { return m_column; }
    const DulResultColumn& Column() const { return m_column; }
    int IsExpression() const { return m_expression; }

private:
    DulResultColumn m_column;
    int m_expression;
};

class KVSQL_EXPORT DulGroupByClause : public DulSqlObject {
    DECLARE_SERIAL(DulGroupByClause)

public:
    DulGroupByClause(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                     DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr,
                     const DulFromClause* from = nullptr);
    DulGroupByClause(const DulGroupByClause& other);
    // Keeps its own select and HAVING clauses.
    DulGroupByClause& operator=(const DulGroupByClause& other);
    ~DulGroupByClause() override;

    using DulSqlObject::Initialize;
    virtual void Initialize(const DulFromClause* from);
    int IsInitialized() const override;
    void SetClauses(const DulSelectClause* select, const DulConditionClause* having);

    // An empty text empties the clause.
    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;
    void ResetAll();
    // The column array is always stored empty (group columns have no archive
    // class), then the items' system text (the kept text before validation);
    // loading keeps the text and rebuilds the items on validation.
    void Serialize(CArchive& ar) override;

    int GetNumberOfColumns() const { return m_columns.GetSize(); }
    // Null for a position out of range.
    const DulResultColumn* GetColumnAt(int i) const;
    const DulGroupColumn* GetGroupColumnAt(int i) const;
    // Takes the column on success; on an error the caller keeps it.
    DulSqlError* AddColumn(DulGroupColumn* column, int position);
    DulSqlError* ReplaceColumnAt(int i, const DulResultColumn& column);
    // The caller owns the column; null for a position out of range.
    DulGroupColumn* RemoveColumnAt(int i);
    int DeleteColumnAt(int i);
    int FindColumn(const DulGroupColumn* column) const;

    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    using DulSqlObject::GetRunTimeText;
    int GetRunTimeText(CString& text, DulSqlError& error) const;
    void GetFormattedText(CString& text) override;
    void GetSystemText(CString& text) const;

protected:
    void GenerateText(CString& text) override;
    void ResetText() override;
    void DeleteColumns();
    void CopyColumns(const DulGroupByClause& other);

private:
    DulGroupColumn* ColumnAt(int i) const;
    DulSqlError* DoValidate();
    int CheckColumn(const DulResultColumn& column);
    int ExpressionsAccepted() const;
    int GroupReferenceRequired(const DulResultColumn& column) const;
    int ColumnText(const DulGroupColumn& column, const KvlSqlFormat& format, CString& text,
                   DulSqlError& error) const;

    const DulFromClause* m_from = nullptr;
    CObArray m_columns;
    const DulSelectClause* m_select = nullptr;
    const DulConditionClause* m_having = nullptr;
};
