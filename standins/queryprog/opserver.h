// The query program's document server (/OPSERVER): service ORVEL, topic
// system and one topic per open document.
#pragma once

#include "fixture.h"

// Serves until the close request or [FILE.EXIT()]; the exit code.
int RunOpServer(const Fixture& fixture);
