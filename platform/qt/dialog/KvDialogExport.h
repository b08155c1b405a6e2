#pragma once
// What the dialog library exports: everything else in it stays hidden.
#define KV_DIALOG_EXPORT __attribute__((visibility("default")))
