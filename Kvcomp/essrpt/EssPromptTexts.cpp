/*
 * Turns time series names and selection modes into texts from the text table, and builds the
 * prompt variable of a time series. Both lookups add an index to the id of a first text, so the
 * order of the texts must match the order of the periods and modes.
 */
#include "EssPromptTexts.h"

#include "EssRptTexts.h"
#include "EssbaseMemberSelection.h"

#include <iterator>

namespace {

const char* const kPeriods[] = {"H-T-D", "Y-T-D", "S-T-D", "P-T-D", "Q-T-D", "M-T-D", "W-T-D", "D-T-D"};
constexpr unsigned kFirstPeriodText = 3345;

} // namespace

namespace EssPromptTexts {

CString TimeSeriesText(const CString& name)
{
    // The position picks the text: "Q-T-D" is at 4, so its text is 3345 + 4 = 3349.
    for (std::size_t i = 0; i < std::size(kPeriods); ++i)
        if (name == kPeriods[i])
            return EssRptTexts::Format(kEssRptTimeSeriesText,
                                       {EssRptTexts::Load(kFirstPeriodText + static_cast<unsigned>(i)), name});
    return name;
}

CString SelectionModeText(int mode) { return EssRptTexts::Load(kEssRptSelectionModeText + static_cast<unsigned>(mode)); }

std::unique_ptr<DulPromptListVariable> MakeTimeSeriesVariable(const CString& series, bool several)
{
    auto variable =
        EssMakeSelectionVariable(series, EssRptTexts::Format(kEssRptTimeSeriesPromptText, {series}), several);
    variable->SetDefaultPromptAnswerType(DulPromptVariable::CurrentValueDefault);
    return variable;
}

} // namespace EssPromptTexts
