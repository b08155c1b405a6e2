// Writing one fetched cell into an application buffer in its C type.
#include "cellout.h"
#include "connstr.h"

#include <cstring>

namespace kvojdbc {

namespace {

const Pair kTextTrunc {"01004", "Destination buffer too small to receive string value"};
const Pair kBinaryTrunc {"01004", "Destination buffer too small to receive binary value"};
// missingIndicator reads the first character of a state: a leading "2", as in this pair and the
// next, turns a NULL without an indicator into SQL_ERROR, while any other state would give only
// SQL_SUCCESS_WITH_INFO.
const Pair kNoIndicator {"22002", "NULL data retrieved, but no indicator variable available"};
const Pair kNoIndicatorDate {"22022", "NULL data retrieved, but no indicator variable available"};

struct Out {
    Call& c;
    Target t;
    char* buf;
    SQLLEN bufLen;
    SQLLEN* ind;

    // fixedOut takes a size of 0 as NULL, so a NULL cell passes 0 and the value behind p is never
    // copied; the application's buffer then keeps its old contents.
    SQLRETURN fixed(const void* p, SQLLEN size, bool isNull, const Pair* missing = &kNoIndicator) const
    {
        return fixedOut(c, t, p, isNull ? 0 : size, buf, ind, missing);
    }

