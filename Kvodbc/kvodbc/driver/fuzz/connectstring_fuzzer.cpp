// Fuzz target over the driver's connection-string reader: any text an
// application passes must parse without a fault, and every value read back
// must survive being written as a pair and read again.
#include "connectstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void CheckRoundTrip(const char* keyword, const std::string& value, std::string ConnectFields::*member)
{
    ConnectFields again;
    ParseConnectPairs(ConnectPair(keyword, value), again, false);
    if (again.*member != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConnectFields fields;
    ParseConnectPairs(text, fields, size % 2 == 0);
    CheckRoundTrip("UID", fields.user, &ConnectFields::user);
    CheckRoundTrip("PWD", fields.password, &ConnectFields::password);
    CheckRoundTrip("Collection", fields.collection, &ConnectFields::collection);
    return 0;
}
