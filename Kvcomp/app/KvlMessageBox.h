#pragma once
// Message boxes of the suite as Qt message boxes: the handler behind
// AfxMessageBox, and a box with an owner and caption of its own.
#include <mfc/afx.h>

class QWidget;

// Shows text with the MB_ type flags, the application's name as caption;
// returns the IDOK ... IDCONTINUE id of the button pressed.
int KvlShowMessageBox(LPCTSTR text, UINT type, UINT helpId);
int KvlMessageBox(QWidget* owner, const char* text, const char* caption, UINT type);
