/*
 * Decides by plain character checks whether a name may stand in a command, without asking the
 * host. IsCollectionName accepts a name as soon as one of three forms fits.
 */
#include "CollectionNames.h"

#include <cctype>
#include <cstring>

namespace mdlr {

namespace {

const size_t kSystemNameLimit = 10;
const size_t kIdentifierLimit = 128;

// Compares ASCII ranges, so the answer does not depend on the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNational(char c) { return c == '$' || c == '#' || c == '@'; }

bool IsOrdinaryIdentifier(const char* name)
{
    const size_t length = std::strlen(name);
    if (length == 0 || length > kIdentifierLimit || !IsLetter(name[0]))
        return false;
    for (size_t i = 1; i < length; ++i) {
        if (!IsLetter(name[i]) && !IsDigit(name[i]) && name[i] != '_')
            return false;
    }
    return true;
}

bool IsDelimitedIdentifier(const char* name)
{
    const size_t length = std::strlen(name);
    // The shortest form is one character between quotes, hence 3; a doubled quote inside counts as
    // two towards the limit.
    if (length < 3 || length > kIdentifierLimit + 2 || name[0] != '"' || name[length - 1] != '"')
        return false;
    bool blank = true;
    for (size_t i = 1; i + 1 < length; ++i) {
        // Unsigned, or bytes from 0x80 up could be negative and fail as control characters.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        // A quote inside stands doubled, both before the closing one.
        if (c == '"' && (i + 2 >= length || name[++i] != '"'))
            return false;
        // In "A""B" the check above has already stepped over the second inner quote, so the loop
        // goes on at B.
        blank = blank && c == ' ';
    }
    return !blank;
}

} // namespace

bool IsSystemName(const char* name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length == 0 || length > kSystemNameLimit || !(IsLetter(name[0]) || IsNational(name[0])))
        return false;
    for (size_t i = 1; i < length; ++i) {
        if (!IsLetter(name[i]) && !IsDigit(name[i]) && !IsNational(name[i]) && name[i] != '_')
            return false;
    }
    return true;
}

bool IsCollectionName(const char* name)
{
    // The null test comes first because the last two checks call strlen directly.
    return name != nullptr && (IsSystemName(name) || IsOrdinaryIdentifier(name) || IsDelimitedIdentifier(name));
}

} // namespace mdlr
