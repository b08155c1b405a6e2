/*
 * Shows a small popup text near an item once the mouse has rested on it for a delay. A control's
 * KvlListItemTip hands its requests to the one current KvlListItemTipManager, whose state goes
 * from Idle or Recent through LongWait or ShortWait to Asking and Showing. When the delay ends,
 * OnTimer asks the control through SupplyTip, and the text comes back through SetTipString. One
 * timer does both jobs: single-shot for the delay, then repeating to notice that the mouse has
 * left. Recent means a tip or short wait has just ended in the same control, which makes the next
 * delay the short one.
 */
#include "KvlListItemTip.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// No key or mouse button is down.
bool Quiet() {
  return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier &&
         QGuiApplication::mouseButtons() == Qt::NoButton;
}

bool Within(const QWidget* window, const QWidget* widget) {
  // isAncestorOf is false for the widget itself, hence the separate test; child widgets of the
  // control count as part of it.
  return window != nullptr && widget != nullptr && (widget == window || window->isAncestorOf(widget));
}

}  // namespace

bool KvlTipMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // Alt alone gives false here, though Quiet() still holds the tip back for it.
  return buttons != Qt::NoButton || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

CPopupTip::CPopupTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  // Closing the tip also frees it, so CloseTip has nothing to delete.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void CPopupTip::SetFont(const QFont* font) {
  if (font != nullptr) setFont(*font);
}

int CPopupTip::PopItUp(QPoint point) {
  const QFontMetrics metrics(font());
  const int cx = metrics.horizontalAdvance(m_text + "1");
  const int cy = metrics.height();
  const int width = cx + 2;
  // A quarter of the line height is added as margin and 2 for the frame: a height of 16 gives 22.
  const int height = cy + cy / 4 + 2;
  QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().right() + 1 : 0;
  // Keeps the tip 6 pixels off the right edge: on a screen 1920 wide with cx 100, a tip at 1900
  // moves to 1812 and ends at 1914.
  if (point.x() + width > screenWidth - 6) point.setX(screenWidth - cx - 8);
  setGeometry(point.x(), point.y(), width, height);
  show();
  return isVisible() ? 1 : 0;
}

void CPopupTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(255, 255, 224));
  // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it is made one
  // smaller to keep them visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

KvlListItemTipManager* KvlListItemTipManager::self = nullptr;

KvlListItemTipManager::KvlListItemTipManager() {
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::Normal);
  // A font sized in pixels reports -1 points and is left as it is.
  if (font.pointSizeF() > 2) font.setPointSizeF(font.pointSizeF() - 2);
  m_font = new QFont(font);
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(); });
  self = this;
}

KvlListItemTipManager::~KvlListItemTipManager() {
  CloseTip();
  delete m_font;
  // A manager made later has taken over the pointer and must keep it.
  if (self == this) self = nullptr;
}

bool KvlListItemTipManager::StartDelay() {
  // SetTipString makes the timer repeat, so this is set anew for each delay.
  m_timer.setSingleShot(true);
  m_timer.start(m_state == Recent ? m_shortDelay : m_longDelay);
  return m_timer.isActive();
}

void KvlListItemTipManager::ScheduleTip(const void* key, QWidget* window, bool mouseFlags, const QRect* itemRect) {
  // Stored even when the call then returns early. Items are told apart by rectangle and window,
  // not by this key.
  m_key = key;
  QRect rect = itemRect ? *itemRect : window->rect();
  // Screen coordinates, because Inside() compares the rectangle with QCursor::pos().
  rect.moveTopLeft(window->mapToGlobal(rect.topLeft()));
  const bool quiet = Quiet();
  const bool differs = rect != m_itemRect || window != m_window;
  switch (m_state) {
    case Idle:
    case Recent:
      if (!quiet || mouseFlags) {
        m_state = Idle;
        return;
      }
      break;
    case LongWait:
    case ShortWait:
      if (differs || mouseFlags || !quiet) {
        // Moving to another item during a short wait keeps the next wait short; a broken long wait
        // starts over with the long delay.
        const bool recent = window == m_window && !mouseFlags && quiet && m_state == ShortWait;
        m_timer.stop();
        m_state = recent ? Recent : Idle;
        if (mouseFlags) return;
      }
      if (m_timer.isActive() || !quiet) return;
      break;
    case Asking:
      // The control has been asked and its answer is due, so no new wait may start before
      // SetTipString or CancelTip.
      return;
    case Showing:
      if (differs || mouseFlags || !quiet) {
        const bool idle = window != m_window || mouseFlags;
        m_timer.stop();
        CloseTip();
        m_state = idle ? Idle : Recent;
      }
      if (m_state == Showing || mouseFlags || !quiet) return;
      break;
  }
  // A Recent wait in the same control takes the short delay.
  if (m_state == Recent && window != m_window) m_state = Idle;
  m_itemRect = rect;
  m_window = window;
  const State next = m_state == Recent ? ShortWait : LongWait;
  if (StartDelay()) m_state = next;
}

