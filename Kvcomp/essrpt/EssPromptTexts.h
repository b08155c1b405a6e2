// The texts the prompt windows show and the prompt variables they make: a
// time series by its period's name, a selection mode by name, and the
// default prompt variable of a time series whose latest period is asked.
#pragma once

#include <DulPromptListVariable.h>

#include <mfc/CString.h>

#include <memory>

namespace EssPromptTexts {
// "Q-T-D" as "Quarter to date (Q-T-D)"; any other name as it is.
CString TimeSeriesText(const CString& name);
// Modes 0 .. 7 by name.
CString SelectionModeText(int mode);
// Named for the time series, asking one latest member or several.
std::unique_ptr<DulPromptListVariable> MakeTimeSeriesVariable(const CString& series, bool several);
} // namespace EssPromptTexts
