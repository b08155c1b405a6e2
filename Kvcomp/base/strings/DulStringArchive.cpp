#include "DulString.h"

#include <mfc/CArchive.h>

CArchive& operator<<(CArchive& ar, const DulString& s)
{
    ar << static_cast<const CString&>(s);
    ar << static_cast<BYTE>(s.IsNull() ? 1 : 0);
    return ar;
}

CArchive& operator>>(CArchive& ar, DulString& s)
{
    // Read into a plain text first: an empty text read into a null string
    // must not stay null.
    s.SetNull(FALSE);
    ar >> static_cast<CString&>(s);
    BYTE null = 0;
    ar >> null;
    if (null != 0)
        s.SetNull(TRUE);
    return ar;
}
