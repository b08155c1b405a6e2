/*
 * Implements scalar SQL functions as SQLite callbacks and registers them on a connection. A
 * callback typically leaves through anyNull when an argument is null, then reads its arguments as
 * text, numbers or decimal digits and sets one result or error on the context. DECIMAL hangs
 * precision and scale on its result as a subtype, which DIGITS and CHAR read back to restore zeros
 * the number itself has lost. The user data pointer means different things by registration: the
 * FunctionContext for the table's functions, HEX, USER and CURRENT_SERVER, but a bit width, a
 * rounding flag or a math function for those of registerNumberFunctions.
 */
#include "host_functions.h"

#include "codepage.h"
#include "decimal_text.h"
#include "host_aggregates.h"
#include "host_dates.h"
#include "moment_collation.h"
#include "sqlite_values.h"
#include "sql_errors.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace kvhost {

namespace {

using Args = sqlite3_value**;

// On true the null result is already set, so the caller must return without setting another. A
// caller that passes 1 as argc has only its first argument checked, as charFunction and
// varcharFunction do.
bool anyNull(sqlite3_context* ctx, int argc, Args argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return true;
        }
    return false;
}

// Valid only in functions registered with the FunctionContext as user data; those of
// registerNumberFunctions carry other pointers, which this cast would misread.
const FunctionContext& contextOf(sqlite3_context* ctx)
{
    return *static_cast<const FunctionContext*>(sqlite3_user_data(ctx));
}

// STRIP(s [, B|L|T|BOTH|LEADING|TRAILING [, c]]).
void stripFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::string s = valueString(argv[0]);
    std::string how = argc > 1 ? upper(valueString(argv[1])) : "B";
    std::string c = argc > 2 ? valueString(argv[2]) : " ";
    // Only the first byte of the third argument is stripped, and an empty one counts as a blank.
    char strip = c.empty() ? ' ' : c[0];
    size_t from = 0, to = s.size();
    // Each side is skipped only for the words that name the other side, so B, BOTH and any unknown
    // word strip both ends. STRIP('0012', 'L', '0') gives "12".
    if (how != "T" && how != "TRAILING")
        while (from < to && s[from] == strip)
            ++from;
    // The bound is `from`, not 0: a text made up wholly of the strip character ends with both
    // marks equal and gives an empty result.
    if (how != "L" && how != "LEADING")
        while (to > from && s[to - 1] == strip)
            --to;
    resultText(ctx, s.substr(from, to - from));
}

// TRANSLATE(s) is s in upper case; TRANSLATE(s, to, from [, pad]) puts the
// character of `to` (or the pad) in place of each of `from`.
void translateFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::string s = valueString(argv[0]);
    if (argc == 1) {
        resultText(ctx, upper(s));
        return;
    }
    std::string to = valueString(argv[1]);
    std::string from = argc > 2 ? valueString(argv[2]) : std::string();
    std::string pad = argc > 3 ? valueString(argv[3]) : " ";
    // Works byte by byte, and the first match in `from` decides when a character stands there
    // twice. TRANSLATE('abc', 'X', 'ab') turns a into X, gives b the blank pad because `to` has no
    // second character, and keeps c: "X c".
    for (char& ch : s) {
        size_t at = from.find(ch);
        if (at != std::string::npos)
            ch = at < to.size() ? to[at] : (pad.empty() ? ' ' : pad[0]);
    }
    resultText(ctx, s);
}

// Characters (not bytes) before byte `at` of a UTF-8 text.
int64_t characterCount(const std::string& s, size_t at)
{
    int64_t n = 0;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so counting the other bytes counts
    // characters.
    for (size_t i = 0; i < at && i < s.size(); ++i)
        n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return n;
}

