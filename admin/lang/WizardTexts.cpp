// The texts of the wizard framework: the data-source pages, the selection
// pages and the selection dialogs.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString strings[] = {
    {15042, "The changes made in this wizard are not saved yet. Cancel the wizard and lose them?"},
};

static const KvResDialog dialogs[] = {
    {2204, "Data Source"},
};

extern const KvResourcePart kvWizardTexts;
const KvResourcePart kvWizardTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
