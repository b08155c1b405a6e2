// DulOrderByClause: the ORDER BY clause of a statement: its sort keys in
// order (owned), each a result column of the first SELECT and a direction.
// Every edit writes the text again and parses it, so keys and tree agree.
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

class DulBreakReport;
class DulFromClause;
class DulResultColumn;
class DulSelectClause;
class DulSortColumn;
class DulTableAlias;

class KVSQL_EXPORT DulOrderByClause : public DulSqlObject {
    DECLARE_SERIAL(DulOrderByClause)

public:
    // Validates itself when given a tree (or text that parses) and a FROM
    // clause.
    DulOrderByClause(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                     DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr,
                     const DulFromClause* from = nullptr, const DulSelectClause* select = nullptr);
    DulOrderByClause(const CString& text, DulVariableManager* local, DulVariableManager* global,
                     DulDataSourceManager* sources, const DulFromClause* from, const DulSelectClause* select);
    DulOrderByClause(const DulOrderByClause& other);
    DulOrderByClause& operator=(const DulOrderByClause& other);
    ~DulOrderByClause() override;

    using DulSqlObject::Initialize;
    void Initialize(const DulFromClause* from, const DulSelectClause* select);
    int IsInitialized() const override;
    const DulSelectClause* GetSelectClause() const { return m_select; }

    // An empty text empties the clause; another one replaces its keys.
    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;
    void ResetAll();

    int GetNumberOfColumns() const { return m_columns.GetSize(); }
    // Null for a position out of range.
    DulSortColumn* GetColumnAt(int i) const;
    int FindColumn(const DulResultColumn* column) const;

    // Positions are 0-based, -1 for the end. A whole number from 1 is a
    // column of the select list; another text an expression, which must be
    // in the select list too (22177).
    DulSqlError* AddColumn(const CString& text, int descending, int position);
    DulSqlError* AddColumn(const DulResultColumn* column, int descending, int position);
    // Takes the column on success; on an error the caller keeps it.
    DulSqlError* AddColumn(DulSortColumn* column, int position);
    DulSqlError* ReplaceColumnAt(int i, const CString& text, int descending);
    DulSqlError* ReplaceColumnAt(int i, const DulResultColumn* column, int descending);
    // Takes the column on success; on an error (a position out of range
    // included) the caller keeps it.
    DulSqlError* ReplaceColumnAt(int i, DulSortColumn* column);
    // The caller owns the column; null for a position out of range.
    DulSortColumn* RemoveColumnAt(int i);
    void DeleteColumnAt(int i);
    void SetColumnSortAscendingAt(int i);
    void SetColumnSortDescendingAt(int i);
    // Deletes the keys that name the table.
    void RemoveReferencesToTable(const DulTableAlias* alias);

    // The keys of the report's break groups (group 1 first) in front of the
    // clause's own; returns how many were added.
    int AddReportSortColumns(const DulBreakReport* report);
    void RemoveReportSortColumns(int count);

    // "ORDER BY" and the keys.
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    // The keys alone, the report's sort levels first; the clause itself is
    // not changed.
    using DulSqlObject::GetRunTimeText;
    int GetRunTimeText(CString& text, DulSqlError& error, const DulBreakReport* report) const;
    void GetFormattedText(CString& text) override;
    void GetSystemText(CString& text) const;

    // The archive is taken only when every key was read and the keys' texts
    // parse as one list.
    void Serialize(CArchive& ar) override;

protected:
    void GenerateText(CString& text) override;
    void ResetText() override;
    void DeleteColumns();
    void CopyColumns(const DulOrderByClause& other);

private:
    DulSqlError* DoValidate();
    int KeysRunTimeText(CString& text, DulSqlError& error) const;
    void InsertColumn(DulSortColumn* column, int position);
    void SetNotInListError(const CString& text);
    static CString KeysText(const CObArray& columns);

    const DulFromClause* m_from = nullptr;
    const DulSelectClause* m_select = nullptr;
    CObArray m_columns;
};
