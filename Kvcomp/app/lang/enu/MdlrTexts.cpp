// Texts of the analysis data-services library: model and lookup definitions,
// the data feed over them, and the collections and views of the host.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

// Supplies the messages for models, lookups, collections and views, together with the captions of
// the dependency dialog. Place holders are numbered, and a %2 after a line feed takes the
// underlying error or library on its own line. Some messages spell out naming rules and must agree
// with the checks that raise them: by 2180 a library name such as ORDERS_1 fits with its 8
// characters, while 1ORDERS does not, since it begins with a digit.
static const KvResString mdlrStrings[] = {
    {12, "Collection"},
    {13, "Name"},
    {183, "The view %1 was dropped, but the product library that describes it could not be found:\n%2"},
    {185, "The view %1 could not be removed from the list of data views:\n%2"},
    {2160, "The view '%1' cannot be dropped, because these objects depend on it:"},
    {2161, "These objects depend on the view '%1':"},
    {2163, "Objects depending on %1"},
    {2174, "Creating collection"},
    {2177, "Creating library"},
    {2178, "Collection created by SQL"},
    {2179, "'%1' cannot be used as a collection name. Use a name of a letter followed by letters, digits "
           "and underscores, or a name in double quotes with each double quote inside written twice."},
    {2180, "'%1' cannot be used as a library name. Use 1 to 10 letters, digits, $, # , @ or _, beginning "
           "with a letter, $, # or @."},
    {2181, "'%1' is not a system name of a collection and view; the view is not dropped."},
    {5024, "The data source '%1' is not defined on this computer."},
    {5038, "The lookup '%1' used by the column '%2' could not be found or read."},
    {5045, "A model needs at least one dimension column and one measure column."},
    {5071, "The default data source uses another ODBC driver than the one the definition was made with."},
    {5072, "The data source of the lookup '%1' cannot be used:\n%2\n\nDo you want to choose another data source?"},
    {5073, "The data source of the model '%1' cannot be used:\n%2\n\nDo you want to choose another data source?"},
    {5074, "The lookup '%1' must give exactly two columns: the member and its description."},
    {5076, "Retrieving lookup values"},
    {5077, "Change Data Source"},
    {5155, "This data source does not allow data views to be saved, so none of its data views can be dropped."},
    {5156, "This data source does not allow data views to be saved, so no collection can be created for them."},
    {0xF101, "Failed to open document."},
    {0xF125, "An unexpected error occurred while reading %1."},
};

// These two buttons have the same wording as the standard ones of the foundation texts, but are
// given here for this dialog itself.
static const KvResControlText dependencyTexts[] = {
    {IDOK, "OK"},
    {IDCANCEL, "Cancel"},
};

static const KvResDialog mdlrDialogs[] = {
    {215, "Dependent Objects", dependencyTexts, static_cast<int>(std::size(dependencyTexts))},
};

extern const KvResourcePart kvMdlrTexts;
// The members are named, so the menu members can be left out and keep their defaults; in a list by
// position they would have to be filled in before the dialogs.
const KvResourcePart kvMdlrTexts = {
    .strings = mdlrStrings,
    .stringCount = static_cast<int>(std::size(mdlrStrings)),
    .dialogs = mdlrDialogs,
    .dialogCount = static_cast<int>(std::size(mdlrDialogs)),
};
