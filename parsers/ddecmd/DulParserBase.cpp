/*
 * Frees an undelivered tree and writes the syntax-error text into a fixed buffer, where it stays
 * until the next error, even across ClearObjects.
 */
#include "DulParserBase.h"

#include "DulAbstractSyntaxTree.h"

#include <cstdio>
#include <cstring>

KVODDE32_BEGIN

namespace {

// The library's string table (language 1033).
const char kNoToken[] = "The parser encountered a syntax error.  No token is available to provide context.";
// An array rather than a pointer, since FormatMessage takes its length with sizeof.
const char kAtToken[] = "The parser encountered a syntax error at or near token: ";

} // namespace

DulParserBase::~DulParserBase()
{
    ClearObjects();
}

void DulParserBase::ClearObjects()
{
    delete m_result;
    m_result = nullptr;
}

void DulParserBase::FormatMessage(const char* token, int length)
{
    if (length <= 0) {
        std::snprintf(m_message, kMessageSize, "%s", kNoToken);
        return;
    }
    const int prefix = static_cast<int>(sizeof kAtToken) - 1;
    // The prefix is 56 bytes, so 512 - 1 - 56 = 455 bytes of the token fit before the final zero.
    int n = length < kMessageSize - 1 - prefix ? length : kMessageSize - 1 - prefix;
    // Back off over continuation bytes to the lead byte of a cut character.
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(token[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(m_message, kAtToken, static_cast<size_t>(prefix));
    std::memcpy(m_message + prefix, token, static_cast<size_t>(n));
    m_message[prefix + n] = '\0';
}

KVODDE32_END
