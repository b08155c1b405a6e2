/*
 * Decides which ODBC or conduit type a host column type is presented as, and lets named mappings
 * change that choice. Constant tables hold the type names, the default mappings and the permitted
 * pairs of host and target type. A map starts as a copy of the defaults for its kind; MapType
 * turns names into type numbers, checks them against the permitted pairs and rewrites entries, and
 * Lookup reads the result. Searches take the first row whose length and scale bounds are large
 * enough, so row order is part of the data.
 */
#include "ydatatypemap.h"

#include "kvo_texts.h"
#include "languagelibrary.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace {
// Both serve as upper bounds in the same >= tests as ordinary limits, with no special case in the
// searches.
constexpr int32_t U = YDataTypeMap::kUnlimited;
constexpr int16_t S = YDataTypeMap::kAnyScale;
using Entry = YDataTypeMap::Entry;

// The rows are read in several directions: FindType goes from class to type, GetTypeName from type
// to name, and the ByName methods from name to type. The text behind textId may hold several names
// separated by commas, the first being the one shown.
struct ClassRow {
    int32_t classNumber;
    int32_t maxLength;
    uint8_t nullable;
    uint8_t varying;
    int32_t mappedType;
    int32_t textId;
};

// Per field class: the mapped type and the text id of its names.
constexpr ClassRow kHostRows[] = {
    {112, U, 0, 0, 452, 250}, {112, U, 1, 0, 452, 251}, {112, U, 0, 1, 448, 252}, {112, U, 1, 1, 448, 253},
    {113, U, 0, 0, 452, 250}, {113, U, 1, 0, 452, 251}, {113, U, 0, 1, 448, 252}, {113, U, 1, 1, 448, 253},
    {111, U, 0, 0, 468, 295}, {111, U, 1, 0, 468, 296}, {111, U, 0, 1, 464, 297}, {111, U, 1, 1, 464, 298},
    {107, U, 0, 0, 500, 256}, {107, U, 1, 0, 500, 257}, {107, U, 0, 0, 256, 266}, {107, U, 1, 0, 256, 267},
    {108, U, 0, 0, 496, 256}, {108, U, 1, 0, 496, 257}, {108, U, 0, 0, 258, 268}, {108, U, 1, 0, 258, 269},
    {109, U, 0, 0, 254, 272}, {109, U, 1, 0, 254, 273}, {110, U, 0, 0, 480, 299}, {110, U, 1, 0, 480, 300},
    {104, U, 0, 0, 484, 276}, {104, U, 1, 0, 484, 277}, {105, U, 0, 0, 488, 278}, {105, U, 1, 0, 488, 279},
    {116, U, 0, 0, 384, 280}, {116, U, 1, 0, 384, 281}, {117, U, 0, 0, 388, 282}, {117, U, 1, 0, 388, 283},
    {118, U, 0, 0, 392, 284}, {118, U, 1, 0, 392, 285},
};

