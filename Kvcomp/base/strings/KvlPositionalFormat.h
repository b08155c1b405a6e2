// The positional formatter behind DulString::FormatMessageA: printf-style
// conversions whose markers %1 .. %9 say which argument each one takes, so
// that a translated text may reorder its arguments.
#pragma once

#include <mfc/CString.h>

#include <cstdarg>

// Longest result, terminator included; longer output is cut at a character
// boundary.
constexpr int kKvlFormatLimit = 1024;

// A format without the marker %1 comes back unchanged, percent signs and all.
CString KvlFormatPositional(const char* format, va_list args);
