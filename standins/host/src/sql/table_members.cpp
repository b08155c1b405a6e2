#include "table_members.h"

#include <cctype>

namespace kvhost {

namespace {

bool isName(const Token& k)
{
    return (!k.word.empty() && !std::isdigit(static_cast<unsigned char>(k.word[0]))) ||
           (!k.text.empty() && k.text[0] == '"');
}

// A ":" written tight between two names: FILE:MBR.
bool memberColon(const std::vector<Token>& t, size_t i)
{
    return t[i].text == ":" && t[i].space.empty() && i > 0 && i + 1 < t.size() && t[i + 1].space.empty() &&
           isName(t[i - 1]) && isName(t[i + 1]);
}

// The library of the file before the colon at i; empty when not qualified.
std::string fileLibrary(const std::vector<Token>& t, size_t colon)
{
    const bool qualified = colon >= 3 && (t[colon - 2].text == "." || t[colon - 2].text == "/") && isName(t[colon - 3]);
    return qualified ? heldName(t[colon - 3]) : std::string();
}

// "LIB/FILE" or "FILE" as the message names the file before the colon at i.
std::string fileText(const std::vector<Token>& t, size_t colon)
{
    const std::string library = fileLibrary(t, colon);
    return library.empty() ? heldName(t[colon - 1]) : library + "/" + heldName(t[colon - 1]);
}

} // namespace

std::optional<HostSqlError> memberNotFound(const std::string& hostSql, const AddedMemberTest& added)
{
    const std::vector<Token> t = tokenize(hostSql);
    for (size_t i = 0; i < t.size(); ++i)
        if (memberColon(t, i) && heldName(t[i + 1]) != heldName(t[i - 1]) &&
            !added(fileLibrary(t, i), heldName(t[i - 1]), heldName(t[i + 1])))
            return HostSqlError{-204, "42704", heldName(t[i + 1]) + " in " + fileText(t, i) + " type *MEM not found."};
    return std::nullopt;
}

void dropMembers(std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i)
        if (memberColon(t, i))
            t.erase(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(i) + 2);
}

} // namespace kvhost
