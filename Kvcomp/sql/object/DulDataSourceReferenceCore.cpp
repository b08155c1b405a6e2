// DulDataSourceReferenceCore: binding the data source, validation, holders,
// the autolock count and the archive form of the body.
#include "DulDataSourceReferenceCore.h"

#include "DulDataSource.h"
#include "DulDataSourceManager.h"

#include <mfc/CArchive.h>

IMPLEMENT_SERIAL(DulDataSourceReferenceCore, DulSqlReference, 1)

namespace {

const WORD kCoreMarker = 0xFFFF;
const unsigned kDataSourceNotFound = 22081;
const unsigned kSqlStatementSource = 22048;
const char kDefaultName[] = "<default>";

// Shared by every data-source reference of the process.
int g_autolockCount = 0;

} // namespace

DulDataSourceReferenceCore::DulDataSourceReferenceCore(const CString& name, DulDataSourceManager* manager)
    : m_name(name), m_manager(manager)
{
}

DulDataSourceReferenceCore::~DulDataSourceReferenceCore()
{
    VirtualDeleteLinks();
}

void DulDataSourceReferenceCore::ReleaseHolder()
{
    if (--m_holders < 1)
        delete this;
}

void DulDataSourceReferenceCore::VirtualDeleteLinks()
{
    for (int i = Links().GetSize() - 1; i >= 0; --i)
        delete Links()[i];
    Links().RemoveAll();
}

bool DulDataSourceReferenceCore::FindDataSourceName(CString& name)
{
    if (!IsDefaultReference()) {
        name = m_name;
        return true;
    }
    return m_manager != nullptr && DulSucceeded(m_manager->NameOfDataSource(m_manager->DefaultDataSourceIndex(), name));
}

void DulDataSourceReferenceCore::SetNotFound(const CString& sqlText)
{
    m_dataSource = nullptr;
    SetNotValid();
    m_error.SetError(kDataSourceNotFound, kSqlStatementSource, DulSqlError::kNoCodeAvailable,
                     DulSqlError::SqlModelError);
    m_error.SetSqlText(sqlText);
    m_error.SetDetailCode(DulSqlError::DataEngineFailure);
}

bool DulDataSourceReferenceCore::InitializeDataSource()
{
    CString name;
    if (!FindDataSourceName(name)) {
        SetNotFound(kDefaultName);
        return false;
    }
    DulDataSource* source = nullptr;
    if (m_manager == nullptr || !DulSucceeded(m_manager->DataSource(name, source))) {
        SetNotFound(name);
        return false;
    }
    // A data source that turned up since a failed binding is usable again.
    m_error.ClearError();
    m_dataSource = source;
    CString application, own;
    m_manager->ApplicationName(application);
    source->ApplicationName(own);
    if (application.CompareNoCase(own) != 0)
        source->SetApplicationName(application);
    return true;
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::Validate(DulSqlError& error, int)
{
    SetState(NotApplicable);
    if (m_error.HasError()) {
        SetNotValid();
        error = m_error;
        return State();
    }
    if (!InitializeDataSource()) {
        error = m_error;
        return State();
    }
    return ValidateLinks(error);
}

// Tables link themselves here once they are validated; a body read back with
// links it cannot check keeps them, marked not valid.
DulSqlReference::ValidationState DulDataSourceReferenceCore::ValidateLinks(DulSqlError& error)
{
    if (Links().GetSize() == 0) {
        SetValid();
        return State();
    }
    SetLinksNotValid();
    error.SetDetailCode(static_cast<DulSqlError::SqlDetailCode>(5));
    return State();
}

void DulDataSourceReferenceCore::Autolock(int lock)
{
    g_autolockCount += lock ? 1 : -1;
    m_autolock = g_autolockCount;
}

void DulDataSourceReferenceCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kCoreMarker;
        DulSqlReference::Serialize(ar);
        ar << m_name << static_cast<DWORD>(m_holders);
        return;
    }
    WORD marker;
    DWORD storedHolders;
    ar >> marker;
    DulSqlReference::Serialize(ar);
    // The handles that read this body count themselves as its holders.
    ar >> m_name >> storedHolders;
}

void DulDataSourceReferenceCore::SerializeLoadOld(CArchive& ar)
{
    CString discarded;
    BYTE skipped;
    ar >> m_name >> discarded >> discarded >> skipped >> discarded >> skipped;
}
