// AstArena: where the syntax-tree nodes and short symbols of a parse come
// from. Nodes are carved from chunks that count their live nodes; a chunk goes
// back to the heap when its last node is freed, whenever and wherever that
// happens, so trees handed to callers stay theirs to free node by node. Short
// symbols are shared reference-counted strings from a small table, so equal
// tokens cost no allocation. Outside a parse, nodes come from the heap.
#pragma once

#include <mfc/CString.h>

#include <cstddef>

namespace kvsql {

class AstArena {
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
    // Lives while a node's destructor runs: the nodes it frees are counted
    // off their chunks together, when the outermost destructor ends.
    class Destroying {
    public:
        Destroying();
        ~Destroying();
        Destroying(const Destroying&) = delete;
        Destroying& operator=(const Destroying&) = delete;
    };
    // The current arena's shared string of a short token text; null outside
    // a parse and for longer texts.
    static const CString* SharedSymbol(const char* text, int length);

private:
    struct Chunk;
    struct Header;
    static constexpr int kSymbolSlots = 1024;
    // One-character tokens (punctuation, short names and digits) each have
    // their own slot after the hashed ones.
    static constexpr int kCharacterSlots = 256;
    static constexpr int kLongestSharedSymbol = 32;

    [[gnu::always_inline]] inline void* Take(std::size_t bytes);
    // The chunk to carve from when the current one is full.
    [[gnu::noinline]] Chunk* Refill();
    // Free's rarer cases: heap memory, a free outside a destructor, a new chunk.
    [[gnu::noinline]] static void FreeAlone(Header* header) noexcept;
    const CString& Shared(const char* text, int length);
    static Header* HeaderOf(void* memory);
    static void Release(Chunk* chunk, long count) noexcept;
    static void Retire(Chunk* chunk) noexcept;
    static void FlushPending() noexcept;

    Chunk* m_chunk = nullptr; // the chunk being filled
    CString* m_symbols;       // kSymbolSlots slots by a hash of the text, then kCharacterSlots
};

} // namespace kvsql
