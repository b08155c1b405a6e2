#pragma once
// What the document/view library exports: everything else in it stays hidden.
#define KV_DOCVIEW_EXPORT __attribute__((visibility("default")))