// For a class with two length bounds the 255 row must come before the unlimited one. Class 112,
// not nullable and not varying, gives 47 at length 255 and 35 at length 256; in the other order 35
// would be found for both.
constexpr ClassRow kConduitRows[] = {
    {112, 255, 0, 0, 47, 250}, {112, 255, 1, 0, 47, 250}, {112, U, 0, 0, 35, 262}, {112, U, 1, 0, 35, 262},
    {112, 255, 0, 1, 39, 252}, {112, 255, 1, 1, 39, 252}, {112, U, 0, 1, 35, 262}, {112, U, 1, 1, 35, 262},
    {113, 255, 0, 0, 47, 250}, {113, 255, 1, 0, 47, 250}, {113, U, 0, 0, 35, 262}, {113, U, 1, 0, 35, 262},
    {113, 255, 0, 1, 39, 252}, {113, 255, 1, 1, 39, 252}, {113, U, 0, 1, 35, 262}, {113, U, 1, 1, 35, 262},
    {111, 255, 0, 1, 37, 258}, {111, 255, 1, 1, 37, 258}, {111, U, 0, 1, 34, 263}, {111, U, 1, 1, 34, 263},
    {111, 255, 0, 0, 45, 256}, {111, 255, 1, 0, 45, 256}, {111, U, 0, 0, 34, 263}, {111, U, 1, 0, 34, 263},
    {106, U, 0, 0, 50, 264}, {106, U, 1, 0, 50, 264}, {106, U, 0, 0, 48, 265}, {106, U, 1, 0, 38, 265},
    {107, U, 0, 0, 52, 266}, {107, U, 1, 0, 38, 267}, {108, U, 0, 0, 56, 268}, {108, U, 1, 0, 38, 269},
    {109, U, 0, 0, 59, 272}, {109, U, 1, 0, 109, 272}, {110, U, 0, 0, 62, 299}, {110, U, 1, 0, 109, 300},
    {119, U, 0, 0, 122, 290}, {119, U, 1, 0, 110, 290}, {120, U, 0, 0, 60, 291}, {120, U, 1, 0, 110, 292},
    {121, U, 0, 0, 58, 286}, {121, U, 1, 0, 111, 286}, {122, U, 0, 0, 61, 288}, {122, U, 1, 0, 111, 289},
    {105, U, 0, 0, 62, 299}, {105, U, 1, 0, 109, 299}, {104, U, 0, 0, 62, 299}, {104, U, 1, 0, 109, 299},
    {116, U, 0, 0, 61, 288}, {116, U, 1, 0, 111, 289}, {117, U, 0, 0, 61, 288}, {117, U, 1, 0, 111, 289},
    {118, U, 0, 0, 61, 288}, {118, U, 1, 0, 111, 289},
};

// Where a class has two types, FindType gets the earlier one: class 110 gives 8, and 6 is reached
// just by name or type number. Swapping such rows changes the type reported for the class.
constexpr ClassRow kOdbcRows[] = {
    {113, U, 0, 0, 1, 250}, {113, U, 1, 0, 1, 250}, {113, U, 0, 1, 12, 252}, {113, U, 1, 1, 12, 252},
    {112, U, 0, 0, 1, 250}, {112, U, 1, 0, 1, 250}, {112, U, 0, 1, 12, 252}, {112, U, 1, 1, 12, 252},
    {111, U, 0, 0, -2, 256}, {111, U, 1, 0, -2, 256}, {111, U, 0, 1, -3, 258}, {111, U, 1, 1, -3, 258},
    {106, U, 0, 0, -6, 265}, {106, U, 1, 0, -6, 265}, {107, U, 0, 0, 5, 266}, {107, U, 1, 0, 5, 266},
    {108, U, 0, 0, 4, 268}, {108, U, 1, 0, 4, 268}, {109, U, 0, 0, 7, 272}, {109, U, 1, 0, 7, 272},
    {110, U, 0, 0, 8, 299}, {110, U, 1, 0, 8, 299}, {110, U, 0, 0, 6, 274}, {110, U, 1, 0, 6, 274},
    {119, 4, 0, 0, 3, 290}, {119, 4, 1, 0, 3, 290}, {120, U, 0, 0, 3, 291}, {120, U, 1, 0, 3, 291},
    {116, U, 0, 0, 9, 280}, {116, U, 1, 0, 9, 280}, {123, U, 0, 0, 9, 280}, {123, U, 1, 0, 9, 280},
    {117, U, 0, 0, 10, 282}, {117, U, 1, 0, 10, 282}, {124, U, 0, 0, 10, 282}, {124, U, 1, 0, 10, 282},
    {118, U, 0, 0, 11, 284}, {118, U, 1, 0, 11, 284}, {125, U, 0, 0, 11, 284}, {125, U, 1, 0, 11, 284},
    {105, U, 0, 0, 2, 278}, {105, U, 1, 0, 2, 278}, {104, U, 0, 0, 3, 276}, {104, U, 1, 0, 3, 276},
    {104, U, 0, 0, -7, 264}, {104, U, 1, 0, -7, 264},
};

// The rows share target 1, so the split into ranges makes no difference until MapType changes one
// of them. Length 7 with scale 2 passes over the rows up to 5 and {10, 0}, and lands on {10, 2}.
#define DECIMAL_ODBC(t)                                                                                   \
    {t, 1, 0, 1}, {t, 1, 1, 1}, {t, 3, 0, 1}, {t, 3, 2, 1}, {t, 3, 3, 1}, {t, 5, 0, 1}, {t, 5, 2, 1},      \
        {t, 5, 5, 1}, {t, 10, 0, 1}, {t, 10, 2, 1}, {t, 10, 10, 1}, {t, 15, 0, 1}, {t, 15, 2, 1},          \
        {t, 15, 15, 1}, {t, 19, 0, 1}, {t, 19, 2, 1}, {t, 19, 19, 1}, {t, U, S, 1}

