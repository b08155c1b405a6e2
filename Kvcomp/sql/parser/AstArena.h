// AstArena: where the syntax-tree nodes and short symbols of a parse come
// from. Nodes are carved from chunks that count their live nodes; a chunk goes
// back to the heap when its last node is freed, whenever and wherever that
// happens, so trees handed to callers stay theirs to free node by node. Short
// symbols are shared reference-counted strings from a small table, so equal
// tokens cost no allocation. Outside a parse, nodes come from an arena of the
// thread's own.
#pragma once

#include <mfc/CString.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KV_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ARENA_POISONS 1
#endif
#endif
#ifndef KV_ARENA_POISONS
#define KV_ARENA_POISONS 0
#endif

namespace kvsql {

class AstArena {
    static constexpr std::size_t kChunkBytes = 16 * 1024;
    static constexpr std::size_t kAlign = 16;
    // While a chunk is being filled its count holds kFilling less the nodes
    // made so far, so that making a node needs no atomic step; frees count
    // down from any thread, and the chunk goes when the count reaches 0.
    static constexpr long kFilling = 1L << 40;
    // Larger allocations come from the heap.
    static constexpr std::size_t kLargest = kChunkBytes / 8;
    struct Chunk {
        std::atomic<long> live;
        alignas(kAlign) unsigned char data[kChunkBytes];
    };
    // In front of every allocation: its chunk (null for the heap) and its size.
    struct alignas(kAlign) Header {
        Chunk* chunk;
        std::size_t bytes;
    };

public:
    AstArena();
    ~AstArena();
    AstArena(const AstArena&) = delete;
    AstArena& operator=(const AstArena&) = delete;

    // While a Scope lives, nodes made on its thread come from `arena` (from
    // the heap when it is null).
    class Scope {
    public:
        explicit Scope(AstArena& arena) : Scope(&arena) {}
        explicit Scope(AstArena* arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AstArena* m_previous;
    };

    // The thread's current arena, else its own (null once that is gone at
    // the thread's end).
    static AstArena* CurrentOrOwn()
    {
        if (s_current)
            return s_current;
        return s_own ? s_own : OwnArena();
    }
    // Memory for one node: from the thread's current arena, else from the
    // thread's own. Inline, as parses and copies make nodes by the million.
    static void* Allocate(std::size_t size)
    {
        const std::size_t bytes = Bytes(size);
        AstArena* arena = s_current;
        if (arena && bytes <= kLargest)
            return arena->Take(bytes);
        return Outside(bytes);
    }
    // Gives back memory from Allocate, wherever it came from.
    static void Free(void* memory) noexcept;
    // Gives back the memory of many nodes, as a tree's teardown does: the
    // nodes of one chunk are counted off it together, when the run moves to
    // another chunk and when it ends.
    class FreeRun {
    public:
        FreeRun() = default;
        ~FreeRun() { Flush(); }
        FreeRun(const FreeRun&) = delete;
        FreeRun& operator=(const FreeRun&) = delete;

        void Free(void* memory) noexcept
        {
            Header* header = HeaderOf(memory);
            if (header->chunk == m_chunk) {
                Poison(header);
                ++m_count;
                return;
            }
            Switch(header);
        }

    private:
        [[gnu::noinline]] void Switch(Header* header) noexcept;
        void Flush() noexcept;

        // Stands for no chunk: the run's own address, never null, so that a
        // node from the heap never matches it.
        Chunk* NoChunk() { return reinterpret_cast<Chunk*>(this); }

        Chunk* m_chunk = NoChunk();
        long m_count = 0;
    };
    // Carves the nodes of one tree copy one after another from `arena`, with
    // its chunk's cursor held here; nothing else may take from the arena
    // while a Carver lives. A null arena takes from the heap.
    class Carver {
    public:
        explicit Carver(AstArena* arena) : m_arena(arena) { Load(); }
        ~Carver() { Store(); }
        Carver(const Carver&) = delete;
        Carver& operator=(const Carver&) = delete;

        void* Take(std::size_t size)
        {
            const std::size_t bytes = Bytes(size);
            if (static_cast<std::size_t>(m_limit - m_cursor) < bytes) {
                if (!m_arena)
                    return Outside(bytes);
                // The carver's state goes by value, never by its address, so
                // that the compiler keeps it in registers.
                const Span span = NextChunk(m_arena, m_cursor, m_made);
                m_chunk = span.chunk;
                m_cursor = span.cursor;
                m_limit = span.limit;
                m_made = 0;
            }
            return CarveAt(m_cursor, m_made, m_chunk, bytes);
        }

