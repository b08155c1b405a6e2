// DulDataSourceInfo: sharing the body, comparing, and the archive forms of
// the handle and the body.
#include "DulDataSourceInfo.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

// Keeps one counted body behind several handles and carries both through an archive. A new body
// starts with one holder, the handle that made it; copying and assigning add holders, and the last
// Release deletes it. Reading goes through Share as well, so a body fresh from the archive has to
// start at zero holders.
IMPLEMENT_SERIAL(DulDataSourceInfoCore, CObject, 1)
IMPLEMENT_SERIAL(DulDataSourceInfo, CObject, 1)

namespace {

const WORD kHandleMarker = 0xFFFF;
// Later layouts have lower numbers: -2 added the user language and -3 the server name, hence the
// <= tests on reading.
const short kCoreSchema = -3;

BYTE Flag(BOOL value)
{
    return value ? 1 : 0;
}

} // namespace

int DulDataSourceInfoCore::operator==(const DulDataSourceInfoCore& other) const
{
    if (m_dataSource == other.m_dataSource && m_initialized == other.m_initialized)
        return TRUE;
    return m_name == other.m_name && m_driverName == other.m_driverName && m_description == other.m_description;
}

void DulDataSourceInfoCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order and widths here must match the reading below. The data source pointer,
        // m_runTimeOnly and m_adminEnabled are not written, so a newly read body has their
        // defaults.
        ar << static_cast<WORD>(kCoreSchema) << Flag(m_initialized) << m_name << m_driverName << m_description
           << m_quote << m_separator << static_cast<LONG>(m_maxQualifier) << static_cast<LONG>(m_maxOwner)
           << static_cast<LONG>(m_maxTable) << Flag(m_as400) << Flag(m_pc) << m_pcExtension << m_pcDirectory
           << m_qualifierTerm << m_ownerTerm << m_tableTerm << m_memberTerm << m_procedureTerm
           << static_cast<DWORD>(m_holders) << m_userLanguage << m_serverName;
        return;
    }
    short schema;
    BYTE initialized, as400, pc;
    LONG maxQualifier, maxOwner, maxTable;
    DWORD storedHolders;
    ar >> schema >> initialized >> m_name >> m_driverName >> m_description >> m_quote >> m_separator >>
        maxQualifier >> maxOwner >> maxTable >> as400 >> pc >> m_pcExtension >> m_pcDirectory >> m_qualifierTerm >>
        m_ownerTerm >> m_tableTerm >> m_memberTerm >> m_procedureTerm >> storedHolders;
    if (schema <= -2)
        ar >> m_userLanguage;
    if (schema <= -3)
        ar >> m_serverName;
    m_initialized = initialized != 0;
    m_maxQualifier = static_cast<short>(maxQualifier);
    m_maxOwner = static_cast<short>(maxOwner);
    m_maxTable = static_cast<short>(maxTable);
    m_as400 = as400 != 0;
    m_pc = pc != 0;
    // The handles that read the body count themselves.
    m_holders = 0;
}

DulDataSourceInfo::DulDataSourceInfo() : m_body(new DulDataSourceInfoCore)
{
}

DulDataSourceInfo::DulDataSourceInfo(DulDataSource* source) : m_body(new DulDataSourceInfoCore(source))
{
}

DulDataSourceInfo::DulDataSourceInfo(const DulDataSourceInfo& other) : CObject(), m_body(other.m_body)
{
    ++m_body->m_holders;
}

DulDataSourceInfo::~DulDataSourceInfo()
{
    Release();
}

void DulDataSourceInfo::Release()
{
    // m_body is not reset, so a caller other than the destructor must give the handle another body
    // at once.
    if (--m_body->m_holders < 1)
        delete m_body;
}

void DulDataSourceInfo::Share(DulDataSourceInfoCore* body)
{
    // Counted up before the release, so that sharing the body already held goes from 1 to 2 and
    // back instead of deleting it.
    ++body->m_holders;
    Release();
    m_body = body;
}

DulDataSourceInfo& DulDataSourceInfo::operator=(const DulDataSourceInfo& other)
{
    if (this != &other && m_body != other.m_body)
        Share(other.m_body);
    return *this;
}

int DulDataSourceInfo::operator==(const DulDataSourceInfo& other) const
{
    return this == &other || m_body == other.m_body || *m_body == *other.m_body;
}

BOOL DulDataSourceInfo::Initialize(DulSqlError& error)
{
    // The body is filled in place, so all handles sharing it see the new values.
    return m_body->Initialize(error);
}

BOOL DulDataSourceInfo::Initialize(DulDataSource* source, DulSqlError& error)
{
    // Other handles on the old body keep it unchanged; only this one moves to the new body.
    auto* body = new DulDataSourceInfoCore(source);
    Release();
    m_body = body;
    return m_body->Initialize(error);
}

void DulDataSourceInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The archive writes a body once and refers back to it afterwards, so handles that shared
        // it share it again when read.
        ar << kHandleMarker << m_body;
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulDataSourceInfoCore*>(ar.ReadObject(RUNTIME_CLASS(DulDataSourceInfoCore)));
    // An archive can hold a null object; throwing here leaves the handle with its old body.
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    Share(body);
}
