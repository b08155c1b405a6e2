#include "SqlKeywords.h"

#include "DulGrammarCodes.h"
#include "SqlGrammar.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kvsql {

namespace {

using T = SqlGrammar::token;

struct KeywordText {
    const char* text;
    int token;
};

// In token-number order: the n-th word's leaf code is 38 + n unless it is
// listed in SpecialLeafCode.
constexpr KeywordText kKeywords[] = {
    {"select", T::K_SELECT},
    {"b", T::K_B},
    {"both", T::K_BOTH},
    {"l", T::K_L},
    {"leading", T::K_LEADING},
    {"t", T::K_T},
    {"trailing", T::K_TRAILING},
    {"float", T::K_FLOAT},
    {"real", T::K_REAL},
    {"money", T::K_MONEY},
    {"smallmoney", T::K_SMALLMONEY},
    {"long", T::K_LONG},
    {"binary", T::K_BINARY},
    {"varbinary", T::K_VARBINARY},
    {"character", T::K_CHARACTER},
    {"char", T::K_CHAR},
    {"dec", T::K_DEC},
    {"decimal", T::K_DECIMAL},
    {"numeric", T::K_NUMERIC},
    {"varying", T::K_VARYING},
    {"varchar", T::K_VARCHAR},
    {"bit", T::K_BIT},
    {"tinyint", T::K_TINYINT},
    {"smallint", T::K_SMALLINT},
    {"int", T::K_INT},
    {"integer", T::K_INTEGER},
    {"bigint", T::K_BIGINT},
    {"date", T::K_DATE},
    {"time", T::K_TIME},
    {"timestamp", T::K_TIMESTAMP},
    {"timestampadd", T::K_TIMESTAMPADD},
    {"timestampdiff", T::K_TIMESTAMPDIFF},
    {"sql_tsi_frac_second", T::K_SQL_TSI_FRAC_SECOND},
    {"sql_tsi_second", T::K_SQL_TSI_SECOND},
    {"sql_tsi_minute", T::K_SQL_TSI_MINUTE},
    {"sql_tsi_hour", T::K_SQL_TSI_HOUR},
    {"sql_tsi_day", T::K_SQL_TSI_DAY},
    {"sql_tsi_month", T::K_SQL_TSI_MONTH},
    {"sql_tsi_year", T::K_SQL_TSI_YEAR},
    {"sql_tsi_week", T::K_SQL_TSI_WEEK},
    {"sql_tsi_quarter", T::K_SQL_TSI_QUARTER},
    {"graphic", T::K_GRAPHIC},
    {"vargraphic", T::K_VARGRAPHIC},
    {"sbcs", T::K_SBCS},
    {"mixed", T::K_MIXED},
    {"data", T::K_DATA},
    {"allocate", T::K_ALLOCATE},
    {"d", T::K_D},
    {"ts", T::K_TS},
    {"fn", T::K_FN},
    {"oj", T::K_OJ},
    {"call", T::K_CALL},
    {"case", T::K_CASE},
    {"decode", T::K_DECODE},
    {"ascii", T::K_ASCII},
    {"bit_length", T::K_BIT_LENGTH},
    {"concat", T::K_CONCAT},
    {"char_length", T::K_CHAR_LENGTH},
    {"character_length", T::K_CHARACTER_LENGTH},
    {"default", T::K_DEFAULT},
    {"difference", T::K_DIFFERENCE},
    {"digits", T::K_DIGITS},
    {"double", T::K_DOUBLE},
    {"double_precision", T::K_DOUBLE_PRECISION},
    {"hex", T::K_HEX},
    {"insert", T::K_INSERT},
    {"land", T::K_LAND},
    {"lcase", T::K_LCASE},
    {"length", T::K_LENGTH},
    {"lnot", T::K_LNOT},
    {"locate", T::K_LOCATE},
    {"lor", T::K_LOR},
    {"ltrim", T::K_LTRIM},
    {"nodename", T::K_NODENAME},
    {"octet_length", T::K_OCTET_LENGTH},
    {"position", T::K_POSITION},
    {"posstr", T::K_POSSTR},
    {"precision", T::K_PRECISION},
    {"repeat", T::K_REPEAT},
    {"replace", T::K_REPLACE},
    {"return", T::K_RETURN},
    {"rtrim", T::K_RTRIM},
    {"soundex", T::K_SOUNDEX},
    {"space", T::K_SPACE},
    {"strip", T::K_STRIP},
    {"substr", T::K_SUBSTR},
    {"substring", T::K_SUBSTRING},
    {"translate", T::K_TRANSLATE},
    {"ucase", T::K_UCASE},
    {"value", T::K_VALUE},
    {"coalesce", T::K_COALESCE},
    {"xor", T::K_XOR},
    {"abs", T::K_ABS},
    {"absval", T::K_ABSVAL},
    {"acos", T::K_ACOS},
    {"antilog", T::K_ANTILOG},
    {"asin", T::K_ASIN},
    {"atan", T::K_ATAN},
    {"atanh", T::K_ATANH},
    {"atan2", T::K_ATAN2},
    {"cast", T::K_CAST},
    {"ceiling", T::K_CEILING},
    {"cos", T::K_COS},
    {"cosh", T::K_COSH},
    {"cot", T::K_COT},
    {"degrees", T::K_DEGREES},
    {"exp", T::K_EXP},
    {"floor", T::K_FLOOR},
    {"hash", T::K_HASH},
    {"ln", T::K_LN},
    {"log", T::K_LOG},
    {"log10", T::K_LOG10},
    {"mod", T::K_MOD},
    {"nodenumber", T::K_NODENUMBER},
    {"partition", T::K_PARTITION},
    {"pi", T::K_PI},
    {"power", T::K_POWER},
    {"radians", T::K_RADIANS},
    {"rand", T::K_RAND},
    {"round", T::K_ROUND},
    {"rrn", T::K_RRN},
    {"sign", T::K_SIGN},
    {"sin", T::K_SIN},
    {"sinh", T::K_SINH},
    {"sqrt", T::K_SQRT},
    {"tan", T::K_TAN},
    {"tanh", T::K_TANH},
    {"trim", T::K_TRIM},
    {"truncate", T::K_TRUNCATE},
    {"zoned", T::K_ZONED},
    {"curdate", T::K_CURDATE},
    {"curtime", T::K_CURTIME},
    {"current_date", T::K_CURRENT_DATE},
    {"current_time", T::K_CURRENT_TIME},
    {"current_timestamp", T::K_CURRENT_TIMESTAMP},
    {"current_timezone", T::K_CURRENT_TIMEZONE},
    {"day", T::K_DAY},
    {"dayname", T::K_DAYNAME},
    {"dayofmonth", T::K_DAYOFMONTH},
    {"dayofweek", T::K_DAYOFWEEK},
    {"dayofyear", T::K_DAYOFYEAR},
    {"days", T::K_DAYS},
    {"extract", T::K_EXTRACT},
    {"hour", T::K_HOUR},
    {"month", T::K_MONTH},
    {"monthname", T::K_MONTHNAME},
    {"minute", T::K_MINUTE},
    {"now", T::K_NOW},
    {"quarter", T::K_QUARTER},
    {"second", T::K_SECOND},
    {"microsecond", T::K_MICROSECOND},
    {"week", T::K_WEEK},
    {"year", T::K_YEAR},
    {"convert", T::K_CONVERT},
    {"and", T::K_AND},
    {"or", T::K_OR},
    {"not", T::K_NOT},
    {"all", T::K_ALL},
    {"any", T::K_ANY},
    {"between", T::K_BETWEEN},
    {"exists", T::K_EXISTS},
    {"in", T::K_IN},
    {"is", T::K_IS},
    {"like", T::K_LIKE},
    {"escape", T::K_ESCAPE},
    {"some", T::K_SOME},
    {"ifnull", T::K_IFNULL},
    {"database", T::K_DATABASE},
    {"nullif", T::K_NULLIF},
    {"count", T::K_COUNT},
    {"avg", T::K_AVG},
    {"max", T::K_MAX},
    {"min", T::K_MIN},
    {"stddev", T::K_STDDEV},
    {"sum", T::K_SUM},
    {"var", T::K_VAR},
    {"asc", T::K_ASC},
    {"desc", T::K_DESC},
    {"as", T::K_AS},
    {"current", T::K_CURRENT},
    {"of", T::K_OF},
    {"fetch", T::K_FETCH},
    {"only", T::K_ONLY},
    {"optimize", T::K_OPTIMIZE},
    {"row", T::K_ROW},
    {"rows", T::K_ROWS},
    {"for", T::K_FOR},
    {"from", T::K_FROM},
    {"group", T::K_GROUP},
    {"by", T::K_BY},
    {"having", T::K_HAVING},
    {"if", T::K_IF},
    {"cross", T::K_CROSS},
    {"left", T::K_LEFT},
    {"right", T::K_RIGHT},
    {"full", T::K_FULL},
    {"outer", T::K_OUTER},
    {"exception", T::K_EXCEPTION},
    {"inner", T::K_INNER},
    {"join", T::K_JOIN},
    {"on", T::K_ON},
    {"order", T::K_ORDER},
    {"union", T::K_UNION},
    {"where", T::K_WHERE},
    {"with", T::K_WITH},
    {"when", T::K_WHEN},
    {"then", T::K_THEN},
    {"else", T::K_ELSE},
    {"end", T::K_END},
    {"server", T::K_SERVER},
    {"timezone", T::K_TIMEZONE},
    {"hours", T::K_HOURS},
    {"months", T::K_MONTHS},
    {"minutes", T::K_MINUTES},
    {"seconds", T::K_SECONDS},
    {"microseconds", T::K_MICROSECONDS},
    {"years", T::K_YEARS},
    {"ccsid", T::K_CCSID},
    {"distinct", T::K_DISTINCT},
    {"null", T::K_NULL},
    {"user", T::K_USER},
    {"iso", T::K_ISO},
    {"usa", T::K_USA},
    {"eur", T::K_EUR},
    {"jis", T::K_JIS},
    {"label", T::K_LABEL},
    {"yymmdd", T::K_YYMMDD},
    {"yyddmm", T::K_YYDDMM},
    {"ddmmyy", T::K_DDMMYY},
    {"mmddyy", T::K_MMDDYY},
    {"cyyddd", T::K_CYYDDD},
    {"cyymmdd", T::K_CYYMMDD},
    {"yyddd", T::K_YYDDD},
    {"yyyyddd", T::K_YYYYDDD},
    {"excelsrl", T::K_EXCELSRL},
    {"hyf", T::K_HYF},
    {"yyyymmdd", T::K_YYYYMMDD},
    {"yyyyddmm", T::K_YYYYDDMM},
    {"mmddyyyy", T::K_MMDDYYYY},
    {"ddmmyyyy", T::K_DDMMYYYY},
    {"curlib", T::K_CURLIB},
    {"libl", T::K_LIBL},
    {"dul", T::K_DUL},
    {"sql_bigint", T::K_SQL_BIGINT},
    {"sql_binary", T::K_SQL_BINARY},
    {"sql_bit", T::K_SQL_BIT},
    {"sql_char", T::K_SQL_CHAR},
    {"sql_date", T::K_SQL_DATE},
    {"sql_type_date", T::K_SQL_TYPE_DATE},
    {"sql_decimal", T::K_SQL_DECIMAL},
    {"sql_double", T::K_SQL_DOUBLE},
    {"sql_float", T::K_SQL_FLOAT},
    {"sql_integer", T::K_SQL_INTEGER},
    {"sql_longvarbinary", T::K_SQL_LONGVARBINARY},
    {"sql_longvarchar", T::K_SQL_LONGVARCHAR},
    {"sql_real", T::K_SQL_REAL},
    {"sql_smallint", T::K_SQL_SMALLINT},
    {"sql_time", T::K_SQL_TIME},
    {"sql_type_time", T::K_SQL_TYPE_TIME},
    {"sql_timestamp", T::K_SQL_TIMESTAMP},
    {"sql_type_timestamp", T::K_SQL_TYPE_TIMESTAMP},
    {"sql_tinyint", T::K_SQL_TINYINT},
    {"sql_varbinary", T::K_SQL_VARBINARY},
    {"sql_varchar", T::K_SQL_VARCHAR},
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] ==
              DulGrammar::LastKeywordToken - DulGrammar::FirstKeywordToken + 1);

