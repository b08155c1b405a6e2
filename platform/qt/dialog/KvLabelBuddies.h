#pragma once
// Access keys of labels: every label whose text has one ("&Name:") and no
// control of its own gets the control that follows it in its layouts (the
// field of its form row, the next cell of its grid row or the one below, the
// next item of its box, looking outwards), else the control of the next id.
// A label set to plain text (a server's or user's text) has no access key.
#include "KvDialogExport.h"

class QWidget;

KV_DIALOG_EXPORT void KvGiveLabelsBuddies(QWidget* window);