// Within a host type, narrow bounds come before wide ones, since the first fit wins. For type 500,
// length 3 with scale 0 gives -6, while scale 2 fails that row and takes {3, 3}, giving 8.
// SetEntry finds a default by its index, so a map's entries must keep this order.
constexpr Entry kOdbcDefaults[] = {
    {452, U, S, 1}, {448, U, S, 12}, {448, U, S, -1},
    {500, 1, 0, -7}, {500, 3, 0, -6}, {500, 3, 3, 8}, {500, 5, 0, 5}, {500, U, 0, 5}, {500, U, 2, 8}, {500, U, S, 8},
    {496, 1, 0, -7}, {496, 3, 0, -6}, {496, 3, 3, 8}, {496, 5, 0, 5}, {496, 5, 2, 8}, {496, 5, 5, 8},
    {496, 10, 0, 4}, {496, U, 0, 4}, {496, U, 2, 8}, {496, U, S, 8},
    DECIMAL_ODBC(488), DECIMAL_ODBC(484),
    {254, U, S, 7}, {480, 7, 7, 7}, {480, U, S, 8}, {480, U, S, 6},
    {384, U, S, 9}, {388, U, S, 10}, {392, U, S, 11},
    {452, U, S, -2}, {448, U, S, -3}, {448, U, S, -4}, {468, U, S, -2}, {464, U, S, -3}, {464, U, S, -4},
};
// The macros hide how many rows there are; a row lost or added in an edit stops the build here.
static_assert(std::size(kOdbcDefaults) == 69);

// One length gets three scale steps: 52 without decimals, 60 for scale 1 or 2, and 62 above that.
#define SMALL_CONDUIT(t, len) {t, len, 0, 52}, {t, len, 2, 60}, {t, len, S, 62}
// The scale 4 row stands between two that give 47: at length 17, scale 4 gives 60, while scale 3
// and scale 5 both give 47.
#define DECIMAL_CONDUIT(t)                                                                                \
    SMALL_CONDUIT(t, 5), {t, 10, 0, 56}, {t, 10, 2, 60}, {t, 10, 10, 62}, {t, 15, 0, 62}, {t, 15, 2, 60},  \
        {t, 15, 15, 62}, {t, 19, 3, 47}, {t, 19, 4, 60}, {t, U, S, 47}

// Text types change target past length 255, so the bounded row stands before the unlimited one.
constexpr Entry kConduitDefaults[] = {
    {452, 255, S, 47}, {452, U, S, 35}, {448, 255, S, 39}, {448, U, S, 35},
    SMALL_CONDUIT(500, 1), SMALL_CONDUIT(500, 3), SMALL_CONDUIT(500, 4), SMALL_CONDUIT(500, 5),
    SMALL_CONDUIT(500, U),
    SMALL_CONDUIT(496, 1), SMALL_CONDUIT(496, 3), SMALL_CONDUIT(496, 5), {496, 9, 0, 56}, {496, 10, 0, 56},
    {496, U, 0, 56}, {496, U, 2, 60}, {496, U, S, 62},
    DECIMAL_CONDUIT(488), DECIMAL_CONDUIT(484),
    {254, U, S, 59}, {480, 7, 7, 59}, {480, U, S, 62},
    {468, 255, S, 45}, {468, U, S, 34}, {464, 255, S, 37}, {464, U, S, 34},
    {384, U, S, 61}, {388, U, S, 61}, {392, U, S, 61},
};

// One permitted pair, with the largest host length and scale the target may be used for. A single
// fitting row is enough for Allowed, so the order of these rows does not matter.
struct AllowedRow {
    int32_t hostType;
    int32_t target;
    int32_t maxLength;
    int16_t maxScale;
};

