// The preupdate hook is compiled into the system's SQLite; its declarations
// are only visible with this set.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "write_checks.h"

#include "catalog.h"
#include "commands.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sqlite3.h>

namespace kvhost {

namespace {

// Text and blobs both become a string of their bytes, and null becomes monostate. The bytes are
// copied, as SQLite's value does not outlive the hook call.
Value valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The pointer is fetched before the length, and may be null for a blob of no bytes, which
        // then gives an empty string.
        const char* p = static_cast<const char*>(sqlite3_value_blob(v));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
    }
    default: return std::monostate{};
    }
}

// The host's error for a value that does not fit column c, by its kind.
HostSqlError refusedValue(const Column& c)
{
    // Asked only after valueFits has said no; text in a number column never gets here, as checkRow
    // refuses it earlier with an error of its own.
    switch (c.baseType()) {
    case kDate:
    case kTime:
    case kTimestamp: return {-181, "22007", "Value in date, time, or timestamp string not valid."};
    case kInteger:
    case kSmallint:
    case kDecimal:
    case kNumeric:
    case kFloat: return {-406, "22003", "Conversion error on assignment to column " + c.name + "."};
    default: return {-404, "22001", "Value for column or variable " + c.name + " too long."};
    }
}

void onWrite(void* self, sqlite3*, int op, const char* schema, const char* table, sqlite3_int64,
             sqlite3_int64 rowid)
{
    // A DELETE has no new row to check. The rowid passed on is the one after the write, which an
    // UPDATE of the key may have changed.
    if (op == SQLITE_INSERT || op == SQLITE_UPDATE)
        static_cast<WrittenValueCheck*>(self)->checkRow(schema, table, rowid);
}

bool isNumberColumn(const Column& c)
{
    switch (c.baseType()) {
    case kInteger:
    case kSmallint:
    case kDecimal:
    case kNumeric:
    case kFloat: return true;
    default: return false;
    }
}

// A text SQLite kept as text in a number column (its affinity turns every
// text that reads as a number into one): the host cannot cast it.
bool textNotANumber(const Column& c, const Value& v)
{
    // valueOf turns blobs into strings as well, so a blob in a number column is refused too, while
    // a null passes.
    return isNumberColumn(c) && std::holds_alternative<std::string>(v);
}

// The number as the host assigns it to column c: the digits past a
// decimal's scale, and a whole number's fraction, cut; none when nothing
// is cut. The digits are those of the number's shortest exact text.
std::optional<Value> cutNumber(const Column& c, const Value& v)
{
    // A value held as an integer has no fraction, and infinity and NaN have no digits to cut.
    const double* d = std::get_if<double>(&v);
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    int scale = 0;
    switch (c.baseType()) {
    case kInteger:
    case kSmallint: break;
    case kDecimal:
    case kNumeric: scale = c.scale; break;
    default: return std::nullopt;
    }
    // Without an exponent 5e-324 takes 326 characters, so 400 are enough for a finite double. The
    // shortest text also keeps 1.15, held as slightly less, at two digits, where cutting by
    // arithmetic could give 1.14.
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    std::string text(buffer, written.ptr);
    size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= static_cast<size_t>(scale))
        return std::nullopt;
    // 12.499 at scale 2 has its point at 2 and keeps 2 + 1 + 2 = 5 characters, "12.49". At scale 0
    // the point goes too: 2.7 becomes the integer 2 and -2.7 becomes -2, so the cut is towards
    // zero.
    text.resize(scale == 0 ? point : point + 1 + static_cast<size_t>(scale));
    if (scale == 0) {
        int64_t whole = 0;
        auto read = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (read.ec == std::errc())
            return Value(whole);
    }
    return Value(std::strtod(text.c_str(), nullptr));
}

void bindCut(sqlite3_stmt* stmt, const Value& v)
{
    // cutNumber gives only an integer or a double; std::get would throw for any other kind.
    if (auto* i = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(stmt, 1, *i);
    else
        sqlite3_bind_double(stmt, 1, std::get<double>(v));
}

// Names match without regard to case, and a null name matches nothing.
bool sameName(const std::string& a, const char* b) { return b && upper(a) == upper(b); }

} // namespace

