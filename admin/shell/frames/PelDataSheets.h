#pragma once
// The bases of the console's sheets, wizards and dialogs that work on a data
// source: a wait animation in the lower left corner and a busy state (wait
// cursor, window disabled).
#include "PelAnimateCtrl.h"
#include "PelDialog.h"

#include <CPropertySheet.h>

// The animation both bases share: 37 by 37 at x 4, 40 above the client's bottom.
class PEL_EXPORT PelWaitAnimation {
public:
  void Create(QWidget* owner);
  void Place();
  void Begin();
  void End();
  bool IsBusy() const { return m_busy; }
  QProgressBar* Control() const { return m_animate.Control(); }

private:
  QWidget* m_owner = nullptr;
  PelAnimateCtrl m_animate;
  bool m_busy = false;
};

class PEL_EXPORT PelDataPropertySheet : public CPropertySheet {
public:
  PelDataPropertySheet(UINT captionId, QWidget* parent, UINT selectPage);
  PelDataPropertySheet(const char* caption, QWidget* parent, UINT selectPage);
  ~PelDataPropertySheet() override;
  BOOL OnInitDialog() override;
  void BeginBusy() { m_wait.Begin(); }
  void EndBusy() { m_wait.End(); }
  const PelWaitAnimation& Wait() const { return m_wait; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  PelWaitAnimation m_wait;
};

class PEL_EXPORT PelDataDialog : public PelDialog {
public:
  PelDataDialog(UINT templateId, QWidget* parent);
  ~PelDataDialog() override;
  BOOL OnInitDialog() override;
  void BeginBusy() { m_wait.Begin(); }
  void EndBusy() { m_wait.End(); }
  const PelWaitAnimation& Wait() const { return m_wait; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  PelWaitAnimation m_wait;
};
