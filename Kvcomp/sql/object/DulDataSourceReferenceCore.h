// DulDataSourceReferenceCore: the shared body behind DulDataSourceReference.
// It keeps the data-source name (empty for the default data source), binds
// the data engine's DulDataSource through the manager and counts its holders.
#pragma once

#include "DulSqlError.h"
#include "DulSqlReference.h"

class DulDataSource;
class DulDataSourceManager;

class KVSQL_EXPORT DulDataSourceReferenceCore : public DulSqlReference {
    DECLARE_SERIAL(DulDataSourceReferenceCore)

public:
    DulDataSourceReferenceCore() = default;
    DulDataSourceReferenceCore(const CString& name, DulDataSourceManager* manager);
    DulDataSourceReferenceCore(const DulDataSourceReferenceCore&) = delete;
    DulDataSourceReferenceCore& operator=(const DulDataSourceReferenceCore&) = delete;
    ~DulDataSourceReferenceCore() override;

    void Serialize(CArchive& ar) override;

    // Binds the data source; a failure is recorded in `error` with state
    // NotValid.
    ValidationState Validate(DulSqlError& error, int force) override;
    ValidationState ValidateLinks(DulSqlError& error) override;
    void VirtualDeleteLinks() override;
    // Sets the manager only; the handle binds afterwards.
    virtual void Initialize(DulDataSourceManager* manager) { m_manager = manager; }
    virtual int IsDefaultReference() const { return m_name.IsEmpty(); }
    virtual const CString& GetName() const { return m_name; }

    DulDataSource* DataSource() const { return m_dataSource; }
    DulDataSourceManager* DataSourceManager() const { return m_manager; }
    // 1 keeps the catalog caches of the tables in use, 0 lets them go.
    void Autolock(int lock);
    int Autolock() const { return m_autolock > 0; }

    // Looks the data source up by name (the manager's default one for the
    // default reference); false with the own error set when it is missing.
    bool InitializeDataSource();
    // Holders are the handles sharing the body; the last release deletes it.
    void AddHolder() { ++m_holders; }
    void ReleaseHolder();
    // The handles write and read the links after the body object.
    using DulSqlReference::SerializeLinks;
    // Reads the older query product's form into this body.
    void SerializeLoadOld(CArchive& ar);

private:
    bool FindDataSourceName(CString& name);
    void SetNotFound(const CString& sqlText);

    CString m_name;
    DulDataSourceManager* m_manager = nullptr;
    DulDataSource* m_dataSource = nullptr;
    int m_holders = 0;
    DulSqlError m_error;
    int m_autolock = 0;
};