// Gives the 1-based character position of the first match at or after character `start`, or 0 for
// none. The search itself runs on bytes, hence the conversions before and after: "b" in "éb" is
// found at byte 2, one character stands before it, and the answer is 2. A start below 1 acts as 1,
// and an empty search text is found where the search begins.
int64_t position(const std::string& search, const std::string& source, int64_t start)
{
    // The byte where character `start` begins.
    size_t from = 0;
    // Each turn steps over one lead byte and then its continuation bytes, so `from` stays on a
    // character boundary or at the end of the text.
    for (int64_t n = 1; n < start && from < source.size(); ++n)
        for (++from; from < source.size() && (static_cast<unsigned char>(source[from]) & 0xC0) == 0x80;)
            ++from;
    size_t at = source.find(search, from);
    return at == std::string::npos ? 0 : characterCount(source, at) + 1;
}

// POSSTR(source, search).
void posstrFunction(sqlite3_context* ctx, int argc, Args argv)
{
    // POSSTR takes the source first and LOCATE the search text first, so the arguments are swapped
    // here.
    if (!anyNull(ctx, argc, argv))
        sqlite3_result_int64(ctx, position(valueString(argv[1]), valueString(argv[0]), 1));
}

// LOCATE(search, source [, start]).
void locateFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (!anyNull(ctx, argc, argv))
        sqlite3_result_int64(ctx, position(valueString(argv[0]), valueString(argv[1]),
                                           argc > 2 ? sqlite3_value_int64(argv[2]) : 1));
}

// DIGITS(n): the digits of |n| at the precision of n's type, zeros in front.
void digitsFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // DECIMAL(x, p, s) passes p and a scale up to 7 along as the subtype.
    // Read it first: reading a number as text into the buffer an earlier
    // row left in the value drops the subtype.
    const unsigned type = sqlite3_value_subtype(argv[0]);
    std::optional<DecimalDigits> d = readDecimal(valueString(argv[0]));
    if (!d) {
        sqlite3_result_error(ctx, kArgumentNotValid.text, -1);
        return;
    }
    // The low five bits hold the precision, at most 31, and the bits above them the scale.
    // DECIMAL(12.5, 5, 2) carries 5 | 2 << 5 = 69, so width is 5 and scale 2; the digits "12" and
    // "50" then pad to "01250". A width of 0 means that no precision came along.
    size_t width = type & 31, scale = type >> 5;
    std::string fraction = d->fraction;
    if (width > 0)
        fraction.resize(scale, '0');
    // A whole part of "0" is left out, since it would take up a place the precision does not
    // count.
    std::string digits = (d->whole == "0" ? std::string() : d->whole) + fraction;
    // Without a precision, an integer of up to ten digits is padded to ten, so DIGITS(123) gives
    // "0000000123"; any other value keeps just its own digits.
    if (width == 0)
        width = digits.size() <= 10 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? 10 : digits.size();
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    resultText(ctx, digits.substr(digits.size() - width));
}

// HEX(x): the bytes of x as the host holds them, two hex digits each.
void hexFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::vector<uint8_t> bytes;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        auto n = static_cast<uint64_t>(sqlite3_value_int64(argv[0]));
        // An integer that survives the trip through 32 bits takes four bytes, any other eight. The
        // bytes go out highest first, so HEX(255) gives "000000FF" and HEX(-1) "FFFFFFFF".
        int width = sqlite3_value_int64(argv[0]) == static_cast<int32_t>(n) ? 4 : 8;
        for (int i = width - 1; i >= 0; --i)
            bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
    } else if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        auto* p = static_cast<const uint8_t*>(sqlite3_value_blob(argv[0]));
        bytes.assign(p, p + sqlite3_value_bytes(argv[0]));
    } else {
        // Real numbers come here as well and are shown as the host bytes of their decimal text.
        bytes = contextOf(ctx).text->toHost(valueString(argv[0]));
    }
    std::string out;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        out += pair;
    }
    resultText(ctx, out);
}

