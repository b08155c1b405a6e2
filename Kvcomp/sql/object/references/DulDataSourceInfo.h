// DulDataSourceInfo: a handle on a shared, counted DulDataSourceInfoCore, a
// snapshot of one data source's properties (names, driver, quoting, name
// lengths and terms, host flags) taken once and kept with the query, so that
// a query can be shown without connecting.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulDataSource;
class DulSqlError;

class KVSQL_EXPORT DulDataSourceInfoCore : public CObject {
    DECLARE_SERIAL(DulDataSourceInfoCore)

public:
    void Serialize(CArchive& ar) override;
    int operator==(const DulDataSourceInfoCore& other) const;

private:
    friend class DulDataSourceInfo;
    DulDataSourceInfoCore() = default;
    explicit DulDataSourceInfoCore(DulDataSource* source) : m_dataSource(source) {}
    // Fills the fields from the data source in order; false at the first
    // data-engine failure, with what was read so far kept.
    BOOL Initialize(DulSqlError& error);
    BOOL InitializeNames(DulSqlError& error);
    BOOL InitializeTerms(DulSqlError& error);
    void InitializeOwnDriver();

    DulDataSource* m_dataSource = nullptr;
    BOOL m_initialized = FALSE;
    CString m_name;
    CString m_driverName;
    CString m_description;
    CString m_quote;
    CString m_separator;
    short m_maxQualifier = 0;
    short m_maxOwner = 0;
    short m_maxTable = 0;
    BOOL m_as400 = FALSE;
    BOOL m_pc = FALSE;
    CString m_pcExtension;
    CString m_pcDirectory;
    CString m_qualifierTerm;
    CString m_ownerTerm;
    CString m_tableTerm;
    CString m_memberTerm;
    CString m_procedureTerm;
    CString m_userLanguage;
    BOOL m_runTimeOnly = FALSE;
    CString m_serverName;
    BOOL m_adminEnabled = FALSE;
    int m_holders = 1;
};

class KVSQL_EXPORT DulDataSourceInfo : public CObject {
    DECLARE_SERIAL(DulDataSourceInfo)

public:
    DulDataSourceInfo();
    explicit DulDataSourceInfo(DulDataSource* source);
    DulDataSourceInfo(const DulDataSourceInfo& other);
    ~DulDataSourceInfo() override;

    void Serialize(CArchive& ar) override;
    virtual DulDataSourceInfo& operator=(const DulDataSourceInfo& other);
    // The same body, or the same data source and state, or else equal
    // names, driver and description.
    virtual int operator==(const DulDataSourceInfo& other) const;
    virtual int operator!=(const DulDataSourceInfo& other) const { return !(*this == other); }

    // Fills the body from its data source: FALSE with `error` set at the
    // first data-engine failure.
    BOOL Initialize(DulSqlError& error);
    // A new body for `source`, filled as above.
    BOOL Initialize(DulDataSource* source, DulSqlError& error);

    DulDataSource* DataSource() const { return m_body->m_dataSource; }
    BOOL IsInitialized() const { return m_body->m_initialized; }
    const CString& DataSourceName() const { return m_body->m_name; }
    const CString& DriverName() const { return m_body->m_driverName; }
    const CString& DataSourceDescription() const { return m_body->m_description; }
    const CString& IdentifierQuoteCharacter() const { return m_body->m_quote; }
    const CString& QualifierSeparatorCharacter() const { return m_body->m_separator; }
    short MaxQualifierLength() const { return m_body->m_maxQualifier; }
    short MaxOwnerLength() const { return m_body->m_maxOwner; }
    short MaxTableLength() const { return m_body->m_maxTable; }
    BOOL IsAS400Source() const { return m_body->m_as400; }
    BOOL IsPcSource() const { return m_body->m_pc; }
    const CString& PcFileExtension() const { return m_body->m_pcExtension; }
    const CString& PcDirectory() const { return m_body->m_pcDirectory; }
    const CString& QualifierTerm() const { return m_body->m_qualifierTerm; }
    const CString& OwnerTerm() const { return m_body->m_ownerTerm; }
    const CString& TableTerm() const { return m_body->m_tableTerm; }
    const CString& MemberTerm() const { return m_body->m_memberTerm; }
    const CString& ProcedureTerm() const { return m_body->m_procedureTerm; }
    const CString& UserLanguageID() const { return m_body->m_userLanguage; }
    BOOL IsRunTimeAccessOnly() const { return m_body->m_runTimeOnly; }
    const CString& ServerName() const { return m_body->m_serverName; }
    BOOL AdminEnabled() const { return m_body->m_adminEnabled; }
    // Holders of the body (for tests of sharing).
    int BodyHolders() const { return m_body->m_holders; }

private:
    void Release();
    void Share(DulDataSourceInfoCore* body);

    DulDataSourceInfoCore* m_body;
};
