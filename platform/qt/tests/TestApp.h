#pragma once
#include <QApplication>

// One application object for the whole test program, made on first use.
inline QApplication* KvTestApp() {
  static int argc = 1;
  static char name[] = "kvtest";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}
