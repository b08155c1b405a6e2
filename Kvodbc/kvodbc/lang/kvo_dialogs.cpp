// English captions and control texts of the driver's connect dialogs, by
// template id and control id (control 0 is the caption). The dialog module
// asks for them through the language module, never from its own copy.
#include "kvo_texts.h"

#include <algorithm>
#include <iterator>

namespace {
struct DialogText {
    unsigned templateId;
    unsigned controlId;
    const char* text;
};

// Sorted by template, then control.
constexpr DialogText kDialogTexts[] = {
    {1000, 0, "Sign On"},
    {1000, 1020, "Data source:"},
    {1000, 1021, "&User ID:"},
    {1000, 1022, "&Password:"},
    {1001, 0, "Select Collection"},
    {1001, 1024, "&Collection:"},
    {1002, 0, "Select Library List"},
    {1002, 1029, "&Library list:"},
    {1003, 0, "Change Password"},
    {1003, 1020, "Data source:"},
    {1003, 1021, "User ID:"},
    {1003, 1022, "&New password:"},
    {1003, 1023, "&Confirm new password:"},
    {0xF200, 1, "OK"},
    {0xF200, 2, "Cancel"},
};

constexpr bool Sorted()
{
    for (size_t i = 1; i < std::size(kDialogTexts); ++i) {
        const DialogText& a = kDialogTexts[i - 1];
        const DialogText& b = kDialogTexts[i];
        if (a.templateId > b.templateId || (a.templateId == b.templateId && a.controlId >= b.controlId))
            return false;
    }
    return true;
}
static_assert(Sorted(), "the dialog texts must stay sorted by template and control");
} // namespace

const char* KvoDialogTextById(unsigned templateId, unsigned controlId)
{
    auto it = std::find_if(std::begin(kDialogTexts), std::end(kDialogTexts), [&](const DialogText& t) {
        return t.templateId == templateId && t.controlId == controlId;
    });
    return it != std::end(kDialogTexts) ? it->text : nullptr;
}
