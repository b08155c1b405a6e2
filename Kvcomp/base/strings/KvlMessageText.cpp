#include "KvlMessageText.h"

#include "KvlSilentModeMgr.h"

#include <mfc/KvHooks.h>

CString KvlLoadResourceString(UINT id)
{
    CString text;
    if (!KvLoadStringResource(id, text))
        text.Empty();
    return text;
}

int KvlMessageBox(const char* text, UINT type, UINT helpId)
{
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    if (silent->IsSilentMode()) {
        silent->AddMessage(text);
        return KvDefaultMessageBoxButton(type);
    }
    return AfxMessageBox(text, type, helpId);
}
