// The host's EXCEPTION JOIN (also LEFT EXCEPTION JOIN): the rows of the
// first table that find no match, with nulls for the second. SQLite has no
// such join; it is a LEFT JOIN whose second table's row id stays null.
#include "dialect_tokens.h"

#include <cctype>

namespace kvhost {

namespace {

bool isName(const Token& k)
{
    return (!k.word.empty() && !std::isdigit(static_cast<unsigned char>(k.word[0]))) ||
           (!k.text.empty() && k.text[0] == '"');
}

bool endsClause(const std::string& w)
{
    static const char* const words[] = {"GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                        "LIMIT", "FETCH", "FOR", "OPTIMIZE", "WINDOW"};
    for (const char* word : words)
        if (w == word)
            return true;
    return false;
}

bool startsCondition(const std::string& w)
{
    return w == "ON" || w == "USING" || w == "WHERE" || w == "JOIN" || w == "LEFT" || w == "RIGHT" || w == "INNER" ||
           w == "CROSS" || w == "FULL" || w == "EXCEPTION" || w == "NATURAL" || endsClause(w);
}

// The name the second table goes by in the statement (its alias, else its
// qualified name), from its first token at `at`.
std::string joinedTableName(const std::vector<Token>& t, size_t at)
{
    std::string name;
    size_t i = at;
    for (; i < t.size() && isName(t[i]); i += 2) {
        name += t[i].text;
        if (i + 1 >= t.size() || t[i + 1].text != ".")
            break;
        name += ".";
    }
    const size_t next = i + 1;
    if (next < t.size() && t[next].word == "AS" && next + 1 < t.size())
        return t[next + 1].text;
    if (next < t.size() && isName(t[next]) && !startsCondition(t[next].word))
        return t[next].text;
    return name;
}

// Where the SELECT that holds the join at `from` ends, and its WHERE (t.size()
// when it has none).
void selectClauses(const std::vector<Token>& t, size_t from, size_t& where, size_t& end)
{
    where = t.size();
    for (end = from; end < t.size(); ++end) {
        if (t[end].text == "(")
            end = matchingParenthesis(t, end);
        else if (t[end].text == ")" || endsClause(t[end].word))
            break;
        else if (t[end].word == "WHERE")
            where = end;
    }
}

void rewriteOne(std::vector<Token>& t, size_t exception)
{
    const std::string name = joinedTableName(t, exception + 2);
    size_t where = 0, end = 0;
    selectClauses(t, exception + 2, where, end);
    const std::string noMatch = name + ".ROWID IS NULL";
    if (where < end) {
        t.insert(t.begin() + static_cast<long>(end), piece(")"));
        t.insert(t.begin() + static_cast<long>(where) + 1, piece(noMatch + " AND (", " "));
    } else {
        t.insert(t.begin() + static_cast<long>(end), piece("WHERE " + noMatch, " "));
    }
    if (exception > 0 && t[exception - 1].word == "LEFT")
        t.erase(t.begin() + static_cast<long>(exception));
    else
        t[exception].text = t[exception].word = "LEFT";
}

} // namespace

void rewriteExceptionJoins(std::vector<Token>& t)
{
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i].word == "EXCEPTION" && t[i + 1].word == "JOIN")
            rewriteOne(t, i);
}

} // namespace kvhost