    private:
        void Load()
        {
            if (!m_arena)
                return;
            m_chunk = m_arena->m_chunk;
            m_cursor = m_arena->m_cursor;
            m_limit = m_arena->m_limit;
        }
        void Store()
        {
            if (!m_arena)
                return;
            m_arena->m_cursor = m_cursor;
            m_arena->m_made += m_made;
            m_made = 0;
        }
        struct Span {
            Chunk* chunk;
            unsigned char* cursor;
            unsigned char* limit;
        };
        // Hands the carved part back to `arena` and starts its next chunk.
        [[gnu::noinline]] static Span NextChunk(AstArena* arena, unsigned char* cursor, long made);

        AstArena* m_arena;
        Chunk* m_chunk = nullptr;
        unsigned char* m_cursor = nullptr;
        unsigned char* m_limit = nullptr;
        long m_made = 0;
    };
    // The current arena's shared string of a short token text; null outside
    // a parse and for longer texts. Names, keywords and punctuation come
    // again and again, and so do the numbers and strings of a text that is
    // parsed again; a miss costs what an unshared text would.
    static const CString* SharedSymbol(const char* text, int length)
    {
        if (!s_current || length <= 0 || length > kLongestSharedSymbol)
            return nullptr;
        return &s_current->Shared(text, length);
    }

private:
    static constexpr int kSymbolSlots = 1024;
    // One-character tokens (punctuation, short names and digits) each have
    // their own slot after the hashed ones.
    static constexpr int kCharacterSlots = 256;
    static constexpr int kLongestSharedSymbol = 32;

    static std::size_t Bytes(std::size_t size) { return sizeof(Header) + ((size + kAlign - 1) & ~(kAlign - 1)); }
    // The size is read back only to poison freed memory.
    static void SetHeader(Header* header, Chunk* chunk, std::size_t bytes)
    {
        header->chunk = chunk;
        if (KV_ARENA_POISONS)
            header->bytes = bytes;
        else
            (void)bytes;
    }
    // One node of `bytes` at `cursor`, which has the room; the arena and its
    // carvers each pass their own cursor and count.
    static void* CarveAt(unsigned char*& cursor, long& made, Chunk* chunk, std::size_t bytes)
    {
        auto* header = reinterpret_cast<Header*>(cursor);
        Unpoison(header, bytes);
        cursor += bytes;
        ++made;
        SetHeader(header, chunk, bytes);
        return header + 1;
    }
    void* Take(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_limit - m_cursor) < bytes)
            Refill();
        return CarveAt(m_cursor, m_made, m_chunk, bytes);
    }
    // Starts a chunk to carve from when the current one is full.
    [[gnu::noinline]] void Refill();
    // Allocate without a current arena, or for a size no chunk takes.
    [[gnu::noinline]] static void* Outside(std::size_t bytes);
    static void* FromHeap(std::size_t bytes);
    const CString& Shared(const char* text, int length);
    static Header* HeaderOf(void* memory) { return static_cast<Header*>(memory) - 1; }
    // Marks freed memory unreadable in builds with the address checker.
#if KV_ARENA_POISONS
    static void Poison(Header* header) noexcept;
    static void Unpoison(Header* header, std::size_t bytes) noexcept;
#else
    static void Poison(Header*) noexcept {}
    static void Unpoison(Header*, std::size_t) noexcept {}
#endif
    static void Release(Chunk* chunk, long count) noexcept;
    // Gives up the chunk being filled; it goes once its nodes are all freed.
    void Retire() noexcept;

    // Makes the thread's own arena; null once it is gone at the thread's end.
    [[gnu::noinline]] static AstArena* OwnArena();
    struct OwnHolder;

    // The arena of this thread's parse or copy (see Scope).
    __attribute__((tls_model("initial-exec"))) static inline thread_local AstArena* s_current = nullptr;
    // The thread's own arena once made, until the thread's end.
    __attribute__((tls_model("initial-exec"))) static inline thread_local AstArena* s_own = nullptr;

    Chunk* m_chunk = nullptr;         // the chunk being filled
    unsigned char* m_cursor = nullptr; // its first free byte
    unsigned char* m_limit = nullptr;  // its end
    long m_made = 0;                   // the nodes carved from it
    CString* m_symbols;                // kSymbolSlots slots by a hash of the text, then kCharacterSlots
};

} // namespace kvsql
