/*
 * Translates a host statement by splitting it into tokens, editing them and joining them again;
 * each token carries the space before it, so untouched text comes out as written.
 * toSqliteDialect() works in two passes: the first handles members, table definitions, host
 * clauses and single words, and the second, on freshly split tokens, handles table names,
 * exception joins and expressions. A token's word is its upper-case spelling, left empty for
 * literals, quoted names and punctuation, so tests by word do not match inside those.
 */
#include "dialect.h"
#include "table_definitions.h"

#include "dialect_tokens.h"
#include "table_members.h"

#include <cctype>
#include <vector>

namespace kvhost {

namespace {

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '@'; }

// A word, or a number with its decimal point and fraction ("1.5").
size_t wordLength(const std::string& s, size_t at)
{
    // The point is taken only after a leading digit: 1.5 is one token of length 3, while T1.C
    // stops at 2 and leaves the dot as a token of its own.
    size_t n = 1;
    while (at + n < s.size() && wordChar(s[at + n]))
        ++n;
    bool number = std::isdigit(static_cast<unsigned char>(s[at]));
    if (number && at + n < s.size() && s[at + n] == '.')
        for (++n; at + n < s.size() && std::isdigit(static_cast<unsigned char>(s[at + n]));)
            ++n;
    return n;
}

// Length of a quoted run starting at `at` (quote doubled inside).
size_t quotedLength(const std::string& s, size_t at)
{
    char q = s[at];
    // For 'it''s' the doubled quote at offset 3 moves i on to 5, and the quote at 6 ends the run
    // with length 7. A run that is never closed reaches to the end of the text.
    size_t i = at + 1;
    while (i < s.size()) {
        if (s[i] == q && i + 1 < s.size() && s[i + 1] == q)
            i += 2;
        else if (s[i++] == q)
            break;
    }
    return i - at;
}

// Length of a name written \NAME\ at `at`; 0 when there is none.
size_t escapedNameLength(const std::string& s, size_t at)
{
    if (s[at] != '\\')
        return 0;
    size_t end = at + 1;
    while (end < s.size() && wordChar(s[end]))
        ++end;
    return end > at + 1 && end < s.size() && s[end] == '\\' ? end + 1 - at : 0;
}

std::string upperText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const std::string& wordAt(const std::vector<Token>& t, size_t i)
{
    // An index past the end reads as an empty word, so the lookahead in the clause tests needs no
    // bounds checks. The string is static because a reference to it is returned.
    static const std::string none;
    return i < t.size() ? t[i].word : none;
}

// Numbers also carry a word, since digits are word characters; the first character tells them from
// names.
bool isNumber(const std::string& w) { return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0])); }

bool isolationWord(const std::string& w)
{
    return w == "NC" || w == "UR" || w == "CS" || w == "RS" || w == "RR" || w == "CHG" || w == "ALL" || w == "NONE";
}

// Tokens a host-only clause at `i` covers, 0 when none starts there.
size_t hostClauseLength(const std::vector<Token>& t, size_t i)
{
    const std::string& w = wordAt(t, i);
    if (w == "FOR" && (wordAt(t, i + 1) == "READ" || wordAt(t, i + 1) == "FETCH") && wordAt(t, i + 2) == "ONLY")
        return 3;
    if (w == "FOR" && wordAt(t, i + 1) == "UPDATE") {
        // The column list runs over words and commas up to OPTIMIZE, WITH or other punctuation.
        // FOR UPDATE OF A, B WITH CS gives 6 here, and WITH CS is matched on the caller's next
        // round.
        size_t n = 2;
        if (wordAt(t, i + 2) == "OF")
            for (n = 3; i + n < t.size() && (!t[i + n].word.empty() || t[i + n].text == ","); ++n)
                if (t[i + n].word == "OPTIMIZE" || t[i + n].word == "WITH")
                    break;
        return n;
    }
    // The system names a CREATE or ALTER TABLE chooses are kept apart (system_name_statements.h).
    if (w == "FOR" && wordAt(t, i + 1) == "COLUMN" && i + 2 < t.size())
        return 3;
    if (w == "FOR" && wordAt(t, i + 1) == "SYSTEM" && wordAt(t, i + 2) == "NAME" && i + 3 < t.size())
        return 4;
    if (w == "OPTIMIZE" && wordAt(t, i + 1) == "FOR" && isNumber(wordAt(t, i + 2)))
        return wordAt(t, i + 3).rfind("ROW", 0) == 0 ? 4 : 0;
    // An isolation clause must be followed by the end, a semicolon or another host clause. This
    // keeps WITH CS AS (...), a common table expression that happens to be named CS, from being
    // cut.
    bool clauseEnds = i + 2 >= t.size() || t[i + 2].text.empty() || t[i + 2].text == ";" ||
                      wordAt(t, i + 2) == "FOR" || wordAt(t, i + 2) == "OPTIMIZE";
    if (w == "WITH" && isolationWord(wordAt(t, i + 1)) && clauseEnds)
        return 2;
    return 0;
}

