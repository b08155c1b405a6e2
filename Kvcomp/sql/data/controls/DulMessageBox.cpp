/*
 * Shows a message box, or in silent mode collects its text and answers at once without showing
 * anything. The shown box gets a fitting icon from DulMessageBoxType; the silent answer comes from
 * DulSilentAnswer. The overload with a text id loads the string and goes the same way.
 */
#include "DulMessageBox.h"

#include <KvlMessageText.h>
#include <KvlSilentModeMgr.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QWidget>

namespace {

// Collected after a question that nobody answered.
const char kUnexpected[] = "The previous message was unexpected and may not be handled appropriately.";

bool AnswersWithoutAsking(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_ABORTRETRYIGNORE:
    case MB_RETRYCANCEL:
        return true;
    default:
        return false;
    }
}

} // namespace

unsigned DulMessageBoxType(unsigned type)
{
    // An icon chosen by the caller is kept; only a type without one gets an icon by its buttons.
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

int DulSilentAnswer(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int DulMessageBox(const char* text, unsigned type, const CWnd* parent, const char* caption)
{
    const char* shown = text != nullptr ? text : "";
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    if (silent->IsSilentMode()) {
        silent->AddMessage(shown);
        // MB_YESNO, for example, collects the text and then kUnexpected, and returns IDYES; MB_OK
        // collects the text alone.
        if (!AnswersWithoutAsking(type))
            silent->AddMessage(kUnexpected);
        return DulSilentAnswer(type);
    }
    const void* owner = parent;
    // activeWindow belongs to QApplication, so it is asked only when the running application
    // object is one; otherwise the owner stays null.
    if (owner == nullptr && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        owner = QApplication::activeWindow();
    KvlMessageBoxPlace place(const_cast<void*>(owner), caption);
    return AfxMessageBox(shown, DulMessageBoxType(type), 0);
}

int DulMessageBox(unsigned textId, unsigned type, const CWnd* parent, const char* caption)
{
    const CString text = KvlLoadResourceString(textId);
    return DulMessageBox(static_cast<const char*>(text), type, parent, caption);
}
