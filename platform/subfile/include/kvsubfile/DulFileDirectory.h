#pragma once
// The map from sub-file names to their entries, kept in the shared heap:
// 101 buckets of nodes, each with a copy of its name. Names compare byte by
// byte, so they are case-sensitive.
#include <cstdint>
#include <functional>

class DulSharedMemory;

class DulFileDirectory
{
public:
    static constexpr std::uint32_t kBucketCount = 101;

    struct Record {
        std::uint32_t bucketCount;
        std::uint32_t count;
        std::uint32_t buckets; // 101 node offsets, made by the first insertion
    };

    // A new, empty directory record; 0 when the heap is full.
    static std::uint32_t Create(DulSharedMemory& heap);
    static std::uint32_t Hash(const char* name);

    DulFileDirectory(DulSharedMemory& heap, std::uint32_t record);

    std::uint32_t Count() const;
    // The entry stored under name, 0 when absent.
    std::uint32_t Lookup(const char* name) const;
    // Stores entry under name, replacing the entry of a present name (which is
    // not freed). False when the heap is full.
    bool Insert(const char* name, std::uint32_t entry);
    // Drops the name (not its entry); false when absent.
    bool Remove(const char* name);
    // Visits entries bucket by bucket, each bucket from its head.
    void ForEach(const std::function<void(const char* name, std::uint32_t entry)>& visit) const;
    // Frees every entry, node and name, and the bucket array.
    void Empty();

private:
    struct Node {
        std::uint32_t next;
        std::uint32_t bucket;
        std::uint32_t name;
        std::uint32_t entry;
    };

    Record* GetRecord() const;
    std::uint32_t* Buckets() const;
    Node* FindNode(const char* name) const;

    DulSharedMemory& m_heap;
    std::uint32_t m_record;
};
