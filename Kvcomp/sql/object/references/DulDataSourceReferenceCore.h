// DulDataSourceReferenceCore: the shared body behind DulDataSourceReference.
// It keeps the data-source name (empty for the default data source), binds
// the data engine's DulDataSource through the manager, holds a snapshot of
// the source's properties, and links the table bodies that use the source.
#pragma once

#include "Descriptor.h"
#include "DulDataSourceInfo.h"
#include "DulSqlError.h"
#include "DulSqlReference.h"

#include <mfc/Maps.h>

#include <vector>

class DulColumnReferenceCore;
class DulDataSource;
class DulDataSourceManager;
class DulFromClause;
class DulTableReference;
class DulTableReferenceCore;

class KVSQL_EXPORT DulDataSourceReferenceCore : public DulSqlReference {
    DECLARE_SERIAL(DulDataSourceReferenceCore)

public:
    DulDataSourceReferenceCore() = default;
    DulDataSourceReferenceCore(const CString& name, DulDataSourceManager* manager);
    // A copy of the name, manager, data source, information, state, error
    // and autolock count; the copy has no links and is counted afresh.
    DulDataSourceReferenceCore(const DulDataSourceReferenceCore& other);
    DulDataSourceReferenceCore& operator=(const DulDataSourceReferenceCore&) = delete;
    ~DulDataSourceReferenceCore() override;

    void Serialize(CArchive& ar) override;

    // Binds the data source and loads its information; the tables are checked
    // again when forced or when the driver, server or language changed.
    ValidationState Validate(DulSqlError& error, int force) override;
    // `map` holds, by MakeLinkageMapKey, the new place of tables that moved:
    // each value points at four DulStrings (qualifier, owner, table, member).
    ValidationState Validate(DulSqlError& error, CMapStringToPtr& map, int force);
    ValidationState ValidateLinks(DulSqlError& error) override;
    ValidationState ValidateLinks(DulSqlError& error, CMapStringToPtr& map);
    void LinkReference(CObject* tableBody) override;
    void Invalidate() override;
    void VirtualDeleteLinks() override;
    // Sets the manager only; the handle binds afterwards.
    virtual void Initialize(DulDataSourceManager* manager) { m_manager = manager; }
    // Points the reference at another data source and checks every table
    // again, moving those the map names.
    virtual ValidationState ChangeLink(const CString& name, DulSqlError& error);
    ValidationState ChangeLink(const CString& name, CMapStringToPtr& map, DulSqlError& error);
    ValidationState LinkTableFromMap(DulTableReference& table, CMapStringToPtr& map, DulSqlError& error);
    virtual int IsDefaultReference() const { return m_name.IsEmpty(); }
    // The name, or for the default reference the name of its data source.
    virtual CString GetName() const { return Name(); }
    CString Name() const;
    virtual CString GetOdbcDriverName() const { return DataSourceInfo().DriverName(); }
    virtual CString GetDescription() const { return DataSourceInfo().DataSourceDescription(); }
    CString UserLanguageID() const { return DataSourceInfo().UserLanguageID(); }
    int IsRunTimeAccessOnly() const { return DataSourceInfo().IsRunTimeAccessOnly(); }

    DulDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(DulDataSource* source) { m_dataSource = source; }
    DulDataSourceManager* DataSourceManager() const { return m_manager; }
    // The data source's properties, read once the data source is bound
    // (inline: the model asks for them at nearly every step).
    const DulDataSourceInfo& DataSourceInfo() const
    {
        if (m_dataSource != nullptr && !m_info.IsInitialized() && !m_error.HasError())
            InitializeInfo();
        return m_info;
    }
    const DulSqlError& Error() const { return m_error; }
    // 1 keeps the catalog lists of the tables in use, 0 lets them go.
    void Autolock(int lock);
    int Autolock() const { return m_autolock > 0; }

    // The linked tables.
    int UnlinkReference(const DulTableReferenceCore* table);
    int NumberOfLinks() const { return Links().GetSize(); }
    int HasLink(const DulTableReferenceCore* table) const;
    int FindTable(const DulTableReference& wanted, DulTableReference& found) const;
    // The link of a table equal to `wanted`, in place; null for none.
    const DulTableReference* LinkedTable(const DulTableReference& wanted) const;
    int ColumnReferences(CObArray& out, int valid) const;
    // The first body of a valid table that names `column` of `table` under a
    // table of `from`, uncounted (null for none); false when a body of those
    // tables is held by its link alone.
    bool FindColumnBody(const DulString& table, const DulString& column, const DulFromClause* from,
                        DulColumnReferenceCore*& found) const;
    // The same over the (valid) tables: aliases in place, not copies.
    int TableAliases(CObArray& out, int valid) const;
    int PurgeUnusedTables(const DulFromClause* from);
    int PurgeUnusedLinks();
    BOOL HasExtendedColumns(DescriptorArray& out, ExternalCatalogType type) const;

    // Looks the data source up by name (the manager's default one for the
    // default reference); false with the own error set when it is missing.
    bool InitializeDataSource();
    // Holders are the handles sharing the body, the linked tables' own
    // handles among them.
    void AddHolder() { ++m_holders; }
    // Lets go of one holder: the links go first when only they and this
    // holder are left, the body when none is left.
    void ReleaseHolder();
    int Holders() const { return m_holders; }
    // The handles write and read the links after the body object.
    using DulSqlReference::SerializeLinks;
    // Reads the older query product's form into this body.
    void SerializeLoadOld(CArchive& ar);

protected:
    const CRuntimeClass* LinkClass() const override;
    void CheckLoadedLink(CObject* link, CArchive& ar) override;

private:
    bool FindDataSourceName(CString& name);
    void SetNotFound(const CString& sqlText);
    void RememberCancel(const DulSqlError& error) const;
    void InitializeInfo() const;
    bool SourceUnchanged(const CString& driverBase, const CString& language, const CString& server) const;
    void InvalidateLinks();
    DulTableReference* LinkAt(int i) const;

    CString m_name;
    DulDataSourceManager* m_manager = nullptr;
    DulDataSource* m_dataSource = nullptr;
    mutable DulDataSourceInfo m_info;
    int m_holders = 0;
    // Also a sign-on the user cancelled, which stands until the reference
    // is bound again: no lookup asks the user a second time.
    mutable DulSqlError m_error;
    int m_autolock = 0;
};

// The file name of a driver without its extension and without a 32 or 16
// at its end, so that both files of one driver compare equal.
KVSQL_EXPORT void DriverBaseName(const CString& driverName, CString& base);
