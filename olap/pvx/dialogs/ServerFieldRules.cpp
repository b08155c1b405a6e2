/*
 * Checks a port text digit by digit, stopping once past 65535, so long texts cannot overflow the
 * value.
 */
#include "ServerFieldRules.h"

namespace kvpvx {

bool ValidPortText(const char* text)
{
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
        if (value > 65535)
            return false;
    }
    return true;
}

} // namespace kvpvx
