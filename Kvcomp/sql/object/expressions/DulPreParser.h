// DulPreParser: converts expression text between the user's regional
// separators (decimal and list) and the "." and "," that SQL text uses,
// leaving quoted strings and quoted names as they are.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class KVSQL_EXPORT DulPreParser {
public:
    // Takes both separators from the international profile.
    DulPreParser();

    // With reverse 0 the regional separators become "." and ","; with any
    // other value the other way round.
    CString RemoveInternationalSeparators(const CString& text, int reverse) const;
    // SQL text as the user writes it: RemoveInternationalSeparators(text, 1).
    CString AddInternationalSeparators(const CString& text) const;

private:
    char fDecimalSeparator;
    char fListSeparator;
};
