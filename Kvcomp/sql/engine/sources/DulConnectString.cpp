// Writing and reading attribute values of ODBC connect strings.
#include "DulConnectString.h"

#include <kvconnect/KvConnectValue.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The value starting at `at` (unbraced) and the index where it ends: the
// next ";" outside braces.
size_t ReadValue(const std::string& text, size_t at, std::string& value)
{
    // A brace that is never closed takes the rest of the text, so the caller's loop ends after
    // this value.
    if (at < text.size() && text[at] == '{') {
        const size_t end = kvconnect::ReadBracedValue(text, at, value);
        return end == std::string::npos ? text.size() : end;
    }
    // find gives npos for the last attribute; min turns that into the end of the text.
    const size_t end = std::min(text.find(';', at), text.size());
    value = text.substr(at, end - at);
    return end;
}

} // namespace

// With prefix ";UID=" the value "a;b" is added as ";UID={a;b}", while a plain "me" is added as it
// stands.
void DulAppendConnectValue(CString& connect, const char* prefix, const CString& value)
{
    connect += prefix;
    connect += kvconnect::QuoteValue(static_cast<const char*>(value)).c_str();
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
        std::string read;
        const size_t end = ReadValue(text, equals + 1, read);
        // The key must start the attribute and end at its "=". For "UID=" in "DSN=X;UID=me", at is
        // 6 and equals is 9, so 6 + 4 == 10 matches and the value is "me".
        if (text.compare(at, keyLength, key) == 0 && at + keyLength == equals + 1) {
            value = read.c_str();
            return true;
        }
        // Steps over the ";" that ended the value. Braced values were skipped whole, so a key
        // inside one is not matched.
        at = end + 1;
    }
    return false;
}
