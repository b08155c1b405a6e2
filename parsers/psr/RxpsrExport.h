// RXPSR_EXPORT marks the classes RXPsr exports; everything else in it is
// built hidden.
#pragma once

#define RXPSR_EXPORT __attribute__((visibility("default")))
