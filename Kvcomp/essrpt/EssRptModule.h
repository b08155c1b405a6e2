// The set-up of the report library: the first caller loads its language
// module (letter Q) beside the library and checks the XML parser, the last
// one unbinds the OLAP client, frees the module and empties the login cache.
#pragma once

#include "EssRptContext.h"

#include <mfc/CString.h>

namespace EssRptModule {
// 1 with a new context holding the callback; 0 with the count taken back and
// the message (empty when a box has told the user) on failure.
int Initialize(EssRptCallback callback, const char* applicationName, EssRptContext*& context, CString& message);
// Takes one user off the count; frees the context when one is given.
void Terminate(EssRptContext* context);
int UseCount();
// The name the library's boxes carry: the first caller's, when it gave one.
const CString& ApplicationName();
} // namespace EssRptModule
