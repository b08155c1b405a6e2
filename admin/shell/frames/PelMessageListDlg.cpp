/*
 * Shows collected messages as rows with a picture and a short text, and the chosen message in full
 * below. Three free functions take the message string apart, and the dialog uses them both to fill
 * its rows and to show the detail. Each row carries its whole message, so a change of selection
 * reads the row and not the array. The array is held by pointer and read when the dialog
 * initializes, so it must live at least until then.
 */
#include "PelMessageListDlg.h"

#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

// A message of one line is its own summary.
QString PelMessageRowText(const QString& message) {
  // "E - Save failed\nTable A" gives "Table A"; lines after the second are not shown in the row.
  return message.contains('\n') ? message.section('\n', 1, 1) : message;
}

// The match is exact, blank included: "E - x" is an error, while "E-x" and "e - x" count as
// information.
bool PelMessageIsError(const QString& message) { return message.section('-', 0, 0) == "E "; }

QString PelMessageDetail(const QString& message) {
  const int first = static_cast<int>(message.indexOf('\n'));
  // Only the first line feed is doubled, so "A\nB\nC" becomes "A\n\nB\nC".
  return first < 0 ? message : message.left(first) + "\n\n" + message.mid(first + 1);
}

PelMessageListDlg::PelMessageListDlg(CStringArray* messages, const char* caption, QWidget* parent)
    : CDialog(IDD, parent),
      m_pMessages(messages),
      m_strCaption(caption),
      m_list(KvControl<QListWidget>(this, IDC_MESSAGES)),
      m_detail(KvControl<QPlainTextEdit>(this, IDC_DETAIL)) {
  m_detail->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_MESSAGES_LABEL));
  layout->addWidget(m_list);
  layout->addWidget(KvControl<QLabel>(this, IDC_DETAIL_LABEL));
  layout->addWidget(m_detail);
  layout->addLayout(KvButtonRow(this, {IDOK}));
  // Connected before the rows exist, so that selecting the first row in OnInitDialog also fills
  // the detail.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
}

BOOL PelMessageListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowTitle(m_strCaption.IsEmpty() ? QString::fromUtf8(static_cast<const char*>(KvlWinApp::App()->m_pszAppName))
                                        : QString::fromUtf8(static_cast<const char*>(m_strCaption)));
  for (int i = 0; i < m_pMessages->GetSize(); ++i) {
    const QString message = QString::fromUtf8(static_cast<const char*>(m_pMessages->GetAt(i)));
    const bool error = PelMessageIsError(message);
    QIcon icon = KvlSharedImageList::IconFor(error ? kErrorImage : kInformationImage);
    // Without the suite's pictures the desktop's own error and information signs stand in.
    if (icon.isNull())
      icon = style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation);
    auto* row = new QListWidgetItem(icon, PelMessageRowText(message), m_list);
    row->setData(Qt::UserRole, message);
  }
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  return TRUE;
}

void PelMessageListDlg::OnSelectionChanged() {
  QListWidgetItem* row = m_list->currentItem();
  // With no current row the detail is cleared.
  m_detail->setPlainText(row == nullptr ? QString() : PelMessageDetail(row->data(Qt::UserRole).toString()));
}
