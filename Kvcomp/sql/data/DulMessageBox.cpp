/*
 * Picks a default icon from the button set before handing the box to KvlMessageBox.
 */
#include "DulMessageBox.h"

#include <KvlMessageText.h>

#include <mfc/KvHooks.h>

unsigned DulMessageBoxType(unsigned type)
{
    // An icon chosen by the caller wins, so applying this twice changes nothing.
    if ((type & MB_ICONMASK) != 0)
        return type;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
        return type | MB_ICONEXCLAMATION;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return type | MB_ICONQUESTION;
    default:
        return type;
    }
}

int DulMessageBox(const char* text, unsigned type, CWnd*, const char*)
{
    // KvlMessageBox routes to the silent-mode collector when no user is there.
    return KvlMessageBox(text ? text : "", DulMessageBoxType(type), 0);
}
