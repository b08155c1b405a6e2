// A number's text as the user writes it: the profile's decimal separator in
// place of the point (the writers use it for numeric cells without a mask).
#pragma once

#include <mfc/CString.h>

CString DulNumberWithProfileSeparators(const CString& number);
