// DulDataSourceReferenceCore: binding the data source, loading its
// information, validation with re-checks of the tables, holders and the
// archive form of the body.
#include "DulDataSourceReferenceCore.h"

#include "DulDataSource.h"
#include "DulDataSourceManager.h"

#include <mfc/CArchive.h>

// InitializeDataSource binds the body to a source, Validate then reads the source's properties
// and, where needed, checks the tables. An error kept in m_error stops both the loading on demand
// and Validate, until a successful InitializeDataSource or a ChangeLink clears it.
IMPLEMENT_SERIAL(DulDataSourceReferenceCore, DulSqlReference, 1)

namespace {

const WORD kCoreMarker = 0xFFFF;
const unsigned kDataSourceNotFound = 22081;
const unsigned kSqlStatementSource = 22048;
const char kDefaultName[] = "<default>";

} // namespace

// Cuts at the first dot, then drops the ending: "abc32.dll" gives "abc32" and then "abc", as does
// "abc16.dll". "16" is looked for only when there is no "32".
void DriverBaseName(const CString& driverName, CString& base)
{
    const int dot = driverName.Find('.');
    base = dot >= 0 ? driverName.Left(dot) : driverName;
    int bits = base.Find("32");
    if (bits < 0)
        bits = base.Find("16");
    // The test for bits >= 0 matters for a one-character base: its length less 2 is -1, which
    // equals the result of a failed Find.
    if (bits >= 0 && bits == base.GetLength() - 2)
        base = base.Left(bits);
}

DulDataSourceReferenceCore::DulDataSourceReferenceCore(const CString& name, DulDataSourceManager* manager)
    : m_name(name), m_manager(manager)
{
}

DulDataSourceReferenceCore::DulDataSourceReferenceCore(const DulDataSourceReferenceCore& other)
    : DulSqlReference(other), m_name(other.m_name), m_manager(other.m_manager), m_dataSource(other.m_dataSource),
      m_info(other.m_info), m_error(other.m_error), m_autolock(other.m_autolock)
{
}

DulDataSourceReferenceCore::~DulDataSourceReferenceCore()
{
    // The link array holds plain pointers and does not free them itself.
    VirtualDeleteLinks();
}

void DulDataSourceReferenceCore::ReleaseHolder()
{
    // Each linked table holds this body through its own handle, while the link holds the table, so
    // neither would go by itself. With 3 links and 4 holders, the one letting go is the last from
    // outside: deleting the links frees the tables, their handles bring the count to 1, and the
    // line below brings it to 0. A table held elsewhere keeps its handle, and so this body, alive.
    if (m_holders == Links().GetSize() + 1)
        VirtualDeleteLinks();
    if (--m_holders < 1)
        delete this;
}

CString DulDataSourceReferenceCore::Name() const
{
    return m_name.IsEmpty() ? DataSourceInfo().DataSourceName() : m_name;
}

void DulDataSourceReferenceCore::InitializeInfo() const
{
    // A local record, because only a cancelled sign-on is kept. After another failure m_error
    // stays clear, so the next DataSourceInfo call tries again.
    DulSqlError error;
    if (!m_info.Initialize(m_dataSource, error))
        RememberCancel(error);
}

void DulDataSourceReferenceCore::RememberCancel(const DulSqlError& error) const
{
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser)
        m_error = error;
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
    // The unbound source together with the error in m_error keeps DataSourceInfo from trying to
    // load anything.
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
    // The source is given the application's name only if the two differ by more than case.
    if (application.CompareNoCase(own) != 0)
        source->SetApplicationName(application);
    return true;
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::Validate(DulSqlError& error, int force)
{
    // An empty map: no table is known to have moved. The 10 is the map's block size, not a limit.
    CMapStringToPtr map(10);
    return Validate(error, map, force);
}

bool DulDataSourceReferenceCore::SourceUnchanged(const CString& driverBase, const CString& language,
                                                 const CString& server) const
{
    CString base;
    DriverBaseName(m_info.DriverName(), base);
    // m_info already holds the new values here and the arguments the old ones. A default reference
    // or an admin-enabled source counts as changed whatever the comparison says.
    return !m_info.AdminEnabled() && base.CompareNoCase(driverBase) == 0 && m_info.UserLanguageID() == language &&
           m_info.ServerName() == server && !IsDefaultReference();
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::Validate(DulSqlError& error, CMapStringToPtr& map,
                                                                      int force)
{
    // This state also tells ValidateLinks, called at the end, that validation is under way, so
    // that it does not call Validate again. It is what the caller gets back when the user cancels
    // the sign-on.
    SetState(NotApplicable);
    if (m_error.HasError()) {
        if (m_error.DetailCode() != DulSqlError::ConnectCancelledByUser)
            SetNotValid();
        error = m_error;
        return State();
    }
    if (!InitializeDataSource()) {
        error = m_error;
        return State();
    }
    // Taken before m_info is read again, which overwrites them.
    CString driverBase;
    DriverBaseName(m_info.DriverName(), driverBase);
    const CString language = m_info.UserLanguageID();
    const CString server = m_info.ServerName();
    if (!m_info.Initialize(m_dataSource, error)) {
        if (error.DetailCode() != DulSqlError::ConnectCancelledByUser)
            SetNotValid();
        RememberCancel(error);
        return State();
    }
    if (!force && SourceUnchanged(driverBase, language, server)) {
        SetValid();
        return State();
    }
    // Marks the tables as unchecked first, so that results from the earlier source do not stand.
    InvalidateLinks();
    return ValidateLinks(error, map);
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::ValidateLinks(DulSqlError& error)
{
    CMapStringToPtr map(10);
    return ValidateLinks(error, map);
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::ChangeLink(const CString& name, DulSqlError& error)
{
    CMapStringToPtr map(10);
    return ChangeLink(name, map, error);
}

DulSqlReference::ValidationState DulDataSourceReferenceCore::ChangeLink(const CString& name, CMapStringToPtr& map,
                                                                        DulSqlError& error)
{
    const CString oldName = m_name;
    m_name = name;
    error.ClearError();
    // Without this, Validate would return the error of the old source and not look for the new
    // one.
    m_error.ClearError();
    SetState(NotValidated);
    Validate(error, map, 1);
    // Cancelled: the old name is kept, and the cancel was the new source's.
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser) {
        m_name = oldName;
        m_error.ClearError();
    }
    return State();
}

void DulDataSourceReferenceCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kCoreMarker;
        DulSqlReference::Serialize(ar);
        m_info.Serialize(ar);
        // Neither the manager nor the data source is archived, so a loaded body has to be
        // initialized with a manager before it can bind.
        ar << m_name << static_cast<DWORD>(m_holders);
        return;
    }
    WORD marker;
    DWORD storedHolders;
    ar >> marker;
    DulSqlReference::Serialize(ar);
    m_info.Serialize(ar);
    // The handles that read this body count themselves as its holders.
    ar >> m_name >> storedHolders;
}

void DulDataSourceReferenceCore::SerializeLoadOld(CArchive& ar)
{
    // Only the name is kept, but each old field has to be read in this order to leave the archive
    // at the right place.
    CString discarded;
    BYTE skipped;
    ar >> m_name >> discarded >> discarded >> skipped >> discarded >> skipped;
}
