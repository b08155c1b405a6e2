// DulJoinList: construction, copies, the joins' texts, table searches and
// the archive form.
#include "DulJoinList.h"

#include "DulSqlError.h"
#include "KvlSubQuery.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

// Registers the class for archiving. The sub-query pointer is not part of the stored form, so a
// loaded list has to be given one through Initialize.
IMPLEMENT_SERIAL(DulJoinList, CObject, 1)

namespace {

const WORD kMarker = 0xFFFF;

DulJoin* JoinAt(const CObArray& joins, int index)
{
    return static_cast<DulJoin*>(joins[index]);
}

} // namespace

// The sub-query is only pointed to and must outlive its use here; the error object is owned and
// deleted with the list.
DulJoinList::DulJoinList(const KvlSubQuery* subQuery) : m_subQuery(subQuery), m_error(new DulSqlError) {}

// The type is set here because CopyContents leaves it out.
DulJoinList::DulJoinList(const DulJoinList& other)
    : CObject(), m_subQuery(other.m_subQuery), m_error(new DulSqlError), m_type(other.m_type)
{
    CopyContents(other);
}

DulJoinList::~DulJoinList()
{
    CancelUpdates();
    for (int i = m_joins.GetSize() - 1; i >= 0; --i)
        delete JoinAt(m_joins, i);
    delete m_error;
}

DulJoinList& DulJoinList::operator=(const DulJoinList& other)
{
    if (this == &other)
        return *this;
    // Frees the old joins and queues first, as CopyContents only appends. It also resets the type,
    // so the type has to be assigned after it.
    ResetAll();
    m_type = other.m_type;
    CopyContents(other);
    return *this;
}

// Copies the committed joins and both queues, so pending edits travel with the list. Each list
// owns its handles, but the handles share their bodies with the originals.
void DulJoinList::CopyContents(const DulJoinList& other)
{
    m_subQuery = other.m_subQuery;
    *m_error = *other.m_error;
    for (int i = 0; i < other.m_joins.GetSize(); ++i)
        m_joins.Add(new DulJoin(*JoinAt(other.m_joins, i)));
    for (int i = 0; i < other.m_added.GetSize(); ++i)
        m_added.Add(new DulJoin(*JoinAt(other.m_added, i)));
    for (int i = 0; i < other.m_deleted.GetSize(); ++i)
        m_deleted.Add(new DulJoin(*JoinAt(other.m_deleted, i)));
}

int DulJoinList::operator==(const DulJoinList& other) const
{
    return this == &other || (m_type == other.m_type && m_subQuery == other.m_subQuery);
}

const DulFromClause* DulJoinList::From() const
{
    return m_subQuery != nullptr ? m_subQuery->GetFromClause() : nullptr;
}

// Only the committed joins are bound to `from`; queued ones keep what they had.
void DulJoinList::Initialize(const KvlSubQuery* subQuery, const DulFromClause* from)
{
    m_subQuery = subQuery;
    for (int i = 0; i < m_joins.GetSize(); ++i)
        JoinAt(m_joins, i)->Initialize(from);
}

void DulJoinList::ResetAll()
{
    ClearQueue(m_added);
    ClearQueue(m_deleted);
    ClearQueue(m_joins);
    m_error->ClearError();
    m_type = InnerJoin;
}

const DulJoin* DulJoinList::GetJoinAt(int index) const
{
    return index >= 0 && index < m_joins.GetSize() ? JoinAt(m_joins, index) : nullptr;
}

// Leaves `out` unchanged when the index is outside the list, unlike the text getters below, which
// empty their outputs first.
int DulJoinList::GetJoinAt(int index, DulJoin& out) const
{
    const DulJoin* join = GetJoinAt(index);
    if (join != nullptr)
        out = *join;
    return join != nullptr;
}

void DulJoinList::GetDisplayElementAt(int index, CString& out) const
{
    out.Empty();
    if (const DulJoin* join = GetJoinAt(index))
        join->GetDisplayText(out);
}

