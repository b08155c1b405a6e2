#pragma once
// The modeless progress window of a long operation: a bar of as many steps
// as the operation announces, the current step's text, and Cancel when the
// operation allows it. It lives until its owner's operation ends.
#include <CDialog.h>
#include <mfc/CString.h>

class QProgressBar;
class QTextEdit;

class CProgressDlg : public CDialog {
public:
  enum : UINT { IDD = 148 };
  enum : int { IDC_MESSAGE = 1178, IDC_PROGRESS = 1200 };

  explicit CProgressDlg(QWidget* parent);

  // Shows the window with the first message, the number of steps, a title
  // (when not empty) and Cancel when allowed.
  BOOL Create(const char* message, short range, const char* title, BOOL cancelAllowed);
  // The same with texts of the string table (0: none).
  BOOL Start(UINT messageId, short range, UINT titleId, BOOL cancelAllowed);
  // Shows the text (or hides the message without one) and advances the bar
  // by one step.
  void SetMessage(const char* text);
  void Step(UINT messageId);

  BOOL m_bCancelled = FALSE;
  CString m_strMessage;
  CString m_strTitle;
  CString m_strFirstMessage;
  short m_nRange = 0;
  BOOL m_bCancelAllowed = FALSE;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Without permission Cancel (and Escape) does nothing.
  void OnCancel() override;

private:
  QWidget* m_parent;
  QProgressBar* m_bar;
  QTextEdit* m_edit;
};
