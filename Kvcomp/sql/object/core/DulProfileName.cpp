/*
 * Switches the profile name, reading the old one before setting the new; both cross to QString as
 * UTF-8.
 */
#include "DulProfileName.h"

#include <KvProfile.h>

CString ChangeProfile(CString name)
{
    const CString previous = KvProfile::ProfileName().toUtf8().constData();
    RestoreProfile(name);
    return previous;
}

void RestoreProfile(CString name)
{
    KvProfile::SetProfileName(QString::fromUtf8(static_cast<const char*>(name), name.GetLength()));
}
