/*
 * Holds the English texts of the library's windows in constant tables and serves them through two
 * accessors. Single strings are keyed by id, while control texts are grouped per dialog and tied
 * to a template id. Both kinds are gathered in one part, the part in a table, and the table in a
 * module object made on first use. PvapiString looks up one string in that module; PvapiTextSource
 * wraps the same module for the dialogs, which take it through SetTextSource. A new text needs an
 * id in the header and a row here, and the counts follow from the arrays.
 */
#include "PvapiTexts.h"

#include "KvDialogTexts.h"
#include "KvResourceModule.h"
#include "KvWinTypes.h"

#include <iterator>

namespace pvapi {

namespace {

// Some ids are a first id plus an offset, so a row must keep its offset. A button caption sits at
// IDS_BUTTON_FIRST plus its bit number: BTN_CANCEL is bit 3, and 40 + 3 = 43 is "Cancel". A
// setting's name and description share an offset, and the number before the bar is a category id:
// offset 6 gives 206, "184|Missing Zero", where 184 is "Data Display", and its description is 306.
// IDS_SETTING_COUNT is text kept by hand and must match the settings, here offsets 0 to 32.
// Markers such as %1 are stored unfilled.
const KvResString kStrings[] = {
    {IDS_UNREADABLE, "An unreadable message was received"},
    {IDS_NOT_UNDERSTOOD, "Server did not understand the last request"},
    {IDS_INFO_PREFIX, "Info: "},
    {IDS_WARNING_PREFIX, "Warning: "},
    {IDS_ERROR_PREFIX, "Error: "},
    {IDS_NOT_CONTACTED, "The server %1 could not be contacted."},
    {IDS_SAVE_CHANGES, "Do you want to save your latest changes?"},
    {IDS_REGISTRY_FAILED, "Failed to set registry settings"},
    {IDS_CONNECTION_TERMINATED, "Remote connection terminated."},
    {IDS_WINSOCK_NOTICE, "WINSOCK Notice"},
    {IDS_WINSOCK_ERROR, "WINSOCK ERROR"},
    {IDS_SEND_AFTER_CLOSE, "Send after connection terminated."},
    {IDS_NO_PORT, "No Port Specified"},
    {IDS_NO_ADDRESS, "No IP Address Specified"},
    {IDS_NO_HOST, "Cannot convert host address"},
    {IDS_ERROR_IN_FUNCTION, "Error %1 in function %2 %3"},
    {IDS_NO_ANSWER, "The server did not answer within %1 seconds."},
    {IDS_CAPTION_WARNING, "Warning"},
    {IDS_CAPTION_ERROR, "Error"},
    {IDS_CAPTION_INFORMATION, "Information"},
    {IDS_CAPTION_CONFIRM, "Confirm"},
    {IDS_BUTTON_FIRST + 0, "&Yes"},
    {IDS_BUTTON_FIRST + 1, "&No"},
    {IDS_BUTTON_FIRST + 2, "OK"},
    {IDS_BUTTON_FIRST + 3, "Cancel"},
    {IDS_BUTTON_FIRST + 4, "&Abort"},
    {IDS_BUTTON_FIRST + 5, "&Retry"},
    {IDS_BUTTON_FIRST + 6, "&Ignore"},
    {IDS_BUTTON_FIRST + 7, "&All"},
    {IDS_BUTTON_FIRST + 8, "N&o to All"},
    {IDS_BUTTON_FIRST + 9, "Yes to &All"},
    {IDS_BUTTON_FIRST + 10, "&Help"},
    {IDS_BLOB_INFO_FIRST + 0, "Use this manage utility to load, save, and delete your pinboards. Existing pinboards "
                              "are listed below."},
    {IDS_BLOB_INFO_FIRST + 1, "Use this manage utility to load, save, and delete your custom forms. Existing forms "
                              "are listed below, together with their descriptions."},
    {IDS_BLOB_INFO_FIRST + 2, "Use this manage utility to load, save, and delete your gallery form. Existing gallery "
                              "forms are listed below, together with their descriptions."},
    {IDS_BLOB_INFO_FIRST + 3, "Use this manage utility to load, save, and delete your custom pins. Existing pins are "
                              "listed below."},
    {IDS_BLOB_CHOOSE_LOAD, "Choose a %1 to load"},
    {IDS_BLOB_NOT_FOUND, "The %1 could not be found"},
    {IDS_BLOB_TYPE_NAME, "You must type in a name to save."},
    {IDS_BLOB_REPLACE, "The %1 already exists. Replace it?"},
    {IDS_BLOB_CHOOSE_DELETE, "Choose a %1 to delete"},
    {IDS_BLOB_BAD_GROUP, "%1 is an invalid Group"},
    {IDS_BLOB_DELETE_ONE, "Do you really want to delete the %1 ''%2'' ?"},
    {IDS_BLOB_DELETE_ALL, "Do you really want to delete all the %1s?"},
    {IDS_BLOB_FAILED_NAMES, "Failed PVAPIGetBlobNames"},
    {IDS_BLOB_FREE_FAILED, "PVAPIFree failed"},
    {IDS_BLOB_FAILED_GET, "Failed PVAPIGetBlob"},
    {IDS_BLOB_ERROR_FREEING, "Error Freeing"},
    {IDS_BLOB_FAILED_SAVE, "Failed PVAPISaveBlob"},
    {IDS_BLOB_FAILED_DELETE, "Failed Delete Blob"},
    {IDS_BLOB_FAILED_DELETE_TYPE, "Failed PVAPIDeleteBLOBType"},
    {IDS_BLOB_UNREADABLE, "The %1 could not be read: its stored data is damaged."},
    {IDS_BLOB_BAD_NAME, "A name cannot contain \", ', :, \\ or control characters."},
    {IDS_BLOB_REMOVE, "&Remove"},
    {IDS_BLOB_REMOVE_ALL, "Remove &All"},
    // The user settings: their number, then per setting its category's
    // string id and its name, and its description.
    {IDS_SETTING_COUNT, "33"},
    {IDS_CATEGORY_FIRST + 0, "Startup"},
    {IDS_CATEGORY_FIRST + 1, "Essbase"},
    {IDS_CATEGORY_FIRST + 2, "Look and Feel"},
    {IDS_CATEGORY_FIRST + 3, "System Behavior"},
    {IDS_CATEGORY_FIRST + 4, "Data Display"},
    {IDS_SETTING_NAME_FIRST + 0, "180|Startup Options"},
    {IDS_SETTING_NAME_FIRST + 1, "180|Information Panel"},
    {IDS_SETTING_NAME_FIRST + 2, "181|Parent First"},
    {IDS_SETTING_NAME_FIRST + 3, "182|Default Chart"},
    {IDS_SETTING_NAME_FIRST + 4, "183|Undo Options"},
    {IDS_SETTING_NAME_FIRST + 5, "182|System Sounds"},
    {IDS_SETTING_NAME_FIRST + 6, "184|Missing Zero"},
    {IDS_SETTING_NAME_FIRST + 7, "184|Missing Text"},
    {IDS_SETTING_NAME_FIRST + 8, "183|Prompt Settings"},
    {IDS_SETTING_NAME_FIRST + 9, "181|Show Parent"},
    {IDS_SETTING_NAME_FIRST + 10, "181|Supress Missing"},
    {IDS_SETTING_NAME_FIRST + 11, "182|Show Main Toolbar"},
    {IDS_SETTING_NAME_FIRST + 12, "182|Wallpaper"},
    {IDS_SETTING_NAME_FIRST + 13, "182|Tile Wallpaper"},
    {IDS_SETTING_NAME_FIRST + 14, "182|Supress Effects"},
    {IDS_SETTING_NAME_FIRST + 15, "182|Main Menu"},
    {IDS_SETTING_NAME_FIRST + 16, "182|Main Toolbar Text Labels"},
    {IDS_SETTING_NAME_FIRST + 17, "182|Accelerators"},
    {IDS_SETTING_NAME_FIRST + 18, "180|Default Login"},
    {IDS_SETTING_NAME_FIRST + 19, "180|Start in-play"},
    {IDS_SETTING_NAME_FIRST + 20, "181|Drill Method"},
    {IDS_SETTING_NAME_FIRST + 21, "181|Drill Expand"},
    {IDS_SETTING_NAME_FIRST + 22, "180|Change Password"},
    {IDS_SETTING_NAME_FIRST + 23, "184|Negative Formatting"},
    {IDS_SETTING_NAME_FIRST + 24, "183|Page On Link"},
    {IDS_SETTING_NAME_FIRST + 25, "180|Filter Panel"},
    {IDS_SETTING_NAME_FIRST + 26, "182|Multiple Page Drop-downs"},
    {IDS_SETTING_NAME_FIRST + 27, "182|Grid Lines"},
    {IDS_SETTING_NAME_FIRST + 28, "181|Use Grid API"},
    {IDS_SETTING_NAME_FIRST + 29, "182|Home Page"},
    {IDS_SETTING_NAME_FIRST + 30, "183|Filters On Link"},
    {IDS_SETTING_NAME_FIRST + 31, "181|Report Retrieval Timeout"},
    {IDS_SETTING_NAME_FIRST + 32, "181|Cache Member List"},
    {IDS_SETTING_DESCRIPTION_FIRST + 0, "What the program opens with when it starts."},
    {IDS_SETTING_DESCRIPTION_FIRST + 1, "Shows the information panel when the program starts."},
    {IDS_SETTING_DESCRIPTION_FIRST + 2, "Lists a parent member before its children."},
    {IDS_SETTING_DESCRIPTION_FIRST + 3, "The chart type new charts take."},
    {IDS_SETTING_DESCRIPTION_FIRST + 4, "How many steps Undo keeps and what it covers."},
    {IDS_SETTING_DESCRIPTION_FIRST + 5, "Plays the system's sounds on messages and actions."},
    {IDS_SETTING_DESCRIPTION_FIRST + 6, "Shows missing values as zero."},
    {IDS_SETTING_DESCRIPTION_FIRST + 7, "The text shown in place of a missing value."},
    {IDS_SETTING_DESCRIPTION_FIRST + 8, "When the program asks before it goes on."},
    {IDS_SETTING_DESCRIPTION_FIRST + 9, "Shows each member's parent beside it."},
    {IDS_SETTING_DESCRIPTION_FIRST + 10, "Leaves out rows and columns holding only missing values."},
    {IDS_SETTING_DESCRIPTION_FIRST + 11, "Shows the main toolbar."},
    {IDS_SETTING_DESCRIPTION_FIRST + 12, "The picture behind the workspace."},
    {IDS_SETTING_DESCRIPTION_FIRST + 13, "Repeats the wallpaper to fill the workspace."},
    {IDS_SETTING_DESCRIPTION_FIRST + 14, "Turns off animations and other visual effects."},
    {IDS_SETTING_DESCRIPTION_FIRST + 15, "Shows the main menu."},
    {IDS_SETTING_DESCRIPTION_FIRST + 16, "Shows text labels under the main toolbar's buttons."},
    {IDS_SETTING_DESCRIPTION_FIRST + 17, "The keys that run commands."},
    {IDS_SETTING_DESCRIPTION_FIRST + 18, "The user and server offered at login."},
    {IDS_SETTING_DESCRIPTION_FIRST + 19, "Opens the last report ready to work with."},
    {IDS_SETTING_DESCRIPTION_FIRST + 20, "How a drill moves through the hierarchy."},
    {IDS_SETTING_DESCRIPTION_FIRST + 21, "How far a drill expands at once."},
    {IDS_SETTING_DESCRIPTION_FIRST + 22, "Asks for a new password at the next login."},
    {IDS_SETTING_DESCRIPTION_FIRST + 23, "How negative numbers are shown."},
    {IDS_SETTING_DESCRIPTION_FIRST + 24, "Carries the page selection over a link."},
    {IDS_SETTING_DESCRIPTION_FIRST + 25, "Shows the filter panel when the program starts."},
    {IDS_SETTING_DESCRIPTION_FIRST + 26, "Shows one drop-down list for each page dimension."},
    {IDS_SETTING_DESCRIPTION_FIRST + 27, "Draws lines between the grid's cells."},
    {IDS_SETTING_DESCRIPTION_FIRST + 28, "Retrieves data through the server's grid interface."},
    {IDS_SETTING_DESCRIPTION_FIRST + 29, "The page shown when the program starts."},
    {IDS_SETTING_DESCRIPTION_FIRST + 30, "Carries the filters over a link."},
    {IDS_SETTING_DESCRIPTION_FIRST + 31, "How long a report's retrieval may take."},
    {IDS_SETTING_DESCRIPTION_FIRST + 32, "Keeps member lists between retrievals."},
};

// "&Edit" and "R&emove All" shared their key: Remove All moved to "l".
const KvResControlText kConnectionTexts[] = {
    {IDC_EXPLANATION, "Choose an OLAP Application Server that you wish to connect to and then click OK. Use  the "
                      "other buttons to add, edit and remove connections to OLAP servers."},
    {IDC_ADD, "&Add"},
    {IDC_EDIT, "&Edit"},
    {IDC_REMOVE, "&Remove"},
    {IDC_REMOVE_ALL, "Remove A&ll"},
    {IDC_LIST_TITLE, "OLAP Servers "},
    {IDOK, "&OK"},
    {IDCANCEL, "&Cancel"},
    {IDHELP, "&Help"},
};

// Access keys should differ within one dialog, so that Alt with a letter reaches a single control;
// the labels here use N, I, P, S and T, and OK and Cancel have none. Just the labels of the input
// fields have rows, not the fields IDC_NAME, IDC_ADDRESS and so on.
const KvResControlText kServerTexts[] = {
    {IDC_DEFINITION_GROUP, "Server Definition"},
    {IDC_SERVER_TITLE, "IP Server "},
    {IDC_NAME_LABEL, "Server &Name"},
    {IDC_ADDRESS_LABEL, "Server &IP Address"},
    {IDC_PORT_LABEL, "Server &Port"},
    {IDC_PACKET_LABEL, "Packet &Size"},
    {IDC_TIMEOUT_LABEL, "&Timeout"},
    {IDOK, "OK"},
    {IDCANCEL, "Cancel"},
};

// Used by TC_CancelForm, whose button row holds nothing but IDCANCEL. Its other control,
// IDC_WAIT_ANIMATION, has no row here.
const KvResControlText kCancelTexts[] = {
    {IDC_WAIT_TEXT, "Waiting for results from server"},
    {IDCANCEL, "Cancel"},
};

// The information line and the Remove and Remove All captions of this dialog are in kStrings
// instead. The information line depends on the type: type 2 is IDS_BLOB_INFO_FIRST + 2 = 62. The
// keys N, G, D, O, C and H used here do not clash with the R and A of those two captions, so a new
// label should avoid all eight.
const KvResControlText kBlobTexts[] = {
    {IDC_BLOB_NAME_LABEL, "&Name:"},
    {IDC_BLOB_GROUP_LABEL, "&Group:"},
    {IDC_BLOB_DESCRIPTION_LABEL, "&Description:"},
    {IDOK, "&OK"},
    {IDCANCEL, "&Cancel"},
    {IDHELP, "&Help"},
};

// Control ids are not unique across dialogs, so a text is identified by template id and control id
// together: IDCANCEL is "Cancel" under IDD_PVAPI_CANCEL but "&Cancel" under IDD_PVAPI_CONNECTION.
// IDD_PVAPI_MESSAGE has no entry, because MessageDialog sets its own title, text and button
// captions. std::size keeps each count in step with its table, so a row added above needs no
// change here.
const KvResDialog kDialogs[] = {
    {IDD_PVAPI_BLOB, "", kBlobTexts, static_cast<int>(std::size(kBlobTexts))},
    {IDD_PVAPI_CONNECTION, "The OLAP Connection", kConnectionTexts, static_cast<int>(std::size(kConnectionTexts))},
    {IDD_PVAPI_SERVER, "Internet Server Setup", kServerTexts, static_cast<int>(std::size(kServerTexts))},
    {IDD_PVAPI_CANCEL, "Cancel Request", kCancelTexts, static_cast<int>(std::size(kCancelTexts))},
};

// Designated initialisers must follow the order in which the struct declares its members, and a
// member not named here takes its default. The counts have to be taken from the arrays themselves,
// since std::size does not accept a plain pointer.
const KvResourcePart kPart = {.strings = kStrings,
                              .stringCount = static_cast<int>(std::size(kStrings)),
                              .dialogs = kDialogs,
                              .dialogCount = static_cast<int>(std::size(kDialogs))};
// No count goes with this list; the null pointer marks its end and must stay last, so a further
// part goes before it.
const KvResourcePart* const kParts[] = {&kPart, nullptr};
// The table points to the part list, which points to the part and so to the arrays. They all live
// at namespace scope, which keeps these pointers valid for as long as the module may be used.
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

// Both accessors below go through this function, so single strings and dialog texts come from one
// and the same module.
const KvResourceModule& Module()
{
    // A local static is built on the first call, once even if several threads arrive together, and
    // later calls return the same object.
    static const KvResourceModule module(&kTable, "PVAPI32");
    return module;
}

} // namespace

QString PvapiString(unsigned id)
{
    // Starts out as an empty QString, which is what the caller gets for an id that FindString does
    // not fill in. Markers such as %1 come back as they are stored, for the caller to replace.
    QString text;
    Module().FindString(id, text);
    return text;
}

const KvDialogTextSource& PvapiTextSource()
{
    // Dialogs pass the address of this object to SetTextSource, so it must outlive them; a static
    // does, where a temporary would leave them a dangling pointer. Module() is called while source
    // is being built, so the module is complete first and, as statics are destroyed in reverse
    // order, is destroyed after the source that points to it.
    static const KvResourceTextSource source(&Module());
    return source;
}

} // namespace pvapi