    // A length-prefixed form: the first 16-bit word holds the length, the data follows it.
    SQLRETURN prefixed(std::string_view data, SQLLEN length, bool wide) const
    {
        // binaryOut gets n as its length pointer, so it never sees a missing indicator: a NULL
        // puts SQL_NULL_DATA into n, and from there into the prefix word and ind, without an
        // error. For a cut value n is the length before the cut.
        SQLLEN n = 0;
        char* body = buf && bufLen >= 2 ? buf + 2 : nullptr;
        SQLRETURN r = binaryOut(c, t, data, length, body, bufLen >= 2 ? bufLen - 2 : 0, &n, wide ? &kTextTrunc : &kBinaryTrunc,
                                nullptr, wide);
        if (buf && bufLen >= 2) {
            auto word = static_cast<SQLSMALLINT>(n);
            std::memcpy(buf, &word, 2);
        }
        if (ind)
            *ind = n;
        return r;
    }
};

// The parts of a packed date and time: year, month, day, hour, minute, second.
int field(jlong packed, int which)
{
    // The year sits from bit 40 upwards, and each later part has one byte below it. For 2024-03-15
    // 10:20:30, part 3 shifts by 8 * (5 - 3) = 16 and gives the hour 10, while part 5 shifts by 0
    // and gives 30.
    return which == 0 ? static_cast<int>(packed >> 40) : static_cast<int>((packed >> (8 * (5 - which))) & 0xFF);
}

SQLRETURN putFixed(const Out& o, jlong v, int cType, bool isNull)
{
    // A signed type and its unsigned twin share a case because narrowing keeps the same low bits
    // for both.
    switch (cType) {
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: { auto x = static_cast<std::int32_t>(v); return o.fixed(&x, 4, isNull); }
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: { auto x = static_cast<std::int16_t>(v); return o.fixed(&x, 2, isNull); }
    case SQL_C_UTINYINT: case SQL_C_STINYINT: case SQL_C_TINYINT: { auto x = static_cast<std::int8_t>(v); return o.fixed(&x, 1, isNull); }
    case SQL_C_UBIGINT: case SQL_C_SBIGINT: return o.fixed(&v, 8, isNull);
    case SQL_C_FLOAT: {
        // A float travels as its raw bit pattern in the low 32 bits of v, so the bits are copied
        // over; a numeric cast would turn the pattern itself into a number. The double below uses
        // all 64 bits in the same way.
        auto bits = static_cast<std::uint32_t>(v);
        float x;
        std::memcpy(&x, &bits, 4);
        return o.fixed(&x, 4, isNull);
    }
    case SQL_C_DOUBLE: {
        double x;
        std::memcpy(&x, &v, 8);
        return o.fixed(&x, 8, isNull);
    }
    case SQL_C_BIT: { unsigned char x = v ? 1 : 0; return o.fixed(&x, 1, isNull); }
    // SQL_NO_DATA marks a type not handled here. fixedOut never returns it, so putCell can tell it
    // apart from a real result.
    default: return SQL_NO_DATA;
    }
}

SQLRETURN putTemporal(const Out& o, jlong v, jint nanos, int cType, bool isNull)
{
    auto u = [&](int which) { return static_cast<SQLUSMALLINT>(field(v, which)); };
    if (cType == SQL_C_TYPE_DATE) {
        SQL_DATE_STRUCT d {static_cast<SQLSMALLINT>(field(v, 0)), u(1), u(2)};
        // Six bytes are three 16-bit fields. The size is also what the indicator reports; the
        // timestamp below has six such fields and a 32-bit fraction, 12 + 4 = 16.
        return o.fixed(&d, 6, isNull, &kNoIndicatorDate);
    }
    if (cType == SQL_C_TYPE_TIME) {
        SQL_TIME_STRUCT d {u(3), u(4), u(5)};
        return o.fixed(&d, 6, isNull, &kNoIndicatorDate);
    }
    SQL_TIMESTAMP_STRUCT d {static_cast<SQLSMALLINT>(field(v, 0)), u(1), u(2), u(3), u(4), u(5), static_cast<SQLUINTEGER>(nanos)};
    return o.fixed(&d, 16, isNull, &kNoIndicatorDate);
}

// How many bytes of rest a part takes: what fits in the buffer.
std::size_t partTake(std::size_t rest, SQLLEN room)
{
    // The lower bound matters because callers subtract room for a terminator or prefix first: a
    // bufLen of 0 arrives as -1 for text and must take 0 bytes, not a huge unsigned count.
    return static_cast<std::size_t>(std::clamp<SQLLEN>(room, 0, static_cast<SQLLEN>(rest)));
}

SQLRETURN putText(const Out& o, std::string_view data, jint length, Part* part)
{
    // A NULL has no parts, so it is finished at once and takes the same path as a value written
    // whole, where the cut falls between characters.
    if (!part || length < 0) {
        if (part)
            part->done = true;
        return textOut(o.c, o.t, data, length, o.buf, o.bufLen, o.ind, &kTextTrunc, false, &kNoIndicator, true);
    }
    // substr throws when its start lies past the end, hence the min. With 10 bytes and a bufLen of
    // 5, successive calls take 4, 4 and 2 bytes and report 10, 6 and 2 as the length; the third
    // sets done.
    std::string_view rest = data.substr(std::min(part->offset, data.size()));
    std::size_t take = partTake(rest.size(), o.bufLen - 1);
    part->offset += take;
    part->done = take == rest.size();
    // textOut has to cut at the same byte as take. If it moved back to a character boundary,
    // offset would already be past bytes that were never written.
    return textOut(o.c, o.t, rest, static_cast<SQLLEN>(rest.size()), o.buf, o.bufLen, o.ind, &kTextTrunc, false, &kNoIndicator, false);
}

// UTF-16 in the platform's order: a whole value written once keeps a
// surrogate pair whole at its cut.
SQLRETURN putWide(const Out& o, std::string_view data, jint length, int cType, Part* part)
{
    // Both forms keep 2 bytes for the terminator; the -9 form needs 2 more for its length word.
    SQLLEN room = o.bufLen - (cType == -9 ? 4 : 2);
    std::string_view rest = data;
    if (part && length >= 0) {
        rest = data.substr(std::min(part->offset, data.size()));
        length = static_cast<jint>(rest.size());
    }
    // Clearing the lowest bit keeps whole 16-bit units: 7 bytes of room take 6.
    std::size_t take = partTake(rest.size(), room) & ~std::size_t(1);
    // A high surrogate as the last unit would lose its partner, so it is left out as well. In
    // parts it may stay, since the next part starts with the partner.
    if (!part && take >= 2 && take < rest.size()) {
        char16_t last;
        std::memcpy(&last, rest.data() + take - 2, 2);
        if (last >= 0xD800 && last <= 0xDBFF)
            take -= 2;
    }
    if (part) {
        part->offset += take;
        part->done = length < 0 || take == rest.size();
    }
    // Only the data is shortened here. length keeps the size before the cut, which is how
    // binaryOut notices the truncation: 12 bytes into a bufLen of 8 give 6 bytes of data, and 12 >
    // 6 posts the record.
    rest = rest.substr(0, take);
    return cType == -9 ? o.prefixed(rest, length, true) : binaryOut(o.c, o.t, rest, length, o.buf, o.bufLen, o.ind, &kTextTrunc, &kNoIndicator, true);
}

SQLRETURN putBinary(const Out& o, std::string_view data, jint length, int cType, Part* part)
{
    std::string_view rest = data;
    if (part && length >= 0) {
        rest = data.substr(std::min(part->offset, data.size()));
        length = static_cast<jint>(rest.size());
    }
    // Binary data has no terminator, so only the -3 form gives up 2 bytes, for its length word.
    std::size_t take = partTake(rest.size(), o.bufLen - (cType == -3 ? 2 : 0));
    if (part) {
        part->offset += take;
        part->done = length < 0 || take == rest.size();
    }
    rest = rest.substr(0, take);
    return cType == -3 ? o.prefixed(rest, length, false)
                       : binaryOut(o.c, o.t, rest, length, o.buf, o.bufLen, o.ind, &kBinaryTrunc, &kNoIndicator, false);
}

} // namespace

SQLRETURN putCell(Call& c, Target t, const Cells& cells, std::size_t k, int cType, char* buf, SQLLEN bufLen, SQLLEN* ind,
                  Part* part)
{
    Out o {c, t, buf, bufLen, ind};
    jint length = cells.lengths[k];
    bool isNull = length < 0;
    switch (cType) {
    case SQL_C_CHAR: return putText(o, cells.data(k), length, part);
    case SQL_C_WCHAR: case -9: return putWide(o, cells.data(k), length, cType, part);
    case SQL_C_BINARY: case -3: return putBinary(o, cells.data(k), length, cType, part);
    case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME: case SQL_C_TYPE_TIMESTAMP:
        // Date and number types go out in one piece, so one call finishes the column whatever the
        // buffer length is.
        if (part)
            part->done = true;
        return putTemporal(o, cells.numbers[k], cells.nanos[k], cType, isNull);
    default: break;
    }
    if (part)
        part->done = true;
    SQLRETURN rc = putFixed(o, cells.numbers[k], cType, isNull);
    if (rc != SQL_NO_DATA)
        return rc;
    std::string text = formatMessage("Attempting to return data of TargetType %d from SQLGetData (NOT IMPLEMENTED)\n",
                                     {static_cast<long long>(cType)});
    trace(text);
    postDiag(&c, t, "HY000", 0, "OJDBC", text);
    return SQL_ERROR;
}

} // namespace kvojdbc
