/*
 * Cuts SQL text into tokens in one pass from left to right. sqliteTokens alternates between
 * skipping blanks and comments and reading one token, whose kind follows from its first bytes;
 * small helpers measure how far each kind reaches. Tokens keep their source text unchanged with
 * its offset, and name and is do the case folding and unquoting only when asked.
 */
#include "sqlite_tokens.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

namespace kvhost {

namespace {

// SQLite takes every byte past ASCII as part of a name.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// A $ may continue a name but not start one: A$1 is one word, while $1 is read as a parameter.
bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c) || c == '$'; }

// Reading past the end gives 0, which matches no character class or quote, so lookahead needs no
// bounds checks. The unsigned result also keeps the ctype calls defined for bytes from 0x80 up.
unsigned char at(const std::string& s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// Blanks and comments from `i` on; the first byte after them.
size_t skipSpace(const std::string& s, size_t i)
{
    while (i < s.size()) {
        if (std::isspace(at(s, i))) {
            ++i;
        } else if (at(s, i) == '-' && at(s, i + 1) == '-') {
            const size_t line = s.find('\n', i);
            i = line == std::string::npos ? s.size() : line + 1;
        } else if (at(s, i) == '/' && at(s, i + 1) == '*') {
            const size_t close = s.find("*/", i + 2);
            i = close == std::string::npos ? s.size() : close + 2;
        } else {
            break;
        }
    }
    return i;
}

// The length of a run quoted by `open` ... `close` from `i`, a doubled
// closing character staying inside.
size_t quotedLength(const std::string& s, size_t i, char close)
{
    // For 'it''s' the doubled quote at 3 moves j to 5, and the quote at 6 ends the run with length
    // 7. A ] has no doubled form, so the first one closes.
    size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == close && close != ']' && at(s, j + 1) == static_cast<unsigned char>(close))
            j += 2;
        else if (s[j++] == close)
            break;
    }
    return j - i;
}

size_t numberLength(const std::string& s, size_t i)
{
    size_t j = i;
    if (at(s, j) == '0' && (at(s, j + 1) == 'x' || at(s, j + 1) == 'X')) {
        for (j += 2; std::isxdigit(at(s, j));)
            ++j;
        return j - i;
    }
    // An exponent counts only when a digit follows, after an optional sign: 1.5e-3 has length 6,
    // but 1e is the number 1 followed by the word e. The step of 2 passes the e and the sign or
    // first digit.
    while (std::isdigit(at(s, j)) || at(s, j) == '.')
        ++j;
    if ((at(s, j) == 'e' || at(s, j) == 'E') &&
        (std::isdigit(at(s, j + 1)) || ((at(s, j + 1) == '+' || at(s, j + 1) == '-') && std::isdigit(at(s, j + 2)))))
        for (j += 2; std::isdigit(at(s, j));)
            ++j;
    return j - i;
}

size_t operatorLength(const std::string& s, size_t i)
{
    // compare cuts its range at the end of the text, so a last single character matches no pair.
    // The longer ->> is tested once its first two bytes have matched.
    static const char* const pairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};
    for (const char* p : pairs)
        if (s.compare(i, 2, p) == 0)
            return s.compare(i, 3, "->>") == 0 ? 3 : 2;
    return 1;
}

SqliteToken token(const std::string& s, size_t i)
{
    // The index must lie inside the text. Each branch then gives a length of at least 1, which
    // sqliteTokens needs to move on.
    const unsigned char c = at(s, i);
    auto make = [&](SqliteToken::Kind kind, size_t length) {
        return SqliteToken{kind, i, length, s.substr(i, length)};
    };
    // Tested before names, because x also starts a name: x'41' is one blob of 5 bytes, not a word
    // and a string.
    if ((c == 'x' || c == 'X') && at(s, i + 1) == '\'')
        return make(SqliteToken::Blob, 1 + quotedLength(s, i + 1, '\''));
    if (nameStart(c)) {
        size_t j = i;
        while (nameChar(at(s, j)))
            ++j;
        return make(SqliteToken::Word, j - i);
    }
    if (c == '\'')
        return make(SqliteToken::String, quotedLength(s, i, '\''));
    if (c == '"' || c == '`')
        return make(SqliteToken::QuotedName, quotedLength(s, i, static_cast<char>(c)));
    if (c == '[')
        return make(SqliteToken::QuotedName, quotedLength(s, i, ']'));
    if (std::isdigit(c) || (c == '.' && std::isdigit(at(s, i + 1))))
        return make(SqliteToken::Number, numberLength(s, i));
    if (c == '?') {
        size_t j = i + 1;
        while (std::isdigit(at(s, j)))
            ++j;
        return make(SqliteToken::Parameter, j - i);
    }
    if ((c == ':' || c == '@' || c == '$' || c == '#') && nameChar(at(s, i + 1))) {
        size_t j = i + 1;
        while (nameChar(at(s, j)) || at(s, j) == ':')
            ++j;
        return make(SqliteToken::Parameter, j - i);
    }
    return make(SqliteToken::Operator, operatorLength(s, i));
}

} // namespace

std::string SqliteToken::name() const
{
    std::string inner = text;
    if (kind == QuotedName || kind == String) {
        const char close = text[0] == '[' ? ']' : text[0];
        inner.clear();
        // For "A""b" the first inner quote is kept and its twin skipped, giving A"B after the
        // upper-casing. A quote left open simply ends with the text.
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] == close && (close == ']' || i + 1 >= text.size() || text[i + 1] != close))
                break;
            inner += text[i];
            if (text[i] == close)
                ++i;
        }
    }
    for (char& c : inner)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return inner;
}

bool SqliteToken::is(const char* upperWord) const
{
    // Only a plain word matches, so a quoted "SELECT" is not taken for the keyword. The equal
    // length keeps the index below within upperWord, which must be in upper case since only the
    // token's side is folded.
    if (kind != Word || text.size() != std::strlen(upperWord))
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upperWord[i])
            return false;
    return true;
}

std::vector<SqliteToken> sqliteTokens(const std::string& sql)
{
    std::vector<SqliteToken> tokens;
    // The index passes each token by its length, and the blanks after it are skipped before the
    // end is tested, so trailing blanks or comments add no token.
    for (size_t i = skipSpace(sql, 0); i < sql.size(); i = skipSpace(sql, i)) {
        tokens.push_back(token(sql, i));
        i += tokens.back().length;
    }
    return tokens;
}

bool sqliteKeyword(const std::string& word)
{
    // SQLite's own list decides, without regard to case, so the answer follows the library linked
    // in.
    return sqlite3_keyword_check(word.data(), static_cast<int>(word.size())) != 0;
}

} // namespace kvhost