// FETCH FIRST [n] ROW(S) ONLY as LIMIT n; the tokens it covers, 0 when none.
size_t fetchFirst(const std::vector<Token>& t, size_t i, std::string& limit)
{
    if (wordAt(t, i) != "FETCH" || wordAt(t, i + 1) != "FIRST")
        return 0;
    // FETCH FIRST 5 ROWS ONLY gives LIMIT 5 and covers 5 tokens; without the number it gives LIMIT
    // 1 and covers 4. The limit brings its own leading blank because the caller drops the space
    // before FETCH.
    size_t n = 2;
    std::string rows = "1";
    if (isNumber(wordAt(t, i + n)))
        rows = t[i + n++].text;
    if (wordAt(t, i + n).rfind("ROW", 0) != 0 || wordAt(t, i + n + 1) != "ONLY")
        return 0;
    limit = " LIMIT " + rows;
    return n + 2;
}

std::string renamedFunction(const std::string& w)
{
    if (w == "UCASE")
        return "UPPER";
    if (w == "LCASE")
        return "LOWER";
    if (w == "VALUE")
        return "COALESCE";
    return {};
}

// The host's system naming, LIB/TABLE: a slash written tight between two
// names (not numbers), as the driver writes qualified names.
bool nameSlash(const std::vector<Token>& t, size_t i)
{
    auto isName = [](const Token& k) {
        return (!k.word.empty() && !isNumber(k.word)) || (!k.text.empty() && k.text[0] == '"');
    };
    // LIB/TABLE passes, while A / B fails on its spaces and TOTAL/2 on the number, so both remain
    // divisions.
    return t[i].text == "/" && t[i].space.empty() && i > 0 && i + 1 < t.size() && t[i + 1].space.empty() &&
           isName(t[i - 1]) && isName(t[i + 1]);
}

// Whether tokens from `i` read NAME . NAME . NAME.
bool threePartName(const std::vector<Token>& t, size_t i)
{
    auto name = [&](size_t at) { return at < t.size() && (!t[at].word.empty() || t[at].text[0] == '"'); };
    auto dot = [&](size_t at) { return at < t.size() && t[at].text == "." && t[at].space.empty(); };
    return name(i) && dot(i + 1) && name(i + 2) && dot(i + 3) && name(i + 4);
}

// Tells an alias from the next clause: a word after a table that is not listed here is taken as
// the table's alias.
bool endsTableReference(const std::string& w)
{
    static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                        "JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "FULL", "ON", "LIMIT",
                                        "FOR", "FETCH", "OPTIMIZE", "WITH", "NATURAL", "OUTER", "EXCEPTION"};
    for (const char* word : words)
        if (w == word)
            return true;
    return false;
}

// The host's one-row table SYSIBM.SYSDUMMY1 as a one-row subquery, and
// three-part names without the relational database's name.
void rewriteNames(std::vector<Token>& t, const std::string& systemName)
{
    for (size_t i = 0; i < t.size(); ++i) {
        // The word is in upper case, so systemName must be too. The check for a dot before it
        // keeps a middle part of a longer name from matching.
        if (!systemName.empty() && t[i].word == systemName && threePartName(t, i) && (i == 0 || t[i - 1].text != ".")) {
            // With system name SYS1, FROM SYS1.LIB.T loses two tokens and LIB takes over the blank
            // before SYS1. Index i then stands on LIB, so the SYSIBM test below also sees a name
            // that has just been shortened.
            t[i + 2].space = t[i].space;
            t.erase(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(i) + 2);
        }
        if (t[i].word != "SYSIBM" || i + 2 >= t.size() || t[i + 1].text != "." || t[i + 2].word != "SYSDUMMY1")
            continue;
        const std::string& next = i + 3 < t.size() ? t[i + 3].word : std::string();
        // SYSDUMMY1 D and SYSDUMMY1 AS D keep their own alias; before WHERE or at the end the
        // subquery is named SYSDUMMY1, so columns qualified with that name still resolve.
        bool aliased = next == "AS" || (!next.empty() && !endsTableReference(next));
        // The subquery goes into one token and the other two are emptied rather than erased, so
        // the indexes stay put; clearing the words stops them being read as names again.
        t[i].text = "(SELECT CAST('Y' AS CHAR(1)) AS IBMREQD)";
        t[i].word.clear();
        t[i + 2].text = aliased ? "" : " AS SYSDUMMY1";
        t[i + 1].text.clear();
        t[i + 2].word.clear();
    }
}

} // namespace

