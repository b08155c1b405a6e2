#pragma once
// What every window built over a dialog template shares (dialogs, property
// pages, forms): the template id, data exchange, finding a control by id,
// the texts from a text source, and the command and notification hooks that
// window messages reach.
#include "KvDialogExport.h"
#include "KvWinTypes.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

class CDataExchange;
class QHBoxLayout;
class KvDialogTextSource;
class QEvent;

// Builds a control of the template: a W under parent, carrying its id.
template <class W>
W* KvControl(QWidget* parent, int id) {
  W* control = new W(parent);
  control->setObjectName(QString::number(id));
  return control;
}

// A row of push buttons with those ids, centred; the first is the default.
KV_DIALOG_EXPORT QHBoxLayout* KvButtonRow(QWidget* parent, std::initializer_list<int> ids);

class KV_DIALOG_EXPORT KvDialogCore {
public:
  KvDialogCore(QWidget* window, unsigned templateId);
  virtual ~KvDialogCore() = default;
  KvDialogCore(const KvDialogCore&) = delete;
  KvDialogCore& operator=(const KvDialogCore&) = delete;

  unsigned GetTemplateId() const { return m_templateId; }
  QWidget* Window() const { return m_window; }

  // Moves the values between the controls and the members: TRUE saves (and
  // validates), FALSE loads. FALSE when a check failed; the failing control
  // then has the focus and the user has seen why.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  // The control of that id anywhere below the window (in group boxes,
  // splitters, ...), null when there is none.
  QWidget* GetDlgItem(int id) const;
  template <class W>
  W* GetDlgItem(int id) const {
    return qobject_cast<W*>(GetDlgItem(id));
  }
  void SetDlgItemText(int id, const QString& text);
  QString GetDlgItemText(int id) const;

  // The source of the caption, control texts and messages; null: the default.
  void SetTextSource(const KvDialogTextSource* source) { m_textSource = source; }
  const KvDialogTextSource* OwnTextSource() const { return m_textSource; }
  const KvDialogTextSource& TextSource() const;
  // A text of the source by string id (empty when missing).
  QString LoadString(unsigned id) const;

  // KV_WM_COMMAND (and button clicks) and KV_WM_NOTIFY; TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
  // Caption and control texts from the source, and every button with an id
  // sending its click to OnCommand. Run once, before the window first shows.
  void PrepareControls();
  // For event(): routes KV_WM_COMMAND and KV_WM_NOTIFY; true when handled.
  bool DispatchWindowMessage(QEvent* event);

private:
  QWidget* m_window;
  unsigned m_templateId;
  const KvDialogTextSource* m_textSource = nullptr;
};
