/*
 * Rewrites host expression forms, in place in a token vector, as calls that SQLite can parse.
 * rewriteExpressions makes one pass for the forms that a word at the current token gives away,
 * then a pass each for powers, differences of moments and labeled durations. Each call rewriter
 * checks its pattern, finds the ends of the operands with the parenthesis and operand helpers,
 * copies them with slice and hands them to replaceWithCall. A form that does not fit is left as it
 * stands. A replacement changes the length of the vector, so indexes taken before it are stale
 * afterwards.
 */
#include "dialect_tokens.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;

// Lets the rewriters look ahead without a bounds check: past the end the text is empty, which
// equals no operator or parenthesis.
const std::string& textAt(const Tokens& t, size_t i)
{
    static const std::string none;
    return i < t.size() ? t[i].text : none;
}

bool isNumber(const Token& k) { return !k.word.empty() && std::isdigit(static_cast<unsigned char>(k.word[0])); }

// Words that may stand before "(" without naming a function.
bool clauseWord(const std::string& w)
{
    static const std::set<std::string> words = {
        "AND", "OR", "NOT", "IN", "EXISTS", "SELECT", "WHERE", "ON", "WHEN", "THEN", "ELSE", "AS", "VALUES",
        "BY", "HAVING", "FROM", "JOIN", "SET", "CASE", "IS", "LIKE", "BETWEEN", "INTO", "UNION", "ALL", "DISTINCT"};
    return words.count(w) > 0;
}

// A name, number or quoted text: something an operand can be made of.
bool atom(const Token& k) { return (!k.word.empty() && !clauseWord(k.word)) || (!k.text.empty() && (k.text[0] == '\'' || k.text[0] == '"')); }

// Both ends are included, so `to` may be from - 1 for an empty list. The result is a copy and
// survives the erase in replaceWithCall.
Tokens slice(const Tokens& t, size_t from, size_t to)
{
    return Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to) + 1);
}

// a ** b as POWER(a, b).
bool rewritePower(Tokens& t, size_t i)
{
    // The two stars must touch, and something must stand on both sides, which also keeps i - 1 and
    // i + 2 in range.
    if (t[i].text != "*" || textAt(t, i + 1) != "*" || !t[i + 1].space.empty() || i == 0 || i + 2 >= t.size())
        return false;
    size_t from = operandStart(t, i - 1), to = operandEnd(t, i + 2);
    replaceWithCall(t, from, to, "POWER", {slice(t, from, i - 1), slice(t, i + 2, to)});
    return true;
}

bool durationUnit(const std::string& w)
{
    static const std::set<std::string> units = {"YEAR",   "YEARS",   "MONTH",  "MONTHS",      "DAY",
                                                "DAYS",   "HOUR",    "HOURS",  "MINUTE",      "MINUTES",
                                                "SECOND", "SECONDS", "MICROSECOND", "MICROSECONDS"};
    return units.count(w) > 0;
}

// The first token of the sum or difference whose last operand ends at `end`.
size_t sumStart(const Tokens& t, size_t end)
{
    size_t start = operandStart(t, end);
    // Goes back over further terms so that the duration applies to the whole sum: in A + B + 5
    // DAYS the start moves from B to A. A sign with no operand before it, as in = -D, ends the
    // walk.
    while (start >= 2 && (t[start - 1].text == "+" || t[start - 1].text == "-") &&
           (t[start - 2].text == ")" || atom(t[start - 2])))
        start = operandStart(t, start - 2);
    return start;
}

// x + n UNIT and x - n UNIT as ADD_DURATION(x, n, 'UNIT').
bool rewriteDuration(Tokens& t, size_t u)
{
    // A unit word before "(" is a call such as DAY(x), and one after a dot is a column name.
    if (!durationUnit(t[u].word) || u < 3 || textAt(t, u + 1) == "(" || t[u - 1].text == ".")
        return false;
    // The amount must end in a number or a parenthesis, so D + N DAYS with a bare column N stays
    // as written.
    if (t[u - 1].text != ")" && !isNumber(t[u - 1]))
        return false;
    size_t amountStart = operandStart(t, u - 1);
    if (amountStart < 2 || (t[amountStart - 1].text != "+" && t[amountStart - 1].text != "-"))
        return false;
    size_t op = amountStart - 1;
    size_t from = sumStart(t, op - 1);
    Tokens amount = slice(t, amountStart, u - 1);
    // A difference becomes the addition of a negated amount: D - 5 DAYS gives
    // ADD_DURATION(D,-(5),'DAYS').
    if (t[op].text == "-") {
        amount.insert(amount.begin(), piece("-("));
        amount.push_back(piece(")"));
    }
    replaceWithCall(t, from, u, "ADD_DURATION", {slice(t, from, op - 1), amount, {piece("'" + t[u].word + "'")}});
    return true;
}

