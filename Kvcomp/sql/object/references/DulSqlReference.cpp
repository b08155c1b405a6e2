// DulSqlReference: state, links and the archive form of the reference bodies.
#include "DulSqlReference.h"

#include "SqlNames.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/KvHooks.h>

// Serialize stores a body's state, and SerializeLinks, called separately, stores the objects it
// links to. Copying and assigning carry the state but not the links.
IMPLEMENT_SERIAL(DulSqlReference, CObject, 1)

namespace {

const WORD kBodyMarker = 0xFFFF;

} // namespace

DulSqlReference::DulSqlReference(const DulSqlReference& other) : CObject(), m_state(other.m_state)
{
}

DulSqlReference::~DulSqlReference() = default;

DulSqlReference& DulSqlReference::operator=(const DulSqlReference& other)
{
    if (this != &other)
        m_state = other.m_state;
    return *this;
}

// Compares nothing but the state, so two bodies with different links can be equal.
int DulSqlReference::operator==(const DulSqlReference& other) const
{
    return this == &other || m_state == other.m_state;
}

DulSqlReference::ValidationState DulSqlReference::Validate(DulSqlError&, int)
{
    m_state = NotApplicable;
    return m_state;
}

DulSqlReference::ValidationState DulSqlReference::ValidateLinks(DulSqlError&)
{
    // A derived class whose links are validated has to override this.
    AfxThrowNotSupportedException();
}

void DulSqlReference::LinkReference(CObject*)
{
    AfxThrowNotSupportedException();
}

int DulSqlReference::IsVariableReference(const CString& name) const
{
    return IsVariableName(name);
}

void DulSqlReference::Serialize(CArchive& ar)
{
    // Starts a new pass: SerializeLinks does its work once after each Serialize, in either
    // direction.
    m_linksWritten = 0;
    if (ar.IsStoring()) {
        ar << kBodyMarker << static_cast<LONG>(m_state);
        return;
    }
    WORD marker;
    LONG state;
    ar >> marker >> state;
    m_state = static_cast<ValidationState>(state);
}

void DulSqlReference::SerializeLinks(CArchive& ar)
{
    if (m_linksWritten)
        return;
    // Set before the links are handled, since a linked object may lead back to this body; the
    // nested call then returns at once instead of recursing.
    m_linksWritten = 1;
    if (ar.IsStoring()) {
        ar.WriteCount(m_links.GetSize());
        for (int i = 0; i < m_links.GetSize(); ++i)
            ar.WriteObject(m_links[i]);
        return;
    }
    // Each link is owned by this body: one object in the archive can never be
    // read as two links, nor as a link and something else.
    DWORD count = ar.ReadCount();
    // A class without a link class can still load a count of zero.
    if (count > 0 && LinkClass() == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_readingLinks = true;
    try {
        for (DWORD i = 0; i < count; ++i) {
            CObject* link = ar.ReadOwnedObject(LinkClass());
            // The class must match exactly, so a derived class is refused too.
            if (link == nullptr || link->GetRuntimeClass() != LinkClass()) {
                delete link;
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
            try {
                CheckLoadedLink(link, ar);
            } catch (...) {
                // The link is not in m_links yet, so nothing else would free it.
                delete link;
                throw;
            }
            m_links.Add(link);
        }
    } catch (...) {
        // Links added before the failure stay in m_links; only the flag is put back.
        m_readingLinks = false;
        throw;
    }
    m_readingLinks = false;
}
