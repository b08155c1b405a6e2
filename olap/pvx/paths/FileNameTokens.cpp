// Output-file-name tokens, their check and their substitution.
#include "FileNameTokens.h"

#include "PathParts.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace kvpvx {

namespace {

// A token's text in upper case and the strftime format that produces its value.
struct Token {
    const char* text;
    const char* format;
};

// The texts must stay upper case, since they are compared with upper-cased input. Each ends in
// '>', so none is the beginning of another and their order does not affect which one matches.
constexpr Token kTokens[] = {
    {"<DATE>", "%m-%d-%Y"}, {"<DAY>", "%d"},           {"<MONTH>", "%m"},      {"<YEAR>", "%Y"},
    {"<SDAYOFWEEK>", "%a"}, {"<LDAYOFWEEK>", "%A"},    {"<SMONTH>", "%b"},     {"<LMONTH>", "%B"},
    {"<TIME>", "%H.%M.%S"}, {"<HOUR>", "%H"},          {"<MINUTE>", "%M"},     {"<SECOND>", "%S"},
};

std::string Upper(std::string text)
{
    // The cast to unsigned char matters because toupper is undefined for negative values, which
    // bytes of UTF-8 text can be. The length does not change, so positions in the result also hold
    // in the original.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const Token* TokenAt(const std::string& upper, size_t at)
{
    for (const Token& token : kTokens)
        if (upper.compare(at, std::char_traits<char>::length(token.text), token.text) == 0)
            return &token;
    return nullptr;
}

// Walks the '<' signs from left to right, resuming behind each known token. In "a>b<DAY>" the
// first '>' comes before the '<', which makes it a bad character; a '>' left over after the last
// token is one too.
NameCheck CheckTokens(const std::string& name, std::string& badToken)
{
    const std::string upper = Upper(name);
    size_t from = 0;
    for (size_t open = upper.find('<'); open != std::string::npos; open = upper.find('<', from)) {
        const size_t close = upper.find('>', from);
        if (close == std::string::npos || close < open)
            return NameCheck::kBadCharacter;
        const Token* token = TokenAt(upper, open);
        if (token == nullptr) {
            // Cut from name and not from upper, so that a message shows the token as the user
            // typed it.
            badToken = name.substr(open, close - open + 1);
            return NameCheck::kBadToken;
        }
        from = open + std::char_traits<char>::length(token->text);
    }
    return upper.find('>', from) != std::string::npos ? NameCheck::kBadCharacter : NameCheck::kValid;
}

// Each '<' with the next '>' not yet taken, upper-cased in place.
void UpperGroups(std::string& text)
{
    size_t from = 0;
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        // Nested groups take successive ends: in "<a<b>c>" the first '<' pairs with the '>' at 4
        // and the second with the one at 6, giving "<A<B>C>".
        const size_t close = text.find('>', std::max(from, open + 1));
        if (close == std::string::npos)
            return;
        std::transform(text.begin() + static_cast<long>(open), text.begin() + static_cast<long>(close),
                       text.begin() + static_cast<long>(open), [](unsigned char c) { return std::toupper(c); });
        from = close + 1;
    }
}

// The search resumes behind the inserted text, so a value is not searched again. what must not be
// empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

NameCheck CheckOutputFileName(const std::string& name, std::string& badToken)
{
    badToken.clear();
    if (Count(name, ":/") > 2)
        return NameCheck::kBadCharacter;
    const std::string part = SplitParts(name).name;
    if (part.find_first_of("*?\"|:") != std::string::npos)
        return NameCheck::kBadCharacter;
    return CheckTokens(part, badToken);
}

// A token is looked for from the last '/' on, but once found there it is replaced throughout the
// text. UpperGroups keeps the length, so start still fits after it.
void SubstituteTokens(std::string& text, const std::tm& when)
{
    const size_t slash = text.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash;
    UpperGroups(text);
    for (const Token& token : kTokens) {
        if (text.find(token.text, start) == std::string::npos)
            continue;
        char formatted[128] = {};
        std::strftime(formatted, sizeof formatted, token.format, &when);
        ReplaceAll(text, token.text, formatted);
    }
}

// A known MIME type decides first, whatever its case or surrounding spaces: " Application/PDF "
// gives ".pdf". Otherwise the text from the file name's last '.' is used, so "a.tar.gz" gives
// ".gz". A name whose one dot comes first, like ".hidden", gives ".txt".
std::string FileTypeOf(std::string mimeType, const std::string& fileName)
{
    static constexpr std::pair<const char*, const char*> kTypes[] = {
        {"application/vnd.kvl-dbq", ".dbq"}, {"application/vnd.kvl-sdm", ".sdm"}, {"application/vnd.kvl-slp", ".slp"},
        {"application/vnd.kvl-rpt", ".rpt"}, {"application/vnd.ms-excel", ".xls"}, {"application/pdf", ".pdf"}};
    const size_t first = mimeType.find_first_not_of(' ');
    mimeType = first == std::string::npos ? "" : mimeType.substr(first, mimeType.find_last_not_of(' ') - first + 1);
    for (const auto& [type, extension] : kTypes)
        if (strcasecmp(mimeType.c_str(), type) == 0)
            return extension;
    const size_t dot = fileName.rfind('.');
    return dot != std::string::npos && dot > 0 ? fileName.substr(dot) : ".txt";
}

} // namespace kvpvx
