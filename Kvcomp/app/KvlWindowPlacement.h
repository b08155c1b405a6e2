#pragma once
// Window placements saved in and restored from the program's profile as ten
// numbers: flags, show command, minimised x,y, maximised x,y, and the normal
// rectangle's left, top, right, bottom.
#include "KvWinTypes.h"

#include <mfc/afx.h>

class QWidget;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

enum : UINT { WPF_SETMINPOSITION = 1, WPF_RESTORETOMAXIMIZED = 2 };

// The placement of a window: its normal rectangle and its shown state.
BOOL KvGetWindowPlacement(const QWidget* window, WINDOWPLACEMENT* placement);
// Applies a placement; SW_HIDE sets the geometry and state without showing.
BOOL KvSetWindowPlacement(QWidget* window, const WINDOWPLACEMENT* placement);

BOOL KvlWriteWindowPlacement(WINDOWPLACEMENT* placement, const char* entry, const char* section);
BOOL KvlReadWindowPlacement(WINDOWPLACEMENT* placement, const char* entry, const char* section);
void KvlSaveWindowRestoreState(QWidget* window, const char* entry, const char* section);
void KvlRestoreFrame(QWidget* frame, const char* entry, const char* section);
void KvlRestoreDialog(QWidget* dialog, const char* entry, const char* section);
