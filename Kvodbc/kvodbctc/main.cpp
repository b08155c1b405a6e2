// KVODBCTC: lists the Kestrova data sources with the driver's connection
// counters and tests, adds, configures and removes them.
//   KVODBCTC                    opens the main window
//   KVODBCTC --list             prints the list's entries and ends
//   KVODBCTC --screenshot FILE  shows the window, saves a picture of it and ends
#include "mainframe.h"
#include "odbcokapp.h"
#include "odbcokformview.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

int PrintList(COdbcOkApp& app)
{
    for (const QString& entry : app.MainFrame()->Form()->ListEntries())
        std::printf("%s\n", entry.toLocal8Bit().constData());
    return 0;
}

// Once the window is shown and laid out, its picture goes to file.
int SaveScreenshot(COdbcOkApp& app, const QString& file)
{
    CMainFrame* frame = app.MainFrame();
    frame->show();
    QTimer::singleShot(0, frame, [frame, file] {
        QApplication::exit(frame->grab().save(file) ? 0 : 1);
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const bool listOnly = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    const char* screenshot = argc > 2 && std::strcmp(argv[1], "--screenshot") == 0 ? argv[2] : nullptr;
    COdbcOkApp app(argc, argv);
    app.InitInstance();
    if (listOnly)
        return PrintList(app);
    if (screenshot != nullptr)
        return SaveScreenshot(app, QString::fromLocal8Bit(screenshot));
    app.MainFrame()->show();
    return app.exec();
}