// Whether tokens [from, to] are one DATE, TIME or TIMESTAMP call, in
// parentheses or not.
bool momentCall(const Tokens& t, size_t from, size_t to)
{
    // Peels one outer pair per turn. The match test leaves (a)-(b) whole, where the first and last
    // parentheses are not a pair.
    while (t[from].text == "(" && t[to].text == ")" && matchingParenthesis(t, from) == to && from + 1 < to)
        ++from, --to;
    const std::string& w = t[from].word;
    return (w == "DATE" || w == "TIME" || w == "TIMESTAMP") && textAt(t, from + 1) == "(" &&
           matchingParenthesis(t, from + 1) == to;
}

// DATE(a) - DATE(b) (or TIME, TIMESTAMP) as DURATION(DATE(a), DATE(b)).
bool rewriteDifference(Tokens& t, size_t m)
{
    if (t[m].text != "-" || m == 0 || m + 1 >= t.size() || t[m - 1].text != ")")
        return false;
    size_t from = operandStart(t, m - 1), to = operandEnd(t, m + 1);
    // Both sides must show their type by the name of the call. Tokens say nothing of a column's
    // type, so A - B on two columns stays a subtraction.
    if (!momentCall(t, from, m - 1) || !momentCall(t, m + 1, to))
        return false;
    replaceWithCall(t, from, to, "DURATION", {slice(t, from, m - 1), slice(t, m + 1, to)});
    return true;
}

// STRIP(s, T) names its kind with a bare keyword: a text for SQLite.
void quoteStripKeyword(Tokens& t, size_t i)
{
    static const std::set<std::string> kinds = {"B", "L", "T", "BOTH", "LEADING", "TRAILING"};
    if (!kinds.count(t[i].word) || i < 3 || t[i - 1].text != "," ||
        (textAt(t, i + 1) != "," && textAt(t, i + 1) != ")"))
        return;
    // Walks to the end of the enclosing call, jumping over nested parentheses, then back to its
    // opening one to see whether STRIP stands before it. A column named T in a call of another
    // function is left alone.
    size_t close = i + 1;
    while (close < t.size() && t[close].text != ")")
        close = t[close].text == "(" ? matchingParenthesis(t, close) + 1 : close + 1;
    if (close >= t.size())
        return;
    size_t open = matchingParenthesis(t, close);
    if (open > 0 && open != close && t[open - 1].word == "STRIP") {
        t[i].text = "'" + t[i].word + "'";
        // With the word gone, later steps take the token for quoted text and not for a name.
        t[i].word.clear();
    }
}

// The host function a CAST to `type` is: the host's casts to numbers cut
// and check the range, which SQLite's do not; empty for SQLite's own CAST.
std::string castFunction(const std::string& type)
{
    if (type == "DATE" || type == "TIME" || type == "TIMESTAMP" || type == "INTEGER" || type == "SMALLINT" ||
        type == "BIGINT")
        return type;
    if (type == "INT")
        return "INTEGER";
    if (type == "DECIMAL" || type == "DEC")
        return "DECIMAL";
    return type == "NUMERIC" ? "ZONED" : std::string();
}

