#include "AstArena.h"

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

constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kAlign = 16;

__attribute__((tls_model("initial-exec"))) thread_local AstArena* t_current = nullptr;

std::size_t Rounded(std::size_t size)
{
    return (size + kAlign - 1) & ~(kAlign - 1);
}

std::uint32_t Hash(const char* text, int length)
{
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

// Whether `symbol` holds exactly the `length` characters of `text`; the
// texts are short, so they are compared here rather than by a library call.
bool SameText(const CString& symbol, const char* text, int length)
{
    if (symbol.GetLength() != length)
        return false;
    const char* held = symbol;
    for (int i = 0; i < length; ++i) {
        if (held[i] != text[i])
            return false;
    }
    return true;
}

} // namespace

// While a chunk is being filled its count holds kFilling less the nodes made
// so far, so that making a node needs no atomic step; Free counts down from
// any thread, and the chunk goes when the count reaches 0.
constexpr long kFilling = 1L << 40;

struct AstArena::Chunk {
    std::atomic<long> live;
    std::size_t used;
    long made; // nodes made while being filled
    alignas(kAlign) unsigned char data[kChunkBytes];
};


AstArena::AstArena() : m_symbols(new CString[kSymbolSlots + kCharacterSlots]) {}

AstArena::~AstArena()
{
    if (m_chunk)
        Retire(m_chunk);
    delete[] m_symbols;
}

AstArena::Scope::Scope(AstArena& arena) : m_previous(t_current)
{
    t_current = &arena;
}

AstArena::Scope::~Scope()
{
    t_current = m_previous;
}

inline void* AstArena::Take(std::size_t bytes)
{
    Chunk* chunk = m_chunk;
    if (!chunk || chunk->used + bytes > kChunkBytes)
        chunk = Refill();
    auto* header = reinterpret_cast<Header*>(chunk->data + chunk->used);
    KV_UNPOISON(header, bytes);
    chunk->used += bytes;
    ++chunk->made;
    header->chunk = chunk;
    header->bytes = bytes;
    return header + 1;
}

AstArena& AstArena::CurrentOr(AstArena& fallback)
{
    return t_current ? *t_current : fallback;
}

void* AstArena::Allocate(std::size_t size)
{
    const std::size_t bytes = sizeof(Header) + Rounded(size);
    AstArena* arena = t_current;
    if (arena && bytes <= kChunkBytes / 8)
        return arena->Take(bytes);
    auto* header = static_cast<Header*>(::operator new(bytes));
    header->chunk = nullptr;
    header->bytes = bytes;
    return header + 1;
}

AstArena::Chunk* AstArena::Refill()
{
    // A full chunk whose nodes are all freed again is filled from its start.
    if (m_chunk && m_chunk->live.load(std::memory_order_acquire) == kFilling - m_chunk->made) {
        m_chunk->used = 0;
        m_chunk->made = 0;
        m_chunk->live.store(kFilling, std::memory_order_relaxed);
        return m_chunk;
    }
    Chunk* fresh = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (!fresh)
        throw std::bad_alloc();
    fresh->live.store(kFilling, std::memory_order_relaxed);
    fresh->used = 0;
    fresh->made = 0;
    KV_POISON(fresh->data, kChunkBytes);
    if (m_chunk)
        Retire(m_chunk);
    m_chunk = fresh;
    return fresh;
}

void AstArena::Free(void* memory) noexcept
{
    if (!memory)
        return;
    Header* header = HeaderOf(memory);
    Chunk* chunk = header->chunk;
    if (!chunk) {
        ::operator delete(header);
        return;
    }
    Poison(header);
    Release(chunk, 1);
}

void AstArena::FreeRun::Switch(Header* header) noexcept
{
    Chunk* chunk = header->chunk;
    if (!chunk) {
        ::operator delete(header);
        return;
    }
    Poison(header);
    Flush();
    m_chunk = chunk;
    m_count = 1;
}

void AstArena::FreeRun::Flush() noexcept
{
    if (m_chunk)
        Release(m_chunk, m_count);
    m_chunk = nullptr;
    m_count = 0;
}

#if KV_ARENA_POISONS
void AstArena::Poison(Header* header) noexcept
{
    KV_POISON(header, header->bytes);
}
#endif

void AstArena::Release(Chunk* chunk, long count) noexcept
{
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        KV_UNPOISON(chunk->data, kChunkBytes);
        std::free(chunk);
    }
}

void AstArena::Retire(Chunk* chunk) noexcept
{
    // What is left of the count is then exactly the nodes still alive.
    Release(chunk, kFilling - chunk->made);
}

const CString* AstArena::SharedSymbol(const char* text, int length)
{
    // Names, keywords and punctuation come again and again, and so do the
    // numbers and strings of a text that is parsed again; a miss costs what
    // an unshared text would.
    if (!t_current || length <= 0 || length > kLongestSharedSymbol)
        return nullptr;
    return &t_current->Shared(text, length);
}

const CString& AstArena::Shared(const char* text, int length)
{
    CString& slot = length == 1 ? m_symbols[kSymbolSlots + static_cast<unsigned char>(text[0])]
                                : m_symbols[Hash(text, length) % kSymbolSlots];
    if (!SameText(slot, text, length))
        slot = CString(text, length);
    return slot;
}

} // namespace kvsql
