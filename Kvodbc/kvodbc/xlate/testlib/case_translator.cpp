// A small ODBC translation library for the driver's tests: text going to
// the host is upper-cased and turned into EBCDIC (CCSID 37), text coming
// back is turned into UTF-8 and lower-cased, so a test can tell that both
// directions went through it. Built once more without its host-to-PC entry
// (KV_TRANSLATOR_ONE_WAY) as a library that lacks an entry point.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

bool Fail(const char* why, unsigned char* message, int16_t messageMax, int16_t* messageLength)
{
    size_t n = std::strlen(why);
    if (message && messageMax > 0) {
        n = n < static_cast<size_t>(messageMax - 1) ? n : static_cast<size_t>(messageMax - 1);
        std::memcpy(message, why, n);
        message[n] = '\0';
    }
    if (messageLength)
        *messageLength = static_cast<int16_t>(n);
    return false;
}

// Converts with iconv, changing the case of ASCII letters before (upper)
// or after (lower) the conversion.
int Translate(const char* to, const char* from, bool upperFirst, void* in, int32_t inLength, void* out,
              int32_t outMax, int32_t* outLength, unsigned char* message, int16_t messageMax, int16_t* messageLength)
{
    if (!in || !out || inLength < 0 || outMax < 0)
        return Fail("bad arguments", message, messageMax, messageLength);
    char source[4096];
    if (inLength > static_cast<int32_t>(sizeof source))
        return Fail("text too long", message, messageMax, messageLength);
    std::memcpy(source, in, static_cast<size_t>(inLength));
    for (int32_t i = 0; upperFirst && i < inLength; ++i)
        source[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(source[i])));
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return Fail("no converter", message, messageMax, messageLength);
    char* inPtr = source;
    char* outPtr = static_cast<char*>(out);
    size_t inLeft = static_cast<size_t>(inLength), outLeft = static_cast<size_t>(outMax);
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    int32_t written = static_cast<int32_t>(outPtr - static_cast<char*>(out));
    auto* text = static_cast<unsigned char*>(out);
    for (int32_t i = 0; !upperFirst && i < written; ++i)
        text[i] = static_cast<unsigned char>(std::tolower(text[i]));
    if (outLength)
        *outLength = written;
    if (done == static_cast<size_t>(-1))
        return Fail("text not converted", message, messageMax, messageLength);
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int SQLDriverToDataSource(uint32_t, int16_t, void* in, int32_t inLength,
                                                                  void* out, int32_t outMax, int32_t* outLength,
                                                                  unsigned char* message, int16_t messageMax,
                                                                  int16_t* messageLength)
{
    return Translate("IBM037", "UTF-8", true, in, inLength, out, outMax, outLength, message, messageMax,
                     messageLength);
}

#ifndef KV_TRANSLATOR_ONE_WAY
__attribute__((visibility("default"))) int SQLDataSourceToDriver(uint32_t, int16_t, void* in, int32_t inLength,
                                                                  void* out, int32_t outMax, int32_t* outLength,
                                                                  unsigned char* message, int16_t messageMax,
                                                                  int16_t* messageLength)
{
    return Translate("UTF-8", "IBM037", false, in, inLength, out, outMax, outLength, message, messageMax,
                     messageLength);
}
#endif
}
