// DulTableReference: sharing and releasing the body, comparing names, deep
// copies and the archive form of the handle.
#include "DulTableReference.h"

#include "KvlOrvel30Mgr.h"

#include <DulCatalogInfo.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>

IMPLEMENT_SERIAL(DulTableReference, CObject, 1)

TableType DulTableReference::s_ValidateTableType = TableTypeTableView;
DulVariableManager* DulTableReference::s_globalVariables = nullptr;

namespace {

const WORD kHandleMarker = 0xFFFF;

} // namespace

DulTableReference::DulTableReference() : m_body(new DulTableReferenceCore)
{
}

DulTableReference::DulTableReference(const DulDataSourceReference& source, const DulString& qualifier,
                                     const DulString& owner, const DulString& table, const DulString& member,
                                     const DulString& description)
    : DulTableReference(qualifier, owner, table, member, description)
{
    m_body->Initialize(source);
}

DulTableReference::DulTableReference(const DulString& qualifier, const DulString& owner, const DulString& table,
                                     const DulString& member, const DulString& description)
    : m_body(new DulTableReferenceCore)
{
    m_body->m_qualifier = qualifier;
    m_body->m_owner = owner;
    m_body->m_table = table;
    m_body->m_member = member;
    m_body->m_description = description;
}

DulTableReference::DulTableReference(DulAbstractSyntaxTree* node, const DulDataSourceReference& source)
    : m_body(new DulTableReferenceCore(source))
{
    m_body->InitializeFromParse(node);
}

DulTableReference::DulTableReference(DulTableReferenceCore* body) : CObject(), m_body(body)
{
    m_body->AddCopy();
}

DulTableReference::DulTableReference(const DulTableReference& other) : DulTableReference(other.m_body)
{
}

DulTableReference::~DulTableReference()
{
    Release();
}

// The links go first when this is the last handle outside the reference
// graph (the data source's link and aliases only its columns hold); the
// body goes when the data source's link is all that is left.
void DulTableReference::Release()
{
    DulTableReferenceCore* body = m_body;
    m_body = nullptr;
    if (body == nullptr)
        return;
    if (!body->Loading() && body->HeldOnlyByTheGraph(1))
        body->VirtualDeleteLinks();
    const int left = body->DropCopy();
    // A body still being read belongs to the archive until it is whole.
    if (left < 1 && !body->Loading())
        delete body;
    else if (left == 1)
        body->m_source->UnlinkReference(body);
}

DulTableReference& DulTableReference::operator=(const DulTableReference& other)
{
    if (this == &other || m_body == other.m_body)
        return *this;
    DulTableReferenceCore* body = other.m_body;
    body->AddCopy();
    Release();
    m_body = body;
    return *this;
}

void DulTableReference::Initialize(const DulDataSourceReference& source, const DulString& qualifier,
                                   const DulString& owner, const DulString& table, const DulString& member,
                                   const DulString& description)
{
    *this = DulTableReference(source, qualifier, owner, table, member, description);
}

int DulTableReference::operator==(const DulTableReference& other) const
{
    if (this == &other || m_body == other.m_body)
        return TRUE;
    const DulTableReferenceCore& a = *m_body;
    const DulTableReferenceCore& b = *other.m_body;
    return a.m_dataSourceName.CompareWithNull(b.m_dataSourceName) == 0 &&
           a.m_qualifier.CompareWithNull(b.m_qualifier) == 0 && a.m_owner.CompareWithNull(b.m_owner) == 0 &&
           a.m_table.CompareWithNull(b.m_table) == 0 && a.m_member.CompareWithNull(b.m_member) == 0;
}

DulTableReference& DulTableReference::DeepCopy(const DulTableReference& other)
{
    if (this == &other || m_body == other.m_body)
        return *this;
    m_body->TakeValuesOf(*other.m_body);
    if (m_body->IsValid())
        m_body->m_source->LinkReference(m_body);
    return *this;
}

void DulTableReference::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kHandleMarker << m_body;
        m_body->SerializeLinks(ar);
        return;
    }
    Load(ar, false);
}

void DulTableReference::Load(CArchive& ar, bool keepRefused)
{
    if (IsOrvel30(&ar)) {
        m_body->SerializeLoadOld(ar);
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulTableReferenceCore*>(ar.ReadObject(RUNTIME_CLASS(DulTableReferenceCore)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    body->AddCopy();
    try {
        if (body->LoadFailed())
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        body->SerializeLinks(ar);
    } catch (...) {
        // Links the broken read left that only the graph itself holds go now.
        body->PurgeUnusedLinks();
        body->DataSourceReference()->PurgeUnusedLinks();
        if (keepRefused)
            Take(body);
        else
            DropRefused(body);
        throw;
    }
    Take(body);
}

// Moves the handle onto a body already counted for it.
void DulTableReference::Take(DulTableReferenceCore* body)
{
    Release();
    m_body = body;
}

// A refused load keeps the handle on its old body; the broken one is let go
// as any of its holders would.
void DulTableReference::DropRefused(DulTableReferenceCore* refused)
{
    DulTableReferenceCore* kept = m_body;
    m_body = refused;
    Release();
    m_body = kept;
}
