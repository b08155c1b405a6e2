/*
 * Gives property sheets and dialogs the same busy state by way of one member object. OnInitDialog
 * creates the animation with the window as its owner, each resize places it again, and Begin and
 * End switch animation, cursor and window together. Begin may come before OnInitDialog; the bar
 * then starts playing as soon as it is created.
 */
#include "PelDataSheets.h"

#include <QApplication>
#include <QProgressBar>

namespace {

constexpr int kSide = 37;

}  // namespace

void PelWaitAnimation::Create(QWidget* owner) {
  m_owner = owner;
  m_animate.Create(owner, 16944);
  Place();
}

void PelWaitAnimation::Place() {
  // A resize can arrive before the bar exists, hence the test. At a height of 300 the bar runs
  // from y 260 to 297, which leaves 3 below it.
  if (Control() != nullptr) Control()->setGeometry(4, m_owner->height() - 40, kSide, kSide);
}

void PelWaitAnimation::Begin() {
  m_animate.Play(true);
  // Repeated calls push a single cursor, which the first End removes again.
  if (!m_busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  m_busy = true;
  // Before the window is first shown there is no owner yet: only the cursor shows the wait.
  if (m_owner != nullptr) m_owner->setEnabled(false);
}

void PelWaitAnimation::End() {
  m_animate.Play(false);
  if (m_busy) QApplication::restoreOverrideCursor();
  m_busy = false;
  if (m_owner != nullptr) m_owner->setEnabled(true);
}

PelDataPropertySheet::PelDataPropertySheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {}

PelDataPropertySheet::PelDataPropertySheet(const char* caption, QWidget* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

PelDataPropertySheet::~PelDataPropertySheet() {
  // A sheet destroyed while busy would leave the wait cursor on the application. Here the widget
  // base and its children still exist, so End can use the owner and the bar.
  if (m_wait.IsBusy()) m_wait.End();
}

BOOL PelDataPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  m_wait.Create(this);
  return result;
}

void PelDataPropertySheet::resizeEvent(QResizeEvent* event) {
  CPropertySheet::resizeEvent(event);
  m_wait.Place();
}

PelDataDialog::PelDataDialog(UINT templateId, QWidget* parent) : PelDialog(templateId, parent) {}

PelDataDialog::~PelDataDialog() {
  if (m_wait.IsBusy()) m_wait.End();
}

BOOL PelDataDialog::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  m_wait.Create(this);
  return result;
}

void PelDataDialog::resizeEvent(QResizeEvent* event) {
  PelDialog::resizeEvent(event);
  m_wait.Place();
}
