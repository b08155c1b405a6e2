// Reading a Java block of cells, in place in its direct buffers, into
// native memory.
#include "cells.h"
#include "bridge.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace kvojdbc {

// Only the first row is searched, since k stays below the number of reads. The rows check must
// come first: copyBlock fills cols even for a block with no rows, and lengths is then empty. A
// NULL cell counts as found, one marked kNotRead does not, and with duplicates the first match
// wins.
int Cells::find(int col, int cType) const
{
    if (rows < 1)
        return -1;
    for (std::size_t k = 0; k < cols.size(); ++k)
        if (cols[k] == col && types[k] == cType && lengths[k] != kNotRead)
            return static_cast<int>(k);
    return -1;
}

// This leaves starts empty too, without the leading 0 that data() relies on; whoever fills the
// cells again has to put it back, as appendCell does.
void Cells::clear()
{
    cols.clear();
    types.clear();
    results.clear();
    lengths.clear();
    numbers.clear();
    nanos.clear();
    starts.clear();
    bytes.clear();
    rows = 0;
}

void Cells::swap(Cells& o) noexcept
{
    cols.swap(o.cols);
    types.swap(o.types);
    results.swap(o.results);
    lengths.swap(o.lengths);
    numbers.swap(o.numbers);
    nanos.swap(o.nanos);
    starts.swap(o.starts);
    bytes.swap(o.bytes);
    std::swap(rows, o.rows);
}

namespace {

// memcpy lets the value be read at any address, whatever its alignment.
template <class T>
T load(const char* p, std::size_t at)
{
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// The cells buffer is 64-bit words: rows, reads, layout length, bytes used,
// room for rows; the layout; the rows' answers; three words per cell.
constexpr std::size_t kHead = 5;

// Rows, answers and cells of the block into out; reads and layout from it.
void copyCells(const Areas& a, std::vector<jint>& layout, Cells& out)
{
    auto word = [&](std::size_t i) { return load<jlong>(a.cells, 8 * i); };
    out.rows = static_cast<jint>(word(0));
    auto reads = static_cast<std::size_t>(word(1));
    auto layoutLength = static_cast<std::size_t>(word(2));
    auto used = static_cast<std::size_t>(word(3));
    auto room = static_cast<std::size_t>(word(4));
    layout.resize(layoutLength);
    for (std::size_t i = 0; i < layoutLength; ++i)
        layout[i] = static_cast<jint>(word(kHead + i));
    // The answers take room words even when fewer rows came back, so the cells start after room
    // and not after rows. With 16 layout words, room for 10 rows, 3 rows and 2 reads, the answers
    // are words 21 to 23 and the 6 cells fill words 31 to 48.
    std::size_t resultsAt = kHead + layoutLength;
    out.results.resize(static_cast<std::size_t>(out.rows));
    for (std::size_t r = 0; r < out.results.size(); ++r)
        out.results[r] = static_cast<jshort>(word(resultsAt + r));
    std::size_t n = static_cast<std::size_t>(out.rows) * reads, at = resultsAt + room;
    out.lengths.resize(n);
    out.nanos.resize(n);
    out.numbers.resize(n);
    out.starts.resize(n + 1);
    for (std::size_t k = 0; k < n; ++k, at += 3) {
        auto first = static_cast<std::uint64_t>(word(at)), third = static_cast<std::uint64_t>(word(at + 2));
        // The first word packs the length in its low half and the nanoseconds in its high half.
        // Going through 32 unsigned bits keeps the sign: a low half of 0xFFFFFFFF becomes -1, a
        // NULL.
        out.lengths[k] = static_cast<jint>(static_cast<std::uint32_t>(first));
        out.nanos[k] = static_cast<jint>(first >> 32);
        out.numbers[k] = word(at + 1);
        out.starts[k] = static_cast<jint>(static_cast<std::uint32_t>(third));
    }
    // The extra entry closes the last cell, as data() takes a cell's size from the start of the
    // one after it.
    out.starts[n] = static_cast<jint>(used);
    out.bytes.assign(reinterpret_cast<const jbyte*>(a.bytes), reinterpret_cast<const jbyte*>(a.bytes) + used);
}

} // namespace

bool takeAreas(Call& c, Target t, jobject peer, Areas& out)
{
    JNIEnv* env = c.env;
    jobject block = env->GetObjectField(peer, c.f(F_St_block));
    jobject cells = block ? env->GetObjectField(block, c.f(F_Bk_cells)) : nullptr;
    jobject bytes = block ? env->GetObjectField(block, c.f(F_Bk_bytes)) : nullptr;
    // Clearing out first means a missing block or buffer leaves null addresses, which the test
    // further down turns into a record.
    out = {};
    if (cells && bytes) {
        out.cells = static_cast<const char*>(env->GetDirectBufferAddress(cells));
        out.bytes = static_cast<const char*>(env->GetDirectBufferAddress(bytes));
    }
    // The local references go before any return, so no path leaves them behind in a long native
    // call.
    env->DeleteLocalRef(cells);
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(block);
    if (c.failed(t))
        return false;
    if (out.cells && out.bytes)
        return true;
    postDiag(&c, t, "HY000", 0, kDriverName, "The Java statement has no buffers for its rows.");
    return false;
}

void copyBlock(const Areas& a, std::vector<jint>& layout, Cells& out)
{
    // This call comes first because it fills layout, which the lines below read. Word 5 holds the
    // number of reads, and from word 6 each read has five words, column first and C type second:
    // read 1 has them at 11 and 12. A shorter layout counts as no reads.
    copyCells(a, layout, out);
    std::size_t reads = layout.size() > 5 ? static_cast<std::size_t>(layout[5]) : 0;
    out.cols.resize(reads);
    out.types.resize(reads);
    for (std::size_t k = 0; k < reads; ++k) {
        out.cols[k] = layout[6 + 5 * k];
        out.types[k] = layout[7 + 5 * k];
    }
}

// The block must hold at least one cell, as its entry 0 is taken unchecked. The cell becomes one
// more read of a single growing row, and its bytes go to the end of the shared store.
void appendCell(const Areas& a, int col, int cType, Cells& row)
{
    std::vector<jint> none;
    Cells one;
    copyCells(a, none, one);
    // The first cell sets up the row: one good answer and the leading 0 in starts. From then on
    // starts has one entry more than there are cells; appending cells of 4 and 3 bytes makes it 0,
    // 4, 7.
    if (row.rows == 0) {
        row.clear();
        row.rows = 1;
        row.results.push_back(0);
        row.starts.push_back(0);
    }
    row.cols.push_back(col);
    row.types.push_back(cType);
    row.lengths.push_back(one.lengths[0]);
    row.numbers.push_back(one.numbers[0]);
    row.nanos.push_back(one.nanos[0]);
    row.bytes.insert(row.bytes.end(), one.bytes.begin(), one.bytes.end());
    row.starts.push_back(static_cast<jint>(row.bytes.size()));
}

} // namespace kvojdbc
