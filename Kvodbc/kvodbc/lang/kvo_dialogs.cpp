// English captions and control texts of the driver's connect dialogs, by
// template id and control id (control 0 is the caption). The dialog module
// asks for them through the language module, never from its own copy.
#include "kvo_texts.h"

#include <algorithm>
#include <iterator>

namespace {
// The text points to a string literal: callers must not free it, and it stays valid only as long
// as the module containing this table is loaded.
struct DialogText {
    unsigned templateId;
    unsigned controlId;
    const char* text;
};

// Sorted by template, then control.
constexpr DialogText kDialogTexts[] = {
    {103, 1003, "The APPC connection names the host program:"},
    {103, 1004, "&Local name:"},
    {103, 1010, "&Port:"},
    {103, 1011, "The TCP/IP connection reaches the host server on this port."},
    {103, 1022, "&Host program:"},
    {103, 1030, "Data source &name:"},
    {103, 1031, "&Description:"},
    {103, 1032, "&Connection type:"},
    {103, 1033, "&System:"},
    {104, 1017, "&Compress data"},
    {104, 1018, "Use a &year window for two-digit years"},
    {104, 1019, "Year &window:"},
    {104, 1030, "Data source &name:"},
    {104, 1031, "&Description:"},
    {105, 1002, "&Remove"},
    {105, 1003, "&Add..."},
    {105, 1010, "&Collection required"},
    {105, 1011, "&Library prompt before statements naming *CURLIB or *LIBL"},
    {105, 1016, "Use &journals (commitment control)"},
    {105, 1030, "Data source &name:"},
    {105, 1031, "&Description:"},
    {105, 1034, "A&pplications:"},
    {106, 1011, "N&o logging"},
    {106, 1012, "&Warnings and errors"},
    {106, 1013, "&All messages"},
    {106, 1015, "Log &file:"},
    {106, 1030, "Data source &name:"},
    {106, 1031, "&Description:"},
    {107, 1009, "&Translate text through the data source's translation tables"},
    {107, 1030, "Data source &name:"},
    {107, 1031, "&Description:"},
    {108, 0, "Add Application"},
    {108, 1003, "&Application:"},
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

// Compares each entry with the one before it, at compile time. Controls need to rise only within a
// template: {104, 1031} followed by {105, 1002} is fine because the template grows. The >= also
// rejects a repeated pair, so each template and control pair has one text.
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
// An entry added out of order or twice stops the build here instead of giving a wrong text at run
// time.
static_assert(Sorted(), "the dialog texts must stay sorted by template and control");
} // namespace

// Scans from the start and compares both ids, so the result does not depend on the sorting.
// Template 0xF200 with control 1 gives "OK". Template 103 with control 0 gives null, because the
// table has no caption for it, and callers have to be ready for that.
const char* KvoDialogTextById(unsigned templateId, unsigned controlId)
{
    auto it = std::find_if(std::begin(kDialogTexts), std::end(kDialogTexts), [&](const DialogText& t) {
        return t.templateId == templateId && t.controlId == controlId;
    });
    return it != std::end(kDialogTexts) ? it->text : nullptr;
}
