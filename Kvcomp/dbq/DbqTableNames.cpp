// Qualified host names of the form library/file(member): split, built and
// searched outside quotes.
#include "dbq.h"

#include "DbqText.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The first occurrence of c at which the single and double quotes met so
// far, the current character included, are both even.
std::size_t FindUnquoted(std::string_view text, char c)
{
    int single = 0, dual = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Quotes are counted before the comparison, so a search for a quote character finds the
        // closing one, not the opening one. In "A/B"/C the slash found is the second.
        single += text[i] == '\'';
        dual += text[i] == '"';
        if (text[i] == c && single % 2 == 0 && dual % 2 == 0)
            return i;
    }
    return std::string_view::npos;
}

// The views point into the name passed to Split and are valid only as long as that text is.
struct NameParts {
    std::string_view library, file, member;
};

NameParts Split(std::string_view name, bool withMember)
{
    NameParts parts;
    std::size_t slash = FindUnquoted(name, '/');
    // Without a slash the whole name goes to library, and file and member stay empty.
    if (slash == std::string_view::npos) {
        parts.library = name;
        return parts;
    }
    parts.library = name.substr(0, slash);
    std::string_view rest = name.substr(slash + 1);
    // LIB/FILE(MBR) splits into LIB, FILE and MBR; without withMember the file part is FILE(MBR).
    // A missing ")" lets the member run to the end.
    std::size_t open = withMember ? FindUnquoted(rest, '(') : std::string_view::npos;
    if (open == std::string_view::npos) {
        parts.file = rest;
        return parts;
    }
    parts.file = rest.substr(0, open);
    std::string_view member = rest.substr(open + 1);
    parts.member = member.substr(0, FindUnquoted(member, ')'));
    return parts;
}

bool HoldsUnquoted(std::string_view text, const char* characters)
{
    for (const char* c = characters; *c; ++c) {
        if (FindUnquoted(text, *c) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string Quoted(std::string_view part, bool quote)
{
    return quote ? "\"" + std::string(part) + "\"" : std::string(part);
}

} // namespace

extern "C" {

// Only the low byte of character counts. The result points into text, and searching for 0 gives
// null because the terminator is not part of the searched view.
const char* DbqFindUnquoted(const char* text, uint32_t character)
{
    if (!text)
        return nullptr;
    std::size_t at = FindUnquoted(text, static_cast<char>(character & 0xFF));
    return at == std::string_view::npos ? nullptr : text + at;
}

void DbqSplitTableName(const char* name, char* library, char* file, char* member)
{
    // Cleared first, so a null or refused name leaves empty outputs. Each output may be null, and
    // a null member also keeps any parentheses in the file part.
    for (char* out : {library, file, member}) {
        if (out)
            *out = '\0';
    }
    if (!name)
        return;
    NameParts parts = Split(name, member != nullptr);
    // A part longer than its buffer refuses the whole name.
    for (std::string_view part : {parts.library, parts.file, parts.member}) {
        // The limit includes the zero byte, hence >=. All parts are checked before the first copy,
        // so no partial result appears.
        if (part.size() >= DBQ_NAME_PART_MAX)
            return;
    }
    if (library)
        dbq::CopyToField(library, DBQ_NAME_PART_MAX, parts.library);
    if (file)
        dbq::CopyToField(file, DBQ_NAME_PART_MAX, parts.file);
    if (member)
        dbq::CopyToField(member, DBQ_NAME_PART_MAX, parts.member);
}

// Returns output itself in every case; a zero flag, a null name or an oversized part leaves it
// empty.
char* DbqQualifyTableName(const char* name, int32_t flag, char* output)
{
    if (!output)
        return output;
    *output = '\0';
    if (!flag || !name)
        return output;
    NameParts parts = Split(name, true);
    // Only the text before the colon is quoted, and the suffix is added back unchanged:
    // MY.LIB/FILE:X(MBR) becomes "MY.LIB"/FILE:X(MBR). A library already in quotes isn't quoted
    // again, since its dot no longer counts as unquoted.
    std::size_t colon = FindUnquoted(parts.file, ':');
    std::string_view fileName = parts.file.substr(0, colon);
    // Each part holds at most 10 characters besides its quotes.
    if (parts.library.size() > 10 || fileName.size() > 10 || parts.file.size() > 13 || parts.member.size() > 10)
        return output;
    std::string text;
    if (!parts.library.empty())
        text += Quoted(parts.library, HoldsUnquoted(parts.library, ".*")) + "/";
    if (!parts.file.empty()) {
        text += Quoted(fileName, HoldsUnquoted(fileName, "."));
        if (colon != std::string_view::npos)
            text += parts.file.substr(colon);
    }
    if (!parts.member.empty())
        text += "(" + Quoted(parts.member, parts.member.find('.') != std::string_view::npos) + ")";
    dbq::CopyToField(output, DBQ_QUALIFIED_MAX, text);
    return output;
}

} // extern "C"
