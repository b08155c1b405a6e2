// The texts of the wizard framework: the data-source pages, the selection
// pages and the selection dialogs.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString strings[] = {
    {15042, "The changes made in this wizard are not saved yet. Cancel the wizard and lose them?"},
};

static const KvResControlText pickControls[] = {
    {15529, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText addProfilesControls[] = {
    {15519, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText choiceControls[] = {{15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText tableChoiceControls[] = {{15540, "&Properties..."}, {15536, "Re&fresh"}};

static const KvResDialog dialogs[] = {
    {2204, "Data Source"},
    {3218, "Libraries", pickControls, KV_COUNT(pickControls)},
    {3219, "Library", choiceControls, KV_COUNT(choiceControls)},
    {3220, "Tables", pickControls, KV_COUNT(pickControls)},
    {3221, "Table", tableChoiceControls, KV_COUNT(tableChoiceControls)},
    {3222, "Columns", pickControls, KV_COUNT(pickControls)},
    {3224, "Profiles", addProfilesControls, KV_COUNT(addProfilesControls)},
    {3208, "Profiles", choiceControls, KV_COUNT(choiceControls)},
};

extern const KvResourcePart kvWizardTexts;
const KvResourcePart kvWizardTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
