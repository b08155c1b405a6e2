// The text of a catalog procedure call built from its host format.
#pragma once

#include <mfc/CString.h>

#include <initializer_list>

// The format with each "%s" replaced by the next argument, sized to fit;
// an argument's own text is never read as a marker.
inline CString FillProcedureText(const CString& format, std::initializer_list<CString> arguments)
{
    CString text;
    auto next = arguments.begin();
    for (int i = 0; i < format.GetLength(); ++i) {
        if (format[i] == '%' && i + 1 < format.GetLength() && format[i + 1] == 's' && next != arguments.end()) {
            text += *next++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
