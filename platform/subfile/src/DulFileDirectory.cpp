/*
 * A name-to-entry hash table with chained buckets, kept in the shared heap so that every process
 * attached to the container sees the same one. All links are heap offsets, turned into addresses
 * at each use; a DulFileDirectory object itself holds just the heap and the offset of the record.
 * Create makes an empty record, and the bucket array comes with the first Insert. Nothing here
 * takes a lock, so callers must keep other users out for the length of a call.
 */
#include "DulFileDirectory.h"

#include "DulSharedMemory.h"

#include <cstring>

std::uint32_t DulFileDirectory::Create(DulSharedMemory& heap)
{
    const std::uint32_t offset = heap.Allocate(sizeof(Record));
    if (offset != 0)
        *heap.At<Record>(offset) = Record {kBucketCount, 0, 0};
    return offset;
}

// Multiplies by 33 and adds each character as a signed value, so bytes above 127 subtract: 0xE9
// adds -23, modulo 2^32. "AB" gives 65 * 33 + 66 = 2211 before the remainder. All processes
// sharing the heap must hash alike, or names land in buckets where others do not look.
std::uint32_t DulFileDirectory::Hash(const char* name)
{
    std::uint32_t h = 0;
    for (const char* p = name; *p; ++p)
        h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return h % kBucketCount;
}

DulFileDirectory::DulFileDirectory(DulSharedMemory& heap, std::uint32_t record) : m_heap(heap), m_record(record) {}

DulFileDirectory::Record* DulFileDirectory::GetRecord() const
{
    return m_heap.At<Record>(m_record);
}

std::uint32_t* DulFileDirectory::Buckets() const
{
    return m_heap.At<std::uint32_t>(GetRecord()->buckets);
}

std::uint32_t DulFileDirectory::Count() const
{
    return GetRecord()->count;
}

DulFileDirectory::Node* DulFileDirectory::FindNode(const char* name) const
{
    std::uint32_t* buckets = Buckets();
    if (!buckets)
        return nullptr;
    for (std::uint32_t offset = buckets[Hash(name)]; offset != 0;) {
        Node* node = m_heap.At<Node>(offset);
        if (std::strcmp(m_heap.At<char>(node->name), name) == 0)
            return node;
        offset = node->next;
    }
    return nullptr;
}

std::uint32_t DulFileDirectory::Lookup(const char* name) const
{
    const Node* node = FindNode(name);
    return node ? node->entry : 0;
}

bool DulFileDirectory::Insert(const char* name, std::uint32_t entry)
{
    // A known name only gets its entry offset replaced; the count stays, and the old entry is not
    // freed here.
    if (Node* node = FindNode(name)) {
        node->entry = entry;
        return true;
    }
    Record* record = GetRecord();
    if (record->buckets == 0) {
        const std::uint32_t buckets = m_heap.Allocate(kBucketCount * 4);
        if (buckets == 0)
            return false;
        std::memset(m_heap.ToAddress(buckets), 0, kBucketCount * 4);
        GetRecord()->buckets = buckets;
    }
    const std::size_t nameSize = std::strlen(name) + 1;
    const std::uint32_t nameCopy = m_heap.Allocate(static_cast<unsigned>(nameSize));
    const std::uint32_t nodeOffset = nameCopy ? m_heap.Allocate(sizeof(Node)) : 0;
    // Either allocation may have failed; a name copy already made goes back to the heap, and the
    // table is unchanged.
    if (nodeOffset == 0) {
        m_heap.Free(nameCopy);
        return false;
    }
    std::memcpy(m_heap.ToAddress(nameCopy), name, nameSize);
    const std::uint32_t bucket = Hash(name);
    *m_heap.At<Node>(nodeOffset) = Node {Buckets()[bucket], bucket, nameCopy, entry};
    // The node is complete, its next link included, before the bucket points to it, so the chain
    // never leads to a half-filled node.
    Buckets()[bucket] = nodeOffset;
    GetRecord()->count += 1;
    return true;
}

// Takes out the node and its name copy but leaves the entry's memory to the caller, unlike Empty,
// which frees the entries too.
bool DulFileDirectory::Remove(const char* name)
{
    std::uint32_t* buckets = Buckets();
    if (!buckets)
        return false;
    // Pointing at the link rather than the node lets the first node of a bucket and a later one be
    // unlinked the same way.
    std::uint32_t* link = &buckets[Hash(name)];
    while (*link != 0) {
        const std::uint32_t offset = *link;
        Node* node = m_heap.At<Node>(offset);
        if (std::strcmp(m_heap.At<char>(node->name), name) == 0) {
            *link = node->next;
            m_heap.Free(node->name);
            m_heap.Free(offset);
            GetRecord()->count -= 1;
            return true;
        }
        link = &node->next;
    }
    return false;
}

void DulFileDirectory::ForEach(const std::function<void(const char*, std::uint32_t)>& visit) const
{
    const std::uint32_t* buckets = Buckets();
    if (!buckets)
        return;
    for (std::uint32_t b = 0; b < kBucketCount; ++b) {
        for (std::uint32_t offset = buckets[b]; offset != 0;) {
            const Node* node = m_heap.At<Node>(offset);
            // Read before the visit, so the visitor may remove the name it is given.
            const std::uint32_t next = node->next;
            visit(m_heap.At<char>(node->name), node->entry);
            offset = next;
        }
    }
}

void DulFileDirectory::Empty()
{
    Record* record = GetRecord();
    if (record->buckets != 0) {
        std::uint32_t* buckets = Buckets();
        for (std::uint32_t b = 0; b < kBucketCount; ++b) {
            for (std::uint32_t offset = buckets[b]; offset != 0;) {
                Node* node = m_heap.At<Node>(offset);
                const std::uint32_t next = node->next;
                m_heap.Free(node->entry);
                m_heap.Free(node->name);
                m_heap.Free(offset);
                offset = next;
            }
        }
        m_heap.Free(record->buckets);
    }
    // The record itself stays, and the next Insert allocates a new bucket array.
    record->buckets = 0;
    record->count = 0;
}
