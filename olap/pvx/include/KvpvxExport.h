// KVPVX_EXPORT marks what the KVPVX library exports; everything else in it is
// built hidden.
#pragma once

#define KVPVX_EXPORT __attribute__((visibility("default")))
