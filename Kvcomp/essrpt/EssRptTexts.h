// The report library's texts: looked up first in its own language module
// (letter Q), then along the program's resource order; "%1" .. "%9" in a
// text take the given arguments.
#pragma once

#include <mfc/CString.h>

#include <initializer_list>

class KvResourceModule;

// Ids of the library's texts in its language module.
enum : unsigned {
    kEssRptEssbaseMessage = 3001,     // %1: the server's message
    kEssRptCannotActivate = 3002,     // %1: the session's message
    kEssRptNoApplication = 3006,
    kEssRptBadMembers = 3003,
    kEssRptInitFailed = 3004,         // %1: the status
    kEssRptInitRefused = 3005,        // the status 1030019
    kEssRptNoConnection = 3007,
    kEssRptNoServer = 3008,
    kEssRptNoDatabase = 3009,
    kEssRptNoRowsOrColumns = 3010,
    kEssRptMissingDimensions = 3011,
    kEssRptDimensionDropped = 3012,   // %1: the dimension
    kEssRptDimensionMissing = 3013,   // %1: the dimension
    kEssRptLibraryNotLoaded = 3014,   // %1: the path, %2: the loader's text
    kEssRptEntryPointMissing = 3015,  // %1: the name, %2: the library's path
    kEssRptNoLines = 3016,
    kEssRptOnlyOneMember = 3017,
    kEssRptVariableRenamed = 3018,    // %1: the old name, %2: the new name
    kEssRptPasswordsDiffer = 3019,
    kEssRptNotLoggedIn = 3020,
    kEssRptXmlParserMissing = 3021,
    kEssRptNameTooLong = 3030,        // %1: the name, %2: the most characters
    kEssRptAliasTableNotSet = 3022,
    kEssRptPageReduced = 3023,
    kEssRptNameNotQuotable = 3031,    // %1: the name
    kEssRptNotBareName = 3032,        // %1: the variable's name
    kEssRptNotOneNumber = 3033,       // %1: the answer
    kEssRptTooFewFields = 3034,
    kEssRptRestrictionsRemoved = 3049,
    kEssRptTopBottomLost = 3050,
    kEssRptSortColumnsRemoved = 3051,
    kEssRptCalculationsLost = 3052,
    kEssRptCalculatedKeyAlone = 3053,
    kEssRptMemberPromptText = 3091,   // %1: the variable's name
    kEssRptNoVariableName = 3092,
    kEssRptRestrictionPromptText = 3093, // %1: the column's heading, %2: the comparison
    kEssRptTimeSeriesPromptText = 3094,  // %1: the time series
    kEssRptNoTimeSeries = 3095,
    kEssRptNoLatestMember = 3096,
    kEssRptNoValue = 3078,
    kEssRptDefaultAliasTable = 3079,
    kEssRptFirstRowsOnly = 3088,
    kEssRptApplicationHeading = 3082,
    kEssRptDatabaseHeading = 3083,
    kEssRptSelectionsHeading = 3084,
    kEssRptKindHeading = 3085,
    kEssRptNoGroup = 3086,
    kEssRptColumnPrefix = 3087,
    kEssRptTopBottomInvalid = 3090,
    kEssRptNotXml = 3160,
    kEssRptNoReport = 3161,
    kEssRptNewerVersion = 3162,
    kEssRptChangedOutside = 3163,
    kEssRptNoEssQuery = 3164,
    kEssRptAndCaption = 3165,
    kEssRptOrCaption = 3166,
    kEssRptAndName = 3167,
    kEssRptOrName = 3168,
    kEssRptOperatorHeading = 3169,
    kEssRptConditionHeading = 3170,
    kEssRptNoColumn = 3171,
    kEssRptTooManyRestrictions = 3172,
    kEssRptNumberTooLarge = 3173,
    kEssRptNumberTooSmall = 3174,
    kEssRptNotANumber = 3175,
    kEssRptComparisonText = 3312,     // + the comparison 0 .. 7, in the restriction's box
    kEssRptComparisonName = 3328,     // + the comparison 0 .. 7, in the restriction list
    kEssRptTimeSeriesText = 3344,     // %1: the period's text (3345 ..), %2: the name
    kEssRptSelectionModeText = 3360,  // + the selection mode 0 .. 10
    kEssRptFormulaError = 3392,       // + the formula's error code 1 .. 8
    kEssRptNoCalculationName = 3402,
    kEssRptAfterLastColumn = 3403,
    kEssRptSubstitutionPrefix = 3404, // what the server reads as a variable reference
};

namespace EssRptTexts {
// The library's own module (not owned); null looks only along the program's order.
void SetModule(const KvResourceModule* module);
const KvResourceModule* Module();
// The text; empty when no module holds it.
CString Load(unsigned id);
// The text with its markers %1 .. %9 replaced by the arguments in turn.
CString Format(unsigned id, std::initializer_list<const char*> arguments);
CString Substitute(const CString& text, std::initializer_list<const char*> arguments);
} // namespace EssRptTexts
