#pragma once
// The user's folder for files the transfer editor writes by default (its
// run log): $XDG_STATE_HOME/kestrova/ or ~/.local/state/kestrova/, made
// (0700) on first use, as the driver's logs are.
#include <mfc/CString.h>

// The folder with its final "/"; empty when none can be made.
CString TransferStateFolder();
