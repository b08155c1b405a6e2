// DulSqlStatement: the base of whole SQL statements. To the SQL object it
// adds the statement's data source, one DulDataSourceReference to the
// default data source made with the statement and asked for everything else.
#pragma once

#include "DulSqlObject.h"

#include <mfc/Arrays.h>

class DulDataSourceReference;

class KVSQL_EXPORT DulSqlStatement : public DulSqlObject {
    DECLARE_DYNAMIC(DulSqlStatement)

public:
    DulSqlStatement(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                    DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr);
    // Parses `text` as a whole SQL text.
    DulSqlStatement(const CString& text, DulVariableManager* local, DulVariableManager* global,
                    DulDataSourceManager* sources);
    // The copy's references share the other's bodies.
    DulSqlStatement(const DulSqlStatement& other);
    ~DulSqlStatement() override;

    void Serialize(CArchive& ar) override;
    // Passes the data-source manager on to every reference.
    void Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources) override;
    // Parses `text` as one SQL statement.
    DulSqlError* SetText(const CString& text) override;
    // The object's checks, then each data source in turn.
    DulSqlError* Validate() override;

    using DulSqlObject::operator=;
    using DulSqlObject::operator==;
    using DulSqlObject::operator!=;
    virtual DulSqlStatement& operator=(const DulSqlStatement& other);
    // Texts compared exactly, letter case included.
    virtual int operator==(const DulSqlStatement& other) const;
    virtual int operator!=(const DulSqlStatement& other) const { return !operator==(other); }

    // A statement has exactly one data source: always throws
    // CNotSupportedException.
    virtual DulSqlError* AddDataSource(const CString& name);
    virtual int GetNumberOfDataSources() const { return fDataSources.GetSize(); }
    // Validates the reference's body when it has not been yet.
    virtual DulSqlError* GetDataSourceAt(int index, DulDataSourceReference*& reference);
    virtual DulDataSourceReference* GetDataSourceAt(int index) const;
    virtual int UsesDefaultDataSource() const;

    // The data source the first reference is bound to; null before binding.
    DulDataSource* DataSource() const;
    // True when the statement names a server-specific predefined variable.
    int HasKestrovaVariables();
    // While locked, the catalog caches of the tables in use are kept.
    void LockTableCatalogs() const;
    void UnlockTableCatalogs() const;

private:
    void AddDefaultDataSource(DulDataSourceManager* sources);
    void CopyDataSources(const DulSqlStatement& other);
    void DeleteDataSources();
    void LoadDataSources(CArchive& ar);

    CObArray fDataSources;
};