std::vector<Token> tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        Token t;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            t.space += s[i++];
        // Space at the very end becomes a token with empty text, so joined() can give it back.
        // Code that looks at the next token has to allow for one.
        if (i == s.size()) {
            tokens.push_back(t);
            break;
        }
        size_t n = 1;
        if (s[i] == '\'' || s[i] == '"')
            n = quotedLength(s, i);
        else if (wordChar(s[i]))
            n = wordLength(s, i);
        else if (size_t name = escapedNameLength(s, i)) {
            // \NAME\ is the host's name NAME, whatever word it spells.
            t.text = "\"" + upperText(s.substr(i + 1, name - 2)) + "\"";
            tokens.push_back(t);
            i += name;
            continue;
        }
        t.text = s.substr(i, n);
        if (wordChar(s[i]))
            for (char c : t.text)
                t.word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tokens.push_back(t);
        i += n;
    }
    return tokens;
}

std::string joined(const std::vector<Token>& tokens)
{
    std::string out;
    for (const Token& t : tokens)
        out += t.space + t.text;
    return out;
}

// Gives the name a token stands for: the upper-case word of a plain name, or a quoted name with
// its case kept and doubled quotes halved, so "A""b" becomes A"b. Punctuation and literals give an
// empty string.
std::string heldName(const Token& k)
{
    if (k.text.empty() || k.text[0] != '"')
        return k.word;
    std::string name;
    for (size_t i = 1; i + 1 < k.text.size(); ++i) {
        name += k.text[i];
        if (k.text[i] == '"')
            ++i;
    }
    return name;
}

std::string toSqliteDialect(const std::string& hostSql, const std::string& systemName)
{
    std::vector<Token> t = tokenize(hostSql);
    dropMembers(t);
    rewriteTableDefinitions(t);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string& w = t[i].word;
        std::string limit;
        if (size_t n = hostClauseLength(t, i)) {
            // The loop adds the last step itself. The space before the clause is dropped with it,
            // as nothing has been written for this token yet.
            i += n - 1;
            continue;
        }
        if (size_t n = fetchFirst(t, i, limit)) {
            out += limit;
            i += n - 1;
            continue;
        }
        out += t[i].space;
        // A parenthesis right after the word separates functions from names and operators:
        // VALUE(A, B) becomes COALESCE(A, B) but a column VALUE is left alone, and A CONCAT B
        // becomes A || B while CONCAT(A, B) passes through.
        bool call = i + 1 < t.size() && t[i + 1].text == "(";
        if (w == "CURRENT" && (wordAt(t, i + 1) == "DATE" || wordAt(t, i + 1) == "TIME" || wordAt(t, i + 1) == "TIMESTAMP")) {
            out += "CURRENT_" + t[++i].word;
        } else if (w == "CURRENT" && wordAt(t, i + 1) == "SERVER") {
            out += "CURRENT_SERVER()";
            ++i;
        } else if (nameSlash(t, i)) {
            out += ".";
        } else if (w == "CONCAT" && !call) {
            out += "||";
        } else if (call && !renamedFunction(w).empty()) {
            out += renamedFunction(w);
        } else {
            out += t[i].text;
        }
    }
    // The text is split again because the loop changed where tokens begin and end. LIB/TABLE is
    // now written with a dot, which rewriteNames() needs to recognise qualified names.
    std::vector<Token> expressions = tokenize(out);
    rewriteNames(expressions, systemName);
    rewriteExceptionJoins(expressions);
    rewriteExpressions(expressions);
    return joined(expressions);
}

} // namespace kvhost
