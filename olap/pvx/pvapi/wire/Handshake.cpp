/*
 * Prepares both sides of the connect exchange. The session key is interleaved: ClientKeyHalf fills
 * the even positions and returns the text to send, ApplyServerKeyHalf fills the odd ones from the
 * answer, so neither overwrites the other and both must run before the key is complete.
 */
#include "Handshake.h"

namespace pvapi {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

bool GreetingOffersScrambling(const ReplyFields& fields)
{
    return !fields.empty() && fields[0].text == "1";
}

std::string ClientKeyHalf(const unsigned char random[10], SessionKey& key)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 10; ++i) {
        // A random byte 0xA7 at i = 0 sets key[0] and appends "A7".
        key[static_cast<size_t>(2 * i)] = random[i];
        text += kDigits[random[i] >> 4];
        text += kDigits[random[i] & 0x0F];
    }
    return text;
}

bool ApplyServerKeyHalf(const std::string& field, SessionKey& key)
{
    // With any other length the key is left untouched.
    if (field.size() != 20)
        return false;
    // Two characters make one byte: "3C" at the start sets key[1] to 0x3C.
    for (size_t i = 0; i < 10; ++i)
        key[2 * i + 1] = static_cast<uint8_t>(HexValue(field[2 * i]) * 16 + HexValue(field[2 * i + 1]));
    return true;
}

// The fields are known by position, so their order matters; language and territory are cut to 20
// bytes.
std::vector<std::string> ConnectFields(const std::string& keyField, int applicationId, const LocaleFields& locale,
                                       const std::string& workstationId)
{
    return {"210",
            keyField,
            std::to_string(applicationId),
            locale.language.substr(0, 20),
            locale.territory.substr(0, 20),
            std::to_string(locale.codePage),
            locale.decimal,
            locale.thousands,
            locale.currency,
            workstationId};
}

} // namespace pvapi