#define ANY(t, x) {t, x, U, S}
// The first four targets have a scale bound of 0, so a host value with decimals cannot be mapped
// to them. The rest take whatever length and scale the host type has.
#define INTEGER_ODBC(t)                                                                                   \
    {t, -7, 1, 0}, {t, -6, 3, 0}, {t, 5, 5, 0}, {t, 4, U, 0}, ANY(t, 1), ANY(t, 12), ANY(t, -1), ANY(t, 7), \
        ANY(t, 8), ANY(t, 6), ANY(t, -2), ANY(t, -3), ANY(t, -4)
#define TEXT_ODBC(t) ANY(t, 1), ANY(t, 12), ANY(t, -1), ANY(t, -2), ANY(t, -3), ANY(t, -4)
// Unlike the integer list, targets 4 and 7 stop at length 10 here, so a decimal entry with a wider
// bound refuses them.
#define DECIMAL_ALLOWED_ODBC(t)                                                                           \
    {t, -7, 1, 0}, {t, -6, 3, 0}, {t, 5, 5, 0}, {t, 4, 10, 0}, {t, 7, 10, S}, ANY(t, 1), ANY(t, 12),       \
        ANY(t, -1), ANY(t, 8), ANY(t, 6), ANY(t, -2), ANY(t, -3), ANY(t, -4)
#define DATE_ODBC(t, x) ANY(t, 1), ANY(t, 12), ANY(t, -1), ANY(t, x), ANY(t, -2), ANY(t, -3), ANY(t, -4)

constexpr AllowedRow kOdbcAllowed[] = {
    INTEGER_ODBC(500), INTEGER_ODBC(496), TEXT_ODBC(452), TEXT_ODBC(448),
    ANY(254, 1), ANY(254, 12), ANY(254, -1), ANY(254, 7), ANY(254, 8), ANY(254, 6), ANY(254, -2), ANY(254, -3),
    ANY(254, -4),
    ANY(480, 1), ANY(480, 12), ANY(480, -1), ANY(480, 8), ANY(480, 6), ANY(480, -2), ANY(480, -3), ANY(480, -4),
    DECIMAL_ALLOWED_ODBC(488), DECIMAL_ALLOWED_ODBC(484),
    ANY(468, -2), ANY(468, -3), ANY(468, -4), ANY(464, -2), ANY(464, -3), ANY(464, -4),
    DATE_ODBC(384, 9), DATE_ODBC(388, 10), DATE_ODBC(392, 11),
};
static_assert(std::size(kOdbcAllowed) == 108);

#define INTEGER_CONDUIT(t)                                                                                \
    {t, 50, 1, 0}, {t, 48, 3, 0}, {t, 52, 5, 0}, {t, 56, 10, 0}, {t, 38, 10, 0}, ANY(t, 47), ANY(t, 59),   \
        ANY(t, 62), ANY(t, 109), ANY(t, 122), ANY(t, 60), ANY(t, 110), ANY(t, 45)
#define DECIMAL_ALLOWED_CONDUIT(t)                                                                        \
    {t, 50, 1, 0}, {t, 48, 3, 0}, {t, 52, 5, 0}, {t, 56, 10, 0}, {t, 38, 10, 0}, {t, 59, 10, S},           \
        {t, 122, 10, S}, {t, 60, 19, S}, {t, 110, 19, S}, ANY(t, 47), ANY(t, 62), ANY(t, 109), ANY(t, 45)

// Targets 47 and 39 hold text up to length 255; the unlimited text entries can go just to 35 or
// 34.
constexpr AllowedRow kConduitAllowed[] = {
    INTEGER_CONDUIT(500), INTEGER_CONDUIT(496),
    {452, 47, 255, S}, {452, 45, 255, S}, ANY(452, 35), ANY(452, 34),
    {448, 39, 255, S}, {448, 37, 255, S}, ANY(448, 35), ANY(448, 34),
    ANY(254, 47), ANY(254, 59), ANY(254, 62), ANY(254, 109), ANY(254, 122), ANY(254, 60), ANY(254, 110),
    ANY(254, 45),
    ANY(480, 47), ANY(480, 62), ANY(480, 109), ANY(480, 122), ANY(480, 60), ANY(480, 110), ANY(480, 45),
    DECIMAL_ALLOWED_CONDUIT(488), DECIMAL_ALLOWED_CONDUIT(484),
    {468, 45, 255, S}, ANY(468, 34), {464, 37, 255, S}, ANY(464, 34),
    ANY(384, 47), ANY(384, 61), ANY(384, 58), ANY(384, 45), ANY(388, 47), ANY(388, 61), ANY(388, 58), ANY(388, 45),
    ANY(392, 47), ANY(392, 61), ANY(392, 58), ANY(392, 111), ANY(392, 45),
};
static_assert(std::size(kConduitAllowed) == 92);