// A number that DECIMAL(x, p, s) made, written with all s places, as the
// host writes a decimal.
std::optional<std::string> scaledDecimalText(sqlite3_value* v)
{
    // Taken before valueString reads the number as text, for the reason given in digitsFunction.
    const unsigned subtype = sqlite3_value_subtype(v);
    const int type = sqlite3_value_type(v);
    // decimalFunction packs a precision of at least 1, so 0 means that no subtype was passed
    // along. The type test keeps out texts whose subtype was set by something else, such as
    // SQLite's JSON functions.
    if (subtype == 0 || (type != SQLITE_INTEGER && type != SQLITE_FLOAT))
        return std::nullopt;
    std::optional<DecimalDigits> d = readDecimal(valueString(v));
    if (!d)
        return std::nullopt;
    const int scale = static_cast<int>(subtype >> 5);
    DecimalDigits cut = rescaled(*d, scale, false);
    // The stored number has lost its trailing zeros; they are put back here, so 12.5 made with
    // scale 2 is written "12.50".
    cut.fraction.resize(static_cast<size_t>(scale), '0');
    // A zero is written without its minus, so no "-0.00" comes out.
    const bool zero = cut.whole == "0" && cut.fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (cut.negative && !zero ? "-" : "") + cut.whole;
    return scale > 0 ? text + "." + cut.fraction : text;
}

// CHAR(x): a date, time or timestamp in the host's form, a decimal with all
// its places, else x as text.
void charFunction(sqlite3_context* ctx, int argc, Args argv)
{
    // Only the value is tested: a null length is no reason for a null result and means no cut
    // further down.
    if (anyNull(ctx, 1, argv))
        return;
    // The object expression is evaluated before the argument of value_or, so the subtype is read
    // before this valueString turns the number into text.
    std::string s = scaledDecimalText(argv[0]).value_or(valueString(argv[0]));
    // Only text is tried as a moment, so a number is never taken for a date.
    std::optional<HostMoment> m = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? parseMoment(s) : std::nullopt;
    // Text shorter than five characters stays as given, even if parseMoment accepts it.
    if (m && s.size() >= 5) {
        std::string clock = timeText(m->seconds);
        for (char& c : clock)
            c = c == ':' ? '.' : c;
        std::string date = dateText(m->days);
        // The date and the time fill the first 19 characters of momentText's form, so the rest is
        // the point and the microseconds. "1999-12-31 23:59:59.000000" becomes
        // "1999-12-31-23.59.59.000000".
        std::string fraction = momentText(*m).substr(19);
        s = m->hasDate && m->hasTime ? date + "-" + clock + fraction : m->hasDate ? date : clock;
    }
    // -1 stands for no length. The length counts bytes, and one not below the size of the text
    // leaves it whole.
    int64_t length = argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_INTEGER ? sqlite3_value_int64(argv[1]) : -1;
    resultText(ctx, length >= 0 && static_cast<size_t>(length) < s.size() ? s.substr(0, static_cast<size_t>(length)) : s);
}

// On an empty return the error is already set on the context, so the caller must just return.
std::optional<DecimalDigits> decimalArg(sqlite3_context* ctx, sqlite3_value* v)
{
    std::optional<DecimalDigits> d = readDecimal(valueString(v));
    if (!d)
        sqlite3_result_error(ctx, kNotANumber.text, -1);
    return d;
}

// INTEGER(x), SMALLINT(x), BIGINT(x): x cut to a whole number in range.
void integerFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::optional<DecimalDigits> d = decimalArg(ctx, argv[0]);
    if (!d)
        return;
    int bits = *static_cast<int*>(sqlite3_user_data(ctx));
    // The limit is 2 to the power bits - 1, 32768 for SMALLINT. The fraction is cut before the
    // test, so 32767.9 passes as 32767 while 32768 is refused.
    long double limit = std::ldexp(1.0L, bits - 1);
    long double v = std::strtold(decimalText(rescaled(*d, 0, false)).c_str(), nullptr);
    // Must come before the cast, as converting a floating value that int64_t cannot hold is
    // undefined.
    if (v >= limit || v < -limit) {
        sqlite3_result_error(ctx, kOutOfRange.text, -1);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<int64_t>(v));
}

