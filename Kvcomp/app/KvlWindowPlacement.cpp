/*
 * Carries a window's position and state between Qt, the Win32 WINDOWPLACEMENT structure and one
 * line of text in the profile. Saving goes from KvGetWindowPlacement to KvlWriteWindowPlacement,
 * and restoring runs the opposite way. The profile is reached through the KvlWinApp object, so
 * without one nothing is stored or read.
 */
#include "KvlWindowPlacement.h"

#include "KvlWinApp.h"

#include <QWidget>
#include <cstdio>

BOOL KvGetWindowPlacement(const QWidget* window, WINDOWPLACEMENT* placement) {
  if (window == nullptr || placement == nullptr) return FALSE;
  // A maximised or minimised window gives the rectangle it would return to, so its screen-filling
  // size is not saved as the normal one.
  const QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = window->isMaximized() ? UINT(WPF_RESTORETOMAXIMIZED) : 0u;
  // Minimised is tested first: a maximised window that was then minimised is stored as minimised,
  // and only the flag above still tells that it was maximised.
  placement->showCmd = window->isMinimized()   ? SW_SHOWMINIMIZED
                       : window->isMaximized() ? SW_SHOWMAXIMIZED
                                               : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  // RECT edges lie one past the last pixel, whereas QRect::right() is the last pixel itself, so
  // left plus width is used. Left 100 and width 300 give right 400, and setting it back yields 400
  // - 100 = 300.
  placement->rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                 normal.top() + normal.height()};
  return TRUE;
}

BOOL KvSetWindowPlacement(QWidget* window, const WINDOWPLACEMENT* placement) {
  if (window == nullptr || placement == nullptr) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // Set ahead of the state, so that this becomes the rectangle a maximised window returns to.
  window->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  Qt::WindowStates state = Qt::WindowNoState;
  if (placement->showCmd == SW_SHOWMAXIMIZED) state = Qt::WindowMaximized;
  if (placement->showCmd == SW_SHOWMINIMIZED) state = Qt::WindowMinimized;
  window->setWindowState(state);
  // SW_HIDE leaves visibility as it is; a window already shown is not hidden.
  if (placement->showCmd != SW_HIDE) window->show();
  return TRUE;
}

BOOL KvlWriteWindowPlacement(WINDOWPLACEMENT* placement, const char* entry, const char* section) {
  KvlWinApp* app = KvlWinApp::App();
  if (app == nullptr) return FALSE;
  CString text;
  // A normal window at 100,50 of size 400x300 is stored as 0,1,-1,-1,-1,-1,100,50,500,350. The
  // reader expects the same order.
  text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", placement->flags, placement->showCmd, placement->ptMinPosition.x,
              placement->ptMinPosition.y, placement->ptMaxPosition.x, placement->ptMaxPosition.y,
              placement->rcNormalPosition.left, placement->rcNormalPosition.top, placement->rcNormalPosition.right,
              placement->rcNormalPosition.bottom);
  return app->WriteProfileString(section, entry, text);
}

BOOL KvlReadWindowPlacement(WINDOWPLACEMENT* placement, const char* entry, const char* section) {
  KvlWinApp* app = KvlWinApp::App();
  if (app == nullptr) return FALSE;
  const CString text = app->GetProfileString(section, entry);
  if (text.IsEmpty()) return FALSE;
  // Parsed into a local, so the caller's structure stays untouched when the text is refused.
  WINDOWPLACEMENT read;
  int consumed = 0;
  const int fields = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%n", &read.flags, &read.showCmd,
                                 &read.ptMinPosition.x, &read.ptMinPosition.y, &read.ptMaxPosition.x,
                                 &read.ptMaxPosition.y, &read.rcNormalPosition.left, &read.rcNormalPosition.top,
                                 &read.rcNormalPosition.right, &read.rcNormalPosition.bottom, &consumed);
  // %n is not counted in the result and notes where parsing stopped, so text after the tenth
  // number is refused too.
  if (fields != 10 || text[consumed] != '\0') return FALSE;  // exactly ten numbers
  read.length = sizeof(WINDOWPLACEMENT);
  *placement = read;
  return TRUE;
}

void KvlSaveWindowRestoreState(QWidget* window, const char* entry, const char* section) {
  WINDOWPLACEMENT placement;
  if (!KvGetWindowPlacement(window, &placement)) return;
  placement.ptMinPosition = {-1, -1};
  KvlWriteWindowPlacement(&placement, entry, section);
}

void KvlRestoreFrame(QWidget* frame, const char* entry, const char* section) {
  WINDOWPLACEMENT placement;
  if (!KvlReadWindowPlacement(&placement, entry, section)) return;
  placement.showCmd = SW_HIDE;  // the program shows its frame itself
  KvSetWindowPlacement(frame, &placement);
  // Not null here, since the read above succeeds only with an application object.
  KvlWinApp* app = KvlWinApp::App();
  // Only a plain start is turned into a maximised one; any other show command given at start-up is
  // kept. The flag also covers a frame that was minimised from its maximised state.
  if (app->m_nCmdShow == SW_SHOWNORMAL && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0)
    app->m_nCmdShow = SW_SHOWMAXIMIZED;
}

void KvlRestoreDialog(QWidget* dialog, const char* entry, const char* section) {
  WINDOWPLACEMENT placement;
  if (!KvlReadWindowPlacement(&placement, entry, section)) return;
  placement.showCmd = SW_HIDE;  // the dialog's modal loop shows it
  // With SW_HIDE no window state is applied, so a dialog saved while maximised opens at its normal
  // rectangle.
  KvSetWindowPlacement(dialog, &placement);
}
