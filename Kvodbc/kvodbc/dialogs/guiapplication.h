// The dialog module's GUI application: the process's own, or one made here
// when the process has none; null when a non-GUI application exists or
// there is no display. Every window of the module is shown through it.
#pragma once

class QApplication;

QApplication* GuiApplication();
