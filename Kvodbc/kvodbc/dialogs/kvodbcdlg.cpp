// KVODBCDLG.so: the driver's connect dialogs, loaded by the driver from its
// own folder only when one must be shown. Exports only the entry points
// named in kvodbcdlg.h.
#include "collectiondialog.h"
#include "drivertextsource.h"
#include "guiapplication.h"
#include "kvodbcdlg.h"
#include "librarychoicedialog.h"
#include "librarylistdialog.h"
#include "logindialog.h"

#include <QApplication>

namespace {
// A platform that needs no display, or a display to show on.
bool HaveDisplay()
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

QApplication* GuiApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (QCoreApplication::instance() != nullptr || !HaveDisplay())
        return nullptr;
    static int argc = 1;
    static char name[] = "KVODBCDLG";
    static char* argv[] = {name, nullptr};
    // Kept for the rest of the process: Qt takes one application per process.
    return new QApplication(argc, argv);
}

namespace {

int DialogEnd(INT_PTR end)
{
    if (end == IDOK)
        return KVODLG_OK;
    return end == IDCANCEL ? KVODLG_CANCEL : KVODLG_FAILED;
}

// Runs one dialog with the driver's texts, owned by the window the user
// works in when there is one.
template <class Dialog, class Values>
int RunDialog(const KvoDlgTexts* texts, Values* values)
{
    if (texts == nullptr || values == nullptr)
        return KVODLG_FAILED;
    if (GuiApplication() == nullptr)
        return KVODLG_NOT_SHOWN;
    DriverTextSource source(*texts);
    Dialog dialog(*values, QApplication::activeWindow());
    dialog.SetTextSource(&source);
    return DialogEnd(dialog.DoModal());
}
} // namespace

#define KVODLG_EXPORT extern "C" __attribute__((visibility("default")))

KVODLG_EXPORT int KvoDlgRunLogin(const KvoDlgTexts* texts, KvoDlgLogin* login)
{
    return RunDialog<LoginDialog>(texts, login);
}

KVODLG_EXPORT int KvoDlgRunCollection(const KvoDlgTexts* texts, KvoDlgLibraryChoice* choice)
{
    return RunDialog<CollectionDialog>(texts, choice);
}

KVODLG_EXPORT int KvoDlgRunLibraryList(const KvoDlgTexts* texts, KvoDlgLibraryChoice* choice)
{
    return RunDialog<LibraryListDialog>(texts, choice);
}

KVODLG_EXPORT int KvoDlgRunDefaultLibrary(const KvoDlgTexts* texts, KvoDlgDefaultLibrary* library)
{
    return RunDialog<LibraryChoiceDialog>(texts, library);
}
