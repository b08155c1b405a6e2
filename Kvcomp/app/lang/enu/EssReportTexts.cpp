// Texts of the OLAP report engine's client binding and sessions: the
// server's messages, the binding's failures and the variable reference.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString essReportStrings[] = {
    {3001, "Essbase: %1"},
    {3004, "The Essbase client API could not be started (status %1)."},
    {3005, "The Essbase client API could not be started (status 1030019). Check the Essbase client "
           "installation and its ARBORPATH folder."},
    {3014, "The Essbase client library %1 could not be loaded: %2"},
    {3015, "The Essbase client function %1 is missing from %2."},
    {3020, "You are not logged in to an Essbase server."},
    {3021, "The XML parser cannot be used; reports cannot be read or saved."},
    {3030, "The name \"%1\" is longer than the %2 characters an Essbase request allows."},
    {3404, "&"},
};

extern const KvResourcePart kvEssReportTexts = {essReportStrings, static_cast<int>(std::size(essReportStrings))};
