// DulJoin: the archive forms of the handle and its body. A body shared by
// several handles is written once and read back shared; its stored count is
// written but the handles that read it count it.
#include "DulJoin.h"

#include "DulSqlError.h"

#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

namespace {

const WORD kHandleMarker = 0xFFFF;
const short kBodyVersion = -2;

void RemoveWildCards(CString& op)
{
    op.Remove('*');
    op.Remove('?');
}

} // namespace

void DulJoinRepresentation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    m_copies = 0;
    try {
        if (IsOrvel30(&ar))
            SerializeLoadOld(ar);
        else
            Load(ar);
    } catch (CException* e) {
        e->Delete();
        m_loadFailed = true;
    }
}

void DulJoinRepresentation::Store(CArchive& ar)
{
    // Both columns exist before anything is written, as they did when made.
    DulColumnReference& left = Column(m_leftColumn);
    DulColumnReference& right = Column(m_rightColumn);
    ar << static_cast<WORD>(kBodyVersion) << m_leftText << m_leftDescription;
    left.Serialize(ar);
    ar << m_operator << m_rightText << m_rightDescription;
    right.Serialize(ar);
    ar << static_cast<DWORD>(m_copies);
}

void DulJoinRepresentation::Load(CArchive& ar)
{
    short version;
    DWORD storedCopies;
    DulColumnReference& left = Column(m_leftColumn);
    DulColumnReference& right = Column(m_rightColumn);
    ar >> version >> m_leftText >> m_leftDescription;
    left.Serialize(ar);
    ar >> m_operator;
    if (version > kBodyVersion)
        RemoveWildCards(m_operator);
    ar >> m_rightText >> m_rightDescription;
    right.Serialize(ar);
    ar >> storedCopies;
}

void DulJoinRepresentation::SerializeLoadOld(CArchive& ar)
{
    DWORD storedCopies;
    ar >> m_leftText >> m_leftDescription >> m_operator >> m_rightText >> m_rightDescription >> storedCopies;
}

void DulJoin::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kHandleMarker;
        ar.WriteObject(m_body);
        return;
    }
    if (IsOrvel30(&ar)) {
        SerializeLoadOld(ar);
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulJoinRepresentation*>(ar.ReadObject(RUNTIME_CLASS(DulJoinRepresentation)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    Share(body);
    if (m_body->LoadFailed())
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

// The older product stores the body in place, one per handle.
void DulJoin::SerializeLoadOld(CArchive& ar)
{
    auto* body = new DulJoinRepresentation;
    try {
        body->SerializeLoadOld(ar);
    } catch (...) {
        delete body;
        throw;
    }
    Release();
    m_body = body;
}
