// The name the schedule manager gives a further copy of an instance: a name
// ending in "(digits)" counts on, any other gets "(1)". The counter is read
// in 64 bits; digits whose next number does not fit count as no number.
#pragma once

#include <mfc/CString.h>

namespace mdlr {

CString NumberedCopyName(const CString& name);

} // namespace mdlr