// CAST(x AS DATE) as DATE(x), CAST(x AS DECIMAL(p,s)) as DECIMAL(x, p, s)
// and the like; FOR BIT DATA after a CAST's type as BLOB.
void rewriteCast(Tokens& t, size_t i)
{
    if (t[i].word != "CAST" || textAt(t, i + 1) != "(")
        return;
    size_t close = matchingParenthesis(t, i + 1);
    size_t as = i + 2;
    while (as < close && t[as].word != "AS")
        as = t[as].text == "(" ? matchingParenthesis(t, as) + 1 : as + 1;
    if (as >= close || as + 1 >= close)
        return;
    std::string function = castFunction(t[as + 1].word);
    bool decimal = function == "DECIMAL" || function == "ZONED";
    // True when the parenthesis after the type closes right before the CAST's own. In CAST(x AS
    // DECIMAL(9,2)) the tokens `9,2` then go in as one argument, comma included, which gives
    // DECIMAL(x,9,2).
    bool sized = decimal && textAt(t, as + 2) == "(" && matchingParenthesis(t, as + 2) + 1 == close;
    if (!function.empty() && (as + 2 == close || sized)) {
        Tokens value = slice(t, i + 2, as - 1);
        std::vector<Tokens> arguments{value};
        // A type without a size gets precision 5 written out; without it decimalCast in
        // function_types.cpp would type the call with 15 digits.
        if (sized)
            arguments.push_back(slice(t, as + 3, close - 2));
        else if (decimal)
            arguments.push_back({piece("5")});
        replaceWithCall(t, i, close, function, arguments);
    } else if (close >= 3 && t[close - 1].word == "DATA" && t[close - 3].word == "FOR") {
        // Drops the whole type, length included: CAST(x AS CHAR(10) FOR BIT DATA) becomes CAST(x
        // AS BLOB).
        t.erase(t.begin() + static_cast<long>(as) + 1, t.begin() + static_cast<long>(close));
        t.insert(t.begin() + static_cast<long>(as) + 1, piece("BLOB", " "));
    }
}

// The first top-level token of the call at `i` (NAME followed by "(") that
// is the word `w`; the call's ")" when there is none.
size_t wordInCall(const Tokens& t, size_t i, const std::string& w)
{
    size_t close = matchingParenthesis(t, i + 1);
    size_t k = i + 2;
    // Jumps over nested parentheses, so the FROM of a sub-select inside the call is not taken for
    // the call's own.
    while (k < close && t[k].word != w)
        k = t[k].text == "(" ? matchingParenthesis(t, k) + 1 : k + 1;
    return std::min(k, close);
}

// POSITION(x IN y) as POSSTR(y, x).
void rewritePosition(Tokens& t, size_t i)
{
    if (t[i].word != "POSITION" || textAt(t, i + 1) != "(")
        return;
    size_t close = matchingParenthesis(t, i + 1), in = wordInCall(t, i, "IN");
    if (in >= close || in == i + 2 || in + 1 == close)
        return;
    replaceWithCall(t, i, close, "POSSTR", {slice(t, in + 1, close - 1), slice(t, i + 2, in - 1)});
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) as STRIP(s, 'L'|'T'|'B' [, c]).
void rewriteTrim(Tokens& t, size_t i)
{
    if (t[i].word != "TRIM" || textAt(t, i + 1) != "(")
        return;
    size_t close = matchingParenthesis(t, i + 1), from = wordInCall(t, i, "FROM");
    if (from >= close || from + 1 == close)
        return;
    // `c` moves past the optional kind word; what is then left before FROM is the character to
    // strip. TRIM(LEADING '0' FROM s) gives STRIP(s,'L','0').
    size_t c = i + 2;
    std::string kind = "B";
    if (t[c].word == "LEADING" || t[c].word == "TRAILING" || t[c].word == "BOTH")
        kind = t[c++].word.substr(0, 1);
    std::vector<Tokens> arguments{slice(t, from + 1, close - 1), {piece("'" + kind + "'")}};
    if (c < from)
        arguments.push_back(slice(t, c, from - 1));
    replaceWithCall(t, i, close, "STRIP", arguments);
}

// LEFT(s, n) and RIGHT(s, n) as SUBSTR: both are join words to SQLite.
void rewriteLeftRight(Tokens& t, size_t i)
{
    // The parenthesis tells the function from a LEFT or RIGHT join.
    if ((t[i].word != "LEFT" && t[i].word != "RIGHT") || textAt(t, i + 1) != "(")
        return;
    size_t close = matchingParenthesis(t, i + 1), comma = i + 2;
    while (comma < close && t[comma].text != ",")
        comma = t[comma].text == "(" ? matchingParenthesis(t, comma) + 1 : comma + 1;
    if (comma >= close || comma == i + 2)
        return;
    Tokens s = slice(t, i + 2, comma - 1), n = slice(t, comma + 1, close - 1);
    if (t[i].word == "LEFT") {
        replaceWithCall(t, i, close, "SUBSTR", {s, {piece("1")}, n});
        return;
    }
    // SUBSTR(s, MAX(LENGTH(s) - n + 1, 1)) keeps the last n characters.
    Tokens start{piece("MAX"), piece("("), piece("LENGTH"), piece("(")};
    // For 'abcde' and n = 2 the start is 5 - 2 + 1 = 4, which yields 'de'. For n = 9 it would be
    // -3, and MAX raises it to 1, the whole text.
    start.insert(start.end(), s.begin(), s.end());
    start.push_back(piece(")-("));
    start.insert(start.end(), n.begin(), n.end());
    start.push_back(piece(")+1,1)"));
    replaceWithCall(t, i, close, "SUBSTR", {s, start});
}

