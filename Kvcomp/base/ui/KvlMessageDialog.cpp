#include "KvlMessageDialog.h"

#include "KvQtString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

KvlMessageDialog::KvlMessageDialog(const CStringArray& messages, const char* caption, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_list(new QListWidget(this)), m_detail(new QPlainTextEdit(this)) {
  const QString title = KvToQString(caption);
  setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  resize(412, 439);
  m_list->setObjectName(QStringLiteral("16900"));
  m_detail->setObjectName(QStringLiteral("16901"));
  m_detail->setReadOnly(true);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Messages:"), this));
  layout->addWidget(m_list, 1);
  layout->addWidget(new QLabel(QStringLiteral("Message Details:"), this));
  layout->addWidget(m_detail, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addStretch();
  layout->addLayout(buttons);

  for (int i = 0; i < m_messages.GetSize(); ++i) m_list->addItem(KvToQString(ListLine(m_messages[i])));
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelchangeIdcMessageList(); });
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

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
  if (row < 0 || row >= m_messages.GetSize()) return;
  QString text = KvToQString(DetailText(m_messages[row]));
  m_detail->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}
