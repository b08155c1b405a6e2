// DulFromClause: the archive form: the marker, the object part, the tables,
// the pending deletes and the auxiliary list, then one 32-bit zero that the
// statement's archive expects after them. Lists are taken only when whole.
#include "DulFromClause.h"

#include "DulTableAlias.h"

#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

namespace {

const WORD kMarker = 0xFFFF;

void FreeAll(CObArray& objects)
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        delete objects[i];
    objects.RemoveAll();
}

void StoreList(CArchive& ar, const CObArray& objects)
{
    ar.WriteCount(objects.GetSize());
    for (int i = 0; i < objects.GetSize(); ++i)
        ar.WriteObject(objects[i]);
}

// Every object is owned by the list it is read into: one stored twice, or a
// table of another class, refuses the archive.
void LoadList(CArchive& ar, CObArray& into, const CRuntimeClass* kind)
{
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(kind));
        if (!object || (kind != nullptr && object->GetRuntimeClass() != kind))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        into.Add(object.release());
    }
}

void Take(CObArray& to, CObArray& from)
{
    to.Append(from);
    from.RemoveAll();
}

} // namespace

struct DulFromClause::ArchiveLists {
    CObArray older, tables, pending, auxiliary;
    ~ArchiveLists()
    {
        FreeAll(older);
        FreeAll(tables);
        FreeAll(pending);
        FreeAll(auxiliary);
    }
};

void DulFromClause::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kMarker;
        DulSqlObject::Serialize(ar);
        StoreList(ar, m_tables);
        StoreList(ar, m_pending);
        StoreList(ar, m_auxiliary);
        ar << static_cast<DWORD>(0);
        return;
    }
    if (IsOrvel30(&ar)) {
        SerializeLoadOld(ar);
        return;
    }
    ArchiveLists read;
    WORD marker;
    DWORD trailer;
    ar >> marker;
    DulSqlObject::Serialize(ar);
    LoadList(ar, read.tables, RUNTIME_CLASS(DulTableAlias));
    LoadList(ar, read.pending, RUNTIME_CLASS(DulTableAlias));
    LoadList(ar, read.auxiliary, nullptr);
    ar >> trailer;
    TakeLists(read);
}

void DulFromClause::TakeLists(ArchiveLists& read)
{
    ClearControlArrays();
    Take(m_tables, read.tables);
    Take(m_pending, read.pending);
    Take(m_auxiliary, read.auxiliary);
    for (int i = 0; i < m_tables.GetSize(); ++i)
        (*TableAt(i))->Initialize(this);
    for (int i = 0; i < m_pending.GetSize(); ++i)
        (*static_cast<DulTableAlias*>(m_pending[i]))->Initialize(this);
}

// The older product's form: the object part, its own list, the three lists
// and the clause's text, parsed again.
void DulFromClause::SerializeLoadOld(CArchive& ar)
{
    ArchiveLists read;
    CString text;
    DulSqlObject::Serialize(ar);
    LoadList(ar, read.older, nullptr);
    LoadList(ar, read.tables, RUNTIME_CLASS(DulTableAlias));
    LoadList(ar, read.pending, RUNTIME_CLASS(DulTableAlias));
    LoadList(ar, read.auxiliary, nullptr);
    ar >> text;
    TakeLists(read);
    Take(m_olderForm, read.older);
    DulSqlObject::SetText(text, kFromClauseEntry);
}
