/*
 * Builds ODBC connect strings and takes them apart again. Split() cuts a string into attributes,
 * keeping for each the unquoted value and the text as written. Lookup uses the value, while
 * removal joins the untouched texts, so the quoting of the remaining attributes survives. Building
 * goes the other way and quotes each value as it is appended.
 */
#include "KvlConnectString.h"

#include <kvconnect/KvConnectValue.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Attribute {
    std::string key;   // as written, trimmed
    std::string value; // unquoted
    std::string text;  // the attribute as written, without its ";"
};

// Strips blanks only, not tabs; a string of nothing but blanks comes back empty.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<Attribute> Split(const char* connect)
{
    std::vector<Attribute> attributes;
    const std::string s = connect ? connect : "";
    size_t at = 0;
    // For "ODBC;DSN=My DB;PWD={a;b}" this yields the bare word ODBC, then DSN with "My DB", then
    // PWD with "a;b".
    while (at < s.size()) {
        const size_t start = at;
        Attribute a;
        const size_t equals = s.find_first_of("=;", at);
        if (equals == std::string::npos || s[equals] == ';') {
            // A word without a value, such as the "ODBC" in front.
            const size_t end = equals == std::string::npos ? s.size() : equals;
            a.key = Trim(s.substr(at, end - at));
            a.text = s.substr(start, end - start);
            attributes.push_back(a);
            at = end + 1;
            continue;
        }
        a.key = Trim(s.substr(at, equals - at));
        at = equals + 1;
        while (at < s.size() && s[at] == ' ')
            ++at;
        if (at < s.size() && s[at] == '{') {
            const size_t close = kvconnect::ReadBracedValue(s, at, a.value);
            // The search for the ending ";" starts at the closing brace, so one inside the braces
            // does not cut the value. Without a closing brace the attribute takes the rest of the
            // string.
            const size_t end = close == std::string::npos ? close : s.find(';', close);
            at = end == std::string::npos ? s.size() : end;
        } else {
            const size_t end = s.find(';', at);
            const size_t stop = end == std::string::npos ? s.size() : end;
            a.value = Trim(s.substr(at, stop - at));
            at = stop;
        }
        a.text = s.substr(start, at - start);
        attributes.push_back(a);
        ++at; // the ";"
    }
    return attributes;
}

} // namespace

void KvlAddConnectAttribute(CString& connect, const char* key, const char* value)
{
    connect += key;
    connect += '=';
    // A null value still writes "key=;". KvlBuildConnectString tests for null itself and leaves
    // such attributes out.
    if (value != nullptr)
        connect += kvconnect::QuoteValue(value).c_str();
    connect += ';';
}

void KvlBuildConnectString(CString& out, const char* dataSource, const char* application,
                           const char* applicationVersion, const char* user, const char* password, const char* extra)
{
    out.Empty();
    const std::pair<const char*, const char*> attributes[] = {
        {"DSN", dataSource}, {"UID", user}, {"PWD", password}, {"APP", application}, {"APPVERSION", applicationVersion}};
    for (const auto& [key, value] : attributes) {
        if (value != nullptr)
            KvlAddConnectAttribute(out, key, value);
    }
    if (extra != nullptr)
        out += extra;
}

BOOL KvlGetConnectAttribute(const char* connect, const char* key, CString& value)
{
    for (const Attribute& a : Split(connect)) {
        // The first match wins. A bare word has no "=" and does not count as an attribute with a
        // value.
        if (CString(a.key.c_str()).CompareNoCase(key) == 0 && a.text.find('=') != std::string::npos) {
            value = CString(a.value.c_str(), static_cast<int>(a.value.size()));
            value.MakeUpper();
            return TRUE;
        }
    }
    value.Empty();
    return FALSE;
}

CString KvlRemoveConnectAttribute(const char* connect, const char* key)
{
    CString kept;
    for (const Attribute& a : Split(connect)) {
        if (CString(a.key.c_str()).CompareNoCase(key) == 0)
            continue;
        // Each kept part gets a ";", even the last: "DSN=A;PWD=x;UID=B" without PWD becomes
        // "DSN=A;UID=B;".
        kept += a.text.c_str();
        kept += ';';
    }
    return kept;
}