// Taking the array by reference lets the compiler supply the row count, so the tables can grow
// without a count to maintain.
template <size_t N>
std::pair<const ClassRow*, size_t> Rows(const ClassRow (&rows)[N])
{
    return {rows, N};
}

std::pair<const ClassRow*, size_t> TableRows(int table)
{
    // A table number other than the first two selects the ODBC rows.
    switch (table) {
    case YDataTypeMap::kHostTable: return Rows(kHostRows);
    case YDataTypeMap::kConduitTable: return Rows(kConduitRows);
    default: return Rows(kOdbcRows);
    }
}

// Whether a name equals one of the comma-separated alternatives of a text.
bool NameMatches(const char* name, int32_t textId)
{
    char text[256];
    if (LoadDriverString(textId, text, sizeof text) == 0)
        return false;
    // Lengths are compared as well as letters, so a name must equal a whole alternative: against
    // "AB,CDE", "cde" matches and "cd" does not. Blanks after a comma are not skipped. Callers
    // turn away empty names beforehand.
    size_t nameLength = std::strlen(name);
    for (const char* p = text; *p;) {
        const char* comma = std::strchr(p, ',');
        size_t n = comma ? size_t(comma - p) : std::strlen(p);
        if (n == nameLength && strncasecmp(p, name, n) == 0)
            return true;
        if (!comma)
            break;
        p = comma + 1;
    }
    return false;
}

bool IsWord(const char* name, int32_t id)
{
    char word[64];
    // The length test comes first because the buffer is not initialised and may hold no word if
    // loading fails.
    return LoadDriverString(id, word, sizeof word) > 0 && strcasecmp(word, name) == 0;
}

// The constructor and SetEntry both get their table here, which keeps an entry's index equal to
// that of its default.
const Entry* Defaults(int32_t kind, size_t* count)
{
    if (kind == YDataTypeMap::kConduit) {
        *count = std::size(kConduitDefaults);
        return kConduitDefaults;
    }
    *count = std::size(kOdbcDefaults);
    return kOdbcDefaults;
}
} // namespace

// Kinds other than kConduit are stored as kOdbc, so the rest of the class needs to test for
// kConduit alone.
YDataTypeMap::YDataTypeMap(int32_t kind) : kind_(kind == kConduit ? kConduit : kOdbc)
{
    size_t count = 0;
    const Entry* defaults = Defaults(kind_, &count);
    entries_.assign(defaults, defaults + count);
}

// isEqual compares against this same class number; the two must change together.
Y_DEFINE_CLASS(YDataTypeMap, "YObject", 221)

int32_t YDataTypeMap::GetTypeName(int32_t type, int32_t minLength, int table, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    // The buffer is emptied first, so a type without a row leaves an empty string and a result of
    // 0.
    buffer[0] = '\0';
    auto [rows, n] = TableRows(table);
    for (size_t i = 0; i < n; ++i) {
        // Nullable and varying are not considered: the first row of the type that reaches
        // minLength supplies the name.
        if (rows[i].mappedType != type || rows[i].maxLength < minLength)
            continue;
        int32_t length = LoadDriverString(rows[i].textId, buffer, size);
        // Just the first alternative is returned, and the length is shortened to match it.
        if (char* comma = std::strchr(buffer, ',')) {
            *comma = '\0';
            length = int32_t(comma - buffer);
        }
        return length;
    }
    return 0;
}

int32_t YDataTypeMap::FindType(int32_t classNumber, int32_t length, bool nullable, bool varying, int table)
{
    auto [rows, n] = TableRows(table);
    for (size_t i = 0; i < n; ++i)
        if (rows[i].classNumber == classNumber && bool(rows[i].nullable) == nullable &&
            bool(rows[i].varying) == varying && rows[i].maxLength >= length)
            return rows[i].mappedType;
    // An unmatched combination falls back to the table's first type: 452 for the host table, 47
    // for conduit and 1 for ODBC. The caller cannot tell this from a real match.
    return rows[0].mappedType;
}

