/*
 * Computes the host type, length, scale and nullability of function results, arithmetic,
 * concatenation and lists of alternative values. functionType is the entry for calls: functions
 * with rules of their own are tested by name first, and the rest go through the constant rules
 * table to byRule. The helpers before it build and combine Column values, with decimalColumn
 * holding decimal results to the permitted precision and scale. An empty type stands for an
 * unknown one, and as an argument it mostly makes the result nullable.
 */
#include "function_types.h"

#include <algorithm>
#include <map>

namespace kvhost {

Column hostColumn(uint16_t type, bool nullable, uint16_t length, uint8_t scale)
{
    Column c;
    // The low bit of the type code marks a nullable column, so a code passed as `type` must leave
    // it clear for a column that is not.
    c.type = static_cast<uint16_t>(type | (nullable ? 1 : 0));
    c.length = length;
    c.scale = scale;
    return c;
}

Column decimalColumn(int p, int s, bool nullable)
{
    // Precision is held to 1 to 31 and scale to 0 up to that precision, so callers may pass raw
    // results: 40 and 35 give DECIMAL(31,31).
    return hostColumn(kDecimal, nullable, static_cast<uint16_t>(std::clamp(p, 1, 31)),
                static_cast<uint8_t>(std::clamp(s, 0, std::clamp(p, 1, 31))));
}

Column withNullability(Column c, bool nullable)
{
    // Starts from the base type so that an old null bit can be cleared as well as set.
    c.type = static_cast<uint16_t>(c.baseType() | (nullable ? 1 : 0));
    return c;
}

bool isWhole(const Column& c) { return c.baseType() == kInteger || c.baseType() == kSmallint; }
bool isNumeric(const Column& c) { return isWhole(c) || c.decimal() || c.baseType() == kFloat; }
bool isText(const Column& c) { return c.baseType() == kChar || c.baseType() == kVarchar || c.baseType() == kLongVarchar; }

namespace {

// A whole number as the decimal it takes part in arithmetic as.
Column asDecimal(const Column& c)
{
    if (!isWhole(c))
        return c;
    return decimalColumn(c.baseType() == kSmallint ? 5 : 11, 0, c.nullable());
}

} // namespace

// The result of a op b for two numbers, by the host's rules.
Column arithmeticType(char op, const Column& a, const Column& b)
{
    // Both columns must be numbers, because a length is read below as a precision.
    bool nullable = a.nullable() || b.nullable();
    if (a.baseType() == kFloat || b.baseType() == kFloat)
        return hostColumn(kFloat, nullable, 8);
    // Whole numbers give INTEGER whatever the operator, also for a division or two SMALLINT
    // operands.
    if (isWhole(a) && isWhole(b))
        return hostColumn(kInteger, nullable);
    Column x = asDecimal(a), y = asDecimal(b);
    int p1 = x.length, s1 = x.scale, p2 = y.length, s2 = y.scale;
    // DECIMAL(7,2) * INTEGER takes the INTEGER as DECIMAL(11,0) and gives DECIMAL(18,2).
    if (op == '*')
        return decimalColumn(p1 + p2, s1 + s2, nullable);
    // DECIMAL(7,2) / DECIMAL(5,0) gets the scale 31 - 7 + 2 - 0 = 26.
    if (op == '/')
        return decimalColumn(31, std::max(31 - p1 + s1 - s2, 0), nullable);
    // Room for the longest whole part, the longest fraction and a carry: DECIMAL(7,2) +
    // DECIMAL(5,3) needs 5 + 3 + 1 digits and gives DECIMAL(9,3). Operators other than * and / end
    // here.
    return decimalColumn(std::max(p1 - s1, p2 - s2) + std::max(s1, s2) + 1, std::max(s1, s2), nullable);
}

Column concatenatedType(const Column& a, const Column& b)
{
    // A value that is not text counts as 20 characters. The sum is formed as an int and capped
    // before it goes into the 16-bit length.
    auto length = [](const Column& c) { return isText(c) ? c.length : 20; };
    uint16_t total = static_cast<uint16_t>(std::min(length(a) + length(b), 32740));
    bool fixed = a.baseType() == kChar && b.baseType() == kChar;
    return hostColumn(fixed ? kChar : kVarchar, a.nullable() || b.nullable(), total);
}

// The common type of the arguments of COALESCE, MAX and the like.
Column commonType(const std::vector<Column>& columns, bool nullableIfAny)
{
    // The list must not be empty. The first column sets the kind of the result: a later one that
    // is neither a number like it nor text like it changes nothing but the nullability.
    Column out = columns.front();
    bool nullable = out.nullable();
    for (size_t i = 1; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // Choosing a value needs no carry, so the extra digit of the addition rule is taken off
        // again: DECIMAL(7,2) and DECIMAL(5,3) give DECIMAL(8,3), not DECIMAL(9,3).
        if (isNumeric(out) && isNumeric(c))
            out = arithmeticType('+', out, c), out.length = static_cast<uint16_t>(std::max<int>(out.length - (out.decimal() ? 1 : 0), 1));
        else if (isText(out) && isText(c))
            out.length = std::max(out.length, c.length), out.type = kVarchar;
        // With nullableIfAny one nullable column is enough, as for MAX or CASE; without it all
        // must be nullable, as for COALESCE. This is tracked apart from out.type, whose null bit
        // the branches above overwrite.
        nullable = nullableIfAny ? nullable || c.nullable() : nullable && c.nullable();
    }
    return withNullability(out, nullable);
}

namespace {

using Typed = std::optional<Column>;
using Args = std::vector<FunctionArgument>;

Typed first(const Args& a) { return a.empty() ? std::nullopt : a[0].type; }
bool anyNullable(const Args& a)
{
    // An argument of unknown type counts as nullable, while a call without arguments does not.
    return std::any_of(a.begin(), a.end(), [](const FunctionArgument& x) { return !x.type || x.type->nullable(); });
}

// A whole-number argument written as a literal, `fallback` otherwise.
int literalNumber(const Args& a, size_t i, int fallback)
{
    // The argument must be a single token that starts with a digit. A sign is a token of its own,
    // so -2 gives the fallback, as do a column and a missing argument.
    if (i >= a.size() || a[i].tokens.size() != 1 || a[i].tokens[0].word.empty() ||
        !std::isdigit(static_cast<unsigned char>(a[i].tokens[0].word[0])))
        return fallback;
    return std::atoi(a[i].tokens[0].word.c_str());
}

uint16_t textLength(const Typed& t, uint16_t fallback = 254)
{
    if (!t)
        return fallback;
    if (isText(*t))
        return t->length;
    // A decimal counts two characters more than its precision, so DECIMAL(7,2) gives 9; other
    // types that are not text count 20.
    return t->decimal() ? static_cast<uint16_t>(t->length + 2) : 20;
}

Typed sumType(const Args& a, bool average)
{
    Typed t = first(a);
    if (!t || !isNumeric(*t))
        return t ? withNullability(*t, true) : t;
    // The result is nullable even for a NOT NULL column, since SUM and AVG over no rows give null.
    if (isWhole(*t))
        return hostColumn(kInteger, true);
    if (t->baseType() == kFloat)
        return hostColumn(kFloat, true, 8);
    // For DECIMAL(7,2), AVG gets the scale 31 - 7 + 2 = 26, while SUM keeps the scale 2.
    return decimalColumn(31, average ? 31 - t->length + t->scale : t->scale, true);
}

// DECIMAL(x [, p [, s]]) and ZONED, the host's NUMERIC.
Typed decimalCast(const std::string& name, const Args& a)
{
    Column c = decimalColumn(literalNumber(a, 1, 15), literalNumber(a, 2, 0), anyNullable(a));
    // Precision and scale stay as they are; the type code changes and the null bit is carried
    // over.
    if (name == "ZONED")
        c.type = static_cast<uint16_t>(kNumeric | (c.type & 1));
    return c;
}

// DIGITS knows the precision of a DECIMAL(x, p) argument and gives ten
// digits for a whole number; of any other value it gives its digits.
Typed digitsType(const Args& a)
{
    Typed t = first(a);
    const std::vector<Token>& arg = a.empty() ? std::vector<Token>{} : a[0].tokens;
    // The type alone cannot tell a DECIMAL(x, 7) call from a DECIMAL(7,0) column, so the tokens
    // decide: the call gives CHAR(7), the column VARCHAR(7).
    bool decimalCall = arg.size() > 1 && arg[1].text == "(" &&
                       (arg[0].word == "DECIMAL" || arg[0].word == "DEC" || arg[0].word == "ZONED");
    if (t && decimalCall)
        return hostColumn(kChar, anyNullable(a), t->length);
    if (!t || isWhole(*t))
        return hostColumn(kChar, anyNullable(a), 10);
    return hostColumn(kVarchar, anyNullable(a), t->decimal() ? t->length : 31);
}

Typed commonOf(const Args& a, bool nullableIfAny)
{
    std::vector<Column> known;
    for (const FunctionArgument& x : a)
        if (x.type)
            known.push_back(*x.type);
    if (known.empty())
        return std::nullopt;
    Column c = commonType(known, nullableIfAny);
    // Arguments of unknown type have no part in the common type. They make MAX and MIN nullable,
    // but not COALESCE, where one known value that cannot be null is enough: COALESCE(?, 0) is not
    // nullable.
    return known.size() < a.size() && nullableIfAny ? withNullability(c, true) : c;
}

Typed durationType(const Args& a)
{
    Typed t = first(a);
    if (t && t->baseType() == kTime)
        return decimalColumn(6, 0, anyNullable(a));
    if (t && t->baseType() == kTimestamp)
        return decimalColumn(20, 6, anyNullable(a));
    // A first argument of unknown type ends here too, as if it were a date.
    return decimalColumn(8, 0, anyNullable(a));
}

enum class Rule { Integer, Small, Float, SameAsArgument, Text, Fixed, Date, Time, Timestamp };

// Keys are in upper case, as Token::word is. A function that is neither here nor tested by name in
// functionType has no known type.
const std::map<std::string, Rule>& rules()
{
    static const std::map<std::string, Rule> table = {
        {"LENGTH", Rule::Integer}, {"CHARACTER_LENGTH", Rule::Integer}, {"CHAR_LENGTH", Rule::Integer},
        {"POSSTR", Rule::Integer}, {"LOCATE", Rule::Integer}, {"INSTR", Rule::Integer}, {"DAYS", Rule::Integer},
        {"YEAR", Rule::Integer}, {"MONTH", Rule::Integer}, {"DAY", Rule::Integer}, {"DAYOFMONTH", Rule::Integer},
        {"DAYOFWEEK", Rule::Integer}, {"DAYOFWEEK_ISO", Rule::Integer}, {"DAYOFYEAR", Rule::Integer},
        {"QUARTER", Rule::Integer}, {"WEEK", Rule::Integer}, {"HOUR", Rule::Integer}, {"MINUTE", Rule::Integer},
        {"SECOND", Rule::Integer}, {"MICROSECOND", Rule::Integer}, {"INTEGER", Rule::Integer},
        {"INT", Rule::Integer}, {"ASCII", Rule::Integer}, {"SMALLINT", Rule::Small},
        {"FLOAT", Rule::Float}, {"DOUBLE", Rule::Float}, {"DOUBLE_PRECISION", Rule::Float}, {"REAL", Rule::Float},
        {"ACOS", Rule::Float}, {"ASIN", Rule::Float}, {"ATAN", Rule::Float}, {"ATAN2", Rule::Float},
        {"ATANH", Rule::Float}, {"COS", Rule::Float}, {"COSH", Rule::Float}, {"COT", Rule::Float},
        {"SIN", Rule::Float}, {"SINH", Rule::Float}, {"TAN", Rule::Float}, {"TANH", Rule::Float},
        {"EXP", Rule::Float}, {"LN", Rule::Float}, {"LOG", Rule::Float}, {"LOG10", Rule::Float},
        {"SQRT", Rule::Float}, {"DEGREES", Rule::Float}, {"RADIANS", Rule::Float}, {"ANTILOG", Rule::Float},
        {"RAND", Rule::Float}, {"PI", Rule::Float}, {"ABS", Rule::SameAsArgument},
        {"ABSVAL", Rule::SameAsArgument}, {"SIGN", Rule::SameAsArgument}, {"CEILING", Rule::SameAsArgument},
        {"CEIL", Rule::SameAsArgument}, {"FLOOR", Rule::SameAsArgument}, {"ROUND", Rule::SameAsArgument},
        {"TRUNCATE", Rule::SameAsArgument}, {"NULLIF", Rule::SameAsArgument}, {"ADD_DURATION", Rule::SameAsArgument},
        {"UPPER", Rule::Text}, {"LOWER", Rule::Text}, {"TRANSLATE", Rule::Text}, {"STRIP", Rule::Text},
        {"TRIM", Rule::Text}, {"LTRIM", Rule::Text}, {"RTRIM", Rule::Text}, {"SUBSTR", Rule::Text},
        {"SUBSTRING", Rule::Text}, {"REPLACE", Rule::Text}, {"CHAR", Rule::Text}, {"VARCHAR", Rule::Text}, {"VARGRAPHIC", Rule::Text},
        {"HEX", Rule::Text}, {"DATE", Rule::Date}, {"CURDATE", Rule::Date}, {"TIME", Rule::Time},
        {"CURTIME", Rule::Time}, {"TIMESTAMP", Rule::Timestamp}, {"NOW", Rule::Timestamp},
        {"USER", Rule::Fixed}, {"CURRENT_SERVER", Rule::Fixed},
    };
    return table;
}

Typed byRule(Rule rule, const std::string& name, const Args& a)
{
    bool nullable = anyNullable(a);
    switch (rule) {
    case Rule::Integer: return hostColumn(kInteger, nullable);
    case Rule::Small: return hostColumn(kSmallint, nullable);
    case Rule::Float: return hostColumn(kFloat, nullable, 8);
    // NULLIF can give null even when neither argument can be null.
    case Rule::SameAsArgument: return first(a) ? withNullability(*first(a), nullable || name == "NULLIF") : first(a);
    case Rule::Text: {
        uint16_t length = name == "HEX" ? static_cast<uint16_t>(std::min(2 * textLength(first(a)), 32740)) : textLength(first(a));
        // Index 99 lies past the arguments, so functions other than VARCHAR and VARGRAPHIC fall
        // back to `length`: VARCHAR(x, 10) is 10 long, while SUBSTR(s, 1, 3) keeps the length of
        // s.
        return hostColumn(kVarchar, nullable, static_cast<uint16_t>(literalNumber(a, name == "VARCHAR" || name == "VARGRAPHIC" ? 1 : 99, length)));
    }
    case Rule::Fixed: return hostColumn(kVarchar, false, 18);
    case Rule::Date: return hostColumn(kDate, nullable);
    case Rule::Time: return hostColumn(kTime, nullable);
    case Rule::Timestamp: return hostColumn(kTimestamp, nullable);
    }
    return std::nullopt;
}

} // namespace

std::optional<Column> functionType(const std::string& name, const Args& a)
{
    // The arguments are not looked at, so the unknown type of the * in COUNT(*) does no harm.
    if (name == "COUNT")
        return hostColumn(kInteger, false);
    if (name == "SUM" || name == "AVG")
        return sumType(a, name == "AVG");
    // With one argument MAX and MIN are aggregates, which give null over no rows. With more they
    // are SQLite's scalar functions and take the common type of the arguments, so this test must
    // come first.
    if ((name == "MAX" || name == "MIN") && a.size() == 1)
        return first(a) ? withNullability(*first(a), true) : first(a);
    if (name == "MAX" || name == "MIN")
        return commonOf(a, true);
    if (name == "COALESCE" || name == "IFNULL" || name == "VALUE")
        return commonOf(a, false);
    // MOD is typed like an addition and POWER like a multiplication. If one of the two types is
    // unknown, the first argument's stands, known or not.
    if (name == "MOD" || name == "POWER")
        return a.size() == 2 && a[0].type && a[1].type ? arithmeticType(name == "MOD" ? '+' : '*', *a[0].type, *a[1].type) : first(a);
    if (name == "DECIMAL" || name == "DEC" || name == "ZONED")
        return decimalCast(name, a);
    if (name == "DIGITS")
        return digitsType(a);
    if (name == "BIGINT")
        return decimalColumn(19, 0, anyNullable(a));
    if (name == "DURATION")
        return durationType(a);
    auto rule = rules().find(name);
    return rule == rules().end() ? std::nullopt : byRule(rule->second, name, a);
}

} // namespace kvhost