constexpr bool SameText(const char* left, const char* right)
{
    for (; *left || *right; ++left, ++right) {
        if (*left != *right)
            return false;
    }
    return true;
}

// Keywords whose leaves carry a code of their own instead of the token number.
constexpr int SpecialLeafCode(const char* text)
{
    constexpr struct {
        const char* text;
        int code;
    } special[] = {
        {"date", DulGrammar::DateLeaf},     {"day", DulGrammar::DayLeaf},
        {"dayofmonth", DulGrammar::DayOfMonthLeaf}, {"dayofweek", DulGrammar::DayOfWeekLeaf},
        {"dayofyear", DulGrammar::DayOfYearLeaf},   {"days", DulGrammar::DaysLeaf},
        {"hour", DulGrammar::HourLeaf},     {"month", DulGrammar::MonthLeaf},
        {"minute", DulGrammar::MinuteLeaf}, {"quarter", DulGrammar::QuarterLeaf},
        {"second", DulGrammar::SecondLeaf}, {"microsecond", DulGrammar::MicrosecondLeaf},
        {"week", DulGrammar::WeekLeaf},     {"year", DulGrammar::YearLeaf},
        {"time", DulGrammar::TimeLeaf},     {"timestamp", DulGrammar::TimestampLeaf},
        {"union", DulGrammar::UnionLeaf},
    };
    for (const auto& entry : special) {
        if (SameText(entry.text, text))
            return entry.code;
    }
    return 0;
}