int32_t YDataTypeMap::HostTypeByName(const char* name, int32_t length) const
{
    if (!name || !*name)
        return kUnknownType;
    for (const auto& row : kHostRows) {
        if (!NameMatches(name, row.textId))
            continue;
        // 256 and 258 exist for their names alone; the mapping tables have no entries for them, so
        // they are turned into 500 and 496 here.
        switch (row.mappedType) {
        case 256: // the driver's SMALLINT and INTEGER with decimals
            return 500;
        case 258:
            return 496;
        case 496:
        case 500:
            // Types 500 and 496 share their name texts, so the first row found says nothing about
            // which is meant and the length decides: 5 gives 500, 10 gives 496, and no length (0)
            // gives 500.
            return length < 6 ? 500 : 496;
        default:
            return row.mappedType;
        }
    }
    // The words for default and all are tried after the type names, so a type with the same name
    // would win. The 0 returned for all is read by MapType as every host type.
    if (IsWord(name, kvotext::TypeWordDefault))
        return kDefaultMarker;
    if (IsWord(name, kvotext::TypeWordAll))
        return 0;
    return kUnknownType;
}

int32_t YDataTypeMap::TargetTypeByName(const char* name) const
{
    if (!name || !*name)
        return kUnknownType;
    auto [rows, n] = TableRows(kind_ == kConduit ? kConduitTable : kOdbcTable);
    for (size_t i = 0; i < n; ++i)
        if (NameMatches(name, rows[i].textId))
            return rows[i].mappedType;
    // The same two words are recognised for a target, but MapType refuses the 0 that all gives.
    if (IsWord(name, kvotext::TypeWordDefault))
        return kDefaultMarker;
    if (IsWord(name, kvotext::TypeWordAll))
        return 0;
    return kUnknownType;
}

bool YDataTypeMap::Allowed(int32_t hostType, int32_t target, int32_t length, int16_t scale) const
{
    // Going back to the default needs no permission, whatever the host type and bounds.
    if (target == kDefaultMarker)
        return true;
    const AllowedRow* rows = kind_ == kConduit ? kConduitAllowed : kOdbcAllowed;
    size_t n = kind_ == kConduit ? std::size(kConduitAllowed) : std::size(kOdbcAllowed);
    for (size_t i = 0; i < n; ++i)
        if (rows[i].hostType == hostType && rows[i].target == target && rows[i].maxLength >= length &&
            rows[i].maxScale >= scale)
            return true;
    return false;
}

void YDataTypeMap::SetEntry(size_t index, int32_t target)
{
    // The index is not checked, and neither is the target: callers pass an index within entries_
    // and test Allowed beforehand.
    Entry& entry = entries_[index];
    if (target != kDefaultMarker) {
        entry.mappedType = target;
        return;
    }
    // The default is taken from the row with the same index in the constant table the map was
    // copied from.
    size_t count = 0;
    const Entry* defaults = Defaults(kind_, &count);
    if (index < count)
        entry.mappedType = defaults[index].mappedType;
}

bool YDataTypeMap::ApplyToEntry(size_t index, int32_t target)
{
    Entry& entry = entries_[index];
    if (target == kDefaultMarker) {
        SetEntry(index, target);
        return true;
    }
    // A character or binary target takes the first allowed of its family.
    static constexpr int32_t kOdbcText[] = {1, 12, -1}, kOdbcBinary[] = {-2, -3, -4};
    static constexpr int32_t kConduitText[] = {47, 39, 35}, kConduitBinary[] = {45, 37, 34};
    // The two lists have no type in common, so at most one family is found. A target outside both
    // leaves this null and is checked by itself further down.
    const int32_t* family = nullptr;
    for (const int32_t* candidates :
         {kind_ == kConduit ? kConduitText : kOdbcText, kind_ == kConduit ? kConduitBinary : kOdbcBinary})
        for (int i = 0; i < 3; ++i)
            if (candidates[i] == target)
                family = candidates;
    if (family) {
        // The search starts at the head of the family, not at the requested type. A conduit
        // request for 47 on the unlimited 452 entry finds 47 limited to 255 and 39 not permitted,
        // and settles on 35. An ODBC request for 12 on a 452 entry becomes 1, the first one
        // allowed.
        for (int i = 0; i < 3; ++i)
            if (Allowed(entry.hostType, family[i], entry.maxLength, entry.maxScale)) {
                entry.mappedType = family[i];
                return true;
            }
        return false;
    }
    // The entry's own bounds are tested, so the target must suit the widest value the entry
    // covers. Target 4 is accepted by the 484 entry {10, 0} but refused by {10, 2} and by the
    // unlimited one.
    if (!Allowed(entry.hostType, target, entry.maxLength, entry.maxScale))
        return false;
    entry.mappedType = target;
    return true;
}

