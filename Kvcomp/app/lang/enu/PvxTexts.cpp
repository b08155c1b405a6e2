// Texts of the analysis-server client library: binding the client API module,
// the login and output file names.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString pvxStrings[] = {
    {17039, "The %1 file could not be found."},
    {17040, "Invalid entry point in the %1 file."},
    {17043, "An unknown error was encountered when expecting results from the Kestrova Application Server."},
    {17074, "A filename cannot contain any of the following characters:\n   \" ? * | : < >"},
    {17075, "'%1'  is an invalid substitution variable .\n  Please refer to the online help for a list of supported "
            "variables."},
    {17077, "The user name, password or server name is too long. A user name holds at most 30 bytes, a password "
            "200 and a server name 100."},
};

extern const KvResourcePart kvPvxTexts;
const KvResourcePart kvPvxTexts = {
    .strings = pvxStrings,
    .stringCount = static_cast<int>(std::size(pvxStrings)),
};
