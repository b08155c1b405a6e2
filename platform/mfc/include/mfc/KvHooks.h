// Message boxes and string resources, routed through hooks that the
// application shell installs. Until then a message box writes its text to
// stderr and answers with its default button, and no string resource exists.
#pragma once

#include <mfc/CString.h>
#include <mfc/types.h>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_NOFOCUS 0x00008000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000u
#define MB_TOPMOST 0x00040000u
#define MB_RIGHT 0x00080000u
#define MB_RTLREADING 0x00100000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u
#define MB_MODEMASK 0x00003000u
#define MB_MISCMASK 0x0000C000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Shows text with the message-box type flags and help context id; returns
// the id of the button pressed.
typedef int (*KvMessageBoxHandler)(LPCTSTR text, UINT type, UINT helpId);
// Fills text with string resource id; returns FALSE when there is none.
typedef BOOL (*KvStringLoader)(UINT id, CString& text);

// Each returns the handler it replaces; nullptr restores the default.
KvMessageBoxHandler KvSetMessageBoxHandler(KvMessageBoxHandler handler);
KvStringLoader KvSetStringLoader(KvStringLoader loader);
// Moves on with every KvSetStringLoader: what was worked out from loaded
// strings under another number may no longer hold.
unsigned KvStringLoaderGeneration();

// The button a box of this type answers with when nobody presses one.
int KvDefaultMessageBoxButton(UINT type);

BOOL KvLoadStringResource(UINT id, CString& text);

// Host strings are the hosting program's own texts (the variable marker, a
// default length). They are looked up apart from the language library, whose
// messages may use the same numbers. Setting a loader also moves the generation.
KvStringLoader KvSetHostStringLoader(KvStringLoader loader);
BOOL KvLoadHostStringResource(UINT id, CString& text);

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// A help id of (UINT)-1 uses the text's own id, as a prompt id doubles as its help context.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