// A word is looked up as three 8-byte words holding its characters in order
// (the first in the lowest byte), letters A to Z lowered, zeros past its end;
// the longest keyword has 19 characters.
constexpr int kLongestWord = 24;
static_assert(std::endian::native == std::endian::little, "words are read in little-endian order");

struct Word {
    std::uint64_t part[3] = {};
};

inline std::uint64_t Load64(const char* text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

inline std::uint32_t Load32(const char* text)
{
    std::uint32_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// The `length` (1 to 8) bytes at `text`, read without touching a byte past
// them: two reads that may overlap.
inline std::uint64_t LoadShort(const char* text, int length)
{
    if (length >= 4)
        return Load32(text) | static_cast<std::uint64_t>(Load32(text + length - 4)) << (8 * (length - 4));
    std::uint64_t word = static_cast<unsigned char>(text[0]);
    if (length > 1)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[1])) << 8;
    if (length > 2)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[2])) << 16;
    return word;
}

// Bytes 8 to `length` - 1 (`length` 9 to 16) of `text`, from one read that
// ends at its last byte.
inline std::uint64_t LoadTail(const char* text, int length)
{
    return Load64(text + length - 8) >> (8 * (16 - length));
}

// Lowers the letters A to Z of eight bytes at once; other bytes stay as they are.
constexpr std::uint64_t LowerWord(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low7 = word & ~kHigh;
    // A byte's high bit: its low seven bits lie from 'A' to 'Z', and it has
    // no high bit of its own.
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    return word | (atLeastA & ~aboveZ & ~word & kHigh) >> 2;
}

