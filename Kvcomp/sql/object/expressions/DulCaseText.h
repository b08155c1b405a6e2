// Display layout of CASE expressions: each WHEN, ELSE and END on a line of
// its own, nested CASE expressions indented by tabs, and the helpers that
// space commas and parentheses outside string literals.
#pragma once

#include "KvsqlExport.h"

#include <DulString.h>
#include <mfc/CString.h>

// Lays the first CASE expression of the text (and what follows it) out over
// indented lines; a text without a CASE word stays as it is.
KVSQL_EXPORT void FormatCaseStatement(CString& text);
// A blank on both sides of every `c` outside string literals.
KVSQL_EXPORT void AddSpaceToCharacter(DulString& text, char c);
// Removes the one blank in front of every `c` outside string literals.
KVSQL_EXPORT void RemoveSpaceFromCharacter(DulString& text, char c);
// Adds the apostrophes of the text to `count` (one after a backslash counts
// twice); true when the total is odd, that is inside a literal.
KVSQL_EXPORT bool IsQuoted(DulString text, int& count);
