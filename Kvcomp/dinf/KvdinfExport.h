// KVDINF_EXPORT marks what the catalog-information library exports; the rest
// of it is built hidden, so calls inside the library bind directly.
#pragma once

#define KVDINF_EXPORT __attribute__((visibility("default")))
