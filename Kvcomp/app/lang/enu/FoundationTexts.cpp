// Texts, dialog captions and control texts, and menus that the foundation
// libraries ask for by id.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {16800, "Version %1"},
    {16801, "About %1"},
    {16802, "Please wait"},
    {16803, "There is not enough memory to continue. Close other programs and choose Retry, or choose Cancel "
            "to end the program."},
    {16902, "Copyright \xc2\xa9 Kestrova. All rights reserved."},
    {0xF116, "No help is installed: the help file %1 is not there."},
    {0xF117, "The data source name \"%s\" is longer than ODBC allows: give the data source a name of at most %d "
            "characters."},
    {61703, "Failed to launch help."},
    // The data checks of every dialog.
    {0xF110, "Please enter an integer."},
    {0xF111, "Please enter a number."},
    {0xF112, "Please enter an integer between %1 and %2."},
    {0xF113, "Please enter a number between %1 and %2."},
    {0xF114, "Please enter no more than %1 characters."},
    {0xF115, "There is no help for this window."},
};

static const KvResControlText messageControls[] = {
    {2, "Close"},
    {16902, "&Messages:"},
    {16903, "Message &Details:"},
};

// OK, Cancel, Apply and Help wherever a template leaves them out.
static const KvResControlText standardButtons[] = {
    {1, "OK"},
    {2, "Cancel"},
    {0x3021, "&Apply"},
    {9, "&Help"},
    {0x3023, "< &Back"},
    {0x3024, "&Next >"},
    {0x3025, "Finish"},
    {6, "&Yes"},
    {7, "&No"},
};

// About and Please wait leave out the control table and count, which then take their default
// values. The row 0xF200 has no caption: it only carries the standard buttons.
static const KvResDialog dialogs[] = {
    {1, "Messages", messageControls, static_cast<int>(std::size(messageControls))},
    {2, "About"},
    {3, "Please wait"},
    {0xF200, nullptr, standardButtons, static_cast<int>(std::size(standardButtons))},
};

extern const KvResourcePart kvFoundationTexts;
const KvResourcePart kvFoundationTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
    .dialogs = dialogs,
    .dialogCount = static_cast<int>(std::size(dialogs)),
};
