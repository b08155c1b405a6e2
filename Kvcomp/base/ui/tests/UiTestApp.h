#pragma once
#include <QApplication>

// The application object for the window-helper tests, made on first use,
// with its profile in a temporary folder.
QApplication* KvUiTestApp();
