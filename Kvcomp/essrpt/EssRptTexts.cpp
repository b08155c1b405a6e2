/*
 * Looks up the library's texts through a borrowed module pointer and fills their numbered markers;
 * Format is Load followed by Substitute.
 */
#include "EssRptTexts.h"

#include <KvResourceModule.h>

#include <vector>

namespace {

const KvResourceModule* g_module = nullptr;

} // namespace

namespace EssRptTexts {

void SetModule(const KvResourceModule* module) { g_module = module; }

const KvResourceModule* Module() { return g_module; }

CString Load(unsigned id)
{
    QString text;
    if (!KvResources::FindString(g_module, id, text))
        return CString();
    return CString(text.toUtf8().constData());
}

CString Format(unsigned id, std::initializer_list<const char*> arguments) { return Substitute(Load(id), arguments); }

CString Substitute(const CString& text, std::initializer_list<const char*> arguments)
{
    const std::vector<const char*> values(arguments);
    CString result;
    const char* at = text;
    for (; *at != '\0'; ++at) {
        // Given one argument "3", "%1 of %2" becomes "3 of %2": a marker without an argument is
        // copied as it stands. A null argument inserts nothing, and inserted text is not searched
        // for markers again.
        const bool marker = at[0] == '%' && at[1] >= '1' && at[1] <= '9';
        const std::size_t index = marker ? static_cast<std::size_t>(at[1] - '1') : 0;
        if (marker && index < values.size()) {
            result += values[index] != nullptr ? values[index] : "";
            ++at;
        } else {
            result += *at;
        }
    }
    return result;
}

} // namespace EssRptTexts
