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
        if (s[i] != '\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        char c = s[++i];
        out.push_back(c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c);
    }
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
    }
    return f;
}