bool KvlListItemTipManager::Inside() const {
  const QPoint cursor = QCursor::pos();
  // The rectangle alone is not enough: another window may cover the item, and widgetAt finds the
  // topmost widget.
  return m_itemRect.contains(cursor) && Within(m_window, QApplication::widgetAt(cursor));
}

void KvlListItemTipManager::OnTimer() {
  // CancelTip can clear the window and leave the timer running, so a tick may still arrive.
  if (!m_window) {
    m_state = Idle;
    return;
  }
  const bool quiet = Quiet();
  switch (m_state) {
    case LongWait:
    case ShortWait:
      if (Inside() && quiet) {
        m_point = QCursor::pos();
        // Set before the call, because the control may answer from within SupplyTip and
        // SetTipString then moves the state on to Showing.
        m_state = Asking;
        if (auto* client = dynamic_cast<KvlTipClient*>(m_window.data()))
          client->SupplyTip(m_key);
        else
          CancelTip(m_window, true);
      } else {
        const bool over = Within(m_window, QApplication::widgetAt(QCursor::pos()));
        m_state = over && quiet ? Recent : Idle;
      }
      break;
    case Showing:
      if (Inside() && quiet) return;  // the poll timer keeps running
      {
        const bool over = Within(m_window, QApplication::widgetAt(QCursor::pos()));
        CloseTip();
        m_timer.stop();
        m_state = !over || !quiet ? Idle : Recent;
      }
      break;
    default:
      m_timer.stop();
      break;
  }
}

void KvlListItemTipManager::SetTipString(const QString& text) {
  m_timer.setSingleShot(false);
  m_timer.start(m_pollInterval);
  if (!m_timer.isActive()) {
    m_state = Idle;
    return;
  }
  m_state = Showing;
  auto* tip = new CPopupTip();
  tip->SetDisplay(text);
  tip->SetFont(m_font);
  // Placed 50 right of where the mouse was when the text was asked for, level with the item: mouse
  // x 300 and item top 120 give (350, 120).
  if (!tip->PopItUp(QPoint(m_point.x() + 50, m_itemRect.top()))) {
    // It was never closed, so WA_DeleteOnClose does not free it.
    delete tip;
    return;
  }
  m_tip = tip;
}

void KvlListItemTipManager::CancelTip(QWidget* window, bool killTimer) {
  // A control can cancel only its own tip, not one that has since started in another window.
  if (window != m_window) return;
  if (m_state == Showing) CloseTip();
  if (killTimer && (m_state == Showing || m_state == LongWait || m_state == ShortWait || m_state == Asking))
    m_timer.stop();
  m_window = nullptr;
  m_state = Idle;
}

void KvlListItemTipManager::CloseTip() {
  if (m_tip) m_tip->close();
  m_tip = nullptr;
}

KvlListItemTip::~KvlListItemTip() {
  if (KvlListItemTipManager* manager = KvlListItemTipManager::Self(); manager && m_control)
    manager->CancelTip(m_control, false);
}

void KvlListItemTip::Enable(int enable) {
  if (!enable && m_enabled && m_control)
    if (KvlListItemTipManager* manager = KvlListItemTipManager::Self()) manager->CancelTip(m_control, false);
  m_enabled = enable;
}

int KvlListItemTip::IsEnabled() const {
  KvlListItemTipManager* manager = KvlListItemTipManager::Self();
  return m_enabled && manager != nullptr && manager->IsManagerEnabled();
}

void KvlListItemTip::ScheduleTip(const void* key, QWidget* window, bool mouseFlags, const QRect* itemRect) {
  // Passing this test also means that Self() is not null, so it is used unchecked below.
  if (!IsEnabled()) return;
  m_control = window;
  KvlListItemTipManager::Self()->ScheduleTip(key, window, mouseFlags, itemRect);
}

void KvlListItemTip::SetTipString(const QString& text) {
  if (IsEnabled()) KvlListItemTipManager::Self()->SetTipString(text);
}

void KvlListItemTip::CancelTip(QWidget* window) {
  if (IsEnabled()) KvlListItemTipManager::Self()->CancelTip(window, true);
}
