// The user's decimal symbol, which calculation formulas and restriction
// values use where the user types numbers.
#pragma once

#include <mfc/CString.h>

namespace EssDecimalSymbol {
// The default locale's decimal separator; "." when it gives none.
CString Get();
} // namespace EssDecimalSymbol
