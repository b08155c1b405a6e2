#pragma once
#include "KvlWinApp.h"

#include <QString>
#include <vector>

// The one application object of the test program, made on first use, with
// its registry in a temporary folder and the foundation's resources as the
// program's own.
KvlWinApp* KvTestApp();
// Message boxes shown since the last call, and the answer the next ones give.
std::vector<QString> KvTakeMessageBoxes();
void KvSetMessageBoxAnswer(int button);
// The folder of the test program and the other build outputs.
QString KvTestBinFolder();
