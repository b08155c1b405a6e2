// What each page of the schedule sheet does as it shows: its wizard buttons,
// or OK as the default button in property mode, and the sheet told which
// page is up.
#pragma once

#include <CPropertySheet.h>

namespace mdlr {

void ShowSchedulePage(CPropertySheet* sheet, DWORD wizardButtons, unsigned pageMessage);

} // namespace mdlr
