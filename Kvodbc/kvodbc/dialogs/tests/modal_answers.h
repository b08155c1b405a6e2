// Helpers of the dialog module's tests: the module loaded by path as the
// driver loads it, the catalogue's texts, and scripted answers to the modal
// windows it shows (the dialog, or a message box over it).
#pragma once

#include "kvodbcdlg.h"
#include "modal_watch.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace dlgtest {

// An entry of KVODBCDLG.so, null (and a test failure) when missing.
void* ModuleEntry(const char* name);
extern const KvoDlgTexts kTexts;
void EnsureApplication();

// One answer: waits until a modal window of that kind is active, then acts once.
struct Step {
    bool messageBox;
    std::function<void(QWidget*)> act;
};
// Answers the windows to come, one step after another.
void Answer(std::vector<Step> steps);

// Acting on a dialog's controls by id.
using kvtest::Press;
using kvtest::Type;
// Presses the message box's OK and hands back its text.
QString Acknowledge(QWidget* box);

} // namespace dlgtest
