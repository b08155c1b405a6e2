// DulSortColumn: one key of an ORDER BY clause: a result column and its
// direction. A key that stands in the select list is written as its column
// number there; a key parsed as a number becomes a copy of that column.
#pragma once

#include "DulSqlObject.h"

class DulFromClause;
class DulResultColumn;
class DulSelectClause;

class KVSQL_EXPORT DulSortColumn : public DulSqlObject {
    DECLARE_SERIAL(DulSortColumn)

public:
    // Validates itself when given a tree (or text that parses) and a FROM
    // clause.
    DulSortColumn(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                  DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr,
                  const DulFromClause* from = nullptr, const DulSelectClause* select = nullptr);
    DulSortColumn(const CString& text, DulVariableManager* local, DulVariableManager* global,
                  DulDataSourceManager* sources, const DulFromClause* from, const DulSelectClause* select);
    // A key on a copy of the column; its text is made, not validated. A
    // column that must be written by number but is not in the select list
    // is 22177 and gets no tree.
    DulSortColumn(const DulResultColumn& column, int descending, const DulFromClause* from,
                  const DulSelectClause* select);
    DulSortColumn(const DulSortColumn& other);
    // Takes the other's column, direction and clauses, not its tree.
    DulSortColumn& operator=(const DulSortColumn& other);
    ~DulSortColumn() override;

    using DulSqlObject::operator==;
    int operator==(const DulSortColumn& other) const;
    int operator!=(const DulSortColumn& other) const { return !(*this == other); }

    using DulSqlObject::Initialize;
    void Initialize(const DulFromClause* from, const DulSelectClause* select);
    int IsInitialized() const override;

    DulSqlError* SetText(const CString& text) override;
    DulSqlError* Validate() override;

    const DulResultColumn* GetResultColumn() const { return m_column; }
    int IsAscending() const { return m_descending == 0; }
    int IsDescending() const { return m_descending != 0; }
    void SortAscending();
    void SortDescending();

    // The column number where the key is in the select list, else the
    // column's own text; a blank and DESC for a descending key.
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    using DulSqlObject::GetRunTimeText;
    int GetRunTimeText(CString& text, DulSqlError& error) const;
    void GetSystemText(CString& text) const;
    void GetFormattedText(CString& text) override;
    // ASC or DESC first, then the column's described or list-box text.
    void GetDescriptedText(CString& text) override;
    void GetListBoxText(CString& text) const;

    void Serialize(CArchive& ar) override;

protected:
    // The text the key keeps: a simple column's text or the column number,
    // then ASC or DESC.
    void GenerateText(CString& text) override;
    void ResetText() override;

private:
    DulSqlError* DoValidate();
    int MakeColumnFromKey(DulAbstractSyntaxTree* key);
    int CheckAssociativeJoin();
    int WriteKeyAsNumber();
    int SelectPosition() const;
    CString Direction() const;
    void SetNotInListError(unsigned source, const CString& text);

    DulResultColumn* m_column = nullptr;
    int m_descending = 0;
    const DulFromClause* m_from = nullptr;
    const DulSelectClause* m_select = nullptr;
};
