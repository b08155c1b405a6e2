/*
 * Tells the user that a lengthy operation is running, with a wait cursor at once and a small
 * window after a delay. ShowWaitWindow and HideWaitWindow are called in pairs and may nest;
 * c_nWaitCount holds the depth and c_pWaitWnd the one shared window. The window is built hidden on
 * the first call, and its timer shows it if a wait is still on. Both timers need the event loop,
 * so an operation that never lets events run sees neither the window nor a moving marker.
 */
#include "KvlWaitWindow.h"

#include "KvResourceModule.h"
#include "KvlWinApp.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QTimerEvent>

BOOL KvlWaitWindow::c_bShowWaitWnd = FALSE;
KvlWaitWindow* KvlWaitWindow::c_pWaitWnd = nullptr;
int KvlWaitWindow::c_nWaitCount = 0;
int KvlWaitWindow::c_nWaitDelay = 4;
BOOL KvlWaitWindow::c_bUseAnimation = FALSE;
UINT KvlWaitWindow::c_AVI = 0;

namespace {

// Does nothing without an application object, so waits may be started and ended outside its
// lifetime.
void BeginWaitCursor() {
  if (KvlWinApp* app = KvlWinApp::App()) app->BeginWaitCursor();
}

void EndWaitCursor() {
  if (KvlWinApp* app = KvlWinApp::App()) app->EndWaitCursor();
}

QLabel* MakeLine(QWidget* parent, int id, const QRect& rect, const QFont& font) {
  auto* label = KvControl<QLabel>(parent, id);
  label->setGeometry(rect);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

}  // namespace

KvlWaitWindow::KvlWaitWindow(QWidget* owner)
    : CDialog(IDD, owner ? owner->window() : nullptr) {
  // With the hints customised and only the title asked for, the window has no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  KvlApplyWindowLook(this);
  setCursor(Qt::WaitCursor);
}

KvlWaitWindow::~KvlWaitWindow() {
  if (c_pWaitWnd == this) c_pWaitWnd = nullptr;
}

// Painted over a picture of fixed size: the lines have fixed places.
BOOL KvlWaitWindow::Build() {
  // Loaded before any child is made; on failure ShowWaitWindow deletes the window and the wait
  // goes on with the cursor alone.
  if (!m_background.Load(nullptr, 16901)) return FALSE;
  setFixedSize(300, 165);
  const QFont font = KvlWindowFont(12);
  if (c_bUseAnimation) {
    m_animation = new QLabel(this);
    // A QRect made from two points includes both, so this one is 270 by 45 pixels.
    m_animation->setGeometry(QRect(QPoint(15, 5), QPoint(284, 49)));
    m_animation->setAlignment(Qt::AlignCenter);
    m_animation->setAttribute(Qt::WA_TranslucentBackground);
    // The animation is an animated image resource, played on its own.
    m_movieData = KvResources::BitmapData(c_AVI);
    // The buffer refers to m_movieData without copying it, so the bytes must stay in the member,
    // unchanged, while the movie plays.
    auto* buffer = new QBuffer(&m_movieData, this);
    m_movie = new QMovie(buffer, QByteArray(), this);
    m_animation->setMovie(m_movie);
    m_movie->start();
  } else {
    m_marker = MakeLine(this, IDC_WAIT_MARKER, QRect(QPoint(25, 15), QPoint(274, 59)), font);
    m_marker->setWordWrap(false);
    m_marker->setText(QString(kMarkerLength, QLatin1Char('_')));
    m_markerTimer.start(kMarkerIntervalMs, this);
  }
  m_comment = MakeLine(this, IDC_WAIT_COMMENT, QRect(QPoint(25, 60), QPoint(269, 94)), font);
  m_status = MakeLine(this, IDC_WAIT_STATUS, QRect(QPoint(25, 100), QPoint(269, 134)), font);
  // The parent is the owner's top-level window, whose geometry is in screen coordinates, as move
  // needs them. For an owner at 100,100 of 800x600 the window goes to 350,317.
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  return TRUE;
}

void KvlWaitWindow::EnableWaitWindow(BOOL enable) { c_bShowWaitWnd = enable; }

void KvlWaitWindow::ShowWaitWindow(QWidget* owner, int delaySeconds) {
  // The cursor changes even when the window is disabled, and HideWaitWindow likewise ends it
  // before its own test, so the pairs stay balanced.
  BeginWaitCursor();
  if (!c_bShowWaitWnd) return;
  // Counted before the window is built: if Build fails, the matching hide still finds its wait,
  // and a nested call tries to build again.
  ++c_nWaitCount;
  if (c_pWaitWnd == nullptr) {
    auto* window = new KvlWaitWindow(owner);
    if (!window->Build()) {
      delete window;
      return;
    }
    c_pWaitWnd = window;
  }
  // A nested call starts the delay anew: with 4 seconds, a second call after 3 seconds moves the
  // showing to second 7.
  c_pWaitWnd->StartShowTimer(delaySeconds == -1 ? c_nWaitDelay : delaySeconds);
}

void KvlWaitWindow::StartShowTimer(int seconds) {
  if (seconds < 0) return;  // a delay of -1 in c_nWaitDelay: never shown
  m_showTimer.start(seconds * 1000, this);
}

void KvlWaitWindow::HideWaitWindow() {
  EndWaitCursor();
  if (!c_bShowWaitWnd) return;
  // After two shows the first hide leaves 1 and returns; the second reaches 0 and destroys the
  // window. A surplus hide gives -1, which the next line sets back to 0.
  if (--c_nWaitCount > 0) return;
  c_nWaitCount = 0;
  if (c_pWaitWnd != nullptr) c_pWaitWnd->Destroy();
}

void KvlWaitWindow::HideWaitWindowNow() {
  EndWaitCursor();
  // Drops all nested waits at once, and does so even while the window is disabled. A late
  // HideWaitWindow from one of them then finds no window and leaves the count at 0.
  c_nWaitCount = 0;
  if (c_pWaitWnd != nullptr) c_pWaitWnd->Destroy();
}

void KvlWaitWindow::Destroy() {
  m_showTimer.stop();
  m_markerTimer.stop();
  // Cleared before closing, so that a wait begun before the deferred deletion builds a window of
  // its own.
  if (c_pWaitWnd == this) c_pWaitWnd = nullptr;
  EndDialog(IDCANCEL);  // hidden first, since a shown dialog refuses to close
  close();              // deletes the object once the event loop runs
  if (KvlWinApp* app = KvlWinApp::App(); app != nullptr && app->m_pMainWnd) app->m_pMainWnd->repaint();
}

void KvlWaitWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_showTimer.timerId()) {
    // A QBasicTimer repeats until stopped, and the window is to be shown once per delay.
    m_showTimer.stop();
    if (c_nWaitCount > 0) CDialog::Create();
  } else if (event->timerId() == m_markerTimer.timerId()) {
    MoveMarker();
  }
}

