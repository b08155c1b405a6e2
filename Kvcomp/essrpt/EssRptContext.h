// The context a caller of the report library works under: the callback that
// every text the library hands back goes through. The user value the caller
// passes with each call is pointer-sized.
#pragma once

#include <stdint.h>

typedef void (*EssRptCallback)(intptr_t user, const char* text, int length);

struct EssRptContext {
    EssRptCallback Callback;
};
