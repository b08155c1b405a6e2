// Numbers in text form, shared by DulString and the KvlString functions.
#pragma once

#include <mfc/CString.h>

// The number text of a double: 15 significant digits, fixed notation from 0.1
// up to 1e15 (an integral value keeps its point: "2."), exponent notation
// otherwise ("5.e-002").
CString KvlDoubleText(double value);

// The C library's decimal parse: leading blanks, an optional sign, digits up
// to the first other character; 0 when there are none.
long KvlParseLong(const char* text);
// The same for a decimal floating-point number (no hexadecimal, no inf/nan).
double KvlParseDouble(const char* text);
