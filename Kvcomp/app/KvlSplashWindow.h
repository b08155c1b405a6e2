#pragma once
// The picture window shown while a program starts. One at a time; it ends
// after three seconds, on any key or click, or when hidden.
#include "KvlDib.h"
#include "KvlWindowLook.h"

#include <QWidget>

class KvlSplashWindow : public QWidget {
public:
  static void EnableSplashWindow(BOOL enable);
  static void ShowSplashWindow(const char* appName, BOOL showTexts);
  static void ShowSplashWindowWithVersion(const char* appName);
  static void HideSplashWindow();
  // A key or button press anywhere ends the splash and is swallowed.
  static BOOL PreTranslateAppMessage(QObject* receiver, QEvent* event);

  // Through the branding library when it attaches, else the built-in window.
  static void OemShowSplashWindow(const char* appName, const char* moreDetails);
  static void OemHideSplashWindow();
  static void OemEnableSplashWindow(BOOL enable);

  static UINT m_SplashBitmapId;
  static UINT m_AppInfoId;
  static UINT m_CopyrightId;
  static COLORREF m_FontColor;
  static CString m_MoreDetails;
  static const KvResourceModule* m_ResInstance;  // null: the program's resources
  static BOOL c_bShowSplashWnd;
  static KvlSplashWindow* c_pSplashWnd;

  enum : int { kLifetimeMs = 3000 };

  BOOL ShowsTexts() const { return m_showTexts; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  KvlSplashWindow(const CString& name, BOOL showTexts);
  ~KvlSplashWindow() override;
  BOOL Create();
  void Destroy();

  KvlDib m_dib;
  CString m_name;
  BOOL m_showTexts;
  int m_timer = 0;
};
