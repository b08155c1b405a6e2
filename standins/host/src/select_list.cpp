/*
 * Walks a token list once to cut out the first top-level SELECT's items and its FROM clause.
 * readSelectList() finds the SELECT, splits the items at commas and hands the rest to readFrom(),
 * which also notes outer joins and compound operators. Parenthesised groups are stepped over whole
 * at each stage, so a subquery's own keywords and commas do not count.
 */
#include "select_list.h"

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
    // The token before the last decides: in PRICE * QTY TOTAL it is the name QTY, so TOTAL goes,
    // while in PRICE * QTY it is an operator and in T.QTY a dot, so both stay whole.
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
    size_t i = at;
    for (; i < t.size() && !endsFrom(t[i].word); ++i) {
        if (t[i].text == "(")
            i = matchingParenthesis(t, i);
        else if (t[i].word == "LEFT" || t[i].word == "RIGHT" || t[i].word == "FULL" || t[i].word == "OUTER")
            list.mayAddNulls = true;
    }
    list.from.assign(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(i));
    for (; i < t.size(); ++i)
        if (t[i].word == "UNION" || t[i].word == "EXCEPT" || t[i].word == "INTERSECT")
            list.mayAddNulls = true;
}

} // namespace

SelectList readSelectList(const Tokens& t)
{
    SelectList list;
    size_t i = firstSelect(t);
    if (i == t.size())
        return list;
    ++i;
    if (i < t.size() && (t[i].word == "DISTINCT" || t[i].word == "ALL"))
        ++i;
    Tokens item;
    for (; i < t.size() && t[i].word != "FROM" && !endsFrom(t[i].word); ++i) {
        // A token with empty text, such as trailing space, ends an item like a comma does; the
        // empty check keeps it from adding an empty item.
        if (t[i].text == "," || t[i].text.empty()) {
            if (!item.empty())
                list.items.push_back(withoutAlias(std::move(item)));
            item.clear();
            continue;
        }
        size_t end = t[i].text == "(" ? matchingParenthesis(t, i) : i;
        item.insert(item.end(), t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end) + 1);
        i = end;
    }
    if (!item.empty())
        list.items.push_back(withoutAlias(std::move(item)));
    // Only a last token of * counts, so T.* sets star but COUNT(*), which ends in a parenthesis,
    // does not.
    for (const Tokens& it : list.items)
        list.star = list.star || it.back().text == "*";
    // This runs without a FROM too: in SELECT 1 UNION SELECT 2 it starts at UNION, leaves from
    // empty and still sets mayAddNulls.
    if (i < t.size())
        readFrom(t, i, list);
    return list;
}

} // namespace kvhost
