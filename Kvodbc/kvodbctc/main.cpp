// KVODBCTC: lists the Kestrova data sources with the driver's connection
// counters and tests, adds, configures and removes them.
//   KVODBCTC           opens the main window
//   KVODBCTC --list    prints the list's entries and ends (for scripts)
#include "mainframe.h"
#include "odbcokapp.h"
#include "odbcokformview.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool listOnly = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    COdbcOkApp app(argc, argv);
    app.InitInstance();
    if (listOnly) {
        for (const QString& entry : app.MainFrame()->Form()->ListEntries())
            std::printf("%s\n", entry.toLocal8Bit().constData());
        return 0;
    }
    app.MainFrame()->show();
    return app.exec();
}
