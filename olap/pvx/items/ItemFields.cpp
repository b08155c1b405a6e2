// Heading look-ups and texts of the browser's items.
#include "ItemFields.h"

#include "BrowserIds.h"

#include <KvlMessageText.h>

#include <cstring>

namespace kvpvx {

CString Text(unsigned id)
{
    return KvlLoadResourceString(id);
}

int ColumnOfHeading(const char* heading, std::initializer_list<unsigned> ids)
{
    int column = 0;
    for (unsigned id : ids) {
        // A null heading is never compared and runs through to -1, which the items' GetField
        // answers with an empty text and FALSE. With ids {name, type}, the type heading gives 1.
        if (heading != nullptr && Text(id) == heading)
            return column;
        ++column;
    }
    return -1;
}

int Sign(int compared)
{
    return compared < 0 ? -1 : compared > 0 ? 1 : 0;
}

} // namespace kvpvx
