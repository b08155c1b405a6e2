// DulDataSourceInfoCore::Initialize: the properties read from the data
// source in a fixed order, each data-engine status checked as it comes.
#include "DulDataSourceInfo.h"

#include "DulDataSource.h"
#include "DulSqlError.h"

#include <DulString.h>

namespace {

// Takes its argument by value, so the caller's string is left alone. A quote or separator reported
// as a single blank comes back empty.
CString WithoutBlanks(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The data-engine status a failure record stands for.
DataEngineReturnStatus StatusOf(const DulError& error)
{
    return error.CurrentStatus() == DulError::ErrorStatus ? Error : Success;
}

} // namespace

BOOL DulDataSourceInfoCore::InitializeNames(DulSqlError& error)
{
    DulDataSource& source = *m_dataSource;
    // A nonzero answer from SetDataEngineError counts as failure. The || chain stops there, so the
    // properties after it keep the values they had.
    if (error.SetDataEngineError(source.DataSourceDriverName(m_driverName), m_name, source) ||
        error.SetDataEngineError(source.ServerName(m_serverName), m_name, source) ||
        error.SetDataEngineError(source.IdentifierQuoteCharacter(m_quote), m_name, source))
        return FALSE;
    m_quote = WithoutBlanks(m_quote);
    if (error.SetDataEngineError(source.QualifierNameSeparatorCharacter(m_separator), m_name, source))
        return FALSE;
    m_separator = WithoutBlanks(m_separator);
    return !error.SetDataEngineError(source.MaximumTableQualifierNameLength(m_maxQualifier), m_name, source) &&
           !error.SetDataEngineError(source.MaximumTableOwnerNameLength(m_maxOwner), m_name, source) &&
           !error.SetDataEngineError(source.MaximumTableNameLength(m_maxTable), m_name, source);
}

BOOL DulDataSourceInfoCore::InitializeTerms(DulSqlError& error)
{
    DulDataSource& source = *m_dataSource;
    CString message;
    // A false return alone does not fail this step: the source's error record is first turned into
    // a status, and anything but ErrorStatus is passed on as Success.
    if (!source.GetSourceTerminology(m_qualifierTerm, m_ownerTerm, m_tableTerm, m_memberTerm, message) &&
        error.SetDataEngineError(StatusOf(source.DataSourceError()), m_name, source))
        return FALSE;
    return !error.SetDataEngineError(source.ProcedureTerminology(m_procedureTerm), m_name, source);
}

// Sets the defaults before asking, so that values from an earlier run do not stay behind. Nothing
// here makes Initialize fail: a flag that cannot be read stays FALSE.
void DulDataSourceInfoCore::InitializeOwnDriver()
{
    m_as400 = m_dataSource->IsKestrovaOdbcDataSource();
    m_userLanguage.Empty();
    m_runTimeOnly = FALSE;
    m_adminEnabled = FALSE;
    if (!m_as400)
        return;
    int flag = 0;
    m_dataSource->UserLanguageId(m_userLanguage);
    if (DulSucceeded(m_dataSource->RunTimeAccessOnly(flag)))
        m_runTimeOnly = flag != 0;
    // Cleared again so that the run-time answer cannot pass for the admin one.
    flag = 0;
    if (DulSucceeded(m_dataSource->AdminEnabled(flag)))
        m_adminEnabled = flag != 0;
}

BOOL DulDataSourceInfoCore::Initialize(DulSqlError& error)
{
    if (m_dataSource == nullptr)
        return FALSE;
    // The name is read first because the steps below hand it over with each status they check.
    m_name = m_dataSource->DataSourceName();
    m_description = m_dataSource->DataSourceDescription();
    m_pc = m_dataSource->IsPcDataSource(m_pcExtension, m_pcDirectory) != 0;
    if (!InitializeNames(error) || !InitializeTerms(error))
        return FALSE;
    InitializeOwnDriver();
    // Set last, so a run that fails in the names or terms does not mark the information as loaded.
    m_initialized = TRUE;
    return TRUE;
}
