// The texts of the member-alias dialogs and the ODBC-to-JDBC data-source mapping.
#include "KvResourceTable.h"

#include <iterator>

// Puts the texts of the alias and mapping dialogs into static tables and exports them as one
// KvResourcePart. Captions reach the part through their dialog row, while messages and prompts go
// in directly as strings.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The limits named in these texts have to agree with the checks that show them: 64 characters for
// an alias, 1 to 65535 for a port. By the rule in 15903, A$1 can stand as it is, while a name made
// of a, a double quote and b is written "a""b".
static const KvResString strings[] = {
    {15896, "Library"},
    {15897, "Alias"},
    {15898, "Add Member Alias"},
    {15899, "The library %1 is not in the catalog of this data source."},
    {15901, "Type the library the alias goes in."},
    {15902, "Type the name of the alias."},
    {15903, "An alias name is one SQL name of at most 64 characters: a letter, $, # or @ followed by letters, "
            "digits, _, $, # or @, or a text in double quotes whose double quotes are doubled."},
    {15907, "ODBC Server"},
    {15908, "ODBC Database"},
    {15909, "Remote Host"},
    {15910, "Port"},
    {15911, "Remote Data Source"},
    {15912, "Delete the selected mapping?"},
    {15913, "Objects Using the Mapping"},
    {15917, "&Add"},
    {15918, "&Save"},
    {15922, "Add a JDBC Data Source Mapping"},
    {15923, "Change the JDBC Data Source Mapping"},
    {15924, "The port must be a whole number from 1 to 65535."},
    {15925, "The mapping was not added."},
    {15926, "The mapping was not changed."},
    {15927, "%1 warehouse objects use this mapping, so it cannot be deleted. List them?"},
    {16006, "Property"},
    {16007, "Value"},
    {16009, "The bridge server reports no data sources."},
};

static const KvResControlText memberAliasControls[] = {
    {3625, "&Members:"}, {3626, "A&liases of the member:"}, {3607, "&Add..."}, {3608, "&Drop"}, {1, "&Close"}};
// Id 3607 is Browse here but Add in the member alias dialog, and id 1, IDOK in the Windows API, is
// Create here but Close there. The captions depend on the dialog.
static const KvResControlText addMemberAliasControls[] = {
    {3615, "Alias &name:"}, {3616, "Alias &library:"}, {3607, "&Browse..."}, {1, "&Create"}};
static const KvResControlText mappingControls[] = {
    {3509, "&Add..."}, {3617, "C&hange..."}, {3510, "&Delete"}, {1, "&Close"}};
// Save holds the access key S, so the server name takes V and the button for remote data sources
// takes O.
static const KvResControlText mappingEditControls[] = {
    {3643, "&Local ODBC data source:"}, {3636, "&Read ODBC Information"}, {3644, "ODBC ser&ver name:"},
    {3645, "ODBC &database name:"}, {3646, "Remote &host:"}, {3647, "Remote &port:"},
    {3639, "Read Remote Data S&ources"}, {3660, "Remote data sources:"}, {3661, "Properties:"}, {3522, "&Save"}};
static const KvResControlText stringListControls[] = {{1, "&Close"}};

// Dialog ids are numbered apart from string ids: 3022, 3023 and 3035 also occur as strings in the
// wizard texts, with other meanings.
static const KvResDialog dialogs[] = {
    {3022, "Member Aliases", memberAliasControls, KV_COUNT(memberAliasControls)},
    {3023, "Add Member Alias", addMemberAliasControls, KV_COUNT(addMemberAliasControls)},
    {16000, "JDBC Data Sources", mappingControls, KV_COUNT(mappingControls)},
    {16001, "JDBC Data Source Mapping", mappingEditControls, KV_COUNT(mappingEditControls)},
    {3035, "Objects Using the Mapping", stringListControls, KV_COUNT(stringListControls)},
};

// Lets other files link to the part; a const object is otherwise local to its file.
extern const KvResourcePart kvServerMappingTexts;
const KvResourcePart kvServerMappingTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
