// Host column types and the row layouts of reply row items and request
// value rows: how a value of each host SQL type is laid out on the wire.
#pragma once

#include "codepage.h"
#include "wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvhost {

// DB2 descriptor-area type codes (the odd code is the nullable form).
enum HostSqlType : uint16_t {
    // A client's one-byte integers (BIT, TINYINT) have no code of their own:
    // they come as binary integers of the entry's length.
    kUntypedInteger = 0,
    kDate = 384,
    kTime = 388,
    kTimestamp = 392,
    kVarchar = 448,
    kChar = 452,
    kLongVarchar = 456,
    kFloat = 480,
    kDecimal = 484,
    kNumeric = 488,
    kInteger = 496,
    kSmallint = 500,
};

struct Column {
    std::string name;
    uint16_t type = kVarchar | 1;  // with the nullable bit
    uint16_t length = 0;           // bytes; precision for decimals
    uint8_t scale = 0;
    uint16_t ccsid = 37;

    uint16_t baseType() const { return type & 0xFFFE; }
    bool nullable() const { return type & 1; }
    bool variable() const;
    bool decimal() const;
    // Bytes of the value on the wire, without indicator or length word.
    size_t fixedSize() const;
};

// A value as SQLite holds it.
using Value = std::variant<std::monostate, int64_t, double, std::string>;

bool isNull(const Value& v);
std::string valueText(const Value& v);

// Whether a value SQLite holds fits its column. SQLite keeps any value in
// any column; written into the column's layout it would come out cut or
// wrapped round, which the host never answers.
bool valueFits(const Column& c, const Value& v, const HostText& text);

// Writes one value in column layout (no null indicator); a variable column
// gets its u16 length word.
void writeValue(WireWriter& w, const Column& c, const Value& v, const HostText& text);

// Reads one value of a column in request layout; false on a short buffer.
bool readValue(WireReader& r, const Column& c, bool isNullValue, const HostText& text, Value& out);

// Packed and zoned decimal digits for `v` at precision p and scale s.
std::vector<uint8_t> packDecimal(const Value& v, int precision, int scale);
std::vector<uint8_t> zoneDecimal(const Value& v, int precision, int scale);
std::string unpackDecimal(const uint8_t* p, size_t n, int scale, bool zoned);

} // namespace kvhost
