// Owners of SQLite's handles: a statement is finalised and a connection
// closed when its owner goes, on every path out of the code that made it.
// A statement's owner must go before its connection's.
#pragma once

#include <sqlite3.h>

#include <utility>

namespace kvhost {

// One handle and the SQLite call that frees it; moved, never copied. It
// stands for the raw handle in SQLite's calls.
template <class Handle, int (*Free)(Handle*)>
class SqliteHandle {
public:
    SqliteHandle() = default;
    explicit SqliteHandle(Handle* handle) : handle_(handle) {}
    ~SqliteHandle() { reset(); }
    SqliteHandle(SqliteHandle&& other) noexcept : handle_(other.release()) {}
    SqliteHandle& operator=(SqliteHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    Handle* get() const { return handle_; }
    operator Handle*() const { return handle_; }
    // Where sqlite3_open_v2 or sqlite3_prepare_v2 puts a new handle: the
    // one held before is freed first. SQLite may put one there on failure too.
    Handle** out()
    {
        reset();
        return &handle_;
    }
    Handle* release() { return std::exchange(handle_, nullptr); }
    void reset(Handle* handle = nullptr)
    {
        if (Handle* old = std::exchange(handle_, handle))
            Free(old);
    }

private:
    Handle* handle_ = nullptr;
};

using SqliteStatement = SqliteHandle<sqlite3_stmt, sqlite3_finalize>;
using SqliteDatabase = SqliteHandle<sqlite3, sqlite3_close>;

} // namespace kvhost
