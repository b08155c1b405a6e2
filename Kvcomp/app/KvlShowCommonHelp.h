#pragma once
// Context help: the program's help file, opened with the desktop's opener.
#include <mfc/afx.h>

class QWidget;

enum : UINT { AFX_IDP_FAILED_TO_LAUNCH_HELP = 61703, KV_IDS_NO_HELP_FILE = 0xF116, HID_BASE_COMMAND = 0x20000 };

// The help file of a program ("folder/ABC.hlp" for folder/ABC) and the
// name of its help window ("bigwin").
void KvlCommonHelpFile(const char* programPath, CString& helpFile, CString& helpWindow);
// Opens the help file at topic id + HID_BASE_COMMAND. A missing file is
// named in a message that no help is installed; a file the desktop cannot
// open gives the message that help could not be launched.
void KvlShowCommonHelp(QWidget* window, DWORD id);

// Tests: a hook that takes every help request (window and id as asked) in
// place of the help file; null restores the file. Returns the previous hook.
using KvlCommonHelpHook = void (*)(QWidget* window, DWORD id);
KvlCommonHelpHook KvlSetCommonHelpHook(KvlCommonHelpHook hook);
