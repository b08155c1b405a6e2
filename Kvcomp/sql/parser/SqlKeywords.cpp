#include "SqlKeywords.h"

#include "DulGrammarCodes.h"
#include "ShortText.h"
#include "SqlGrammar.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kvsql {

namespace {


struct KeywordText {
    const char* text;
    int token;
};

// In token-number order: the n-th word's leaf code is 38 + n unless it is
// listed in SpecialLeafCode.
constexpr KeywordText kKeywords[] = {
    {"select", TOK_K_SELECT},
    {"b", TOK_K_B},
    {"both", TOK_K_BOTH},
    {"l", TOK_K_L},
    {"leading", TOK_K_LEADING},
    {"t", TOK_K_T},
    {"trailing", TOK_K_TRAILING},
    {"float", TOK_K_FLOAT},
    {"real", TOK_K_REAL},
    {"money", TOK_K_MONEY},
    {"smallmoney", TOK_K_SMALLMONEY},
    {"long", TOK_K_LONG},
    {"binary", TOK_K_BINARY},
    {"varbinary", TOK_K_VARBINARY},
    {"character", TOK_K_CHARACTER},
    {"char", TOK_K_CHAR},
    {"dec", TOK_K_DEC},
    {"decimal", TOK_K_DECIMAL},
    {"numeric", TOK_K_NUMERIC},
    {"varying", TOK_K_VARYING},
    {"varchar", TOK_K_VARCHAR},
    {"bit", TOK_K_BIT},
    {"tinyint", TOK_K_TINYINT},
    {"smallint", TOK_K_SMALLINT},
    {"int", TOK_K_INT},
    {"integer", TOK_K_INTEGER},
    {"bigint", TOK_K_BIGINT},
    {"date", TOK_K_DATE},
    {"time", TOK_K_TIME},
    {"timestamp", TOK_K_TIMESTAMP},
    {"timestampadd", TOK_K_TIMESTAMPADD},
    {"timestampdiff", TOK_K_TIMESTAMPDIFF},
    {"sql_tsi_frac_second", TOK_K_SQL_TSI_FRAC_SECOND},
    {"sql_tsi_second", TOK_K_SQL_TSI_SECOND},
    {"sql_tsi_minute", TOK_K_SQL_TSI_MINUTE},
    {"sql_tsi_hour", TOK_K_SQL_TSI_HOUR},
    {"sql_tsi_day", TOK_K_SQL_TSI_DAY},
    {"sql_tsi_month", TOK_K_SQL_TSI_MONTH},
    {"sql_tsi_year", TOK_K_SQL_TSI_YEAR},
    {"sql_tsi_week", TOK_K_SQL_TSI_WEEK},
    {"sql_tsi_quarter", TOK_K_SQL_TSI_QUARTER},
    {"graphic", TOK_K_GRAPHIC},
    {"vargraphic", TOK_K_VARGRAPHIC},
    {"sbcs", TOK_K_SBCS},
    {"mixed", TOK_K_MIXED},
    {"data", TOK_K_DATA},
    {"allocate", TOK_K_ALLOCATE},
    {"d", TOK_K_D},
    {"ts", TOK_K_TS},
    {"fn", TOK_K_FN},
    {"oj", TOK_K_OJ},
    {"call", TOK_K_CALL},
    {"case", TOK_K_CASE},
    {"decode", TOK_K_DECODE},
    {"ascii", TOK_K_ASCII},
    {"bit_length", TOK_K_BIT_LENGTH},
    {"concat", TOK_K_CONCAT},
    {"char_length", TOK_K_CHAR_LENGTH},
    {"character_length", TOK_K_CHARACTER_LENGTH},
    {"default", TOK_K_DEFAULT},
    {"difference", TOK_K_DIFFERENCE},
    {"digits", TOK_K_DIGITS},
    {"double", TOK_K_DOUBLE},
    {"double_precision", TOK_K_DOUBLE_PRECISION},
    {"hex", TOK_K_HEX},
    {"insert", TOK_K_INSERT},
    {"land", TOK_K_LAND},
    {"lcase", TOK_K_LCASE},
    {"length", TOK_K_LENGTH},
    {"lnot", TOK_K_LNOT},
    {"locate", TOK_K_LOCATE},
    {"lor", TOK_K_LOR},
    {"ltrim", TOK_K_LTRIM},
    {"nodename", TOK_K_NODENAME},
    {"octet_length", TOK_K_OCTET_LENGTH},
    {"position", TOK_K_POSITION},
    {"posstr", TOK_K_POSSTR},
    {"precision", TOK_K_PRECISION},
    {"repeat", TOK_K_REPEAT},
    {"replace", TOK_K_REPLACE},
    {"return", TOK_K_RETURN},
    {"rtrim", TOK_K_RTRIM},
    {"soundex", TOK_K_SOUNDEX},
    {"space", TOK_K_SPACE},
    {"strip", TOK_K_STRIP},
    {"substr", TOK_K_SUBSTR},
    {"substring", TOK_K_SUBSTRING},
    {"translate", TOK_K_TRANSLATE},
    {"ucase", TOK_K_UCASE},
    {"value", TOK_K_VALUE},
    {"coalesce", TOK_K_COALESCE},
    {"xor", TOK_K_XOR},
    {"abs", TOK_K_ABS},
    {"absval", TOK_K_ABSVAL},
    {"acos", TOK_K_ACOS},
    {"antilog", TOK_K_ANTILOG},
    {"asin", TOK_K_ASIN},
    {"atan", TOK_K_ATAN},
    {"atanh", TOK_K_ATANH},
    {"atan2", TOK_K_ATAN2},
    {"cast", TOK_K_CAST},
    {"ceiling", TOK_K_CEILING},
    {"cos", TOK_K_COS},
    {"cosh", TOK_K_COSH},
    {"cot", TOK_K_COT},
    {"degrees", TOK_K_DEGREES},
    {"exp", TOK_K_EXP},
    {"floor", TOK_K_FLOOR},
    {"hash", TOK_K_HASH},
    {"ln", TOK_K_LN},
    {"log", TOK_K_LOG},
    {"log10", TOK_K_LOG10},
    {"mod", TOK_K_MOD},
    {"nodenumber", TOK_K_NODENUMBER},
    {"partition", TOK_K_PARTITION},
    {"pi", TOK_K_PI},
    {"power", TOK_K_POWER},
    {"radians", TOK_K_RADIANS},
    {"rand", TOK_K_RAND},
    {"round", TOK_K_ROUND},
    {"rrn", TOK_K_RRN},
    {"sign", TOK_K_SIGN},
    {"sin", TOK_K_SIN},
    {"sinh", TOK_K_SINH},
    {"sqrt", TOK_K_SQRT},
    {"tan", TOK_K_TAN},
    {"tanh", TOK_K_TANH},
    {"trim", TOK_K_TRIM},
    {"truncate", TOK_K_TRUNCATE},
    {"zoned", TOK_K_ZONED},
    {"curdate", TOK_K_CURDATE},
    {"curtime", TOK_K_CURTIME},
    {"current_date", TOK_K_CURRENT_DATE},
    {"current_time", TOK_K_CURRENT_TIME},
    {"current_timestamp", TOK_K_CURRENT_TIMESTAMP},
    {"current_timezone", TOK_K_CURRENT_TIMEZONE},
    {"day", TOK_K_DAY},
    {"dayname", TOK_K_DAYNAME},
    {"dayofmonth", TOK_K_DAYOFMONTH},
    {"dayofweek", TOK_K_DAYOFWEEK},
    {"dayofyear", TOK_K_DAYOFYEAR},
    {"days", TOK_K_DAYS},
    {"extract", TOK_K_EXTRACT},
    {"hour", TOK_K_HOUR},
    {"month", TOK_K_MONTH},
    {"monthname", TOK_K_MONTHNAME},
    {"minute", TOK_K_MINUTE},
    {"now", TOK_K_NOW},
    {"quarter", TOK_K_QUARTER},
    {"second", TOK_K_SECOND},
    {"microsecond", TOK_K_MICROSECOND},
    {"week", TOK_K_WEEK},
    {"year", TOK_K_YEAR},
    {"convert", TOK_K_CONVERT},
    {"and", TOK_K_AND},
    {"or", TOK_K_OR},
    {"not", TOK_K_NOT},
    {"all", TOK_K_ALL},
    {"any", TOK_K_ANY},
    {"between", TOK_K_BETWEEN},
    {"exists", TOK_K_EXISTS},
    {"in", TOK_K_IN},
    {"is", TOK_K_IS},
    {"like", TOK_K_LIKE},
    {"escape", TOK_K_ESCAPE},
    {"some", TOK_K_SOME},
    {"ifnull", TOK_K_IFNULL},
    {"database", TOK_K_DATABASE},
    {"nullif", TOK_K_NULLIF},
    {"count", TOK_K_COUNT},
    {"avg", TOK_K_AVG},
    {"max", TOK_K_MAX},
    {"min", TOK_K_MIN},
    {"stddev", TOK_K_STDDEV},
    {"sum", TOK_K_SUM},
    {"var", TOK_K_VAR},
    {"asc", TOK_K_ASC},
    {"desc", TOK_K_DESC},
    {"as", TOK_K_AS},
    {"current", TOK_K_CURRENT},
    {"of", TOK_K_OF},
    {"fetch", TOK_K_FETCH},
    {"only", TOK_K_ONLY},
    {"optimize", TOK_K_OPTIMIZE},
    {"row", TOK_K_ROW},
    {"rows", TOK_K_ROWS},
    {"for", TOK_K_FOR},
    {"from", TOK_K_FROM},
    {"group", TOK_K_GROUP},
    {"by", TOK_K_BY},
    {"having", TOK_K_HAVING},
    {"if", TOK_K_IF},
    {"cross", TOK_K_CROSS},
    {"left", TOK_K_LEFT},
    {"right", TOK_K_RIGHT},
    {"full", TOK_K_FULL},
    {"outer", TOK_K_OUTER},
    {"exception", TOK_K_EXCEPTION},
    {"inner", TOK_K_INNER},
    {"join", TOK_K_JOIN},
    {"on", TOK_K_ON},
    {"order", TOK_K_ORDER},
    {"union", TOK_K_UNION},
    {"where", TOK_K_WHERE},
    {"with", TOK_K_WITH},
    {"when", TOK_K_WHEN},
    {"then", TOK_K_THEN},
    {"else", TOK_K_ELSE},
    {"end", TOK_K_END},
    {"server", TOK_K_SERVER},
    {"timezone", TOK_K_TIMEZONE},
    {"hours", TOK_K_HOURS},
    {"months", TOK_K_MONTHS},
    {"minutes", TOK_K_MINUTES},
    {"seconds", TOK_K_SECONDS},
    {"microseconds", TOK_K_MICROSECONDS},
    {"years", TOK_K_YEARS},
    {"ccsid", TOK_K_CCSID},
    {"distinct", TOK_K_DISTINCT},
    {"null", TOK_K_NULL},
    {"user", TOK_K_USER},
    {"iso", TOK_K_ISO},
    {"usa", TOK_K_USA},
    {"eur", TOK_K_EUR},
    {"jis", TOK_K_JIS},
    {"label", TOK_K_LABEL},
    {"yymmdd", TOK_K_YYMMDD},
    {"yyddmm", TOK_K_YYDDMM},
    {"ddmmyy", TOK_K_DDMMYY},
    {"mmddyy", TOK_K_MMDDYY},
    {"cyyddd", TOK_K_CYYDDD},
    {"cyymmdd", TOK_K_CYYMMDD},
    {"yyddd", TOK_K_YYDDD},
    {"yyyyddd", TOK_K_YYYYDDD},
    {"excelsrl", TOK_K_EXCELSRL},
    {"hyf", TOK_K_HYF},
    {"yyyymmdd", TOK_K_YYYYMMDD},
    {"yyyyddmm", TOK_K_YYYYDDMM},
    {"mmddyyyy", TOK_K_MMDDYYYY},
    {"ddmmyyyy", TOK_K_DDMMYYYY},
    {"curlib", TOK_K_CURLIB},
    {"libl", TOK_K_LIBL},
    {"dul", TOK_K_DUL},
    {"sql_bigint", TOK_K_SQL_BIGINT},
    {"sql_binary", TOK_K_SQL_BINARY},
    {"sql_bit", TOK_K_SQL_BIT},
    {"sql_char", TOK_K_SQL_CHAR},
    {"sql_date", TOK_K_SQL_DATE},
    {"sql_type_date", TOK_K_SQL_TYPE_DATE},
    {"sql_decimal", TOK_K_SQL_DECIMAL},
    {"sql_double", TOK_K_SQL_DOUBLE},
    {"sql_float", TOK_K_SQL_FLOAT},
    {"sql_integer", TOK_K_SQL_INTEGER},
    {"sql_longvarbinary", TOK_K_SQL_LONGVARBINARY},
    {"sql_longvarchar", TOK_K_SQL_LONGVARCHAR},
    {"sql_real", TOK_K_SQL_REAL},
    {"sql_smallint", TOK_K_SQL_SMALLINT},
    {"sql_time", TOK_K_SQL_TIME},
    {"sql_type_time", TOK_K_SQL_TYPE_TIME},
    {"sql_timestamp", TOK_K_SQL_TIMESTAMP},
    {"sql_type_timestamp", TOK_K_SQL_TYPE_TIMESTAMP},
    {"sql_tinyint", TOK_K_SQL_TINYINT},
    {"sql_varbinary", TOK_K_SQL_VARBINARY},
    {"sql_varchar", TOK_K_SQL_VARCHAR},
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
