// The texts of a definition's frame and of the definition commands: the
// sample-data pane, status texts, and the messages of the query imports.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString frameStrings[] = {
    {198, "Unable to open %s."},
    {289, "Retrieving sample data"},
    {290, "Retrieving sample data and total row count"},
    {61447, "Ostrane has detected that Kestrova Query is not installed, or that it is improperly registered.  Install "
            "Query, or open and exit Query to update the registry.\n"},
    {61480, "Import from Kestrova Server"},
    {61481, "Import from Query Files"},
    {61482, "Kestrova Query Files (*.dbq)|*.dbq|All Files (*.*)|*.*; *.dbq||"},
    {61492, "We are unable to import Essbase query files (.dbq).\n\r If this is a Kestrova Query relational (.dbq), the "
            "file may be damaged."},
    {61451, "This query contains one or more UNIONs.  Column placeholders at position(s) %1 have been added to each "
            "subquery.  Edit the select to change the column(s). \n\nNote:If you do not edit the select, the "
            "placeholders may result in error and no data will return."},
    {61520, "The formatted SQL statement exceeded the maximum length of %ld characters."},
    {61599, "Edit Select?"},
    {16937, "Only a single SELECT statement can show sample data; the source statement was not run."},
};

static const KvResControlText sampleTexts[] = {
    {1069, "Sample Data (limit of 50 rows shown):"}, {1172, "&Retrieve Total Row Count"}};

static const KvResDialog frameDialogs[] = {
    {101, "", sampleTexts, KV_COUNT(sampleTexts)},
};

extern const KvResourcePart kvFrameTexts;
const KvResourcePart kvFrameTexts = {
    .strings = frameStrings,
    .stringCount = KV_COUNT(frameStrings),
    .dialogs = frameDialogs,
    .dialogCount = KV_COUNT(frameDialogs),
};
