/*
 * Shows a list of messages, one row each, with the full text of the current row below. Each
 * message is one string whose first line carries the error mark and whose second line becomes the
 * row's text. OnInitDialog reads the array and stores each message whole in its row;
 * OnSelectionChanged builds the detail text from there.
 */
#include "PelMessageListDlg.h"

#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Sections count from 0, so "E - x\nNot found" gives "Not found"; a message of one line gives an
// empty row.
QString PelMessageRowText(const QString& message) { return message.section('\n', 1, 1); }

// The blank before the dash counts: "E - x" is an error, "E-x" is not.
bool PelMessageIsError(const QString& message) { return message.section('-', 0, 0) == "E "; }

// Sets off the first line with a blank one: "A\nB\nC" becomes "A\n\nB\nC".
QString PelMessageDetail(const QString& message) {
  const int first = static_cast<int>(message.indexOf('\n'));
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
  layout->addWidget(m_list);
  layout->addWidget(m_detail);
  layout->addLayout(KvButtonRow(this, {IDOK}));
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
}

BOOL PelMessageListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowTitle(m_strCaption.IsEmpty() ? QString::fromUtf8(static_cast<const char*>(KvlWinApp::App()->m_pszAppName))
                                        : QString::fromUtf8(static_cast<const char*>(m_strCaption)));
  // The constructor kept just the pointer, so the array must still exist here.
  for (int i = 0; i < m_pMessages->GetSize(); ++i) {
    const QString message = QString::fromUtf8(static_cast<const char*>(m_pMessages->GetAt(i)));
    const UINT image = PelMessageIsError(message) ? kErrorImage : kInformationImage;
    auto* row = new QListWidgetItem(KvlSharedImageList::IconFor(image), PelMessageRowText(message), m_list);
    row->setData(Qt::UserRole, message);
  }
  // Making a row current fires currentRowChanged, which fills the detail.
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  return TRUE;
}

void PelMessageListDlg::OnSelectionChanged() {
  QListWidgetItem* row = m_list->currentItem();
  m_detail->setPlainText(row == nullptr ? QString() : PelMessageDetail(row->data(Qt::UserRole).toString()));
}
