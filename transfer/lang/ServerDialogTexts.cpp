// The texts of the server dialogs, the data-source lists and the progress
// window, and the messages of choosing, verifying and testing servers.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

// The order of the conversions is fixed by the wording. Text 207 takes four strings: the server,
// its database name, the name it was compared with and the name offered for use. Text 288 takes
// three. Reordering words in a text therefore means reordering the arguments where it is
// formatted. Long texts are adjacent literals joined by the compiler, so the blank before a
// closing quote, as in 288 after "open this ", keeps two words apart.
static const KvResString serverDialogStrings[] = {
    {189, "Unable to connect to %s."},
    {190, "Unable to retrieve Remote Database Name of %s."},
    {191, "Unable to connect to %s for verification at this time."},
    {192, "%s is not a valid DRDA server."},
    {193, "Source Server"},
    {194, "Target Server"},
    {207, "%s has a Remote Database Name of %s.  This is not the same as %s.  Do you want to use %s?"},
    {208, "Source Remote Database Name:"},
    {209, "Target Remote Database Name:"},
    {233, "ODBC data source %s is configured to server %s and database %s.\r\nThere is no matching entry in the data "
          "source mapping table.\r\nUse the Data Source Mapping function in Halvery Client to configure this source."},
    {262, "There is no entry for %s in the data source mapping table.\r\nUse the Data Source Mapping function in "
          "Halvery Client to configure this source."},
    {288, "%s (%s) does not match the associated remote database name for the definition (%s).  To open this "
          "definition you must have matching remote database names."},
    {311, "Data Source"},
    {312, "Remote Database Name"},
    {336, "Server, User ID and Password must all be specified"},
    {337, "An ODBC Data Source for this Server has not been defined"},
    {338, "A connection could not be made to the selected Server"},
    {339, "Attempting connection to the Server with the specified User ID and Password..."},
    {340, "Validating connection information..."},
    {341, "Connection information validated."},
    {350, "Change Source Connection"},
    {351, "Change Target Connection"},
    {61471, "3.0"},
    {61497, "The Oracle service name specified in the ODBC data source entry is not configured.\n"},
};

static const KvResControlText controlServerTexts[] = {{1180, "&ODBC data source that keeps the definitions:"}};
static const KvResControlText serversTexts[] = {
    {1109, "Control server:"}, {1187, "&Source server:"}, {1188, "&Target server:"}};
// The caption of 1109 is the same as in serversTexts, and the two rows have to be edited together
// to stay alike.
static const KvResControlText serverChoiceTexts[] = {{1109, "Control server:"}};
// The ids 1033 and 1036 also occur on the preference pages with other captions, so a lookup needs
// the dialog's id as well as the control's.
static const KvResControlText changeConnectionTexts[] = {
    {1008, "&Server:"}, {1033, "&User ID:"}, {1036, "&Password:"}};

// The last row gives only an id and a title. Its control table and count get their default or
// empty values, so dialog 148 brings no control captions.
static const KvResDialog serverDialogDialogs[] = {
    {109, "Ostrane Control Server", controlServerTexts, KV_COUNT(controlServerTexts)},
    {116, "Source and Target Servers", serversTexts, KV_COUNT(serversTexts)},
    {121, "Server", serverChoiceTexts, KV_COUNT(serverChoiceTexts)},
    {146, "Change Connection", changeConnectionTexts, KV_COUNT(changeConnectionTexts)},
    {148, "Operation in Progress..."},
};


extern const KvResourcePart kvServerDialogTexts;
const KvResourcePart kvServerDialogTexts = {
    .strings = serverDialogStrings,
    .stringCount = KV_COUNT(serverDialogStrings),
    .dialogs = serverDialogDialogs,
    .dialogCount = KV_COUNT(serverDialogDialogs),
};
