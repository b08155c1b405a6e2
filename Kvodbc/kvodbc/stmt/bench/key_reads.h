// The table of the SELECT-by-key benchmarks on both sides: K4 with 10,000
// rows in library BENCHLIB of the host stand-in and in a private
// PostgreSQL, and one prepared read by key on a connection of its own.
#pragma once

#include "bench_sources.h"

#include <sql.h>

#include <map>
#include <string>

namespace kvbench {

constexpr int kKeyRows = 10000;

struct Side {
    std::string dsn, user, password, table, skipped;
};

// Private ini files, the stand-in with its table, and PostgreSQL with its
// own; a side that could not be made says why in `skipped`.
class KeyTables {
public:
    static KeyTables& Get();
    const Side& side(const std::string& name) { return sides_[name]; }

private:
    KeyTables();
    kvtest::BenchSources sources_{"/tmp/kvkey_bench_XXXXXX", true, false};
    std::map<std::string, Side> sides_;
};

// The record bound for one row: ID, NAME, QTY, PRICE; the key as parameter.
struct Record {
    SQLINTEGER key = 0, id = 0, qty = 0;
    char name[31] = "", price[16] = "";
    SQLLEN lengths[5] = {};
};

// Connected, the statement prepared and its columns and parameter bound.
bool PrepareKeyRead(const Side& side, kvtest::BenchHandles& h, Record& r, std::string& error);
// One execute: the row of `key`, then the cursor closed; false on any fault.
bool ReadByKey(kvtest::BenchHandles& h, Record& r, int key, std::string& error);
// The key after `key`, spread over the table.
inline int NextKey(int key) { return key * 7919 % kKeyRows + 1; }

} // namespace kvbench
