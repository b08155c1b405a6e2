// The texts of the wizard framework (the data-source pages, the selection
// pages and the selection dialogs) and of the server settings.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString strings[] = {
    {15042, "The changes made in this wizard are not saved yet. Cancel the wizard and lose them?"},
    {2001, "&Add"},
    {2002, "Select Columns"},
    {2003, "Select Libraries"},
    {2005, "Select Tables"},
    {2007, "No job description matches %1."},
    {2008, "Select the Library of the Job Description"},
    // The selection dialogs' empty results; the ids below 15003 are the SQL
    // variables' texts, which this module holds too.
    {15070, "No column matches %1."},
    {15071, "No library matches %1."},
    {15072, "No table matches %1."},
    {3029, "The server refused the change"},
    {15005, "The changes were saved."},
    {15073, "The server's product library %1 is not a system name: nothing was sent."},
};

static const KvResControlText pickControls[] = {
    {15529, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText addProfilesControls[] = {
    {15519, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText choiceControls[] = {{15521, "&Properties..."}, {15522, "Re&fresh"}};
static const KvResControlText tableChoiceControls[] = {{15540, "&Properties..."}, {15536, "Re&fresh"}};

static const KvResControlText selectLibraryControls[] = {
    {3505, "Data source:"}, {3506, "&Name:"}, {2509, "&List"}};
static const KvResControlText selectTableControls[] = {{3505, "Data source:"}, {3507, "&Library:"},
                                                       {2510, "&Browse..."}, {3506, "&Table:"}, {2509, "&List"}};
static const KvResControlText selectColumnControls[] = {
    {3505, "Data source:"}, {3507, "&Library:"}, {2510, "&Browse..."}, {3504, "&Table:"},
    {2511, "B&rowse..."},   {3506, "&Column:"},  {2509, "&List"}};
static const KvResControlText selectJobDescriptionControls[] = {
    {3505, "Data source:"}, {3507, "&Library:"}, {2510, "&Browse..."}, {3506, "&Job description:"}, {2509, "&List"}};

static const KvResDialog dialogs[] = {
    {2201, "Select a Column", selectColumnControls, KV_COUNT(selectColumnControls)},
    {2202, "Select a Library", selectLibraryControls, KV_COUNT(selectLibraryControls)},
    {2203, "Select a Table", selectTableControls, KV_COUNT(selectTableControls)},
    {2205, "Select a Job Description", selectJobDescriptionControls, KV_COUNT(selectJobDescriptionControls)},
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
