/*
 * Turns the fixture file into the tables the programs answer from. Each line is split into a kind,
 * a one-word key and the rest before escapes are undone, so an escaped blank or tab cannot split a
 * field. Without a path the fixture stays empty, and lines of an unknown kind are passed over.
 */
#include "fixture.h"

#include <fstream>
#include <sstream>

namespace {
std::string unescape(const std::string& s)
{
    if (s == "-")
        return {};
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the end is kept. An unlisted character after a backslash stands for
        // itself, so \- gives a dash where a bare - means empty.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        char c = s[++i];
        out.push_back(c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c == 's' ? ' ' : c);
    }
    return out;
}
// "COUNT TEXT": the text that many times.
std::string repeated(const std::string& rest)
{
    std::istringstream words(rest);
    std::size_t count = 0;
    std::string text;
    // "3 ab" gives ababab; an unreadable count leaves 0 and so an empty text.
    words >> count;
    std::getline(words >> std::ws, text);
    text = unescape(text);
    std::string out;
    out.reserve(count * text.size());
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}
} // namespace

Fixture readFixture(const char* path)
{
    Fixture f;
    if (!path)
        return f;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, key, rest;
        words >> kind >> key;
        std::getline(words >> std::ws, rest);
        if (kind == "execute")
            f.executes[key] = rest;
        else if (kind == "request")
            f.requests[key] = unescape(rest);
        else if (kind == "silent")
            f.silentMs = std::stoi(key);
        else if (kind == "sql")
            f.statements[unescape(key)] = unescape(rest);
        else if (kind == "open")
            f.opened.push_back(unescape(key));
        else if (kind == "repeat")
            f.statements[unescape(key)] = repeated(rest);
    }
    return f;
}