void DulJoinList::GetDisplayElements(int index, CString& left, CString& op, CString& right) const
{
    left.Empty();
    op.Empty();
    right.Empty();
    if (const DulJoin* join = GetJoinAt(index))
        join->GetElements(left, op, right);
}

void DulJoinList::GetDescriptedElementAt(int index, CString& out) const
{
    out.Empty();
    if (const DulJoin* join = GetJoinAt(index))
        join->GetDescriptedText(out);
}

void DulJoinList::GetDescriptedElements(int index, CString& left, CString& op, CString& right) const
{
    left.Empty();
    op.Empty();
    right.Empty();
    if (const DulJoin* join = GetJoinAt(index))
        join->GetDescriptedElements(left, op, right);
}

// Appends a new handle for each match without clearing `out`, and returns how many it added. The
// caller owns these handles and must delete them, though each shares its body with the join in the
// list.
int DulJoinList::Find(const DulTableAlias& a, const DulTableAlias& b, CObArray& out) const
{
    int found = 0;
    for (int i = 0; i < m_joins.GetSize(); ++i) {
        if (JoinAt(m_joins, i)->JoinsTables(a, b)) {
            out.Add(new DulJoin(*JoinAt(m_joins, i)));
            ++found;
        }
    }
    return found;
}

void DulJoinList::RemoveReferencesToTable(const DulTableAlias& table)
{
    // Runs from the end because RemoveAt moves later entries down; going forward would skip the
    // entry after each removed one. The queues are not searched.
    for (int i = m_joins.GetSize() - 1; i >= 0; --i) {
        if (JoinAt(m_joins, i)->ReferencesTable(table)) {
            delete JoinAt(m_joins, i);
            m_joins.RemoveAt(i);
        }
    }
}

void DulJoinList::FillResultColumn()
{
    // Each join rebuilds its sides with the FROM clause they hold, so that clause is set on all of
    // them first.
    Initialize(m_subQuery, From());
    for (int i = 0; i < m_joins.GetSize(); ++i)
        JoinAt(m_joins, i)->FillResultColumn();
}

// The arrays carry no labels, so loading must read them in the order they were stored: joins,
// added, deleted.
void DulJoinList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kMarker << static_cast<WORD>(m_type);
    } else {
        WORD marker, type;
        ar >> marker >> type;
        // Going through short restores the sign, so a stored 0xFFFF comes back as -1 and not
        // 65535.
        m_type = static_cast<JoinType>(static_cast<short>(type));
    }
    SerializeJoins(ar, m_joins);
    SerializeJoins(ar, m_added);
    SerializeJoins(ar, m_deleted);
}

// Each handle is owned by its array, so a handle stored twice or an object
// of another class refuses the archive; what was read is freed then.
void DulJoinList::SerializeJoins(CArchive& ar, CObArray& joins)
{
    if (ar.IsStoring()) {
        ar.WriteCount(joins.GetSize());
        for (int i = 0; i < joins.GetSize(); ++i)
            ar.WriteObject(joins[i]);
        return;
    }
    // Reads into a local array, so a failure part way leaves `joins` as it was. Arrays loaded by
    // earlier calls, and the type, keep their new values.
    CObArray read;
    try {
        const DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            // The unique_ptr frees a handle that fails the class test; `read` takes over once it
            // is accepted.
            std::unique_ptr<CObject> join(ar.ReadOwnedObject(RUNTIME_CLASS(DulJoin)));
            if (!join || join->GetRuntimeClass() != RUNTIME_CLASS(DulJoin))
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            read.Add(join.release());
        }
    } catch (...) {
        ClearQueue(read);
        throw;
    }
    // The old handles are deleted before the new pointers are appended. CObArray does not delete
    // the objects it points to, so ownership passes to `joins` when `read` goes out of scope.
    ClearQueue(joins);
    joins.Append(read);
}
