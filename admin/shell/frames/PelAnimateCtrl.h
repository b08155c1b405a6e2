#pragma once
// The wait animation of the frames' tool bars and of the data sheets and
// dialogs: a busy bar shown only while it plays; idle it would be an empty
// grey box.
#include "PelExport.h"

#include <mfc/afx.h>

class QAction;
class QProgressBar;
class QToolBar;
class QWidget;

class PEL_EXPORT PelAnimateCtrl {
public:
  // Builds the bar (id 666) under parent with that clip, hidden until it
  // plays. Given a tool bar, it is the bar's last widget and its action shows
  // and hides it.
  QProgressBar* Create(QWidget* parent, UINT clip, QToolBar* bar = nullptr);
  // Forgets a bar its parent deleted.
  void Reset();
  void Play(bool on);
  QProgressBar* Control() const { return m_control; }

private:
  void Show();

  QProgressBar* m_control = nullptr;
  QAction* m_action = nullptr;
  bool m_playing = false;
};
