/*
 * Splits a tokenized query into select-list expressions, WITH prefix and FROM clause, and finds
 * the clause that resolves the names read at a given token. While items are collected, a
 * parenthesized group is copied whole, so commas and keywords inside it end nothing outside. The
 * tokens from the first clause word on go to readFrom, which also decides whether nulls may be
 * added. scopeOf walks outward from a token to the statement around it and uses readSelectList
 * again unless the verb names a target table.
 */
#include "select_list.h"

#include <algorithm>
#include <set>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;

bool endsFrom(const std::string& w)
{
    static const std::set<std::string> words = {"WHERE", "GROUP",  "HAVING", "ORDER",     "LIMIT",
                                                "UNION", "EXCEPT", "WINDOW", "INTERSECT", "FOR"};
    return words.count(w) > 0;
}

bool nameToken(const Token& k) { return !k.word.empty() || (!k.text.empty() && k.text[0] == '"'); }

// The item without its alias ("expr AS name" or "expr name").
Tokens withoutAlias(Tokens item)
{
    size_t n = item.size();
    // Three tokens are required so that an expression remains once AS and the name are cut.
    // Without AS the token before decides: the ) in COUNT(*) N makes N an alias, while the dot in
    // T.A keeps A in the expression.
    if (n >= 3 && item[n - 2].word == "AS" && nameToken(item[n - 1]))
        item.resize(n - 2);
    else if (n >= 2 && nameToken(item[n - 1]) && item[n - 2].text != "." &&
             (item[n - 2].text == ")" || nameToken(item[n - 2]) || item[n - 2].text[0] == '\''))
        item.resize(n - 1);
    return item;
}

// Index of the first top-level SELECT, t.size() when none.
size_t firstSelect(const Tokens& t)
{
    // Jumping over groups passes the bodies of a WITH clause: in WITH X AS (SELECT 1) SELECT A the
    // second SELECT is found.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].text == "(")
            i = matchingParenthesis(t, i);
        else if (t[i].word == "SELECT")
            return i;
    }
    return t.size();
}

void readFrom(const Tokens& t, size_t at, SelectList& list)
{
    // The start may already be an ending word, as in SELECT 1 UNION SELECT 2. The FROM clause then
    // stays empty and only the scan for set operators below has work.
    size_t i = at;
    for (; i < t.size() && !endsFrom(t[i].word); ++i) {
        if (t[i].text == "(")
            i = matchingParenthesis(t, i);
        else if (t[i].word == "LEFT" || t[i].word == "RIGHT" || t[i].word == "FULL" || t[i].word == "OUTER" ||
                 t[i].word == "EXCEPTION")
            list.mayAddNulls = true;
    }
    list.from.assign(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(i));
    for (; i < t.size(); ++i)
        if (t[i].word == "UNION" || t[i].word == "EXCEPT" || t[i].word == "INTERSECT")
            list.mayAddNulls = true;
}

// The scope of a whole statement.
NameScope statementScope(const Tokens& t)
{
    const std::string& verb = t.empty() ? std::string() : t[0].word;
    // The target stands between the verb and SET, so a FROM is put before it to give the same form
    // as a query's clause.
    if (verb == "UPDATE")
        return {{}, "FROM " + joined(tokenRange(t, 1, findWord(t, "SET")))};
    // Without a WHERE the second index is the token count, and the range runs to the end.
    if (verb == "DELETE")
        return {{}, joined(tokenRange(t, findWord(t, "FROM"), findWord(t, "WHERE")))};
    // INSERT ... VALUES reads the names of its target, INSERT ... SELECT
    // those of its query.
    if (verb == "INSERT" && findWord(t, "VALUES") < findWord(t, "SELECT"))
        return {{}, insertTarget(t)};
    SelectList list = readSelectList(t);
    return {joined(list.with), joined(list.from)};
}

} // namespace

SelectList readSelectList(const Tokens& t)
{
    SelectList list;
    size_t i = firstSelect(t);
    if (i == t.size())
        return list;
    if (i > 0 && t[0].word == "WITH")
        list.with.assign(t.begin(), t.begin() + static_cast<long>(i));
    ++i;
    if (i < t.size() && (t[i].word == "DISTINCT" || t[i].word == "ALL"))
        ++i;
    Tokens item;
    for (; i < t.size() && t[i].word != "FROM" && !endsFrom(t[i].word); ++i) {
        if (t[i].text == "," || t[i].text.empty()) {
            if (!item.empty())
                list.items.push_back(withoutAlias(std::move(item)));
            // A moved-from vector has no guaranteed content, so it is emptied before the next
            // item.
            item.clear();
            continue;
        }
        size_t end = t[i].text == "(" ? matchingParenthesis(t, i) : i;
        item.insert(item.end(), t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end) + 1);
        i = end;
    }
    if (!item.empty())
        list.items.push_back(withoutAlias(std::move(item)));
    if (i < t.size())
        readFrom(t, i, list);
    return list;
}

NameScope scopeOf(const Tokens& t, size_t at)
{
    // Going backwards, a closed group is skipped from its ) to its (, so only a ( still open at
    // the starting token can be the enclosing subquery.
    for (size_t k = std::min(at, t.size()); k-- > 0;) {
        if (t[k].text == ")") {
            k = matchingParenthesis(t, k);
            continue;
        }
        if (t[k].text == "(" && k + 1 < t.size() && t[k + 1].word == "SELECT")
            return statementScope(tokenRange(t, k + 1, matchingParenthesis(t, k)));
    }
    return statementScope(t);
}

size_t findWord(const Tokens& t, const std::string& word, size_t from)
{
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].word == word)
            return i;
    return t.size();
}

Tokens tokenRange(const Tokens& t, size_t from, size_t to)
{
    from = std::min(from, t.size());
    to = std::min(to, t.size());
    return from < to ? Tokens(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to)) : Tokens{};
}

std::string insertTarget(const Tokens& t)
{
    // For INSERT INTO LIB.T, INTO is token 1, so the name starts at 2; the dot at 3 moves the end
    // from 3 to 5. Without INTO the range is empty.
    size_t into = findWord(t, "INTO") + 1;
    size_t end = into + 1 < t.size() && t[into + 1].text == "." ? into + 3 : into + 1;
    return "FROM " + joined(tokenRange(t, into, end));
}

} // namespace kvhost
