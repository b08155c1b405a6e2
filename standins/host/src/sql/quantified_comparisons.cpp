// The host's quantified comparisons, x op ANY (sub-select), SOME and ALL,
// which SQLite lacks. Each becomes one scalar sub-select that ranks the
// comparison of x with every row: ANY takes the best (true, then unknown,
// then false), ALL the worst; no row at all leaves ANY false and ALL true.
// x is written once and the sub-select once, so markers keep their order.
#include "dialect_tokens.h"

#include <map>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;

// The host's comparison operators in SQLite's spelling ("¬=" is two bytes
// and "=", each a token of its own).
const std::map<std::string, std::string>& comparisonOperators()
{
    static const std::map<std::string, std::string> operators = {
        {"=", "="},   {"<>", "<>"}, {"<", "<"},   {">", ">"},   {"<=", "<="}, {">=", ">="},
        {"!=", "<>"}, {"^=", "<>"}, {"!<", ">="}, {"^<", ">="}, {"!>", "<="}, {"^>", "<="},
        {"\xC2\xAC=", "<>"}, {"\xC2\xAC<", ">="}, {"\xC2\xAC>", "<="}};
    return operators;
}

bool operatorPiece(const Token& k)
{
    static const std::string pieces = "=<>!^\xC2\xAC";
    return k.text.size() == 1 && pieces.find(k.text[0]) != std::string::npos;
}

// The operator whose last token is just before `quantifier`, as SQLite
// writes it, and its first token in `first`; empty when there is none.
std::string operatorBefore(const Tokens& t, size_t quantifier, size_t& first)
{
    if (quantifier == 0 || !operatorPiece(t[quantifier - 1]))
        return {};
    first = quantifier - 1;
    std::string written = t[first].text;
    while (first > 0 && t[first].space.empty() && operatorPiece(t[first - 1]) && written.size() < 3)
        written.insert(0, t[--first].text);
    auto it = comparisonOperators().find(written);
    return it == comparisonOperators().end() ? std::string() : it->second;
}

bool endsOperand(const std::string& w)
{
    return w == "AND" || w == "OR" || w == "NOT" || w == "WHERE" || w == "HAVING" || w == "ON" || w == "WHEN" ||
           w == "THEN" || w == "ELSE" || w == "SELECT" || w == "CASE";
}

// The first token of the comparison's left operand, which ends at `end`:
// back to the condition word, "(" or "," before it, over whole CASE
// expressions and parentheses.
size_t leftOperandStart(const Tokens& t, size_t end)
{
    int cases = 0;
    for (size_t i = end;; --i) {
        if (t[i].text == ")")
            i = matchingParenthesis(t, i);
        else if (t[i].word == "END")
            ++cases;
        else if (t[i].word == "CASE" && cases > 0)
            --cases;
        else if (cases == 0 && (t[i].text == "(" || t[i].text == "," || endsOperand(t[i].word)))
            return i + 1;
        if (i == 0)
            return 0;
    }
}

Tokens slice(const Tokens& t, size_t from, size_t to)
{
    return Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to) + 1);
}

// The ranked form of left op ALL|ANY (select). The sub-select is read
// through a derived table so that its own ORDER BY or LIMIT stays its own.
Tokens rankedComparison(const Tokens& left, const std::string& op, bool all, const Tokens& select,
                        const std::string& space)
{
    Tokens r{piece("(CASE (SELECT CASE (", space)};
    r.insert(r.end(), left.begin(), left.end());
    r.push_back(piece(") " + op + " KV_QUANTIFIED WHEN 1 THEN 2 WHEN 0 THEN 0 ELSE 1 END AS KV_RANK FROM "
                      "(SELECT NULL AS KV_QUANTIFIED WHERE 0 UNION ALL SELECT * FROM ("));
    r.insert(r.end(), select.begin(), select.end());
    r.push_back(piece(all ? ")) ORDER BY 1 LIMIT 1) WHEN 0 THEN 0 WHEN 1 THEN NULL ELSE 1 END)"
                          : ")) ORDER BY 1 DESC LIMIT 1) WHEN 2 THEN 1 WHEN 1 THEN NULL ELSE 0 END)"));
    return r;
}

// Rewrites the quantified comparison whose ANY, SOME or ALL is at `q`, from
// its first token, `from`; false when there is none there.
bool rewriteOne(Tokens& t, size_t q, size_t& from)
{
    const std::string& w = t[q].word;
    if ((w != "ANY" && w != "SOME" && w != "ALL") || q + 2 >= t.size() || t[q + 1].text != "(" ||
        t[q + 2].word != "SELECT")
        return false;
    size_t first = 0;
    const std::string op = operatorBefore(t, q, first);
    const size_t close = matchingParenthesis(t, q + 1);
    if (op.empty() || first == 0 || close == q + 1)
        return false;
    from = leftOperandStart(t, first - 1);
    if (from >= first)
        return false;
    Tokens left = slice(t, from, first - 1);
    const std::string space = left.front().space;
    left.front().space.clear();
    Tokens ranked = rankedComparison(left, op, w == "ALL", slice(t, q + 2, close - 1), space);
    t.erase(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(close) + 1);
    t.insert(t.begin() + static_cast<long>(from), ranked.begin(), ranked.end());
    return true;
}

} // namespace

bool rewriteQuantifiedComparisons(Tokens& t)
{
    // Nothing before a rewritten comparison changes; the scan goes on from
    // its start, so those nested in its operand or sub-select are found too.
    bool any = false;
    size_t i = 0;
    while (i < t.size()) {
        size_t from = 0;
        if (rewriteOne(t, i, from))
            any = true, i = from;
        else
            ++i;
    }
    return any;
}

} // namespace kvhost
