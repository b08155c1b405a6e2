// What the builder's tests on the host stand-in share: a name that is null,
// as an absent catalog filter or table part.
#pragma once

#include <DulString.h>

inline DulString NullName()
{
    DulString none;
    none.SetNull(TRUE);
    return none;
}
