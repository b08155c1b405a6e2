// DulString in an archive: the CString form followed by one byte, 1 when the
// string is null.
#pragma once

#include "DulString.h"

#include <mfc/CArchive.h>

CArchive& operator<<(CArchive& ar, const DulString& s);
CArchive& operator>>(CArchive& ar, DulString& s);
