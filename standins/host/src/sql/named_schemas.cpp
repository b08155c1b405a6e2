/*
 * Scans SQL text once, character by character, without parsing it. Comments, string literals and
 * numbers are stepped over, and every other word or double-quoted name goes to a callback with a
 * flag for a following dot. The schema list is built on that scan by keeping the flagged names.
 */
#include "named_schemas.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace kvhost {

namespace {

bool nameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' || c == '$';
}

// Digits may continue a name but not start one, which is how the scan tells 1E5 from E5.
bool namePart(char c) { return nameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// The end of a quoted text starting at `at` (its opening quote); a doubled
// quote stays inside.
size_t quotedEnd(const std::string& sql, size_t at, std::string& inside)
{
    // Appends the unescaped text to `inside`: "A""B" gives A"B. Without a closing quote the rest
    // of the text is taken and its size returned.
    char quote = sql[at];
    size_t i = at + 1;
    for (; i < sql.size(); ++i) {
        if (sql[i] != quote) {
            inside += sql[i];
        } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
            inside += quote;
            ++i;
        } else {
            return i + 1;
        }
    }
    return i;
}

size_t skipComment(const std::string& sql, size_t at)
{
    if (sql.compare(at, 2, "--") == 0) {
        size_t end = sql.find('\n', at);
        return end == std::string::npos ? sql.size() : end;
    }
    size_t end = sql.find("*/", at + 2);
    return end == std::string::npos ? sql.size() : end + 2;
}

bool followedByDot(const std::string& sql, size_t at)
{
    // Blanks may stand before the dot, as in LIB . T; `at` is a copy, so the caller's position
    // stays put.
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])))
        ++at;
    return at < sql.size() && sql[at] == '.';
}

} // namespace

void eachName(const std::string& sql, const std::function<void(std::string, bool qualifies)>& each)
{
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::string name;
        if (sql.compare(i, 2, "--") == 0 || sql.compare(i, 2, "/*") == 0) {
            i = skipComment(sql, i);
            continue;
        }
        if (c == '\'') {
            i = quotedEnd(sql, i, name);
            continue;
        }
        if (c == '"') {
            i = quotedEnd(sql, i, name);
        } else if (nameStart(c)) {
            while (i < sql.size() && namePart(sql[i]))
                name += sql[i++];
        } else {
            // Numbers are skipped whole, so 1.5 names nothing.
            for (++i; std::isdigit(static_cast<unsigned char>(c)) && i < sql.size() && namePart(sql[i]);)
                ++i;
            // At least one character has been consumed by now, so the scan moves on.
            continue;
        }
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Keywords are reported as well, and in A.B.C both A and B qualify.
        each(std::move(name), followedByDot(sql, i));
    }
}

std::vector<std::string> namedSchemas(const std::string& sql)
{
    std::vector<std::string> names;
    eachName(sql, [&](std::string name, bool qualifies) {
        // A column written T.COL adds T too, so the list can hold table names and aliases.
        if (qualifies && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    });
    return names;
}

} // namespace kvhost