// DECIMAL(x [, p [, s]]): x cut to scale s; the precision goes with the
// value for DIGITS.
void decimalFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::optional<DecimalDigits> d = decimalArg(ctx, argv[0]);
    if (!d)
        return;
    // DECIMAL(x) alone means precision 15 and scale 0, so it drops the fraction.
    int p = argc > 1 ? static_cast<int>(sqlite3_value_int64(argv[1])) : 15;
    int s = argc > 2 ? static_cast<int>(sqlite3_value_int64(argv[2])) : 0;
    DecimalDigits cut = rescaled(*d, s, false);
    // The whole part may have p - s digits: 123.4 does not fit DECIMAL(4, 2), which leaves two. A
    // lone "0" gets one digit extra, so that 0.5 fits DECIMAL(2, 2), where none is left.
    if (p < 1 || p > 31 || s < 0 || s > p || static_cast<int>(cut.whole.size()) > p - s + (cut.whole == "0")) {
        sqlite3_result_error(ctx, kOutOfRange.text, -1);
        return;
    }
    resultDecimalText(ctx, decimalText(cut));
    // SQLite keeps only the low eight bits of a subtype. Precision 31 with scale 7 gives 31 | 224
    // = 255, the largest that fits; above that scale nothing is attached and DIGITS and CHAR treat
    // the result as a plain number.
    if (s <= 7)
        sqlite3_result_subtype(ctx, static_cast<unsigned>(p | s << 5));
}

// Text goes through SQLite's own conversion, which takes the leading number and gives 0.0 where
// there is none, so this raises no error for it, unlike DECIMAL.
void floatFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (!anyNull(ctx, argc, argv))
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void varcharFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, 1, argv))
        return;
    std::string s = valueString(argv[0]);
    // The length counts bytes; a negative one, or one not below the size of the text, cuts
    // nothing.
    if (argc > 1 && sqlite3_value_int64(argv[1]) >= 0 && static_cast<size_t>(sqlite3_value_int64(argv[1])) < s.size())
        s.resize(static_cast<size_t>(sqlite3_value_int64(argv[1])));
    resultText(ctx, s);
}

// Text that looks like a whole number counts too, since sqlite3_value_numeric_type tries to turn
// text into a number first.
bool bothWhole(Args argv)
{
    return sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER;
}

// MOD(a, b): the remainder with the sign of a; whole for whole numbers.
void modFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // Guards the integer remainder below, which is undefined for a zero divisor. Text that holds
    // no number also reads as 0 and ends here.
    if (sqlite3_value_double(argv[1]) == 0) {
        sqlite3_result_error(ctx, kDivisionByZero.text, -1);
        return;
    }
    if (bothWhole(argv)) {
        int64_t b = sqlite3_value_int64(argv[1]);
        // The lowest 64-bit integer % -1 overflows, and a remainder by -1 is 0 anyway. Otherwise
        // the sign follows a: MOD(-7, 3) is -1.
        sqlite3_result_int64(ctx, b == -1 ? 0 : sqlite3_value_int64(argv[0]) % b);
        return;
    }
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

// POWER(a, b): whole when a and b are and the result fits.
void powerFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    double r = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
    // Below 9.0e15, which is under 2 to the power 53, a double can hold each whole number exactly,
    // so rounding to an integer is sound. A negative exponent goes to the real branch: POWER(2,
    // 10) is the integer 1024, POWER(2, -1) is 0.5.
    if (bothWhole(argv) && sqlite3_value_int64(argv[1]) >= 0 && std::fabs(r) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<int64_t>(std::llround(r)));
    else
        sqlite3_result_double(ctx, r);
}

// ROUND(x, n) and TRUNCATE(x, n) on the decimal digits, n below zero too.
void placeFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // An infinity has no decimal digits to rescale, so it is handed back before decimalArg is
    // asked to read it.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(argv[0]))) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    std::optional<DecimalDigits> d = decimalArg(ctx, argv[0]);
    if (!d)
        return;
    // Any non-null user data means ROUND; TRUNCATE is registered with null.
    bool round = sqlite3_user_data(ctx) != nullptr;
    std::string text = decimalText(rescaled(*d, static_cast<int>(sqlite3_value_int64(argv[1])), round));
    // A real argument gives a real result, even when no fraction is left: ROUND(2.7, 0) is 3.0,
    // not the integer 3.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
    else
        resultDecimalText(ctx, text);
}

