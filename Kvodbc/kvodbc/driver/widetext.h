// What KVODBC's wide entry points add to the suite's shared wide text: a cut
// to the caller's wide buffer reported on the handle.
#pragma once

#include <kvwide/WideText.h>

// A narrow result with the wide buffer's cut added: 01004 on the handle.
SQLRETURN WithCutOnConnection(SQLRETURN result, bool cut, SQLHDBC hdbc);
SQLRETURN WithCutOnStatement(SQLRETURN result, bool cut, SQLHSTMT hstmt);
