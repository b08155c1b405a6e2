// DulResultColumn: one expression of a select list, held as its parsed
// select item, with the column references its names resolved to in the
// tables of its FROM clause.
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

class DulColumnReference;
class DulFromClause;
class DulTableAlias;

class KVSQL_EXPORT DulResultColumn : public DulSqlObject {
    DECLARE_DYNAMIC(DulResultColumn)

public:
    // No expression, no managers, no FROM clause.
    DulResultColumn();
    // Parses the text as one select item ("A + 1 AS X") and resolves its
    // names in the clause's tables; a one-part name naming no column is
    // taken as a character literal.
    DulResultColumn(const CString& text, const DulFromClause* from);
    // The node when it is a select item, else the node's text.
    DulResultColumn(DulAbstractSyntaxTree* node, const DulFromClause* from);
    // Deep copies of the tree and the column references.
    DulResultColumn(const DulResultColumn& other);
    DulResultColumn& operator=(const DulResultColumn& other);
    ~DulResultColumn() override;

    using DulSqlObject::GetDescriptedText;
    using DulSqlObject::GetRunTimeText;
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    // Takes the clause and its managers.
    void Initialize(const DulFromClause* from);
    const DulFromClause* FromClause() const { return m_from; }

    // The item's name: its AS name, else the column's name, else its text.
    CString SelectItemName() const;
    // True when the expression is one column reference.
    int IsSimpleColumn() const;
    // True when the expression is one literal.
    int IsLiteral() const;
    void UseAliasesInText(int use) { m_useAliases = use; }
    int UseAliasesInText() const { return m_useAliases; }
    // Written with its AS name: only when aliases are used, for an
    // expression or a column whose name is not the item's.
    int NeedsAlias() const;

    // Column references, in the order their names stand in the tree.
    int GetNumberOfColumnReferences() const { return m_references.GetSize(); }
    // Null for an index outside the references.
    const DulColumnReference* GetColumnReferenceAt(int index) const;
    // The highest table index of the references, -1 without any.
    int MaxTableReference() const;
    // True when every reference is to the table at `index`.
    int ReferencesOnlyTable(int index) const;
    int ReferencesTable(const DulTableAlias* alias) const;
    const DulTableAlias* GetTableAlias(int index) const;

    // The text with system names (the AS name only when asked for).
    void GetSystemText(CString& out, int withAlias, int qualify) const;
    // The text with descriptive names, for users.
    void GetDescriptedText(CString& out, int unused, int qualify) const;
    // The text sent to the data source; 0 with `error` set on failure.
    int GetRunTimeText(CString& out, DulSqlError& error, int qualify) const;

protected:
    // Resolves every column name; an unknown one-part name becomes a
    // literal. True when no error is set.
    int ValidateExpression();

private:
    CString ColumnName() const;
    CString AliasText() const;
    void CopyReferences(const DulResultColumn& other);
    void ClearReferences();
    int ResolveName(DulAbstractSyntaxTree* name, bool& changed);
    void TextWithNames(CString& out, ColumnNameFormat format, int qualify, int withAlias) const;

    const DulFromClause* m_from = nullptr;
    CObArray m_references;
    int m_useAliases = 1;
    int m_nameLiteral = 1;
};
