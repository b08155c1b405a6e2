// The texts of a definition's frame: the sample-data pane and the status
// texts of the definition commands.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString frameStrings[] = {
    {289, "Retrieving sample data"},
    {290, "Retrieving sample data and total row count"},
    {16934, "Only a single SELECT statement can show sample data; the source statement was not run."},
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
