// Running the file dialog offscreen while a script acts on it, and message
// boxes answered from a queue with their texts kept.
#pragma once

#include "KvQueryFileDialog.h"

#include <QString>
#include <QStringList>

class QTimer;

#include <functional>
#include <string>
#include <vector>

namespace filedlgtest {

using Act = std::function<void(QWidget* window, KvQueryFileDialog& dialog)>;

// Runs the dialog; once it has walked to its start and is enabled, each act
// runs in turn, each after the dialog is enabled again; the dialog is
// cancelled after the last act when it is still open.
INT_PTR RunDialog(KvQueryFileDialog& dialog, std::vector<Act> acts);
// Runs a sheet (or any modal window run by run) while acts run on it as above.
using WindowAct = std::function<void(QWidget* window)>;
INT_PTR RunWindow(const std::function<INT_PTR()>& run, std::vector<WindowAct> acts);

// While it lives, the first modal window over outer that is up gets act, once.
class NestedWindow {
public:
    NestedWindow(QWidget* outer, WindowAct act);
    ~NestedWindow();
    NestedWindow(const NestedWindow&) = delete;
    NestedWindow& operator=(const NestedWindow&) = delete;
    bool Done() const { return m_done; }

private:
    QTimer* m_timer;
    bool m_done = false;
};

// Acts: type a text (as set, not keyed) and press OK; press OK.
Act TypeAndOk(const QString& text);
Act Ok();
std::string Folder(QWidget* window);
// A picture of the window into $MDLR_PICTURES/name.png, when that is set.
void Picture(QWidget* window, const char* name);
std::string Name(QWidget* window);

// While it lives, every message box is answered, its text kept.
class Boxes {
public:
    Boxes();
    ~Boxes();
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    // Box texts so far, and the answers to give next (IDOK when none left).
    static QStringList texts;
    static std::vector<int> answers;
};

} // namespace filedlgtest
