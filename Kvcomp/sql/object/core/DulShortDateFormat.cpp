/*
 * Widens the first run of y in the short date format to four: d/M/yy gives d/M/yyyy; without y
 * nothing changes.
 */
#include "DulShortDateFormat.h"

#include "DulProfileInfo.h"

void GetExtendedWinIniShortDateFormat(CString& format)
{
    DulGetProfile();
    format = DulProfileInfo::ShortDateFormat();
    int first = format.Find('y');
    if (first < 0)
        return;
    int run = 0;
    while (first + run < format.GetLength() && format[first + run] == 'y')
        ++run;
    if (run < 4)
        format.Insert(first, CString('y', 4 - run));
}