bool YDataTypeMap::MapType(const char* hostName, const char* targetName, int32_t length, int16_t scale)
{
    int32_t host = HostTypeByName(hostName, length);
    int32_t target = TargetTypeByName(targetName);
    // Default makes no sense as a host type, nor all as a target. A host of 0, meaning all, is let
    // through.
    if (host == kDefaultMarker || host == kUnknownType || target == 0 || target == kUnknownType)
        return false;
    // Bounds given with the definition select a single entry.
    if (host != 0 && (length > 0 || scale > 0)) {
        // Permission is tested for the requested bounds, not for those of the entry that is then
        // changed.
        if (!Allowed(host, target, length, scale))
            return false;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            // The entry takes the target as requested: the family rule is for whole-type requests.
            if (e.hostType == host && e.maxLength >= length && e.maxScale >= scale) {
                // The first entry that covers the bounds is changed and the search stops, as in
                // Lookup: 488 with length 4 and scale 0 changes the {5, 0} entry. SetEntry also
                // handles the default marker.
                SetEntry(i, target);
                return true;
            }
        }
        return false;
    }
    bool applied = false;
    // Bounds are ignored when the host is 0. Entries that refuse the target keep their mapping,
    // and one change is enough for success.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The default marker is kept out of the widened case because Allowed accepts it for all
        // types; otherwise resetting the integers would reset the whole map.
        int32_t type = entries_[i].hostType;
        bool named = host == 0 || type == host;
        // Integer requests reach every entry that allows the target.
        bool widened = (host == 500 || host == 496) && target != kDefaultMarker &&
                       Allowed(type, target, entries_[i].maxLength, entries_[i].maxScale);
        // ApplyToEntry stands before the || so that it still runs once an earlier entry has
        // succeeded.
        if (named || widened)
            applied = ApplyToEntry(i, target) || applied;
    }
    return applied;
}

int32_t YDataTypeMap::Lookup(int32_t hostType, int32_t length, int16_t scale) const
{
    // Clearing the lowest bit turns an odd host type, the nullable form, into the even number used
    // in the entries. Type 485 with length 7 and scale 2 is looked up as 484 and lands on {10, 2}
    // in an ODBC map. A type without a fitting entry gives 0.
    for (const Entry& e : entries_)
        if (e.hostType == (hostType & ~1) && e.maxLength >= length && e.maxScale >= scale)
            return e.mappedType;
    return 0;
}

std::ostream& YDataTypeMap::printOn(std::ostream& os) const
{
    // Decimal is set explicitly because a stream left in hexadecimal would print the type numbers
    // that way.
    os << std::dec << isA().Name() << " [" << static_cast<const void*>(this) << "] (" << isA().Size()
       << " Bytes)" << '\n';
    os << (kind_ == kConduit ? "  CONDUIT mapping, " : "  ODBC mapping, ") << entries_.size()
       << " mappings defined (" << entries_.size() * sizeof(Entry) << " Bytes)" << '\n';
    for (const Entry& e : entries_)
        os << "  " << e.hostType << " (" << e.maxLength << ", " << e.maxScale << ") => " << e.mappedType << '\n';
    return os;
}

bool YDataTypeMap::isEqual(const YObject& other) const
{
    // The class number has to be tested before the cast, which does no check of its own.
    if (other.ClassNumber() != 221)
        return false;
    const auto& rhs = static_cast<const YDataTypeMap&>(other);
    if (rhs.kind_ != kind_ || rhs.entries_.size() != entries_.size())
        return false;
    // Comparing targets is enough: maps of one kind start from the same table, and the methods
    // here change nothing but mappedType, so host types and bounds agree at each index.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (rhs.entries_[i].mappedType != entries_[i].mappedType)
            return false;
    return true;
}
