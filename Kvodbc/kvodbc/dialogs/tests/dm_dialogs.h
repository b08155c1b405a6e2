// Helpers of the connect-dialog tests through the Driver Manager: the
// application's Qt object, answers to the dialog the driver shows (known by
// one of its controls), and SQLDriverConnect with a foreign window token.
#pragma once

#include "dm_fixture.h"
#include "modal_watch.h"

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

using kvtest::Press;
using kvtest::Type;
using kvtest::WhenModal;

SQLRETURN Prompt(dmtest::Connection& c, const std::string& in, SQLUSMALLINT completion, std::string* out,
                 SQLHWND window = kForeignWindow);

} // namespace dmdialog
