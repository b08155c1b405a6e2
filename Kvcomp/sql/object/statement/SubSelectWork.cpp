// Reads how deeply the SELECTs of a text nest, without parsing it.
#include "SubSelectWork.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

bool IsNameCharacter(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u >= 0x80 || std::strchr("_#$@", c) != nullptr;
}

// Whether SELECT, as a whole word, starts at `at` once blanks are passed.
bool OpensSelect(const char* at, const char* end)
{
    while (at < end && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    const int word = 6;
    return end - at >= word && strncasecmp(at, "SELECT", word) == 0 &&
           (end - at == word || !IsNameCharacter(at[word]));
}

// The end of the quoted text that opens at `at` (a doubled quote stays in it).
const char* PastQuoted(const char* at, const char* end)
{
    const char quote = *at++;
    for (; at < end; ++at) {
        if (*at != quote)
            continue;
        if (at + 1 < end && at[1] == quote)
            ++at;
        else
            return at + 1;
    }
    return end;
}

// A SELECT being read: the parenthesis depth inside its "(" and the work of
// the SELECTs found in it so far.
struct Open {
    int depth;
    long nested;
};

} // namespace

long SubSelectWork(const char* text, int length, long limit)
{
    const char* at = text;
    const char* end = text + std::max(length, 0);
    // Each finished SELECT adds 1 and thrice what is nested in it; the sums
    // stop at limit + 1, so no count overflows however long the text is.
    auto finish = [limit](const Open& select) {
        return std::min(1 + 3 * std::min(select.nested, limit), limit + 1);
    };
    std::vector<Open> open{{0, 0}};
    auto close = [&open, &finish, limit] {
        const long work = finish(open.back());
        open.pop_back();
        open.back().nested = std::min(open.back().nested + work, limit + 1);
    };
    int depth = 0;
    while (at < end) {
        const char c = *at;
        if (c == '\'' || c == '"') {
            at = PastQuoted(at, end);
            continue;
        }
        if (c == '/' && at + 1 < end && at[1] == '*') {
            static const char kCommentEnd[] = "*/";
            const char* past = std::search(at + 2, end, kCommentEnd, kCommentEnd + 2);
            at = past == end ? end : past + 2;
            continue;
        }
        ++at;
        if (c == '(') {
            ++depth;
            if (OpensSelect(at, end))
                open.push_back({depth, 0});
        } else if (c == ')') {
            if (open.size() > 1 && depth == open.back().depth)
                close();
            --depth;
        }
    }
    // SELECTs a cut text leaves open end with it.
    while (open.size() > 1)
        close();
    return finish(open.back());
}
