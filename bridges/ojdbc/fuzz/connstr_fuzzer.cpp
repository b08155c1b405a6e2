// The connection-string and attribute-list readers and the completed-string
// builder on arbitrary bytes: no crash, and a completed string reads back to
// the values it was built from.
#include "connstr.h"

#include <cstdlib>
#include <string_view>

using namespace kvojdbc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    dsnFromAttributes(text);
    auto pairs = parseConnectionString(text);
    if (!pairs)
        return 0;
    ConnValues v {pairValue(*pairs, "DSN"), "Kestrova ODBC New", "cls", pairValue(*pairs, "URL"),
                  pairValue(*pairs, "UID"), pairValue(*pairs, "PWD")};
    auto back = parseConnectionString(completedString(v));
    if (!back || pairValue(*back, "DSN") != v.dsn || pairValue(*back, "URL") != v.url ||
        pairValue(*back, "UID") != v.user || pairValue(*back, "PWD") != v.password)
        std::abort();
    return 0;
}
