// The 334 keywords of the stored-SQL dialect in the order of their leaf codes
// (33 onwards) and of their parser tokens (K_ALTER onwards).
#include "StoredSqlKeywords.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rxpsr {
namespace {

// A word's position is its identity: leaf code and parser token are both counted from it. CREATE
// stands at index 8 and so has leaf code 33 + 8 = 41. Inserting, removing or moving a word shifts
// the numbers of those after it, so the order must stay in step with the grammar's tokens. Words
// are in upper case because the lookup compares exact bytes.
const char* const kWords[] = {
    "ALTER", "COMMENT", "COMMIT", "ROLLBACK", "WORK", "HOLD",
    "CONNECT", "CONNECTION", "CREATE", "DELETE", "DISCONNECT", "DROP",
    "EXEC", "EXECUTE", "RUN", "GRANT", "ALL", "INSERT",
    "INTO", "LABEL", "LOCK", "NAME", "PROCEDURE", "ROUTINE",
    "SPECIFIC", "RELEASE", "REVOKE", "SELECT", "SET", "CONVERT",
    "UPDATE", "B", "BOTH", "L", "LEADING", "T",
    "TRAILING", "FLOAT", "REAL", "MONEY", "SMALLMONEY", "LONG",
    "BINARY", "VARBINARY", "CHARACTER", "CHAR", "DEC", "DECIMAL",
    "NUMERIC", "VARYING", "VARCHAR", "BIT", "TINYINT", "SMALLINT",
    "INT", "INTEGER", "BIGINT", "DATE", "TIME", "TIMESTAMP",
    "TIMESTAMPADD", "TIMESTAMPDIFF", "SQL_TSI_FRAC_SECOND", "SQL_TSI_SECOND", "SQL_TSI_MINUTE", "SQL_TSI_HOUR",
    "SQL_TSI_DAY", "SQL_TSI_MONTH", "SQL_TSI_YEAR", "GRAPHIC", "VARGRAPHIC", "SBCS",
    "MIXED", "DATA", "DICTIONARY", "ASP", "TYPE", "ALLOCATE",
    "D", "TS", "FN", "OJ", "CALL", "CASE",
    "ASCII", "CHARACTER_LENGTH", "CHAR_LENGTH", "CONCAT", "DIGITS", "DOUBLE",
    "DOUBLE_PRECISION", "HEX", "LAND", "LCASE", "LENGTH", "LNOT",
    "LOCATE", "LOR", "LTRIM", "PRECISION", "REPEAT", "REPLACE",
    "RIGHT", "RTRIM", "SPACE", "STRIP", "SUBSTR", "SUBSTRING",
    "TRANSLATE", "TRIM", "UCASE", "UPPER", "VALUE", "COALESCE",
    "XOR", "ABS", "ABSVAL", "ACOS", "ANTILOG", "ASIN",
    "ATAN", "ATANH", "ATAN2", "CAST", "CEILING", "COS",
    "COSH", "COT", "DEGREES", "EXP", "FLOOR", "LN",
    "LOG", "LOG10", "MOD", "NODENAME", "NODENUMBER", "PARTITION",
    "PARTITIONING", "POSITION", "POSSTR", "POWER", "PI", "RADIANS",
    "RAND", "ROUND", "RRN", "SIGN", "SIN", "SINH",
    "SQRT", "TAN", "TANH", "TRUNCATE", "ZONED", "CURDATE",
    "CURTIME", "DAY", "DAYOFMONTH", "DAYOFWEEK", "DAYOFYEAR", "DAYS",
    "HOUR", "MONTH", "MINUTE", "NOW", "QUARTER", "SECOND",
    "MICROSECOND", "WEEK", "YEAR", "AND", "OR", "NOT",
    "ANY", "BETWEEN", "EXISTS", "IN", "IS", "LIKE",
    "ESCAPE", "SOME", "IFNULL", "NULLIF", "DATABASE", "COUNT",
    "AVG", "MAX", "MIN", "STDDEV", "SUM", "VAR",
    "VARIANCE", "ASC", "DESC", "ALIAS", "SYNONYM", "COLUMN",
    "COLLECTION", "CURLIB", "INDEX", "UNIQUE", "ENCODED", "VECTOR",
    "CONSTRAINT", "LIB", "LIBRARY", "PACKAGE", "PROGRAM", "PARAMETER",
    "PROC", "SCHEMA", "SQL", "SYSTEM", "TABLE", "TRIGGER",
    "USRLIBL", "VIEW", "EXCLUSIVE", "MODE", "SHARE", "ADD",
    "ALLOW", "AS", "CURRENT", "OF", "FETCH", "ONLY",
    "OPTIMIZE", "ROW", "ROWS", "FOR", "FROM", "GROUP",
    "BY", "HASH", "HASHING", "HAVING", "IF", "CROSS",
    "LEFT", "INNER", "OUTER", "EXCEPTION", "JOIN", "ON",
    "ORDER", "REFERENCES", "RENAME", "NO", "ACTION", "TEXT",
    "TO", "PUBLIC", "UNION", "VALUES", "WHEN", "THEN",
    "ELSE", "END", "WHERE", "WITH", "CASCADE", "RESTRICT",
    "SERVER", "TIMEZONE", "CURRENT_DATE", "CURRENT_SERVER", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_TIMEZONE", "USER", "HOURS", "MONTHS", "MINUTES", "SECONDS",
    "MICROSECONDS", "YEARS", "AUTHORIZATION", "CASCADED", "LOCAL", "CHECK",
    "OPTION", "CCSID", "DEFAULT", "RESET", "DISTINCT", "NULL",
    "PRIVILEGES", "USING", "FOREIGN", "PRIMARY", "KEY", "ISO",
    "USA", "EUR", "JIS", "TRANSACTION", "ISOLATION", "LEVEL",
    "COMMITTED", "UNCOMMITTED", "REPEATABLE", "READ", "SERIALIZABLE", "WRITE",
    "NONE", "NC", "CHG", "UR", "CS", "KEEP",
    "LOCKS", "RS", "RR", "YYMMDD", "YYDDMM", "DDMMYY",
    "MMDDYY", "CYYDDD", "CYYMMDD", "CYYDDMM", "YYDDD", "YYYYDDD",
    "EXCELSRL", "HYF", "YYYYMMDD", "YYYYDDMM", "MMDDYYYY", "DDMMYYYY",
    "FIRST", "LAST", "LIBL", "DUL",
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
// Stops the build if a word is added or lost, which would shift the codes behind it. Two swapped
// words keep the count and are not noticed here.
static_assert(kWordCount == 334, "the dialect has 334 keywords");

// Keywords whose leaf carries a code of its own; the parser still sees the
// keyword's token.
struct LeafCode {
    // Must be spelled exactly as in kWords, or the entry is not found and the word keeps its
    // positional code.
    const char* word;
    int code;
};
// These codes are negative, so they cannot collide with the positional ones, which run from 33 to
// 366. ALL at index 16 would get 49 by position but gets -405.
const LeafCode kLeafCodes[] = {
    {"ALL", -405}, {"CONCAT", -365}, {"XOR", -409}, {"AND", -400}, {"OR", -401}, {"NOT", -402},
    {"ASC", -403}, {"DESC", -404}, {"UNION", -253}, {"DISTINCT", -406}, {"NULL", -410},
};

// The index must lie within kWords. Words without an entry of their own fall through to the
// positional code: SELECT at index 27 gives 60. The linear search runs once per keyword, while
// FindKeyword builds its table.
int LeafCodeOf(int index)
{
    for (const LeafCode& entry : kLeafCodes)
        if (std::strcmp(entry.word, kWords[index]) == 0)
            return entry.code;
    return kFirstKeywordCode + index;
}

// Maps each word to its position. The map is built on first use, and the language makes that
// initialisation run once even if several threads arrive together.
const std::unordered_map<std::string_view, int>& Index()
{
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> map;
        // The keys are views of string literals, which live as long as the program, so no text is
        // copied. Of two equal words emplace would keep the first.
        for (int i = 0; i < kWordCount; ++i)
            map.emplace(kWords[i], i);
        return map;
    }();
    return index;
}

} // namespace

const Keyword* FindKeyword(const char* upperText, int length)
{
    // Filled in index order, so element i describes keyword i. The table does not change
    // afterwards, so the pointers handed out stay valid and callers must not free them.
    static const std::vector<Keyword> table = [] {
        std::vector<Keyword> keywords;
        for (int i = 0; i < kWordCount; ++i)
            keywords.push_back({i, LeafCodeOf(i)});
        return keywords;
    }();
    // The longest keyword, SQL_TSI_FRAC_SECOND, has 19 characters, so the upper limit excludes no
    // keyword and spares long identifiers the hashing. The lower limit also keeps a negative
    // length from turning into a huge size_t below.
    if (length <= 0 || length > 32)
        return nullptr;
    // The length is passed along, so the text needs no terminator, and the whole word must match:
    // ORDERS does not find ORDER.
    auto found = Index().find(std::string_view(upperText, static_cast<size_t>(length)));
    return found == Index().end() ? nullptr : &table[static_cast<size_t>(found->second)];
}

const char* KeywordText(int index)
{
    // Valid indexes are 0 to 333; 334 or a negative one gives null.
    return index >= 0 && index < kWordCount ? kWords[index] : nullptr;
}

} // namespace rxpsr
