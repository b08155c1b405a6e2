/*
 * Shows how far a long operation has come, in a window that the operation itself drives. Create
 * stores the texts and limits that OnInitDialog then applies, and each later SetMessage or Step
 * replaces the text, moves the bar and repaints at once. Cancel only sets m_bCancelled and closes
 * the window, so the operation has to look at that flag itself.
 */
#include "CProgressDlg.h"
#include "TransferTexts.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

CProgressDlg::CProgressDlg(QWidget* parent)
    : CDialog(IDD, nullptr), m_parent(parent), m_bar(KvControl<QProgressBar>(this, IDC_PROGRESS)),
      m_edit(KvControl<QTextEdit>(this, IDC_MESSAGE)) {
  m_edit->setReadOnly(true);
  m_edit->setAcceptRichText(false);
  m_bar->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_bar);
  layout->addWidget(m_edit);
  layout->addLayout(KvButtonRow(this, {IDCANCEL}));
}

BOOL CProgressDlg::Create(const char* message, short range, const char* title, BOOL cancelAllowed) {
  // The values are stored before the base call because OnInitDialog reads them.
  m_strFirstMessage = message;
  m_nRange = range;
  m_strTitle = title;
  m_bCancelAllowed = cancelAllowed;
  return CDialog::Create(m_parent);
}

BOOL CProgressDlg::Start(UINT messageId, short range, UINT titleId, BOOL cancelAllowed) {
  return Create(TransferString(messageId), range, TransferString(titleId), cancelAllowed);
}

BOOL CProgressDlg::OnInitDialog() {
  if (m_nRange > 0) {
    m_bar->setRange(0, m_nRange);
    m_bar->setValue(0);
  }
  if (!m_strTitle.IsEmpty()) setWindowTitle(KvToQString(m_strTitle));
  if (!m_bCancelAllowed) {
    GetDlgItem(IDCANCEL)->setEnabled(false);
    GetDlgItem(IDCANCEL)->hide();
  }
  CDialog::OnInitDialog();
  // The first message counts as a step: with a range of 6 the bar opens at 1, and five more steps
  // fill it.
  SetMessage(m_strFirstMessage);
  return TRUE;
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_MESSAGE, m_strMessage); }

void CProgressDlg::SetMessage(const char* text) {
  // A null text is treated as an empty one, which hides the message field.
  m_strMessage = text == nullptr ? "" : text;
  m_edit->setEnabled(!m_strMessage.IsEmpty());
  m_edit->setVisible(!m_strMessage.IsEmpty());
  UpdateData(FALSE);
  m_edit->moveCursor(QTextCursor::End);
  m_edit->ensureCursorVisible();
  // Capped at the maximum, so steps beyond the announced number leave the bar full.
  m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
  // The operation runs without the event loop: the window shows each step now.
  repaint();
}

void CProgressDlg::Step(UINT messageId) { SetMessage(TransferString(messageId)); }

void CProgressDlg::OnCancel() {
  if (!m_bCancelAllowed) return;
  m_bCancelled = TRUE;
  CDialog::OnCancel();
}
