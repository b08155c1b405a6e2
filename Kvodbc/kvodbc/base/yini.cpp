/*
 * Reads and writes ini values through the unixODBC installer library, holding just the file name
 * between calls. The value readers are layered: the id-based ones turn a driver string number into
 * a key name, the qualified ones try the section "section;qualifier" before the plain one, and
 * both end in the basic GetString, which makes the installer call. Listing key names and writing
 * call the installer directly. Two free functions classify a text as a yes or a no word with the
 * help of the driver strings.
 */
#include "yini.h"

#include "languagelibrary.h"
#include "ynumconv.h"

#include <cstdlib>
#include <cstring>
#include <odbcinst.h>
#include <strings.h>
#include <vector>

YIni::YIni(const char* fileName) : fileName_(fileName ? fileName : "ODBC.INI") {}

Y_DEFINE_CLASS(YIni, "YObject", 218)

std::ostream& YIni::printOn(std::ostream& os) const { return fileName_.YObject::printOn(os); }

bool YIni::isEqual(const YObject& other) const
{
    return other.ClassNumber() == 218 && std::strcmp(FileName(), static_cast<const YIni&>(other).FileName()) == 0;
}

void YIni::UseInstFile(bool inst) { fileName_.Assign(inst ? "ODBCINST.INI" : "ODBC.INI"); }

int32_t YIni::GetString(const char* section, const char* key, char* buffer, int32_t size,
                        const char* defaultText) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    // The installer answers 0 when it copied the default, so measure the text.
    SQLGetPrivateProfileString(section, key, defaultText ? defaultText : "", buffer, size, FileName());
    // size includes the NUL, so at most size - 1 characters survive and the result is the length
    // after any cut.
    buffer[size - 1] = '\0';
    return static_cast<int32_t>(std::strlen(buffer));
}

void YIni::GetString(const char* section, const char* key, YString& value) const
{
    // A null key would ask the installer for a list of names, so it is refused and value stays as
    // it was.
    if (!section || !key)
        return;
    char buffer[256];
    int32_t n = GetString(section, key, buffer, sizeof buffer, "");
    value.Assign(buffer, n);
}

int32_t YIni::GetKeyName(const char* section, int32_t n, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (n < 0)
        return 0;
    if (n == 0)
        n = 1;
    std::vector<char> list(1024);
    int got = 0;
    for (;;) {
        got = SQLGetPrivateProfileString(section, nullptr, "", list.data(), static_cast<int>(list.size()),
                                         FileName());
        // A result within two bytes of the buffer size may have been cut: with 1024 bytes, 1022 or
        // more leads to another try with 2048. Growth stops at 2^24 bytes.
        if (got < int(list.size()) - 2 || list.size() >= (1u << 24))
            break;
        list.assign(list.size() * 2, '\0');
    }
    if (got <= 0)
        return 0;
    // The list is NUL-separated names ending with an empty one.
    const char* p = list.data();
    const char* end = list.data() + (got < int(list.size()) ? got : int(list.size()) - 1);
    // Positions count from 1. For System, LogLevel, Port and n = 3, p moves on by 7 and then 9
    // bytes and stops at Port.
    for (int32_t i = 1; p < end && *p; ++i) {
        size_t len = strnlen(p, size_t(end - p));
        if (i == n) {
            size_t copy = len < size_t(size) - 1 ? len : size_t(size) - 1;
            std::memcpy(buffer, p, copy);
            buffer[copy] = '\0';
            return static_cast<int32_t>(copy);
        }
        p += len + 1;
    }
    return 0;
}

double YIni::GetNumber(const char* section, const char* key, const char* defaultText) const
{
    char buffer[41];
    if (GetString(section, key, buffer, sizeof buffer, defaultText) == 0)
        return 0;
    double value = 0;
    atod(buffer, &value);
    return value;
}

int32_t YIni::GetQualifiedString(const char* qualifier, const char* section, const char* key, char* buffer,
                                 int32_t size, const char* defaultText) const
{
    if (qualifier && *qualifier && section) {
        std::string qualified = std::string(section) + ";" + qualifier;
        // Read with an empty default: passing defaultText here would make a missing qualified key
        // look found and hide the plain section.
        int32_t n = GetString(qualified.c_str(), key, buffer, size, "");
        if (n > 0 && buffer && buffer[0])
            return n;
    }
    return GetString(section, key, buffer, size, defaultText);
}

int32_t YIni::GetStringById(const char* qualifier, const char* section, int32_t keyId, char* buffer,
                            int32_t size, int32_t defaultId) const
{
    char defaultText[256] = "";
    if (defaultId != -1)
        LoadDriverString(defaultId, defaultText, sizeof defaultText);
    return GetStringById(qualifier, section, keyId, buffer, size, defaultId == -1 ? nullptr : defaultText);
}

int32_t YIni::GetStringById(const char* qualifier, const char* section, int32_t keyId, char* buffer,
                            int32_t size, const char* defaultText) const
{
    char key[41];
    if (LoadDriverString(keyId, key, sizeof key) == 0) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0; // no key name: nothing to read
    }
    return GetQualifiedString(qualifier, section, key, buffer, size, defaultText);
}

bool YIni::GetBoolById(const char* qualifier, const char* section, int32_t keyId, char* buffer, int32_t size,
                       int32_t defaultId, bool sense, int32_t wordId) const
{
    GetStringById(qualifier, section, keyId, buffer, size, defaultId);
    char word[256] = "";
    LoadDriverString(wordId != -1 ? wordId : defaultId, word, sizeof word);
    // sense is the answer on a match and its opposite the answer otherwise, so with sense false a
    // match yields false. buffer keeps the text read for the caller.
    bool equal = buffer && strcasecmp(buffer, word) == 0;
    return equal ? sense : !sense;
}

long YIni::GetIntById(const char* qualifier, const char* section, int32_t keyId, const char* defaultText) const
{
    char key[41];
    if (LoadDriverString(keyId, key, sizeof key) == 0)
        return 0;
    char buffer[41];
    if (qualifier && *qualifier && section) {
        std::string qualified = std::string(section) + ";" + qualifier;
        // A non-empty qualified value decides even if it is no number: strtol turns "12x" into 12
        // and "abc" into 0, and the plain section is not tried.
        if (GetString(qualified.c_str(), key, buffer, sizeof buffer, "") > 0 && buffer[0])
            return std::strtol(buffer, nullptr, 10);
    }
    // The plain value goes through a double and loses its fraction, so 9.7 becomes 9.
    return static_cast<long>(GetNumber(section, key, defaultText));
}

bool YIni::WriteString(const char* section, const char* key, const char* value) const
{
    // For the installer a null key means deleting the whole section, so it must not get through.
    if (!section || !key)
        return false;
    return SQLWritePrivateProfileString(section, key, value, FileName()) != 0;
}

namespace {
bool MatchesWord(const char* text, int32_t id)
{
    char word[64];
    // The length test keeps a word that could not be loaded from matching.
    return LoadDriverString(id, word, sizeof word) > 0 && strcasecmp(text, word) == 0;
}
} // namespace

bool YIsYesText(const char* text)
{
    if (!text || !*text)
        return false;
    return std::strcmp(text, "1") == 0 || MatchesWord(text, 173) || MatchesWord(text, 176) ||
           MatchesWord(text, 645);
}

bool YIsNoText(const char* text)
{
    if (!text || !*text)
        return false;
    return std::strcmp(text, "0") == 0 || MatchesWord(text, 174) || MatchesWord(text, 175) ||
           MatchesWord(text, 646);
}
