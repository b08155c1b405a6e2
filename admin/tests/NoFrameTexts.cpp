// A language module for the tests: the console's texts without its menus,
// so that the main frame cannot be loaded.
#include "KvResourceTable.h"

extern const KvResourcePart kvConsoleTexts;
extern const KvResourcePart kvConsoleTextsWithoutMenus;
const KvResourcePart kvConsoleTextsWithoutMenus = {
    .strings = kvConsoleTexts.strings,
    .stringCount = kvConsoleTexts.stringCount,
};
