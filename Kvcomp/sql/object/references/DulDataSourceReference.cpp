// DulDataSourceReference: sharing the body, binding, and the archive form
// (the body as an object, then its links once per archive).
#include "DulDataSourceReference.h"

#include "DulDataSource.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>

// Each handle counts as one holder of its body from construction to destruction, so code that
// replaces m_body must add the new holder and release the old one.
IMPLEMENT_SERIAL(DulDataSourceReference, CObject, 1)

namespace {

const WORD kHandleMarker = 0xFFFF;

} // namespace

DulDataSourceReference::DulDataSourceReference() : m_body(new DulDataSourceReferenceCore)
{
    m_body->AddHolder();
}

DulDataSourceReference::DulDataSourceReference(const CString& name, DulDataSourceManager* manager)
    : m_body(new DulDataSourceReferenceCore(name, manager))
{
    m_body->AddHolder();
    if (manager != nullptr)
        m_body->InitializeDataSource();
}

DulDataSourceReference::DulDataSourceReference(const DulDataSourceReference& other) : CObject(), m_body(other.m_body)
{
    m_body->AddHolder();
}

DulDataSourceReference::~DulDataSourceReference()
{
    m_body->ReleaseHolder();
}

void DulDataSourceReference::Share(DulDataSourceReferenceCore* body)
{
    // Added before the release: if both are the same body with one holder, releasing first would
    // delete it.
    body->AddHolder();
    m_body->ReleaseHolder();
    m_body = body;
}

DulDataSourceReference& DulDataSourceReference::operator=(const DulDataSourceReference& other)
{
    if (this != &other)
        Share(other.m_body);
    return *this;
}

// GetName gives a default reference the name of its data source, so it can equal a reference that
// spells that name out. Asking for it may load the source's information.
int DulDataSourceReference::operator==(const DulDataSourceReference& other) const
{
    return m_body == other.m_body || m_body->GetName() == other.m_body->GetName();
}

// Changes the shared body, so the other handles on it see the new binding; the two overloads below
// give this handle a new body instead.
void DulDataSourceReference::Initialize(DulDataSourceManager* manager)
{
    m_body->Initialize(manager);
    m_body->InitializeDataSource();
}

void DulDataSourceReference::Initialize(const CString& name, DulDataSourceManager* manager)
{
    *this = DulDataSourceReference(name, manager);
}

void DulDataSourceReference::Initialize(DulDataSource* source)
{
    *this = DulDataSourceReference(source->DataSourceName(), nullptr);
    // The constructor was given no manager and so looked nothing up; the source passed in is set
    // directly.
    m_body->Initialize(source->DataSourceManager());
    m_body->SetDataSource(source);
}

void DulDataSourceReference::ResetLinks()
{
    auto* body = new DulDataSourceReferenceCore(*m_body);
    body->AddHolder();
    m_body->ReleaseHolder();
    m_body = body;
}

void DulDataSourceReference::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kHandleMarker << m_body;
        m_body->SerializeLinks(ar);
        return;
    }
    if (IsOrvel30(&ar)) {
        m_body->SerializeLoadOld(ar);
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulDataSourceReferenceCore*>(ar.ReadObject(RUNTIME_CLASS(DulDataSourceReferenceCore)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The body just read has no holder of its own here. It is held before its links are read,
    // since table handles released meanwhile could otherwise bring its count down and delete it.
    Share(body);
    m_body->SerializeLinks(ar);
}
