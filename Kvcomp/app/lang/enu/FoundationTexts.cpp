// Texts, dialog captions and menus that the foundation libraries ask for by id.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString strings[] = {
    {16800, "Version %1"},
    {16801, "About %1"},
    {16802, "Please wait"},
    {16803, "There is not enough memory to continue. Close other programs and choose Retry, or choose Cancel "
            "to end the program."},
    {16902, "Copyright \xc2\xa9 Kestrova. All rights reserved."},
    {61703, "Failed to launch help."},
};

static const KvResDialog dialogs[] = {
    {1, "Messages"},
    {2, "About"},
};

extern const KvResourcePart kvFoundationTexts;
const KvResourcePart kvFoundationTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
    .dialogs = dialogs,
    .dialogCount = static_cast<int>(std::size(dialogs)),
};