using Unary = double (*)(double);

// The user data is itself the function to call and must have the signature double(double), as cot
// and antilog do; the cast cannot check it.
void unaryFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (!anyNull(ctx, argc, argv))
        sqlite3_result_double(ctx, reinterpret_cast<Unary>(sqlite3_user_data(ctx))(sqlite3_value_double(argv[0])));
}

double cot(double x) { return 1.0 / std::tan(x); }
double antilog(double x) { return std::pow(10.0, x); }

// ATAN2(x, y): the angle of the point (x, y).
void atan2Function(sqlite3_context* ctx, int argc, Args argv)
{
    // std::atan2 takes y first, so the arguments are swapped: ATAN2(1, 0) is the angle of the
    // point (1, 0), which is 0.
    if (!anyNull(ctx, argc, argv))
        sqlite3_result_double(ctx, std::atan2(sqlite3_value_double(argv[1]), sqlite3_value_double(argv[0])));
}

void absvalFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // INT64_MIN has no positive counterpart in 64 bits and llabs of it is undefined, so it takes
    // the real branch.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != INT64_MIN)
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    else
        sqlite3_result_double(ctx, std::fabs(sqlite3_value_double(argv[0])));
}

void randFunction(sqlite3_context* ctx, int argc, Args argv)
{
    // One generator per thread, shared by all connections used on it. RAND(n) reseeds it before
    // drawing, so the same n gives the same number and the RAND() calls after it on that thread
    // continue that sequence; a null seed leaves the generator alone.
    static thread_local std::mt19937 engine{std::random_device{}()};
    if (argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL)
        engine.seed(static_cast<unsigned>(sqlite3_value_int64(argv[0])));
    sqlite3_result_double(ctx, std::uniform_real_distribution<double>(0.0, 1.0)(engine));
}

// Gives the code point of the first UTF-8 character, or 0 for an empty text. For "é", bytes C3 A9,
// the lead leaves 3, and 3 << 6 | 0x29 is 233.
void asciiFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    std::string s = valueString(argv[0]);
    int64_t code = 0;
    if (!s.empty()) {
        auto lead = static_cast<unsigned char>(s[0]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask drops the length marks of the lead byte: 0x1F for one further byte, 0x0F for
        // two, 0x07 for three.
        code = extra ? lead & (0x3F >> extra) : lead;
        for (int i = 1; i <= extra && static_cast<size_t>(i) < s.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(s[static_cast<size_t>(i)]) & 0x3F);
    }
    sqlite3_result_int64(ctx, code);
}

void characterLengthFunction(sqlite3_context* ctx, int argc, Args argv)
{
    if (!anyNull(ctx, argc, argv)) {
        std::string s = valueString(argv[0]);
        sqlite3_result_int64(ctx, characterCount(s, s.size()));
    }
}

// The strings are read from the context at each call, so a change made there shows in the next
// call.
void userFunction(sqlite3_context* ctx, int, Args) { resultText(ctx, contextOf(ctx).user); }
void serverFunction(sqlite3_context* ctx, int, Args) { resultText(ctx, contextOf(ctx).server); }

// One SQL name with the least and the greatest number of arguments it takes, both inclusive;
// registerEach registers it once for each count, so the function may rely on argc lying in that
// range.
struct Registration {
    const char* name;
    int argumentsFrom, argumentsTo;
    void (*function)(sqlite3_context*, int, Args);
};

