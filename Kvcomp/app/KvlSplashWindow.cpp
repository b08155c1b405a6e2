/*
 * Shows a borderless picture on top of other windows while the program starts, and takes it away
 * again. Show calls do nothing until EnableSplashWindow has been given TRUE, and c_pSplashWnd
 * holds the one live window. The lifetime timer, a key or mouse press and an explicit hide all end
 * in Destroy. The picture id is read when the window is created, the text ids and colour at each
 * paint, so a program sets these static members before the show call.
 */
#include "KvlSplashWindow.h"

#include "KvOemDll.h"
#include "KvlAboutDialog.h"
#include "KvlWinApp.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

UINT KvlSplashWindow::m_SplashBitmapId = 16961;
UINT KvlSplashWindow::m_AppInfoId = 16800;
UINT KvlSplashWindow::m_CopyrightId = 16902;
COLORREF KvlSplashWindow::m_FontColor = RGB(255, 255, 255);
CString KvlSplashWindow::m_MoreDetails;
const KvResourceModule* KvlSplashWindow::m_ResInstance = nullptr;
BOOL KvlSplashWindow::c_bShowSplashWnd = FALSE;
KvlSplashWindow* KvlSplashWindow::c_pSplashWnd = nullptr;

KvlSplashWindow::KvlSplashWindow(const CString& name, BOOL showTexts)
    : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      m_name(name),
      m_showTexts(showTexts) {
  setAttribute(Qt::WA_DeleteOnClose);
  KvlApplyWindowLook(this);
  setCursor(Qt::ArrowCursor);
}

KvlSplashWindow::~KvlSplashWindow() {
  // Deletion runs later than Destroy, when a newer splash may already be registered, so only the
  // window's own entry is cleared.
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

void KvlSplashWindow::EnableSplashWindow(BOOL enable) { c_bShowSplashWnd = enable; }

void KvlSplashWindow::ShowSplashWindow(const char* appName, BOOL showTexts) {
  if (!c_bShowSplashWnd || c_pSplashWnd != nullptr) return;
  CString name = appName;
  if (name.IsEmpty()) name = QGuiApplication::applicationName().toUtf8().constData();
  KvlSplashWindow* window = new KvlSplashWindow(name, showTexts);
  // Create fails before the window is shown or its timer started, so a plain delete is enough
  // here.
  if (!window->Create()) {
    delete window;
    return;
  }
  c_pSplashWnd = window;
  // Paints at once, since the event loop may not run until start-up is over.
  window->repaint();
}

void KvlSplashWindow::ShowSplashWindowWithVersion(const char* appName) { ShowSplashWindow(appName, TRUE); }

void KvlSplashWindow::HideSplashWindow() {
  if (c_pSplashWnd != nullptr) c_pSplashWnd->Destroy();
}

BOOL KvlSplashWindow::Create() {
  if (!m_dib.Load(m_ResInstance, m_SplashBitmapId)) return FALSE;
  setFixedSize(475, 270);
  // Centres on the part of the screen left free by panels: with 1920x1080 at 0,0 the centres are
  // 959,539 and 237,134, so the window goes to 722,405.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  show();
  m_timer = startTimer(kLifetimeMs);
  return TRUE;
}

void KvlSplashWindow::Destroy() {
  // Cleared first, so that input is no longer swallowed and a new splash can be shown while this
  // one awaits deletion.
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
  if (m_timer != 0) killTimer(m_timer);
  m_timer = 0;
  close();  // deletes the object once the event loop runs
  if (KvlWinApp* app = KvlWinApp::App(); app != nullptr && app->m_pMainWnd) app->m_pMainWnd->repaint();
}

void KvlSplashWindow::timerEvent(QTimerEvent*) { Destroy(); }

void KvlSplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_dib.Draw(painter, nullptr);
  if (!m_showTexts) return;
  KvlPaintSplashTexts(painter, {m_name, m_AppInfoId, m_CopyrightId, m_FontColor, m_MoreDetails, m_ResInstance,
                                KvlAboutDialog::GetFormattedVersionString()});
}

BOOL KvlSplashWindow::PreTranslateAppMessage(QObject*, QEvent* event) {
  // Only the press that ends the splash is lost: Destroy clears the pointer, and later events
  // pass.
  if (c_pSplashWnd == nullptr) return FALSE;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claimed so that no shortcut fires; the key press that follows ends the splash.
      event->accept();
      return TRUE;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      c_pSplashWnd->Destroy();
      return TRUE;
    default:
      return FALSE;
  }
}

void KvlSplashWindow::OemShowSplashWindow(const char* appName, const char* moreDetails) {
  // The moreDetails argument reaches the branding library only; the built-in window draws
  // m_MoreDetails instead.
  if (KvOemDll::Attach())
    KvOemDll::ShowSplashWindow(appName, moreDetails);
  else
    ShowSplashWindow(appName, TRUE);
}

void KvlSplashWindow::OemHideSplashWindow() {
  if (KvOemDll::Attach())
    KvOemDll::HideSplashWindow();
  else
    HideSplashWindow();
}

void KvlSplashWindow::OemEnableSplashWindow(BOOL enable) {
  if (KvOemDll::Attach())
    KvOemDll::EnableSplashWindow(enable);
  else
    EnableSplashWindow(enable);
}
