// Writing and reading attribute values of ODBC connect strings.
#include "DulConnectString.h"

#include <cstring>
#include <string>

namespace {

// Braces are needed for ";", which would end the value, for either brace, and for a space at the
// start or end. An empty value needs none; the length test also keeps value[0] from being read
// then.
bool NeedsBraces(const CString& value)
{
    const int length = value.GetLength();
    return value.FindOneOf(";{}") != -1 || (length > 0 && (value[0] == ' ' || value[length - 1] == ' '));
}

// The end of the value starting at `at`: the next ";" outside braces.
size_t ValueEnd(const std::string& text, size_t at)
{
    if (at < text.size() && text[at] == '{') {
        for (size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] != '}')
                continue;
            // A doubled "}" is content, so both are passed over; a single one closes the value.
            // With no closing brace the value runs to the end of the text.
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return i + 1;
        }
        return text.size();
    }
    const size_t end = text.find(';', at);
    return end == std::string::npos ? text.size() : end;
}

// Undoes DulAppendConnectValue: "{a}}b}" gives "a}b". Text without both outer braces is returned
// as it is.
std::string Unbrace(const std::string& raw)
{
    if (raw.size() < 2 || raw.front() != '{' || raw.back() != '}')
        return raw;
    std::string value;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        value += raw[i];
        if (raw[i] == '}' && raw[i + 1] == '}')
            ++i;
    }
    return value;
}

} // namespace

// Adds no ";" of its own, so the prefix has to bring any separator along with the key and "=".
void DulAppendConnectValue(CString& connect, const char* prefix, const CString& value)
{
    connect += prefix;
    if (!NeedsBraces(value)) {
        connect += value;
        return;
    }
    connect += '{';
    for (int i = 0; i < value.GetLength(); ++i) {
        connect += value[i];
        if (value[i] == '}')
            connect += '}';
    }
    connect += '}';
}

bool DulExtractConnectValue(const CString& connect, const char* key, CString& value)
{
    const std::string text(static_cast<const char*>(connect));
    const size_t keyLength = std::strlen(key);
    size_t at = 0;
    while (at < text.size()) {
        const size_t equals = text.find('=', at);
        if (equals == std::string::npos)
            return false;
        const size_t end = ValueEnd(text, equals + 1);
        // The key must include its "=", as in "UID=", and match from the start of the attribute,
        // case included.
        if (text.compare(at, keyLength, key) == 0 && at + keyLength == equals + 1) {
            value = Unbrace(text.substr(equals + 1, end - equals - 1)).c_str();
            return true;
        }
        at = end + 1;
    }
    return false;
}
