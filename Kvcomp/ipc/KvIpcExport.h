// The export mark of KVIPC: the library shows only the classes marked with it.
#pragma once

#define KVIPC_API __attribute__((visibility("default")))