// Moves the marker one cell per tick. m_position is the cell written next, not the one now marked:
// from 0 the first tick writes '>' there and steps to 1, the second writes cell 1 and clears cell
// 0. At cell 39 the position is held and the direction turns, so the next tick changes '>' to '<'
// in place. One way takes 40 ticks of 150 ms, 6 seconds.
void KvlWaitWindow::MoveMarker() {
  QString text = m_marker->text();
  if (m_rightwards) {
    text[m_position] = QLatin1Char('>');
    if (m_position > 0) text[m_position - 1] = QLatin1Char('_');
    if (++m_position > kMarkerLength - 1) {
      m_position = kMarkerLength - 1;
      m_rightwards = false;
    }
  } else {
    text[m_position] = QLatin1Char('<');
    // Right after the turn at the right end there is no cell behind the marker to clear.
    if (m_position < kMarkerLength - 1) text[m_position + 1] = QLatin1Char('_');
    if (--m_position < 0) {
      m_position = 0;
      m_rightwards = true;
    }
  }
  m_marker->setText(text);
}

void KvlWaitWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_background.Draw(painter, nullptr);
}

void KvlWaitWindow::SetAVI(UINT id) {
  c_AVI = id;
  c_bUseAnimation = TRUE;
}

void KvlWaitWindow::SetCommentText(UINT id) { SetCommentText(KvResources::LoadString(id).toUtf8().constData()); }

void KvlWaitWindow::SetCommentText(const char* text) {
  // A text set while no window exists is dropped. One set during the delay is kept, as the window
  // is already built, and appears with it.
  if (c_pWaitWnd != nullptr) c_pWaitWnd->m_comment->setText(QString::fromUtf8(text));
}

void KvlWaitWindow::SetStatusText(UINT id) { SetStatusText(KvResources::LoadString(id).toUtf8().constData()); }

void KvlWaitWindow::SetStatusText(const char* text) {
  if (c_pWaitWnd != nullptr) c_pWaitWnd->m_status->setText(QString::fromUtf8(text));
}

QString KvlWaitWindow::CommentText() const { return m_comment->text(); }
QString KvlWaitWindow::StatusText() const { return m_status->text(); }
// With an animation no marker is made, and the text is empty.
QString KvlWaitWindow::MarkerText() const { return m_marker ? m_marker->text() : QString(); }

BOOL KvlWaitWindow::PreTranslateAppMessage(QObject* receiver, QEvent* event) {
  if (KvWindowMessage* message = KvWindowMessage::From(event)) {
    // Handled ahead of the window test, so the message is consumed even when no wait is running.
    if (message->Message() != kStatusTextMessage) return FALSE;
    SetStatusText(static_cast<UINT>(message->LParam()));
    return TRUE;
  }
  if (c_pWaitWnd == nullptr) return FALSE;
  // While an operation runs, clicks go nowhere but to the wait window and to
  // a box or menu that the operation itself opens.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* widget = qobject_cast<QWidget*>(receiver);
      // Qt gives a click to the native QWindow before the widget under it. That first receiver is
      // let through, and the click is judged when it reaches the widget.
      if (widget == nullptr) return FALSE;
      QWidget* window = widget->window();
      return window != c_pWaitWnd && window != QApplication::activeModalWidget() &&
             window != QApplication::activePopupWidget();
    }
    default:
      return FALSE;
  }
}

bool KvlHandleWaitMessages(QWidget* window, QEvent* event) {
  // Registered once, on the first call; later events only compare numbers.
  static const unsigned begin = KvRegisterWindowMessage("KestrovaBeginWait");
  static const unsigned end = KvRegisterWindowMessage("KestrovaEndWait");
  KvWindowMessage* message = KvWindowMessage::From(event);
  if (message == nullptr) return false;
  if (message->Message() == begin) KvlWaitWindow::ShowWaitWindow(window, -1);
  else if (message->Message() == end) KvlWaitWindow::HideWaitWindow();
  else return false;
  message->accept();
  return true;
}
