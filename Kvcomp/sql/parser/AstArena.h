// AstArena: where the syntax-tree nodes and short symbols of a parse come
// from. Nodes are carved from chunks that count their live nodes; a chunk goes
// back to the heap when its last node is freed, whenever and wherever that
// happens, so trees handed to callers stay theirs to free node by node. Short
// symbols are shared reference-counted strings from a small table, so equal
// tokens cost no allocation. Outside a parse, nodes come from the heap.
#pragma once

#include <mfc/CString.h>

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
    struct Chunk;
    // In front of every allocation: its chunk (null for the heap) and its size.
    struct alignas(16) Header {
        Chunk* chunk;
        std::size_t bytes;
    };

public:
    AstArena();
    ~AstArena();
    AstArena(const AstArena&) = delete;
    AstArena& operator=(const AstArena&) = delete;

    // While a Scope lives, nodes made on its thread come from `arena`.
    class Scope {
    public:
        explicit Scope(AstArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AstArena* m_previous;
    };

    // The thread's current arena, else `fallback`.
    static AstArena& CurrentOr(AstArena& fallback);
    // Memory for one node: from the thread's current arena, else the heap.
    static void* Allocate(std::size_t size);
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
            if (header->chunk && header->chunk == m_chunk) {
                Poison(header);
                ++m_count;
                return;
            }
            Switch(header);
        }

    private:
        [[gnu::noinline]] void Switch(Header* header) noexcept;
        void Flush() noexcept;

        Chunk* m_chunk = nullptr;
        long m_count = 0;
    };
    // The current arena's shared string of a short token text; null outside
    // a parse and for longer texts.
    static const CString* SharedSymbol(const char* text, int length);

private:
    static constexpr int kSymbolSlots = 1024;
    // One-character tokens (punctuation, short names and digits) each have
    // their own slot after the hashed ones.
    static constexpr int kCharacterSlots = 256;
    static constexpr int kLongestSharedSymbol = 32;

    [[gnu::always_inline]] inline void* Take(std::size_t bytes);
    // The chunk to carve from when the current one is full.
    [[gnu::noinline]] Chunk* Refill();
    const CString& Shared(const char* text, int length);
    static Header* HeaderOf(void* memory) { return static_cast<Header*>(memory) - 1; }
    // Marks freed memory unreadable in builds with the address checker.
#if KV_ARENA_POISONS
    static void Poison(Header* header) noexcept;
#else
    static void Poison(Header*) noexcept {}
#endif
    static void Release(Chunk* chunk, long count) noexcept;
    static void Retire(Chunk* chunk) noexcept;

    Chunk* m_chunk = nullptr; // the chunk being filled
    CString* m_symbols;       // kSymbolSlots slots by a hash of the text, then kCharacterSlots
};

} // namespace kvsql
