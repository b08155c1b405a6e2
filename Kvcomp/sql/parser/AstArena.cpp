#include "AstArena.h"

#include "ShortText.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if KV_ARENA_POISONS
#include <sanitizer/asan_interface.h>
#define KV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_POISON(p, n) ((void)(p), (void)(n))
#define KV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kvsql {

namespace {

// A hash of a token text of 2 to kLongestSharedSymbol characters from a few
// whole-word reads: its first and last characters and its length. Two texts
// that differ elsewhere may share a slot, which costs only a miss.
std::uint32_t Hash(const char* text, int length)
{
    std::uint64_t key;
    if (length < 4)
        key = static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[length / 2]) << 8 |
              static_cast<unsigned char>(text[length - 1]) << 16;
    else if (length <= 8)
        key = Load32(text) ^ static_cast<std::uint64_t>(Load32(text + length - 4)) << 29;
    else
        key = Load64(text) ^ (Load64(text + length - 8) * 0x9E3779B97F4A7C15ull);
    key = (key ^ static_cast<std::uint64_t>(length) << 56) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::uint32_t>(key >> 40);
}

// Whether `symbol` holds exactly the `length` characters of `text`.
bool SameText(const CString& symbol, const char* text, int length)
{
    if (symbol.GetLength() != length)
        return false;
    const char* held = symbol;
    if (length < 4)
        return held[0] == text[0] && held[length / 2] == text[length / 2] && held[length - 1] == text[length - 1];
    if (length <= 8)
        return Load32(held) == Load32(text) && Load32(held + length - 4) == Load32(text + length - 4);
    return std::memcmp(held, text, static_cast<size_t>(length)) == 0;
}

} // namespace

AstArena::AstArena() : m_symbols(new CString[kSymbolSlots + kCharacterSlots]) {}

AstArena::~AstArena()
{
    Retire();
    delete[] m_symbols;
}

AstArena::Scope::Scope(AstArena* arena) : m_previous(s_current)
{
    s_current = arena;
}

AstArena::Scope::~Scope()
{
    s_current = m_previous;
}

namespace {

// Each thread's own arena, for nodes made outside a parse; once it is gone at
// the thread's end, the heap serves.
__attribute__((tls_model("initial-exec"))) thread_local bool t_ownArenaGone = false;

} // namespace

struct AstArena::OwnHolder {
    OwnHolder() { s_own = &arena; }
    ~OwnHolder()
    {
        t_ownArenaGone = true;
        s_own = nullptr;
        FreeSpares();
    }
    AstArena arena;
};

AstArena* AstArena::OwnArena()
{
    if (t_ownArenaGone)
        return nullptr;
    static thread_local OwnHolder own;
    return &own.arena;
}

void* AstArena::Outside(std::size_t bytes)
{
    AstArena* own = bytes <= kLargest ? CurrentOrOwn() : nullptr;
    return own ? own->Take(bytes) : Alone(bytes);
}

AstArena::Chunk* AstArena::NewChunk(std::size_t bytes)
{
    if (bytes == kRoom && s_spares) {
        Chunk* spare = s_spares;
        s_spares = spare->nextSpare;
        --s_spareCount;
        return spare;
    }
    // The whole chunk, header and room, is a multiple of the alignment, as
    // aligned_alloc asks.
    const std::size_t whole = (sizeof(Chunk) + bytes + kChunkBytes - 1) & ~(kChunkBytes - 1);
    auto* chunk = static_cast<Chunk*>(std::aligned_alloc(kChunkBytes, whole));
    if (!chunk)
        return nullptr;
    chunk->bytes = whole - sizeof(Chunk);
    KV_POISON(chunk->Data(), chunk->bytes);
    return chunk;
}

void* AstArena::Alone(std::size_t bytes)
{
    Chunk* chunk = NewChunk(bytes);
    if (!chunk)
        throw std::bad_alloc();
    chunk->live.store(1, std::memory_order_relaxed);
    Unpoison(chunk->Data(), bytes);
    return chunk->Data();
}

AstArena::Carver::Span AstArena::Carver::NextChunk(AstArena* arena, unsigned char* cursor, long made)
{
    arena->m_cursor = cursor;
    arena->m_made += made;
    arena->Refill();
    return Span{arena->m_cursor, arena->m_limit};
}

void AstArena::Refill()
{
    // A full chunk whose nodes are all freed again is filled from its start.
    if (m_chunk && m_chunk->live.load(std::memory_order_acquire) == kFilling - m_made) {
        m_chunk->live.store(kFilling, std::memory_order_relaxed);
    } else {
        Chunk* fresh = NewChunk(kRoom);
        if (!fresh)
            throw std::bad_alloc();
        fresh->live.store(kFilling, std::memory_order_relaxed);
        Retire();
        m_chunk = fresh;
    }
    m_made = 0;
    m_cursor = m_chunk->Data();
    m_limit = m_chunk->Data() + m_chunk->bytes;
}

void AstArena::Free(void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    Poison(memory, Bytes(size));
    Release(ChunkOf(memory), 1);
}

void AstArena::FreeRun::Switch(Chunk* chunk) noexcept
{
    Flush();
    m_chunk = chunk;
    m_count = 1;
}

void AstArena::FreeRun::Flush() noexcept
{
    if (m_count > 0)
        Release(m_chunk, m_count);
    m_chunk = nullptr;
    m_count = 0;
}

#if KV_ARENA_POISONS
void AstArena::Poison(void* memory, std::size_t bytes) noexcept
{
    KV_POISON(memory, bytes);
}

void AstArena::Unpoison(void* memory, std::size_t bytes) noexcept
{
    KV_UNPOISON(memory, bytes);
}
#endif

void AstArena::Release(Chunk* chunk, long count) noexcept
{
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count)
        Recycle(chunk);
}

void AstArena::Recycle(Chunk* chunk) noexcept
{
    // Spares are all of the usual size; their memory stays marked unreadable.
    if (s_own && s_spareCount < kSpareChunks && chunk->bytes == kRoom) {
        KV_POISON(chunk->Data(), chunk->bytes);
        chunk->nextSpare = s_spares;
        s_spares = chunk;
        ++s_spareCount;
        return;
    }
    KV_UNPOISON(chunk->Data(), chunk->bytes);
    std::free(chunk);
}

void AstArena::FreeSpares() noexcept
{
    while (Chunk* chunk = s_spares) {
        s_spares = chunk->nextSpare;
        KV_UNPOISON(chunk->Data(), chunk->bytes);
        std::free(chunk);
    }
    s_spareCount = 0;
}

void AstArena::Retire() noexcept
{
    // What is left of the count is then exactly the nodes still alive.
    if (m_chunk)
        Release(m_chunk, kFilling - m_made);
    m_chunk = nullptr;
    m_cursor = m_limit = nullptr;
    m_made = 0;
}

const CString& AstArena::Shared(const char* text, int length)
{
    CString& slot = length == 1 ? m_symbols[kSymbolSlots + static_cast<unsigned char>(text[0])]
                                : m_symbols[Hash(text, length) % kSymbolSlots];
    // A slot's old text no tree holds any more is overwritten where it is,
    // without a new buffer; one still held is left to its holders.
    if (!SameText(slot, text, length))
        std::memcpy(slot.GetBufferSetLength(length), text, static_cast<size_t>(length));
    return slot;
}

} // namespace kvsql