std::vector<Column> tableColumns(sqlite3* db, const std::pair<std::string, std::string>& table)
{
    // Columns come in the order of table_info, the first of the pair being the schema. A failed
    // prepare gives an empty list, not an error.
    std::vector<Column> columns;
    std::string sql = "PRAGMA " + quotedName(table.first) + ".table_info(" + quotedName(table.second) + ")";
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return columns;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 1);
        const unsigned char* type = sqlite3_column_text(stmt, 2);
        columns.push_back(declaredColumn(name ? reinterpret_cast<const char*>(name) : "",
                                         upper(type ? reinterpret_cast<const char*>(type) : "")));
    }
    return columns;
}

WrittenValueCheck::WrittenValueCheck(sqlite3* db, const std::vector<WrittenTable>& tables, const HostText& text)
    : db_(db), tables_(tables), text_(text)
{
    // A connection holds one preupdate hook, so a second check on it would replace this one. The
    // tables and the text are kept by reference and must outlive this object.
    if (!tables_.empty())
        sqlite3_preupdate_hook(db_, onWrite, this);
}

WrittenValueCheck::~WrittenValueCheck()
{
    // The same test as in the constructor, so a check that set no hook does not remove another's.
    if (!tables_.empty())
        sqlite3_preupdate_hook(db_, nullptr, nullptr);
}

void WrittenValueCheck::checkRow(const char* schema, const char* table, int64_t rowid)
{
    // The first fault stands and later rows are passed over. The updates of storeCutValues call
    // the hook again, and checking them could add to cuts_ while that loop walks it.
    if (fault_ || storingCuts_)
        return;
    for (const WrittenTable& t : tables_) {
        if (!sameName(t.schema, schema) || !sameName(t.name, table))
            continue;
        // Values and columns are paired by position, so t.columns must be in the table's own
        // order; the smaller count keeps both within bounds.
        int count = std::min(sqlite3_preupdate_count(db_), static_cast<int>(t.columns.size()));
        for (int i = 0; i < count; ++i) {
            sqlite3_value* v = nullptr;
            if (sqlite3_preupdate_new(db_, i, &v) != SQLITE_OK || !v)
                continue;
            const Column& c = t.columns[static_cast<size_t>(i)];
            Value value = valueOf(v);
            if (textNotANumber(c, value)) {
                fault_ = HostSqlError{kNotANumber.sqlcode, kNotANumber.state, kNotANumber.text};
                return;
            }
            std::optional<Value> cut = cutNumber(c, value);
            // The cut number is what is judged, so digits that will be dropped cannot cause a
            // refusal.
            if (!valueFits(c, cut ? *cut : value, text_)) {
                fault_ = refusedValue(c);
                return;
            }
            // The hook cannot change the row being written, so the number is kept with its rowid
            // for storeCutValues.
            if (cut)
                cuts_.push_back({schema, table, c.name, rowid, *cut});
        }
        return;
    }
}

void WrittenValueCheck::storeCutValues()
{
    storingCuts_ = true;
    for (const CutValue& cut : cuts_) {
        std::string sql = "UPDATE " + quotedName(cut.schema) + "." + quotedName(cut.table) + " SET " +
                          quotedName(cut.column) + " = ?1 WHERE rowid = ?2";
        SqliteStatement stmt;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK) {
            bindCut(stmt, cut.value);
            sqlite3_bind_int64(stmt, 2, cut.rowid);
            sqlite3_step(stmt);
        }
    }
    cuts_.clear();
    storingCuts_ = false;
}

std::optional<HostSqlError> nameTooLong(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // Characters, not bytes: a UTF-8 continuation byte starts none.
        size_t characters = 0;
        // A two-byte letter such as C3 A9 counts once, because A9 & C0 is 80. A name of exactly
        // 128 characters passes.
        for (char c : name)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (characters > kMaxSqlNameLength)
            return HostSqlError{-107, "42622",
                                name.substr(0, 30) + "... too long. Maximum " + std::to_string(kMaxSqlNameLength) +
                                    " characters."};
    }
    return std::nullopt;
}

} // namespace kvhost
