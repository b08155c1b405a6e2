/*
 * Turns a connection string into ConnectFields and writes single pairs back. ParseConnectPairs
 * cuts the text into keyword and value, reading a value either through the brace reader or through
 * ReadPlain, and Store matches the keyword against kKeywords. An unknown keyword does not stop the
 * parse: it sets strayKeyword, and the first one is kept by name.
 */
#include "connectstring.h"

#include <kvconnect/KvConnectValue.h>

#include <strings.h>

namespace {

struct Keyword {
    const char* name;
    // DSN and Driver share dataSource, so whichever comes last wins; namedDriver records which of
    // the two it was.
    std::string ConnectFields::*field;
    // Counts a terminator, so one character less is kept: 64 keeps 63.
    size_t width;
    bool browseOnly;
};

const Keyword kKeywords[] = {
    {"DSN", &ConnectFields::dataSource, 64, false},
    {"Driver", &ConnectFields::dataSource, 64, false},
    {"UID", &ConnectFields::user, 40, false},
    {"PWD", &ConnectFields::password, 40, false},
    {"APP", &ConnectFields::application, 40, false},
    {"AppVersion", &ConnectFields::version, 40, false},
    {"Collection", &ConnectFields::collection, 132, false},
    {"LibraryList", &ConnectFields::libraryList, 132, false},
    {"Library", &ConnectFields::library, 132, true},
};

// A plain value runs to ";" outside double quotes; the quotes stay.
size_t ReadPlain(const std::string& text, size_t i, std::string& value)
{
    bool quoted = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ';' && !quoted)
            break;
        value += text[i];
    }
    // Also drops a closing brace left at the end of a value that did not begin with one.
    while (!value.empty() && (value.back() == ' ' || value.back() == '}'))
        value.pop_back();
    return i;
}

void Store(ConnectFields& fields, const std::string& keyword, const std::string& value, bool browse)
{
    size_t limit = browse ? 99 : 63;
    for (const Keyword& k : kKeywords) {
        if (k.browseOnly && !browse)
            continue;
        if (keyword.size() > limit || strcasecmp(keyword.c_str(), k.name) != 0)
            continue;
        fields.*k.field = value.substr(0, k.width - 1);
        if (strcasecmp(k.name, "Driver") == 0)
            fields.namedDriver = true;
        else if (strcasecmp(k.name, "DSN") == 0)
            fields.namedDriver = false;
        return;
    }
    if (!fields.strayKeyword)
        fields.firstStrayKeyword = keyword;
    fields.strayKeyword = true;
}

} // namespace

void ParseConnectPairs(const std::string& text, ConnectFields& fields, bool browse)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t start = i;
        // A space ends the keyword too: "UID = bob ;" gives "UID" and "bob", but "My Key=1" gives
        // "My" and "Key=1".
        while (i < text.size() && text[i] != ' ' && text[i] != '=' && text[i] != ';')
            ++i;
        std::string keyword = text.substr(start, i - start);
        while (i < text.size() && (text[i] == ' ' || text[i] == '='))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '{') {
            size_t end = kvconnect::ReadBracedValue(text, i, value);
            // When the brace reader finds no end, the rest of the text counts as consumed and the
            // loop stops.
            i = end == std::string::npos ? text.size() : end;
            while (i < text.size() && text[i] != ';')
                ++i;
        } else {
            i = ReadPlain(text, i, value);
        }
        if (!keyword.empty())
            Store(fields, keyword, value, browse);
        if (i < text.size() && text[i] == ';')
            ++i;
    }
}

std::string ConnectPair(const char* keyword, const std::string& value)
{
    return std::string(keyword) + "=" + kvconnect::QuoteValue(value) + ";";
}
