// DulSelectClause: the select list of one SELECT: its result columns in
// order (owned), the DISTINCT flag, and the item numbers that keep each
// column's identity (its select item, heading and format) across re-parses.
#pragma once

#include "DulSqlObject.h"

#include <SqlDataType.h>

#include <mfc/Arrays.h>

class DulColumnReference;
class DulFormatInfo;
class DulFromClause;
class DulResultColumn;
class DulTableAlias;
class KvlSubQuery;

class KVSQL_EXPORT DulSelectClause : public DulSqlObject {
    DECLARE_SERIAL(DulSelectClause)

public:
    enum ColumnFunction { NoFunction = 0, Average = 1, Count = 2, Maximum = 3, Minimum = 4, Sum = 5,
                          TextUnchanged = 6 };

    DulSelectClause();
    // Copies hold copies of the columns, which share their select items.
    DulSelectClause(const DulSelectClause& other);
    DulSelectClause& operator=(const DulSelectClause& other);
    using DulSqlObject::operator==;
    // Equal texts (exactly) and the same DISTINCT setting.
    int operator==(const DulSelectClause& other) const;
    int operator!=(const DulSelectClause& other) const { return !(*this == other); }
    ~DulSelectClause() override;

    using DulSqlObject::Initialize;
    void Initialize(const DulFromClause* from, const KvlSubQuery* subQuery);
    int IsInitialized() const override;
    void Serialize(CArchive& ar) override;

    // -1 for a select-all list.
    int GetNumberOfColumns() const;
    // Null for an index outside the list.
    const DulResultColumn* GetColumnAt(int index) const;
    DulResultColumn* ColumnAt(int index) const;
    void SetDistinctSelectScope(int distinct) { m_distinct = distinct; }
    int IsDistinct() const { return m_distinct; }
    int NextItemNumber() const { return m_nextItem; }

    // Editing; every added or replaced column passes CheckColumn.
    DulSqlError* AddColumn(const CString& text, ColumnFunction function, int distinct, const DulFormatInfo* format,
                           int position, int keepText, int selectDistinct);
    DulSqlError* AddColumn(const DulColumnReference* reference, ColumnFunction function, int distinct,
                           const DulFormatInfo* format, int position, int keepText, int selectDistinct);
    // The clause owns the column when it is taken; a refused one stays the caller's.
    DulSqlError* AddColumn(DulResultColumn* column, int position, int keepText = 0, int selectDistinct = 0);
    void AddColumn(int position, SqlDataType type);
    DulSqlError* ReplaceColumnAt(int index, DulResultColumn* column, int selectDistinct);
    DulSqlError* ReplaceColumnAt(int index, const CString& text, const DulFormatInfo& format, int selectDistinct);
    DulSqlError* SetColumnFunctionAt(int index, ColumnFunction function, int distinct);
    int GetColumnFunctionAt(int index, int& function, int& distinct) const;
    int MoveColumn(int from, int to);
    DulResultColumn* RemoveColumnAt(int index);
    void DeleteColumnAt(int index, int count);
    void SimpleDeleteColumnAt(int index, int count);
    int FindColumn(const CString& text) const;
    int FindColumn(const DulResultColumn* column) const;
    void RemoveReferencesToTable(const DulTableAlias* alias);
    void UpdateColumnHeadings(int force);
    void SetSelectAllColumns();
    // An empty list: the select-all form and every column go.
    void ClearSelectAllColumns();
    int IsSelectAllColumns() const;
    // New copies of the columns' formats, which the caller deletes; their count.
    int GetFormatList(CPtrArray& formats) const;
    void ResetAll();

    // Text.
    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;
    void GenerateText(CString& out) override;
    void ResetText() override;
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    void GetFormattedText(CString& out) override;
    using DulSqlObject::GetRunTimeText;
    void GetRunTimeText(CString& out, DulSqlError& error) const;
    void GetSystemText(CString& out) const;

    // Checks and ROLAP questions over the whole list.
    DulSqlError* HasAssociativeJoin(int& has) const;
    // Each item of `tree` (a select list as this clause holds it) whose column
    // is an associative-join column becomes that column's run-time text.
    DulSqlError* ResolveAssociativeJoins(DulAbstractSyntaxTree* tree, DulSqlError& error) const;
    int ColumnDisallowsDistinct() const;
    // A summary column, passing over those a ROLAP property hides when
    // propertyType is the ROLAP property.
    int ContainsSummaryColumn(int propertyType) const;
    // The column's position among the columns the cube shows; -1 when not asked.
    int GetSuppressedOffset(int index, int propertyType) const;
    // Some column the property type does not hide uses `column` outside a
    // set function.
    int RequiresGroupReference(const DulResultColumn& column, int propertyType) const;
    // The constraints of every column for a clause (1 WHERE, 2 HAVING) as
    // the run-time text of one validated condition; 0 with `error` set when
    // a column refuses a constraint or the condition does not validate.
    int GetRolapConstraints(int clause, CString& out, DulSqlError& error) const;

    static void LoadFunctionString(int function, CString& out);
    void BuildColumnFunctionString(const CString& text, int function, int distinct, CString& out) const;

private:
    int CheckColumn(DulResultColumn& column, int selectDistinct);
    void AssignItemHandle(DulResultColumn& column);
    void InsertColumn(DulResultColumn* column, int position);
    DulResultColumn* NewColumn(const CString& text, int nameLiteral) const;
    void MapOldItemsToNew(CObArray& old, CObArray& fresh);
    void DeleteColumns();
    void CopyColumns(const DulSelectClause& other);

    CObArray m_columns;
    const DulFromClause* m_from = nullptr;
    int m_nextItem = 1;
    int m_distinct = 0;
    const KvlSubQuery* m_subQuery = nullptr;
};
