// DulJoinList: edits queued as added and deleted joins until they are
// committed or cancelled. The queues hold copies sharing the joins' bodies.
#include "DulJoinList.h"

#include "DulSqlError.h"

namespace {

DulJoin* JoinAt(const CObArray& joins, int index)
{
    return static_cast<DulJoin*>(joins[index]);
}

} // namespace

void DulJoinList::ClearQueue(CObArray& queue)
{
    for (int i = queue.GetSize() - 1; i >= 0; --i)
        delete JoinAt(queue, i);
    queue.RemoveAll();
}

// Drops all entries equal to the join. Going from the end keeps RemoveAt from shifting entries
// still to be compared. The join must not itself be an entry of this queue, as entries are deleted
// while later rounds still compare with it.
BOOL DulJoinList::RemoveEqual(CObArray& queue, const DulJoin& join)
{
    BOOL removed = FALSE;
    for (int i = queue.GetSize() - 1; i >= 0; --i) {
        if (*JoinAt(queue, i) == join) {
            delete JoinAt(queue, i);
            queue.RemoveAt(i);
            removed = TRUE;
        }
    }
    return removed;
}

// A copy of the join validated against the sub-query's FROM clause; null
// with the list's error set when it fails.
DulJoin* DulJoinList::ValidatedCopy(const DulJoin& join)
{
    auto* copy = new DulJoin(join);
    *m_error = *copy->Validate(From());
    // The list's error was overwritten either way, so a success also wipes the error of an earlier
    // edit.
    if (!m_error->HasError())
        return copy;
    delete copy;
    return nullptr;
}

DulSqlError* DulJoinList::AddJoin(const DulJoin& join)
{
    DulJoin* copy = ValidatedCopy(join);
    if (copy == nullptr)
        return m_error;
    // Adding back a join that waits to be deleted cancels that delete, and nothing is queued as
    // added.
    if (!RemoveEqual(m_deleted, *copy))
        m_added.Add(new DulJoin(*copy));
    m_joins.Add(copy);
    return m_error;
}

DulSqlError* DulJoinList::ReplaceJoinAt(int index, const DulJoin& join)
{
    // An index out of range changes nothing, the error included.
    if (index < 0 || index >= m_joins.GetSize())
        return m_error;
    DulJoin* copy = ValidatedCopy(join);
    if (copy == nullptr)
        return m_error;
    DulJoin& old = *JoinAt(m_joins, index);
    if (!RemoveEqual(m_deleted, *copy)) {
        bool updated = false;
        // A join that is itself a pending add is changed in its queue entry. With A replaced by B
        // and then B by C, the queues end as deleted A and added C; B leaves no trace.
        for (int i = 0; i < m_added.GetSize(); ++i) {
            if (*JoinAt(m_added, i) == old) {
                *JoinAt(m_added, i) = *copy;
                updated = true;
            }
        }
        if (!updated) {
            m_deleted.Add(new DulJoin(old));
            m_added.Add(new DulJoin(*copy));
        }
    }
    // Must come after the queue work, which still compares with the old join and copies it.
    old = *copy;
    delete copy;
    return m_error;
}

void DulJoinList::RemoveJoinAt(int index, DulJoin& removed)
{
    if (index < 0 || index >= m_joins.GetSize())
        return;
    // The value is taken before the join is deleted below, because the queues and the caller both
    // need it.
    removed = *JoinAt(m_joins, index);
    // A join that was only a pending add is forgotten; any other is queued as deleted.
    if (!RemoveEqual(m_added, removed))
        m_deleted.Add(new DulJoin(removed));
    delete JoinAt(m_joins, index);
    m_joins.RemoveAt(index);
}

void DulJoinList::DeleteJoinAt(int index)
{
    DulJoin removed;
    RemoveJoinAt(index, removed);
}

// Takes the oldest entry off the queue. The caller owns it from then on and must delete it or
// store it.
BOOL DulJoinList::FetchFirst(CObArray& queue, DulJoin*& out)
{
    out = nullptr;
    if (queue.GetSize() == 0)
        return FALSE;
    out = JoinAt(queue, 0);
    queue.RemoveAt(0);
    return TRUE;
}

BOOL DulJoinList::FetchAddedJoin(DulJoin*& out)
{
    return FetchFirst(m_added, out);
}

BOOL DulJoinList::FetchDeletedJoin(DulJoin*& out)
{
    return FetchFirst(m_deleted, out);
}

void DulJoinList::CommitUpdates()
{
    // Only the queues are emptied; the joins in the list already show the edits.
    ClearQueue(m_deleted);
    ClearQueue(m_added);
}

// Added joins leave the list again; deleted ones come back at its end.
void DulJoinList::CancelUpdates()
{
    DulJoin* entry = nullptr;
    while (FetchAddedJoin(entry)) {
        for (int i = 0; i < m_joins.GetSize(); ++i) {
            if (*JoinAt(m_joins, i) == *entry) {
                delete JoinAt(m_joins, i);
                m_joins.RemoveAt(i);
                // One queue entry takes back one join, so an equal second one stays unless it has
                // an entry of its own.
                break;
            }
        }
        delete entry;
    }
    // The fetched entry goes into the list as it is, so ownership moves from queue to list without
    // a copy.
    while (FetchDeletedJoin(entry))
        m_joins.Add(entry);
}

BOOL DulJoinList::RemoveFromDeleteQ(const DulJoin* join)
{
    return join != nullptr && RemoveEqual(m_deleted, *join);
}
