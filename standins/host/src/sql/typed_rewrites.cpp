#include "typed_rewrites.h"

#include "expression_types.h"
#include "moment_collation.h"

#include <map>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;

bool moment(const std::optional<Column>& c)
{
    return c && (c->baseType() == kDate || c->baseType() == kTime || c->baseType() == kTimestamp);
}

bool operandEnds(const Token& k) { return k.text == ")" || !k.word.empty() || (!k.text.empty() && k.text[0] == '"'); }

// The types of the names at each place, one lookup per scope.
class Typing {
public:
    explicit Typing(sqlite3* db) : db_(db) {}
    std::optional<Column> of(const Tokens& t, size_t from, size_t to)
    {
        NameScope scope = scopeOf(t, from);
        auto it = scopes_.try_emplace(scope.with + "\n" + scope.from, db_, scope).first;
        return it->second.typeOf(Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to) + 1));
    }

private:
    sqlite3* db_;
    std::map<std::string, ExpressionTypes> scopes_;
};

// a - b for two moments as DURATION(a, b).
bool rewriteDifference(Tokens& t, size_t m, Typing& typing)
{
    if (t[m].text != "-" || m == 0 || m + 1 >= t.size() || !operandEnds(t[m - 1]) || t[m + 1].text == "-")
        return false;
    size_t from = operandStart(t, m - 1), to = operandEnd(t, m + 1);
    if (to >= t.size() || t[to].text.empty() || !moment(typing.of(t, from, m - 1)) || !moment(typing.of(t, m + 1, to)))
        return false;
    replaceWithCall(t, from, to, "DURATION",
                    {Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(m)),
                     Tokens(t.begin() + static_cast<long>(m) + 1, t.begin() + static_cast<long>(to) + 1)});
    return true;
}

// a / b where either is a decimal divides as the host's decimals do, never
// as whole numbers: SQLite holds a decimal with no fraction (129.00) as an
// integer. The dividend becomes CAST(a AS REAL).
bool rewriteDecimalDivision(Tokens& t, size_t m, Typing& typing)
{
    if (t[m].text != "/" || m < 2 || m + 1 >= t.size() || !operandEnds(t[m - 1]) ||
        (t[m - 1].text == ")" && t[m - 2].text == "REAL"))
        return false;
    const size_t from = operandStart(t, m - 1), to = operandEnd(t, m + 1);
    if (to >= t.size() || t[to].text.empty())
        return false;
    auto decimal = [](const std::optional<Column>& c) { return c && c->decimal(); };
    if (!decimal(typing.of(t, from, m - 1)) && !decimal(typing.of(t, m + 1, to)))
        return false;
    Tokens dividend(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(m));
    dividend.push_back(piece("AS", " "));
    dividend.push_back(piece("REAL", " "));
    replaceWithCall(t, from, m - 1, "CAST", {dividend});
    return true;
}

// DIGITS(x) of a decimal or small whole number, and CHAR(x) of a decimal, as
// DIGITS(DECIMAL(x, p, s)) and CHAR(DECIMAL(x, p, s)): the call then knows
// the precision and scale of x's type.
bool rewriteDecimalArgument(Tokens& t, size_t i, Typing& typing)
{
    const bool digits = t[i].word == "DIGITS";
    if ((!digits && t[i].word != "CHAR") || i + 2 >= t.size() || t[i + 1].text != "(" || t[i + 2].word == "DECIMAL")
        return false;
    size_t close = matchingParenthesis(t, i + 1);
    if (close <= i + 2)
        return false;
    std::optional<Column> c = typing.of(t, i + 2, close - 1);
    if (!c || (!c->decimal() && (!digits || c->baseType() != kSmallint)))
        return false;
    int p = c->decimal() ? c->length : 5, s = c->decimal() ? c->scale : 0;
    Tokens argument(t.begin() + static_cast<long>(i) + 2, t.begin() + static_cast<long>(close));
    argument.push_back(piece("," + std::to_string(p) + "," + std::to_string(s)));
    Tokens call{piece("DECIMAL"), piece("(")};
    call.insert(call.end(), argument.begin(), argument.end());
    call.push_back(piece(")"));
    replaceWithCall(t, i, close, digits ? "DIGITS" : "CHAR", {call});
    return true;
}

bool comparisonFollows(const Tokens& t, size_t i)
{
    if (i + 1 >= t.size())
        return false;
    const std::string& next = t[i + 1].text;
    return next == "=" || next == "<" || next == ">" || next == "!" || t[i + 1].word == "BETWEEN" ||
           (t[i + 1].word == "NOT" && i + 2 < t.size() && t[i + 2].word == "BETWEEN");
}

// Whether the operand starting at `from` is the column an UPDATE's SET
// assigns (its "=" is no comparison).
bool assignedBySet(const Tokens& t, size_t from)
{
    static const char* const conditionWords[] = {"WHERE", "ON",   "HAVING", "WHEN", "AND",  "OR",
                                                 "NOT",   "CASE", "THEN",   "ELSE", "SELECT"};
    int depth = 0;
    for (size_t j = from; j-- > 0;) {
        if (t[j].text == ")")
            ++depth;
        else if (t[j].text == "(" && depth-- == 0)
            return false;
        if (depth != 0)
            continue;
        if (t[j].word == "SET")
            return true;
        for (const char* word : conditionWords)
            if (t[j].word == word)
                return false;
    }
    return false;
}

// A date, time or timestamp operand compared next (a = b, a BETWEEN b AND c)
// compares under the moment collation: both sides may be in either form.
bool collateMoment(Tokens& t, size_t i, Typing& typing)
{
    if (!operandEnds(t[i]) || !comparisonFollows(t, i) || (i > 0 && t[i - 1].word == "COLLATE"))
        return false;
    const size_t from = operandStart(t, i);
    if (from > i || assignedBySet(t, from) || !moment(typing.of(t, from, i)))
        return false;
    t.insert(t.begin() + static_cast<long>(i) + 1, {piece("COLLATE", " "), piece(kMomentCollation, " ")});
    return true;
}

} // namespace

std::string withMomentComparisons(sqlite3* db, const std::string& sqliteText)
{
    if (!db)
        return sqliteText;
    Tokens t = tokenize(sqliteText);
    Typing typing(db);
    bool changed = false;
    for (size_t i = 0; i < t.size(); ++i)
        changed = collateMoment(t, i, typing) || changed;
    return changed ? joined(t) : sqliteText;
}

std::string withHostTypes(sqlite3* db, const std::string& sqliteText)
{
    Tokens t = tokenize(sqliteText);
    Typing typing(db);
    bool changed = false;
    // Differences first: DIGITS(END_TIME - START_TIME) then sees the duration's decimal type.
    for (size_t i = 0; i < t.size(); ++i)
        changed = rewriteDifference(t, i, typing) || changed;
    for (size_t i = 0; i < t.size(); ++i)
        changed = rewriteDecimalArgument(t, i, typing) || rewriteDecimalDivision(t, i, typing) || changed;
    changed = rewriteQuantifiedComparisons(t) || changed;
    return changed ? joined(t) : sqliteText;
}

} // namespace kvhost
