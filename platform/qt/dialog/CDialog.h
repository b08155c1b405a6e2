#pragma once
// The dialog base: a dialog built for a template id, shown modally
// (DoModal) or modeless (Create). Its controls are built in the derived
// constructor with Qt layouts; OnInitDialog runs once before it first shows;
// OK validates through data exchange before the dialog ends.
#include "CDataExchange.h"
#include "KvDialogCore.h"

#include <QDialog>

class KV_DIALOG_EXPORT CDialog : public QDialog, public KvDialogCore {
public:
  explicit CDialog(UINT nIDTemplate, QWidget* pParentWnd = nullptr);

  // Runs the dialog; IDOK, IDCANCEL or the code given to EndDialog.
  virtual INT_PTR DoModal();
  // Shows the dialog without waiting (modeless); TRUE when it was shown.
  virtual BOOL Create(QWidget* pParentWnd = nullptr);
  // Ends the dialog with that result (hides a modeless one).
  void EndDialog(int nResult);

  // Once, before the dialog first shows: loads the members into the
  // controls. TRUE lets the first control take the focus; FALSE keeps a
  // focus the override set itself.
  virtual BOOL OnInitDialog();
  // Saves and checks the controls' values; ends with IDOK when they pass.
  virtual void OnOK();
  virtual void OnCancel();
  // The suite has no help file: Help says so (text KV_IDS_NO_HELP of the
  // window's source, shown as a program message; nothing without the text).
  virtual void OnHelp();

  // IDOK and IDCANCEL (buttons, Enter, Escape, closing the window) reach
  // OnOK and OnCancel, IDHELP OnHelp; other commands are the derived dialog's.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Qt's accept and reject (default button, Escape, the close box) go
  // through OnOK and OnCancel.
  void accept() override;
  void reject() override;

protected:
  bool event(QEvent* event) override;

private:
  void Initialize();

  bool m_initialized = false;
};
