// The window tests' application: the query program's texts and pictures,
// the shared image list with the PC's icons attached, and helpers that wait
// for the event loop.
#pragma once

#include <functional>

class KvlWinApp;

namespace pvxtest {

KvlWinApp* BrowserApp();
// Runs the event loop until done() holds; false when it never does.
bool ProcessUntil(const std::function<bool()>& done);

} // namespace pvxtest
