/*
 * Creates the application that the window tests share on the first call, and pumps its event loop
 * until a condition holds or time runs out.
 */
#include "BrowserApp.h"

#include "KvlWinShell.h"
#include "QueryTexts.h"

#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

#include <QDeadlineTimer>

namespace pvxtest {

KvlWinApp* BrowserApp()
{
    static KvlWinApp* app = [] {
        // Static, so the count and strings outlive the lambda that passes them to the application.
        static int argc = 1;
        static char name[] = "pvx_browser_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new KvlWinApp(argc, argv, "Query");
        made->InitInstance();
        LoadQueryTexts();
        static KvlSharedImageList images;
        KvlWinShellListItem::RegisterImageList(&images);
        return made;
    }();
    return app;
}

bool ProcessUntil(const std::function<bool()>& done)
{
    // Twenty seconds; a condition already true returns before any event is processed.
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace pvxtest
