// Texts asked for by resource id, and message boxes. In silent mode a box
// shows nothing: its text goes to KvlSilentModeMgr and the box answers with
// its default button, so an unattended run never waits on a user.
#pragma once

#include <mfc/CString.h>

// The string resource id of the running program; the empty text when there
// is none.
CString KvlLoadResourceString(UINT id);

// Shows text with the message-box type flags and help context id; returns
// the id of the button pressed.
int KvlMessageBox(const char* text, UINT type, UINT helpId);
