#include "KvlOwnerWindow.h"

#include <QApplication>
#include <QWidget>

QWidget* KvlSignOnOwnerWindow()
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return nullptr;
  // With no window active (the program is not in front, or a dialog just
  // closed) the sign-on still needs a parent, else the driver cannot ask.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr)
    owner = QApplication::activeWindow();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (owner == nullptr && window->isVisible() && window->windowType() == Qt::Window)
      owner = window;
  return owner;
}
