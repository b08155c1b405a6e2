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

// While it lives, the message boxes shown go over this owner window (an
// opaque window handle; null: the active window) with this caption (null:
// the application's name), for a caller that names its own.
class KvlMessageBoxPlace {
public:
    KvlMessageBoxPlace(void* owner, const char* caption);
    ~KvlMessageBoxPlace();
    KvlMessageBoxPlace(const KvlMessageBoxPlace&) = delete;
    KvlMessageBoxPlace& operator=(const KvlMessageBoxPlace&) = delete;

    static void* Owner();
    static const char* Caption();

private:
    void* m_previousOwner;
    const char* m_previousCaption;
};
