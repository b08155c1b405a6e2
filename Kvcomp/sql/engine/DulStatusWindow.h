// DulStatusWindow: the window of a DulStatusDialog made over a parent: its
// title, status line and Cancel button. It installs a message pump that
// handles the program's events while the engine waits for a statement, and
// puts the previous pump back when it goes.
#pragma once

#include "DulMessageHandler.h"

#include <mfc/CString.h>

#include <QDialog>

class DulStatusDialog;
class QLabel;

class DulStatusWindow : public QDialog {
public:
    DulStatusWindow(QWidget* parent, const CString& title, DulStatusDialog& owner);
    ~DulStatusWindow() override;

    void ShowStatus(const CString& text);
    // A window can be had only in a program with a widget application.
    static bool Available();

private:
    QLabel* m_status;
    DulMessageHandler::Pump m_previousPump;
};
