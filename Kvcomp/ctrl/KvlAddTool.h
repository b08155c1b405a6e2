#pragma once
// Hover help for a window: the text, or the string resource, as its tool tip.
#include <mfc/afx.h>

class QWidget;

void KvlAddTool(QWidget* window, const char* text);
void KvlAddTool(QWidget* window, UINT textId);
