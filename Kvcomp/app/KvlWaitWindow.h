#pragma once
// The small window shown when a lengthy operation outlasts a delay: a moving
// marker (or an animation), a comment line and a status line. Waits nest;
// the window goes when the last one ends. A modeless dialog over template 3.
#include "CDialog.h"
#include "KvlDib.h"
#include "KvlWindowLook.h"
#include "KvWindowMessage.h"

#include <QBasicTimer>

class QLabel;
class QMovie;

class KvlWaitWindow : public CDialog {
public:
  enum : UINT { IDD = 3 };
  enum : int { IDC_WAIT_MARKER = 16910, IDC_WAIT_COMMENT = 16911, IDC_WAIT_STATUS = 16912 };

  static void EnableWaitWindow(BOOL enable);
  // delaySeconds -1 takes c_nWaitDelay.
  static void ShowWaitWindow(QWidget* owner, int delaySeconds = -1);
  static void HideWaitWindow();
  static void HideWaitWindowNow();
  static void SetWaitDelay(int seconds) { c_nWaitDelay = seconds; }
  static void SetAVI(UINT id);
  static void SetCommentText(UINT id);
  static void SetCommentText(const char* text);
  static void SetStatusText(UINT id);
  static void SetStatusText(const char* text);
  // Message 2025 (status text id in lParam) for anybody sets the status
  // line; while a wait runs, clicks on the program's other windows are held off.
  static BOOL PreTranslateAppMessage(QObject* receiver, QEvent* event);

  static BOOL c_bShowWaitWnd;
  static KvlWaitWindow* c_pWaitWnd;
  static int c_nWaitCount;
  static int c_nWaitDelay;
  static BOOL c_bUseAnimation;
  static UINT c_AVI;

  enum : unsigned { kStatusTextMessage = KV_WM_USER + 1001 };
  enum : int { kMarkerLength = 40, kMarkerIntervalMs = 150 };

  QString CommentText() const;
  QString StatusText() const;
  QString MarkerText() const;

protected:
  // Neither Enter, Escape nor the close box ends a wait.
  void OnOK() override {}
  void OnCancel() override {}
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  explicit KvlWaitWindow(QWidget* owner);
  ~KvlWaitWindow() override;
  BOOL Build();
  void StartShowTimer(int seconds);
  void MoveMarker();
  void Destroy();

  KvlDib m_background;
  QLabel* m_marker = nullptr;
  QLabel* m_animation = nullptr;
  QMovie* m_movie = nullptr;
  QLabel* m_comment = nullptr;
  QLabel* m_status = nullptr;
  QByteArray m_movieData;
  QBasicTimer m_showTimer;    // 3001: the delay before the window shows
  QBasicTimer m_markerTimer;  // 3002: moves the marker
  int m_position = 0;
  bool m_rightwards = true;
};

// Lets a window enter and leave its wait state on the registered messages
// "KestrovaBeginWait" and "KestrovaEndWait"; true when event was one of them.
bool KvlHandleWaitMessages(QWidget* window, QEvent* event);
