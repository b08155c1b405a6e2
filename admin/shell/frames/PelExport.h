#pragma once
// What the console's shell library offers to TRBMGR and its tests.
#define PEL_EXPORT __attribute__((visibility("default")))