// The special register USER, not a name part nor a call.
void rewriteUser(Tokens& t, size_t i)
{
    if (t[i].word == "USER" && textAt(t, i + 1) != "(" && textAt(t, i + 1) != "." && (i == 0 || t[i - 1].text != "."))
        t[i].text = "USER()";
}

} // namespace

// Leaves `word` empty, so no rewriter takes the piece for a keyword or a name.
Token piece(const std::string& text, const std::string& space)
{
    return {space, text, {}};
}

void replaceWithCall(Tokens& t, size_t from, size_t to, const std::string& name,
                     const std::vector<Tokens>& arguments)
{
    // The name fills `word` too, so that operandStart later sees NAME(...) as one operand. The
    // call is built before the erase because it takes over the blanks of the first replaced token.
    Tokens call{{t[from].space, name, name}, piece("(")};
    for (size_t a = 0; a < arguments.size(); ++a) {
        if (a > 0)
            call.push_back(piece(","));
        call.insert(call.end(), arguments[a].begin(), arguments[a].end());
    }
    call.push_back(piece(")"));
    t.erase(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to) + 1);
    t.insert(t.begin() + static_cast<long>(from), call.begin(), call.end());
}

size_t matchingParenthesis(const Tokens& t, size_t at)
{
    // A token other than "(" searches backwards; one that is no parenthesis returns itself at
    // once, its depth being 0.
    bool forward = t[at].text == "(";
    int depth = 0;
    for (size_t i = at; i < t.size(); forward ? ++i : --i) {
        depth += t[i].text == "(" ? 1 : t[i].text == ")" ? -1 : 0;
        if (depth == 0)
            return i;
        // Stops before the unsigned index wraps below 0.
        if (!forward && i == 0)
            break;
    }
    return at;
}

size_t operandStart(const Tokens& t, size_t end)
{
    if (t[end].text == ")") {
        size_t open = matchingParenthesis(t, end);
        // The word before the parenthesis belongs to the operand when it can name a function;
        // after a clause word, as in IN (1), the operand starts at the parenthesis.
        return open > 0 && atom(t[open - 1]) && !t[open - 1].word.empty() ? open - 1 : open;
    }
    size_t i = end;
    while (i >= 2 && t[i - 1].text == "." && atom(t[i - 2]))
        i -= 2;
    return i;
}

size_t operandEnd(const Tokens& t, size_t start)
{
    // A sign is part of the operand, so A ** -B takes -B as the exponent.
    if (t[start].text == "-" || t[start].text == "+")
        return start + 1 < t.size() ? operandEnd(t, start + 1) : start;
    if (t[start].text == "(")
        return matchingParenthesis(t, start);
    if (!t[start].word.empty() && textAt(t, start + 1) == "(")
        return matchingParenthesis(t, start + 1);
    size_t i = start;
    while (textAt(t, i + 1) == "." && i + 2 < t.size() && atom(t[i + 2]))
        i += 2;
    return i;
}

size_t stepBack(const Tokens& t, size_t at)
{
    size_t open = t[at].text == ")" ? matchingParenthesis(t, at) : at;
    return open > 0 ? open - 1 : 0;
}

void rewriteExpressions(Tokens& t)
{
    // This pass comes first because CAST(a AS DATE) - CAST(b AS DATE) must already read DATE(a) -
    // DATE(b) for rewriteDifference to recognise it. A rewritten call stays at i, so forms nested
    // in its arguments are met as the index goes on.
    for (size_t i = 0; i < t.size(); ++i) {
        quoteStripKeyword(t, i);
        rewriteCast(t, i);
        rewriteUser(t, i);
        rewritePosition(t, i);
        rewriteTrim(t, i);
        rewriteLeftRight(t, i);
    }
    // A replacement starts left of i, so the scan begins again. A ** B ** C becomes
    // POWER(POWER(A,B),C).
    for (size_t i = 0; i < t.size(); ++i)
        if (rewritePower(t, i))
            i = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (rewriteDifference(t, i))
            i = 0;
    // Works from left to right: in D + 1 MONTH + 5 DAYS the first call becomes the operand of the
    // second.
    for (size_t i = 0; i < t.size(); ++i)
        rewriteDuration(t, i);
}

} // namespace kvhost
