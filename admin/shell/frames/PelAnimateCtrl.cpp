/*
 * Drives a progress bar that serves as a busy sign. The playing state is kept apart from the
 * widget, so Play may run before Create, which then applies it, and Reset drops the pointers but
 * leaves the state for the next bar.
 */
#include "PelAnimateCtrl.h"

#include <QAction>
#include <QProgressBar>
#include <QToolBar>

namespace {

constexpr int kAnimationId = 666;

}  // namespace

QProgressBar* PelAnimateCtrl::Create(QWidget* parent, UINT clip, QToolBar* bar) {
  m_control = new QProgressBar(parent);
  m_control->setObjectName(QString::number(kAnimationId));
  m_control->setTextVisible(false);
  m_control->setProperty("clip", clip);
  m_action = bar != nullptr ? bar->addWidget(m_control) : nullptr;
  Play(m_playing);
  return m_control;
}

void PelAnimateCtrl::Reset() {
  m_control = nullptr;
  m_action = nullptr;
}

void PelAnimateCtrl::Play(bool on) {
  m_playing = on;
  if (m_control == nullptr) return;
  // A range of 0 to 0 makes Qt draw the moving busy bar; 0 to 1 with value 0 is still and empty.
  m_control->setRange(0, on ? 0 : 1);
  if (!on) m_control->setValue(0);
  Show();
}

void PelAnimateCtrl::Show() {
  if (m_action != nullptr)
    m_action->setVisible(m_playing);
  else if (m_control != nullptr)
    m_control->setVisible(m_playing);
}