// All of these get the FunctionContext as user data. A function that needs other user data belongs
// in registerNumberFunctions instead.
const Registration kFunctions[] = {
    {"STRIP", 1, 3, stripFunction},       {"TRANSLATE", 1, 4, translateFunction},
    {"POSSTR", 2, 2, posstrFunction},     {"LOCATE", 2, 3, locateFunction},
    {"DIGITS", 1, 1, digitsFunction},     {"CHAR", 1, 2, charFunction},
    {"VARCHAR", 1, 2, varcharFunction},   {"VARGRAPHIC", 1, 2, varcharFunction},
    {"DECIMAL", 1, 3, decimalFunction},
    {"DEC", 1, 3, decimalFunction},       {"ZONED", 1, 3, decimalFunction},
    {"FLOAT", 1, 1, floatFunction},       {"DOUBLE", 1, 1, floatFunction},
    {"DOUBLE_PRECISION", 1, 1, floatFunction}, {"REAL", 1, 1, floatFunction},
    {"MOD", 2, 2, modFunction},           {"POWER", 2, 2, powerFunction},
    {"ATAN2", 2, 2, atan2Function},       {"ABSVAL", 1, 1, absvalFunction},
    {"RAND", 0, 1, randFunction},         {"ASCII", 1, 1, asciiFunction},
    {"CHARACTER_LENGTH", 1, 1, characterLengthFunction}, {"CHAR_LENGTH", 1, 1, characterLengthFunction},
};

void registerEach(sqlite3* db, const Registration& r, void* data)
{
    // SQLite may compute a deterministic function with constant arguments once for a whole
    // statement, which would give each row the same RAND().
    const int flags = SQLITE_UTF8 | (r.function == randFunction ? 0 : SQLITE_DETERMINISTIC);
    for (int n = r.argumentsFrom; n <= r.argumentsTo; ++n)
        sqlite3_create_function(db, r.name, n, flags, data, r.function, nullptr, nullptr);
}

void registerNumberFunctions(sqlite3* db)
{
    // Static, because SQLite keeps the pointers to these widths and integerFunction reads them at
    // each call.
    static int bits[] = {32, 16, 64};
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "INTEGER", 1, pure, &bits[0], integerFunction, nullptr, nullptr);
    sqlite3_create_function(db, "INT", 1, pure, &bits[0], integerFunction, nullptr, nullptr);
    sqlite3_create_function(db, "SMALLINT", 1, pure, &bits[1], integerFunction, nullptr, nullptr);
    sqlite3_create_function(db, "BIGINT", 1, pure, &bits[2], integerFunction, nullptr, nullptr);
    // Only its address matters: being non-null, it tells placeFunction to round.
    static char roundFlag;
    // SQLite picks functions by name and argument count, so this replaces its own ROUND for two
    // arguments only.
    sqlite3_create_function(db, "ROUND", 2, pure, &roundFlag, placeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "TRUNCATE", 2, pure, nullptr, placeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "COT", 1, pure, reinterpret_cast<void*>(&cot), unaryFunction, nullptr, nullptr);
    sqlite3_create_function(db, "ANTILOG", 1, pure, reinterpret_cast<void*>(&antilog), unaryFunction, nullptr,
                            nullptr);
}

} // namespace

// The context is stored as a bare pointer, and the const is cast away only to fit SQLite's void*
// parameter; contextOf gives it back as const.
void registerHostFunctions(sqlite3* db, const FunctionContext* context)
{
    for (const Registration& r : kFunctions)
        registerEach(db, r, const_cast<FunctionContext*>(context));
    registerNumberFunctions(db);
    sqlite3_create_function(db, "HEX", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, const_cast<FunctionContext*>(context),
                            hexFunction, nullptr, nullptr);
    // USER and CURRENT_SERVER are registered without SQLITE_DETERMINISTIC, so SQLite does not
    // treat their answers as fixed by their arguments.
    sqlite3_create_function(db, "USER", 0, SQLITE_UTF8, const_cast<FunctionContext*>(context), userFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "CURRENT_SERVER", 0, SQLITE_UTF8, const_cast<FunctionContext*>(context),
                            serverFunction, nullptr, nullptr);
    registerDateFunctions(db);
    registerMomentCollation(db);
    registerAggregates(db);
}

} // namespace kvhost
