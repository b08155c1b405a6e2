// DulPromptSqlListVariable: a prompted variable whose possible answers are
// the actual values of one column of a table in a data source, with a
// second column as their descriptions when one is named.
#pragma once

#include "DulAnswerItems.h"
#include "DulDataSource.h"
#include "DulPromptVariable.h"

class DulAllowedValues;
class DulDataSourceManager;
class DulDataSourceReference;
class DulEditMask;
class DulSqlError;
class DulStatusDialog;

class KVSQL_EXPORT DulPromptSqlListVariable : public DulPromptVariable {
    DECLARE_SERIAL(DulPromptSqlListVariable)
public:
    using AllowedValuesSortType = DulDataSource::AllowedValuesSortType;
    static constexpr WORD kArchiveVersion = 2;

    DulPromptSqlListVariable();
    explicit DulPromptSqlListVariable(const DulPromptVariable& variable);
    DulPromptSqlListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                             const CString& promptText, unsigned long length, unsigned long precision,
                             unsigned short scale, int upperCase, int nullable, int required, int skipIfValue,
                             int onlyFromList);
    DulPromptSqlListVariable(const DulPromptSqlListVariable& other) = default;
    DulPromptSqlListVariable& operator=(const DulPromptSqlListVariable& other) = default;
    ~DulPromptSqlListVariable() override;

    void Serialize(CArchive& ar) override;
    DulVariable* CopyObject() const override { return new DulPromptSqlListVariable(*this); }
    VariableClass GetVariableClass() const override { return PromptSqlListVariable; }
    int SourceDetailsInitialized() const override;

    virtual void ValueColumnName(CString& out) const { out = m_valueColumn; }
    virtual void SetValueColumnName(const CString& name) { m_valueColumn = name; }
    virtual void DescriptionColumnName(CString& out) const { out = m_descriptionColumn; }
    virtual void SetDescriptionColumnName(const CString& name) { m_descriptionColumn = name; }
    virtual void SortType(AllowedValuesSortType& out) const { out = m_sortType; }
    virtual void SetSortType(AllowedValuesSortType sortType) { m_sortType = sortType; }
    virtual void DataSource(CString& out) const { out = m_dataSource; }
    virtual void SetDataSource(const CString& name) { m_dataSource = name; }
    virtual void TableQualifier(CString& out) const { out = m_qualifier; }
    virtual void SetTableQualifier(const CString& name) { m_qualifier = name; }
    virtual void TableOwner(CString& out) const { out = m_owner; }
    virtual void SetTableOwner(const CString& name) { m_owner = name; }
    virtual void Table(CString& out) const { out = m_table; }
    virtual void SetTable(const CString& name) { m_table = name; }
    virtual void Member(CString& out) const { out = m_member; }
    virtual void SetMember(const CString& name) { m_member = name; }
    void SetDataSourceManager(DulDataSourceManager* manager) { m_dataSourceManager = manager; }
    DulDataSourceManager* GetDataSourceManager() const { return m_dataSourceManager; }
    // Points the reference at the list's data source through its manager and
    // validates it; a failure is not reported (the query writer takes the
    // reference as it is).
    void GetDataSourceReference(DulDataSourceReference& reference) const;

    // 1 when the table exists in the data source, else 0 with the error
    // set (a missing table: 22353 naming the variable and the data source).
    int ValidateDataSource(DulDataSource* dataSource, DulSqlError& error, TableType tableType) const;
    // The message shown, then the distinct-values dialog over the variable;
    // OK replaces the variable's list settings: non-zero.
    int ChangeLink(const CString& message, const CString& dataSource, QWidget* parent) override;
    // The error's message (a missing table named as 22353) and this list's
    // data source.
    int ChangeLink(DulError& error, QWidget* parent) override;

    // Reads the column's allowed values through the data source's cache (the
    // result stays the data source's); a cancelled retrieval keeps the rows
    // read so far. False with the message in the variable's error.
    bool GetAllowedValues(DulStatusDialog* status, DulAllowedValues*& values);
    // The items of the answer controls: null and blank values are skipped.
    static void AnswerItems(const DulAllowedValues& values, DulEditMask* mask, DulAnswerItems& items);

protected:
    int FillAnswerItems(DulAnswerItems& items) override;

private:
    void LoadSource(CArchive& ar);
    bool Refuse(const DulError& error);
    CString MissingTableMessage() const;

    DulDataSourceManager* m_dataSourceManager = nullptr;
    CString m_dataSource;
    CString m_qualifier;
    CString m_owner;
    CString m_table;
    CString m_member;
    CString m_valueColumn;
    CString m_descriptionColumn;
    AllowedValuesSortType m_sortType = DulDataSource::SortValueAscending;
};
