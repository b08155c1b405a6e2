/*
 * Makes the tests' one QApplication, its configuration folder set beforehand and its arguments
 * static because Qt keeps referring to them.
 */
#include "UiTestApp.h"

#include <QTemporaryDir>

QApplication* KvUiTestApp() {
  static QApplication* app = [] {
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    static int argc = 1;
    static char name[] = "KVBASE_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return app;
}