// The lowered word of `length` (1 to kLongestWord) characters at `text`;
// most words are short, and only the parts a word fills are read.
inline Word WordOf(const char* text, int length)
{
    Word word;
    if (length <= 8) {
        word.part[0] = LowerWord(LoadShort(text, length));
        return word;
    }
    word.part[0] = LowerWord(Load64(text));
    if (length <= 16) {
        word.part[1] = LowerWord(LoadTail(text, length));
        return word;
    }
    word.part[1] = LowerWord(Load64(text + 8));
    word.part[2] = LowerWord(LoadTail(text + 8, length - 8));
    return word;
}

// The same for a keyword of the table, at compile time.
constexpr Word KeywordWord(const char* text, int length)
{
    Word word;
    for (int i = 0; i < length; ++i)
        word.part[i / 8] |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * (i % 8));
    for (std::uint64_t& part : word.part)
        part = LowerWord(part);
    return word;
}

constexpr int TextLength(const char* text)
{
    int length = 0;
    while (text[length])
        ++length;
    return length;
}

// A table of open addressing, a quarter full; a word is found in a probe or two.
constexpr unsigned kSlots = 1024;

constexpr unsigned Hash(const Word& word, int length)
{
    const std::uint64_t mixed = (word.part[0] * 0x9E3779B97F4A7C15ull) ^ (word.part[1] * 0xC2B2AE3D27D4EB4Full) ^
                                (word.part[2] * 0x165667B19E3779F9ull) ^ (static_cast<std::uint64_t>(length) << 58);
    return static_cast<unsigned>(mixed >> 54);
}

struct Entry {
    Word word;
    int length = 0; // 0 for an empty slot
    Keyword keyword{};
};

struct KeywordTable {
    Entry slots[kSlots];
};

constexpr KeywordTable MakeTable()
{
    KeywordTable table;
    int number = DulGrammar::FirstKeywordToken;
    for (const KeywordText& keyword : kKeywords) {
        const int length = TextLength(keyword.text);
        const int special = SpecialLeafCode(keyword.text);
        const Word word = KeywordWord(keyword.text, length);
        unsigned slot = Hash(word, length);
        while (table.slots[slot].length)
            slot = (slot + 1) & (kSlots - 1);
        table.slots[slot] = Entry{word, length, Keyword{keyword.token, special ? special : number}};
        ++number;
    }
    return table;
}

// Built by the compiler: no start-up work and no guard on each lookup.
constexpr KeywordTable kTable = MakeTable();

} // namespace

const Keyword* FindKeyword(const char* text, int length)
{
    if (static_cast<unsigned>(length - 1) >= static_cast<unsigned>(kLongestWord))
        return nullptr;
    const Word word = WordOf(text, length);
    for (unsigned slot = Hash(word, length);; slot = (slot + 1) & (kSlots - 1)) {
        const Entry& entry = kTable.slots[slot];
        if (entry.word.part[0] == word.part[0] && entry.word.part[1] == word.part[1] &&
            entry.word.part[2] == word.part[2] && entry.length == length)
            return &entry.keyword;
        if (!entry.length)
            return nullptr;
    }
}

} // namespace kvsql
