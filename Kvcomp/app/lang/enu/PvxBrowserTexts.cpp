// Texts of the analysis-server browser: the query tree's columns and roots,
// the kinds of items, and the messages of file and folder operations.
#include "KvResourceTable.h"

#include <iterator>

static const KvResString pvxBrowserStrings[] = {
    {17031, "Kestrova Servers"},
    {17032, "Name"},
    {17033, "Type"},
    {17034, "Modified"},
    {17035, "Kestrova Server"},
    {17036, "Initializing..."},
    {17037, "Data Model"},
    {17038, "Lookup"},
    {17052, "Path"},
    {17053, "Type"},
    {17056, "You are not authorized to save files to this server."},
    {17057, "You are not authorized to delete files on this server."},
    {17058, "You are not authorized to create folders on this server."},
    {17059, "Category"},
    {17060, "File"},
    {17064, "The Kestrova Server '%1' is not defined on this system."},
};

extern const KvResourcePart kvPvxBrowserTexts;
const KvResourcePart kvPvxBrowserTexts = {
    .strings = pvxBrowserStrings,
    .stringCount = static_cast<int>(std::size(pvxBrowserStrings)),
};
