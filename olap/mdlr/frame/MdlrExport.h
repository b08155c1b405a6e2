// KV_MDLR_EXPORT marks the library's entry points: C names, the only ones
// it shows; everything else is built hidden.
#pragma once

#define KV_MDLR_EXPORT extern "C" __attribute__((visibility("default")))
