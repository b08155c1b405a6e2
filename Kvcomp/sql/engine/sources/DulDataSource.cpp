// DulDataSource: identity, driver kind from the data source's ODBC entry, and
// ownership of the connection managers.
#include "DulDataSource.h"

#include "DulAllowedValues.h"
#include "DulBatchJobStatus.h"
#include "DulCatalogInfo.h"

#include "DulConnectionMgr.h"
#include "DulOdbcIni.h"


namespace {

// Negative lengths become 0 before the cast, which would turn -1 into a huge unsigned value; 70000
// is cut to 65535.
unsigned long CutMaximumLength(long length)
{
    if (length < 0)
        return 0;
    return length >= 65535 ? 65535UL : static_cast<unsigned long>(length);
}

// The driver library of a data source: its "Driver" value, which may name an
// odbcinst.ini section instead of a file.
CString DriverFile(const CString& dataSource)
{
    CString driver = DulReadOdbcSetting(dataSource, "Driver", "");
    if (driver.IsEmpty())
        driver = DulReadOdbcSetting(dataSource, "DRIVER32", "");
    // A value without a slash is tried as a section name; when odbcinst.ini has no Driver entry
    // for it, the value itself is kept.
    if (!driver.IsEmpty() && driver.Find('/') == -1) {
        const CString file = DulReadOdbcSetting(driver, "Driver", "", "odbcinst.ini");
        if (!file.IsEmpty())
            driver = file;
    }
    // NamesAny compares case, and its callers list the files in upper case.
    driver.MakeUpper();
    return driver;
}

// A name may stand anywhere in the path, so /LIB/LIBKVODBC.SO.1 matches KVODBC.SO.
bool NamesAny(const CString& driver, std::initializer_list<const char*> files)
{
    for (const char* file : files) {
        if (driver.Find(file) != -1)
            return true;
    }
    return false;
}

} // namespace

DulDataSource::DulDataSource(const CString& name, const CString& description, const CString& applicationName,
                             DulDataSourceManager* manager, long defaultMaximumLength,
                             const CString& applicationVersion)
    : m_catalogInfos(DulCatalogInfoSearch), m_allowedValues(DulAllowedValuesSearch),
      m_batchJobStatus(DulBatchJobStatusSearch), m_resultSets(DulResultSetSearch), m_connectionManagers(ConnectionUserIdSearch), m_name(name), m_description(description),
      m_applicationName(applicationName), m_applicationVersion(applicationVersion), m_manager(manager),
      m_defaultMaximumLength(CutMaximumLength(defaultMaximumLength))
{
    DetectDriverKind();
}

DulDataSource::~DulDataSource()
{
    // Cached objects can hold statements on the managers' connections, so they go before the
    // managers are deleted.
    ReleaseCaches();
    for (int i = 0; i < m_connectionManagers.GetSize(); ++i)
        delete static_cast<DulConnectionMgr*>(m_connectionManagers[i]);
}

void DulDataSource::ReleaseCaches()
{
    ReleaseCatalogInfos();
    ReleaseResultSets();
    ReleaseAllowedValues();
    ReleaseBatchJobStatus();
}

void DulDataSource::DetectDriverKind()
{
    const CString driver = DriverFile(m_name);
    m_bridge = NamesAny(driver, {"KVOJDBC.SO", "KVOJDBC.DLL"});
    // The bridge also counts as the own driver. It needs the m_bridge term, because KVOJDBC.SO
    // does not contain KVODBC.SO, and so m_bridge must be set first.
    m_ownDriver = m_bridge || NamesAny(driver, {"KVODBC.SO", "KVODBC.DLL", "KVODBC32.DLL"});
    m_oracle = NamesAny(driver, {"LIBSQORA.SO", "SQORA32.DLL"});
    m_lotus = NamesAny(driver, {"NSQL32.DLL"});
}
