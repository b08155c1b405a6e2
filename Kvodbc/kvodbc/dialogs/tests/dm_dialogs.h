// Helpers of the connect-dialog tests through the Driver Manager: the
// application's Qt object, answers to the dialog the driver shows (known by
// one of its controls), and SQLDriverConnect with a foreign window token.
#pragma once

#include "dm_fixture.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace dmdialog {

enum : int { kOk = 1, kCancel = 2 };

// Not a window of any toolkit: the driver may only test it for null.
extern SQLHWND const kForeignWindow;

void EnsureApplication();

// Acts once on the first visible modal dialog holding a control of that id
// (0: a message box). The watch is the caller's to delete if it may not fire.
QObject* WhenDialog(int controlId, std::function<void(QWidget*)> act);

// Types into an edit or an editable drop-down, and presses a button by id.
void Type(QWidget* dialog, int id, const QString& text);
void Press(QWidget* dialog, int id);

SQLRETURN Prompt(dmtest::Connection& c, const std::string& in, SQLUSMALLINT completion, std::string* out,
                 SQLHWND window = kForeignWindow);

} // namespace dmdialog
