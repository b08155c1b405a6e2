/*
 * Shows a list of messages above a read-only pane with the selected one in full. The constructor
 * builds the controls and connects the selection signal, and OnInitDialog then fills the list and
 * selects the first row, which fills the pane through that signal. List rows and m_messages share
 * their indexes, so the caller's array must keep its order while the dialog is open.
 */
#include "KvlMessageDialog.h"

#include "KvQtString.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

KvlMessageDialog::KvlMessageDialog(const CStringArray& messages, const char* caption, QWidget* parent)
    : CDialog(IDD, parent),
      m_messages(messages),
      m_caption(KvToQString(caption)),
      m_list(KvControl<QListWidget>(this, IDC_MESSAGE_LIST)),
      m_detail(KvControl<QPlainTextEdit>(this, IDC_MESSAGE_DETAIL)) {
  resize(412, 439);
  m_detail->setReadOnly(true);
  auto* messagesLabel = KvControl<QLabel>(this, IDC_MESSAGES_LABEL);
  messagesLabel->setBuddy(m_list);  // the label's mnemonic moves to the list
  auto* detailLabel = KvControl<QLabel>(this, IDC_DETAIL_LABEL);
  detailLabel->setBuddy(m_detail);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(messagesLabel);
  layout->addWidget(m_list, 1);
  layout->addWidget(detailLabel);
  layout->addWidget(m_detail, 2);
  layout->addLayout(KvButtonRow(this, {IDCANCEL}));
  // Connected before the list is filled, so that selecting row 0 in OnInitDialog already updates
  // the detail pane.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelchangeIdcMessageList(); });
}

BOOL KvlMessageDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowTitle(m_caption.isEmpty() ? QApplication::applicationName() : m_caption);
  for (int i = 0; i < m_messages.GetSize(); ++i) m_list->addItem(KvToQString(ListLine(m_messages[i])));
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  return TRUE;
}

// For "a\nb\nc" the feeds are at 1 and 3, so Mid(2, 1) gives "b"; with one feed the rest of the
// message is the line.
CString KvlMessageDialog::ListLine(const CString& message) {
  const int first = message.Find('\n');
  if (first < 0) return CString();
  const int second = message.Find('\n', first + 1);
  return second < 0 ? message.Mid(first + 1) : message.Mid(first + 1, second - first - 1);
}

CString KvlMessageDialog::DetailText(const CString& message) {
  CString text;
  bool first = true;
  for (int i = 0; i < message.GetLength(); ++i) {
    if (message[i] == '\n') {
      text += first ? "\r\n\r\n" : "\r\n";
      first = false;
    } else {
      text += message[i];
    }
  }
  return text;
}

void KvlMessageDialog::OnSelchangeIdcMessageList() {
  const int row = m_list->currentRow();
  // The current row is -1 when nothing is selected; the pane then keeps its text.
  if (row < 0 || row >= m_messages.GetSize()) return;
  QString text = KvToQString(DetailText(m_messages[row]));
  // DetailText ends lines with "\r\n", while the text widget takes a plain line feed as its line
  // break.
  m_detail->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}
