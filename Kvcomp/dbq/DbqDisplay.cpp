// The display set of a document: display columns, display items and text sets.
#include "DbqDocument.h"

#include <algorithm>
#include <cstring>

namespace dbq {
namespace {

// The stored count is cut to the whole entries that fit in the block, and a negative count becomes
// 0, so loops stay inside the block. A count of 10 over a block with room for 7 gives 7.
template <class T>
int HeldEntries(DbqHandle array, std::int32_t count)
{
    return std::max(0, std::min<int>(count, static_cast<int>(Size(array) / sizeof(T))));
}

// Makes room for one entry more than count, so 3 entries ask for 4 * sizeof(T) bytes. A first
// allocation changes the handle, so callers must store it back. The count is left to them too.
template <class T>
bool GrowEntries(DbqHandle& array, int count)
{
    std::uint32_t bytes = (count + 1) * sizeof(T);
    if (!array)
        return (array = Alloc(bytes)) != 0;
    return ReAlloc(array, bytes) != 0;
}

// Into the first entry not in use, or appended; its in-use flag becomes 1.
template <class T>
bool AddInUse(DbqHandle& array, std::int32_t& count, const T& entry)
{
    int held = HeldEntries<T>(array, count);
    {
        // This lock has its own scope, so the block is unlocked before GrowEntries resizes it.
        Locked<T> entries(array);
        for (int i = 0; entries && i < held; ++i) {
            if (entries[i].inUse == 0) {
                entries[i] = entry;
                entries[i].inUse = 1;
                return true;
            }
        }
    }
    // Reached when no entry is free. 32767 entries are the limit, and the count changes only after
    // the growth succeeded.
    if (held >= 0x7FFF || !GrowEntries<T>(array, held))
        return false;
    Locked<T> entries(array);
    entries[held] = entry;
    entries[held].inUse = 1;
    count = held + 1;
    return true;
}

// An empty array counts as success and leaves copy alone, so the caller must set it to 0
// beforehand.
template <class T>
bool CopyArray(DbqHandle source, std::int32_t count, DbqHandle& copy)
{
    int held = HeldEntries<T>(source, count);
    if (held == 0)
        return true;
    Locked<T> entries(source);
    copy = entries ? AllocCopy(entries.get(), held * sizeof(T)) : 0;
    return copy != 0;
}

} // namespace

bool InsertDisplayColumn(DbqDisplaySet& set, int position, const DbqDisplayColumn& column)
{
    int held = HeldEntries<DbqDisplayColumn>(set.columns, set.columnCount);
    // Besides -2, a position equal to the number of columns also appends: with 3 columns, 0 to 3
    // are valid.
    if (position == -2)
        position = held;
    if (position < 0 || position > held || held >= 0x7FFF)
        return false;
    DbqHandle array = set.columns;
    if (!GrowEntries<DbqDisplayColumn>(array, held))
        return false;
    set.columns = array;
    Locked<DbqDisplayColumn> columns(array);
    // Opens the gap before the new column is written. With 5 columns and position 2, entries 2 to
    // 4 move to 3 to 5. The ranges overlap, hence memmove.
    std::memmove(&columns[position + 1], &columns[position], (held - position) * sizeof(DbqDisplayColumn));
    columns[position] = column;
    set.columnCount = held + 1;
    return true;
}

// Handle and count pass through locals and are written back whatever the result. Reusing a free
// entry leaves the count as it was.
bool AddDisplayItem(DbqDisplaySet& set, const DbqDisplayItem& item)
{
    DbqHandle array = set.items;
    std::int32_t count = set.itemCount;
    bool added = AddInUse(array, count, item);
    set.items = array;
    set.itemCount = count;
    return added;
}

bool AddDisplayTextSet(DbqDisplaySet& set, const DbqDisplayTextSet& textSet)
{
    DbqHandle array = set.textSets;
    std::int32_t count = set.textSetCount;
    bool added = AddInUse(array, count, textSet);
    set.textSets = array;
    set.textSetCount = count;
    return added;
}

void FreeDisplayArrays(DbqDisplaySet& set)
{
    Free(set.columns);
    Free(set.items);
    Free(set.textSets);
    // Clearing handles and counts keeps a second call from freeing the same blocks again.
    set = DbqDisplaySet{};
}

bool CopyDisplayArrays(const DbqDisplaySet& source, DbqDisplaySet& copy)
{
    DbqHandle columns = 0, items = 0, textSets = 0;
    // The chain stops at the first failed copy, and the handles after it stay 0.
    bool copied = CopyArray<DbqDisplayColumn>(source.columns, source.columnCount, columns) &&
                  CopyArray<DbqDisplayItem>(source.items, source.itemCount, items) &&
                  CopyArray<DbqDisplayTextSet>(source.textSets, source.textSetCount, textSets);
    // Gathers the new handles so that a failure can release them together, before copy has been
    // touched.
    DbqDisplaySet made{};
    made.columns = columns;
    made.items = items;
    made.textSets = textSets;
    if (!copied) {
        FreeDisplayArrays(made);
        return false;
    }
    // The entries of empty arrays are left as they were.
    if (made.columns)
        copy.columnCount = HeldEntries<DbqDisplayColumn>(source.columns, source.columnCount), copy.columns = made.columns;
    // The count is that of the entries really copied, which can be below the source's stored
    // count.
    if (made.items)
        copy.itemCount = HeldEntries<DbqDisplayItem>(source.items, source.itemCount), copy.items = made.items;
    if (made.textSets)
        copy.textSetCount = HeldEntries<DbqDisplayTextSet>(source.textSets, source.textSetCount),
        copy.textSets = made.textSets;
    return true;
}

// On success the document takes over the set's handles, so the caller must not free them. The set
// must not share arrays with the document's present one, because those are freed first.
bool ReplaceDisplaySet(DbqHandle document, const DbqDisplaySet& set)
{
    DocView doc(document);
    if (!doc)
        return false;
    FreeDisplayArrays(doc->display);
    doc->display = set;
    doc->modified = 1;
    return true;
}

} // namespace dbq
