// The cells of a Java block copied to native memory in one go: the rows of a
// fetch, and the values of the current row that SQLGetData serves without
// another call into Java.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace kvojdbc {

class Call;
struct Target;

// A cell the Java side could not read ahead; it is read when asked for.
inline constexpr jint kNotRead = INT32_MIN;

struct Cells {
    std::vector<jint> cols, types; // per read: cell k of row r is cell r * reads + k
    std::vector<jshort> results;   // per row: 0, or -1 when it failed
    std::vector<jint> lengths;     // below 0 NULL
    std::vector<jlong> numbers;
    std::vector<jint> nanos;
    std::vector<jint> starts;      // one more than cells: where each cell's bytes start
    std::vector<jbyte> bytes;
    jint rows = 0;

    std::size_t reads() const { return cols.size(); }
    std::string_view data(std::size_t cell) const
    {
        return {reinterpret_cast<const char*>(bytes.data()) + starts[cell], static_cast<std::size_t>(starts[cell + 1] - starts[cell])};
    }
    // The row-0 cell read as col in cType, or -1.
    int find(int col, int cType) const;
    void clear();
    void swap(Cells& o) noexcept;
};

// Where SQLGetData stands in the value of one column.
struct Part {
    int column = 0;
    std::size_t offset = 0; // bytes given
    bool done = false;
};

// The two direct buffers of a statement's Java block, read in place.
struct Areas {
    const char* cells = nullptr;
    const char* bytes = nullptr;
};
// Added to the answer of a Java call that filled the block when its buffers
// were replaced: the addresses are taken again.
inline constexpr jshort kMoved = 0x200;

// Takes the addresses of the statement's block; false with a record when it has none.
bool takeAreas(Call& c, Target t, jobject peer, Areas& out);
// Copies the block the last fetch filled: its layout, then rows and cells.
void copyBlock(const Areas& a, std::vector<jint>& layout, Cells& out);
// Adds the one cell of a block that read one value to row, as read for col in cType.
void appendCell(const Areas& a, int col, int cType, Cells& row);

} // namespace kvojdbc
