// KVSQL_EXPORT marks the classes the KVSQL library exports; everything else in
// it is built hidden, so calls inside the library bind directly.
#pragma once

#define KVSQL_EXPORT __attribute__((visibility("default")))
