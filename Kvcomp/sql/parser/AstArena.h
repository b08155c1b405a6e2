// AstArena: where the syntax-tree nodes and short symbols of a parse come
// from. Nodes are carved from chunks that count their live nodes; a chunk goes
// (to the freeing thread's few spares, else to the heap) when its last node
// is freed, whenever and wherever that happens, so trees handed to callers
// stay theirs to free node by node. Short
// symbols are shared reference-counted strings from a small table, so equal
// tokens cost no allocation. Outside a parse, nodes come from an arena of the
// thread's own.
#pragma once

#include <mfc/CString.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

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
    // Chunks start at a multiple of their size, so that the chunk of any
    // memory carved from it is found from the address alone: nodes carry no
    // header. Larger allocations get a chunk of their own.
    static constexpr std::size_t kChunkBytes = 32 * 1024;
    static constexpr std::size_t kAlign = alignof(void*);
    // While a chunk is being filled its count holds kFilling less the nodes
    // made so far, so that making a node needs no atomic step; frees count
    // down from any thread, and the chunk goes when the count reaches 0.
    static constexpr long kFilling = 1L << 40;
    static constexpr std::size_t kLargest = kChunkBytes / 8;
    // Chunks whose nodes are all freed are kept for the thread's next ones,
    // up to this many, rather than each going back to the heap.
    static constexpr int kSpareChunks = 16;
    struct Chunk {
        std::atomic<long> live;
        std::size_t bytes; // the room after this header
        Chunk* nextSpare;
        unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
    };
    static_assert(sizeof(Chunk) % kAlign == 0);
    // The room of a chunk of the usual size.
    static constexpr std::size_t kRoom = kChunkBytes - sizeof(Chunk);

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
        AstArena* arena = s_current ? s_current : s_own;
        if (arena && bytes <= kLargest)
            return arena->Take(bytes);
        return Outside(bytes);
    }
    // Gives back memory from Allocate, wherever it came from; `size` as
    // asked of Allocate marks it all unreadable for the address checker
    // (without it only its first word).
    static void Free(void* memory, std::size_t size = kAlign) noexcept;
    // Gives back the memory of many nodes, as a tree's teardown does: the
    // nodes of one chunk are counted off it together, when the run moves to
    // another chunk and when it ends.
    class FreeRun {
    public:
        FreeRun() = default;
        ~FreeRun() { Flush(); }
        FreeRun(const FreeRun&) = delete;
        FreeRun& operator=(const FreeRun&) = delete;

        void Free(void* memory, std::size_t size) noexcept
        {
            Poison(memory, Bytes(size));
            Chunk* chunk = ChunkOf(memory);
            if (chunk == m_chunk) {
                ++m_count;
                return;
            }
            Switch(chunk);
        }

    private:
        [[gnu::noinline]] void Switch(Chunk* chunk) noexcept;
        void Flush() noexcept;

        Chunk* m_chunk = nullptr;
        long m_count = 0;
    };
    // Carves the nodes of one tree copy one after another from `arena`, with
    // its chunk's cursor held here; nothing else may take from the arena
    // while a Carver lives. A null arena gives each node a chunk of its own.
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
                m_cursor = span.cursor;
                m_limit = span.limit;
                m_made = 0;
            }
            return CarveAt(m_cursor, m_made, bytes);
        }

    private:
        void Load()
        {
            if (!m_arena)
                return;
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
            unsigned char* cursor;
            unsigned char* limit;
        };
        // Hands the carved part back to `arena` and starts its next chunk.
        [[gnu::noinline]] static Span NextChunk(AstArena* arena, unsigned char* cursor, long made);

        AstArena* m_arena;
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

    static std::size_t Bytes(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }
    static Chunk* ChunkOf(void* memory)
    {
        return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(memory) & ~(kChunkBytes - 1));
    }
    // One node of `bytes` at `cursor`, which has the room; the arena and its
    // carvers each pass their own cursor and count.
    static void* CarveAt(unsigned char*& cursor, long& made, std::size_t bytes)
    {
        void* memory = cursor;
        Unpoison(memory, bytes);
        cursor += bytes;
        ++made;
        return memory;
    }
    void* Take(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_limit - m_cursor) < bytes)
            Refill();
        return CarveAt(m_cursor, m_made, bytes);
    }
    // Starts a chunk to carve from when the current one is full.
    [[gnu::noinline]] void Refill();
    // Allocate without a current arena, or for a size no chunk takes.
    [[gnu::noinline]] static void* Outside(std::size_t bytes);
    // A chunk of `bytes` of room, aligned to kChunkBytes; null when the heap
    // has none.
    static Chunk* NewChunk(std::size_t bytes);
    // Memory with a chunk of its own, for when no arena serves.
    static void* Alone(std::size_t bytes);
    const CString& Shared(const char* text, int length);
    // Marks freed memory unreadable in builds with the address checker.
#if KV_ARENA_POISONS
    static void Poison(void* memory, std::size_t bytes) noexcept;
    static void Unpoison(void* memory, std::size_t bytes) noexcept;
#else
    static void Poison(void*, std::size_t) noexcept {}
    static void Unpoison(void*, std::size_t) noexcept {}
#endif
    static void Release(Chunk* chunk, long count) noexcept;
    // Keeps a chunk whose nodes are all freed as a spare, or frees it.
    static void Recycle(Chunk* chunk) noexcept;
    static void FreeSpares() noexcept;
    // Gives up the chunk being filled; it goes once its nodes are all freed.
    void Retire() noexcept;

    // Makes the thread's own arena; null once it is gone at the thread's end.
    [[gnu::noinline]] static AstArena* OwnArena();
    struct OwnHolder;

    // The arena of this thread's parse or copy (see Scope).
    __attribute__((tls_model("initial-exec"))) static inline thread_local AstArena* s_current = nullptr;
    // The thread's own arena once made, until the thread's end.
    __attribute__((tls_model("initial-exec"))) static inline thread_local AstArena* s_own = nullptr;
    // The thread's spare chunks, kept only while its own arena lives (whose
    // end frees them).
    __attribute__((tls_model("initial-exec"))) static inline thread_local Chunk* s_spares = nullptr;
    __attribute__((tls_model("initial-exec"))) static inline thread_local int s_spareCount = 0;

    Chunk* m_chunk = nullptr;         // the chunk being filled
    unsigned char* m_cursor = nullptr; // its first free byte
    unsigned char* m_limit = nullptr;  // its end
    long m_made = 0;                   // the nodes carved from it
    CString* m_symbols;                // kSymbolSlots slots by a hash of the text, then kCharacterSlots
};

} // namespace kvsql
