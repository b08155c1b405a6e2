// KVOJDBCBOX.so: the setup's message box, loaded by the driver from its own
// folder only when a setup call came with a window.
#include <QApplication>
#include <QMessageBox>

namespace {
// The process's GUI application, or one made here when there is none and a
// display (or a platform that needs none) is there.
QApplication* guiApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool display = platform.startsWith("offscreen") || platform.startsWith("minimal") ||
                   !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (QCoreApplication::instance() != nullptr || !display)
        return nullptr;
    static int argc = 1;
    static char name[] = "KVOJDBCBOX";
    static char* argv[] = {name, nullptr};
    // Kept for the rest of the process: Qt takes one application per process.
    return new QApplication(argc, argv);
}
} // namespace

// Shows the text with an OK button; 1 when it was shown, 0 without a display.
extern "C" __attribute__((visibility("default"))) int KvOjdbcSetupBox(const char* title, const char* text)
{
    if (!guiApplication())
        return 0;
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
    return 1;
}
