// Texts of the analysis-server client library: binding the client API module,
// the login, output file names, and the server dialogs' templates and texts.
#include "KvResourceTable.h"

#include <iterator>

// Supplies the wording for reaching an application server: binding, login, server settings and
// output names. The string ids interleave with those of the server browser's table (17052 and
// 17053 are there, 17055 is here), so look at both before taking a new one. In 17046 to 17051 the
// short label comes before the line feed and the longer text after it. The limits in 17077 count
// bytes, so a character that UTF-8 stores in two bytes uses up two of a user name's 30.
static const KvResString pvxStrings[] = {
    {17039, "The %1 file could not be found."},
    {17040, "Invalid entry point in the %1 file."},
    {17041, "Edit"},
    {17042, "Add"},
    {17043, "An unknown error was encountered when expecting results from the Kestrova Application Server."},
    {17044, "Are you sure you want to delete the server settings for %1?"},
    {17045, "A Kestrova Application Server by that name already exists.  Please enter a different name for your "
            "server."},
    {17046, "Connect\nConnect to the server"},
    {17047, "Disconnect\nDisconnect from the server"},
    {17048, "Add\nAdd a new server entry"},
    {17049, "Remove\nRemove a server"},
    {17050, "Properties\nEdit the server properties"},
    {17051, "Models and Lookups\nConfigure Pivora data models and lookups"},
    {17055, "Select Server"},
    {17065, "You must disconnect from the server before you can edit the server properties. Do you want to "
            "disconnect now?"},
    {17074, "A filename cannot contain any of the following characters:\n   \" ? * | : < >"},
    {17075, "'%1'  is an invalid substitution variable .\n  Please refer to the online help for a list of supported "
            "variables."},
    {17077, "The user name, password or server name is too long. A user name holds at most 30 bytes, a password "
            "200 and a server name 100."},
    {17090, "A server name cannot contain / \\ ; or control characters, and no value can contain ; or control "
            "characters."},
    {17958, "Please enter a valid port number between 0 and 65535"},
};

static const KvResControlText addServerTexts[] = {
    {16940, "&Name:"}, {16941, "&Address:"}, {16942, "&Port:"}, {16943, "Packet &size:"}, {16944, "&Time-out (ms):"},
};
// "Servers" marks its r because "Select" takes the S.
static const KvResControlText serverListTexts[] = {
    {16940, "Se&rvers:"}, {16918, "Close"}, {16927, "&Select"},
};
static const KvResControlText pvxLoginTexts[] = {
    {16940, "Server:"}, {16941, "&User name:"}, {16942, "&Password:"},
};
// All three dialogs have a control 16940, labelled "Name", "Servers" and "Server" in turn, so the
// dialog id is needed to tell them apart.
static const KvResDialog pvxDialogs[] = {
    {16900, "Kestrova Application Server", addServerTexts, static_cast<int>(std::size(addServerTexts))},
    {16901, "Kestrova Application Servers", serverListTexts, static_cast<int>(std::size(serverListTexts))},
    {16902, "Log On", pvxLoginTexts, static_cast<int>(std::size(pvxLoginTexts))},
};

extern const KvResourcePart kvPvxTexts;
const KvResourcePart kvPvxTexts = {
    .strings = pvxStrings,
    .stringCount = static_cast<int>(std::size(pvxStrings)),
    .dialogs = pvxDialogs,
    .dialogCount = static_cast<int>(std::size(pvxDialogs)),
};
