/*
 * Loads message texts and fills their place holders in a single pass, so a "%1" inside an argument
 * is not expanded again.
 */
#include "KvlExportTexts.h"

#include <mfc/KvHooks.h>

#include <string>
#include <vector>

CString KvlFillArguments(const CString& text, std::initializer_list<CString> arguments)
{
    const std::vector<CString> values(arguments);
    const std::string source(text, static_cast<size_t>(text.GetLength()));
    std::string result;
    for (size_t i = 0; i < source.size(); ++i) {
        // "%1" gives index 0. A character below "1" wraps to a huge unsigned value and a final "%"
        // gets values.size(), so both fail the test below; "%3" with two arguments stays as it is.
        const size_t index = i + 1 < source.size() ? static_cast<size_t>(source[i + 1] - '1') : values.size();
        if (source[i] == '%' && index < 9 && index < values.size()) {
            result.append(values[index], static_cast<size_t>(values[index].GetLength()));
            ++i;
        } else {
            result += source[i];
        }
    }
    return CString(result.data(), static_cast<int>(result.size()));
}

CString KvlExportText(unsigned id, std::initializer_list<CString> arguments)
{
    CString text;
    if (!KvLoadHostStringResource(id, text))
        return CString();
    return KvlFillArguments(text, arguments);
}
