/*
 * Sets a widget's tool tip from UTF-8 text or a string resource, ignoring a null widget.
 */
#include "KvlAddTool.h"

#include "KvResourceModule.h"

#include <QWidget>

void KvlAddTool(QWidget* window, const char* text) {
  if (window != nullptr) window->setToolTip(QString::fromUtf8(text ? text : ""));
}

void KvlAddTool(QWidget* window, UINT textId) {
  if (window != nullptr) window->setToolTip(KvResources::LoadString(textId));
}
