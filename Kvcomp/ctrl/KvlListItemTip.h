#pragma once
// Hover tips shared by the list, tree and list-box controls: one manager per
// process runs the delays and the tip window; each control has a
// KvlListItemTip that schedules its rows and answers with the row's text.
#include <mfc/afx.h>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QFont;

// A control that shows tips: asked for the text of key once the delay ran
// out; it answers with KvlListItemTip::SetTipString or CancelTip.
class KvlTipClient {
public:
  virtual ~KvlTipClient() = default;
  virtual void SupplyTip(const void* key) = 0;
};

// The tip window: text on light yellow, one line, not activated.
class CPopupTip : public QWidget {
public:
  CPopupTip();
  void SetDisplay(const QString& text) { m_text = text; }
  void SetFont(const QFont* font);
  // Creates and shows the window at point, moved left to end 6 pixels
  // before the screen's right edge; 1 on success.
  int PopItUp(QPoint point);
  const QString& Text() const { return m_text; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString m_text;
};

class KvlListItemTipManager {
public:
  enum State { Idle = 0, LongWait = 1, ShortWait = 2, Asking = 3, Showing = 4, Recent = 5 };

  KvlListItemTipManager();
  ~KvlListItemTipManager();
  KvlListItemTipManager(const KvlListItemTipManager&) = delete;
  KvlListItemTipManager& operator=(const KvlListItemTipManager&) = delete;

  static BOOL IsValid() { return self != nullptr; }
  static KvlListItemTipManager* Self() { return self; }
  void EnableTipManager(int enable) { m_enabled = enable; }
  int IsManagerEnabled() const { return m_enabled; }
  void SetLongTimer(int ms) { m_longDelay = ms; }
  void SetShortTimer(int ms) { m_shortDelay = ms; }
  void SetPollTimer(int ms) { m_pollInterval = ms; }

  State GetState() const { return m_state; }
  // The shown tip window, or null.
  CPopupTip* TipWindow() const { return m_tip; }

private:
  friend class KvlListItemTip;
  void ScheduleTip(const void* key, QWidget* window, bool mouseFlags, const QRect* itemRect);
  void SetTipString(const QString& text);
  void CancelTip(QWidget* window, bool killTimer);
  void OnTimer();
  bool StartDelay();
  bool Inside() const;
  void CloseTip();

  static KvlListItemTipManager* self;
  State m_state = Idle;
  int m_enabled = 1;
  const void* m_key = nullptr;
  QPoint m_point;
  QRect m_itemRect;
  QPointer<QWidget> m_window;
  QTimer m_timer;
  QPointer<CPopupTip> m_tip;
  QFont* m_font = nullptr;
  int m_longDelay = 1000;
  int m_shortDelay = 150;
  int m_pollInterval = 100;
};

class KvlListItemTip {
public:
  KvlListItemTip() = default;
  ~KvlListItemTip();
  void Enable(int enable);
  // Enabled, with a process-wide manager that is enabled.
  int IsEnabled() const;
  // itemRect in window coordinates; null: the window's client area.
  void ScheduleTip(const void* key, QWidget* window, bool mouseFlags, const QRect* itemRect);
  void SetTipString(const QString& text);
  void CancelTip(QWidget* window);

private:
  QPointer<QWidget> m_control;
  int m_enabled = 0;
};

// Mouse flags as the tips count them: a button or Shift or Ctrl held.
bool KvlTipMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
