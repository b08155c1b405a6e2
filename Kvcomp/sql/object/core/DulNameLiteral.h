// A column name that names no column, taken as a character constant.
#pragma once

#include <mfc/CString.h>

class DulAbstractSyntaxTree;

// The name's text (one quoted name without its quotes) between apostrophes,
// its own apostrophes doubled so the name can never end the literal early.
CString NameAsCharacterLiteral(DulAbstractSyntaxTree* name);
