/*
 * Shows the job messages of one run in a list and the detail of the selected one below it.
 * OnInitDialog turns the caller's topic flags into check box values and calls ReadMessages, which
 * reads the check boxes back, queries the run and refills the list. Each selected row indexes
 * m_messages, so list and vector must stay in step. A changed check box takes effect at the next
 * Refresh.
 */
#include "CMessagesDisplayDlg.h"

#include "SetWork.h"
#include "TransferTexts.h"

#include <KvQtString.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr UINT kNoMessages = 205;

}  // namespace

CMessagesDisplayDlg::CMessagesDisplayDlg(QWidget* parent)
    : CDialog(IDD, parent), m_summaries(KvControl<QListWidget>(this, IDC_SUMMARIES)),
      m_detail(KvControl<QPlainTextEdit>(this, IDC_DETAIL)) {
  m_summaries->setSelectionMode(QAbstractItemView::SingleSelection);
  m_summaries->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_detail->setReadOnly(true);
  auto* topics = KvControl<QGroupBox>(this, IDC_TOPICS_GROUP);
  auto* boxes = new QHBoxLayout(topics);
  for (int id : {IDC_SETS, IDC_DEFINITIONS, IDC_OPERATIONS}) boxes->addWidget(KvControl<QCheckBox>(this, id));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_SUMMARIES_LABEL));
  layout->addWidget(m_summaries, 1);
  layout->addWidget(topics);
  layout->addWidget(KvControl<QLabel>(this, IDC_DETAIL_LABEL));
  layout->addWidget(m_detail, 1);
  layout->addLayout(KvButtonRow(this, {IDCANCEL, IDC_REFRESH, IDC_HELP}));
  connect(m_summaries, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
}

BOOL CMessagesDisplayDlg::OnInitDialog() {
  // Copied before the base OnInitDialog, which by MFC convention moves these values into the check
  // boxes; ReadMessages then reads them back.
  m_nSets = m_bSets ? 1 : 0;
  m_nDefinitions = m_bDefinitions ? 1 : 0;
  m_nOperations = m_bOperations ? 1 : 0;
  CDialog::OnInitDialog();
  ReadMessages();
  return TRUE;
}

void CMessagesDisplayDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_SETS, m_nSets);
  DDX_Check(pDX, IDC_DEFINITIONS, m_nDefinitions);
  DDX_Check(pDX, IDC_OPERATIONS, m_nOperations);
}

void CMessagesDisplayDlg::ReadMessages() {
  BusyScope busy(m_nBusy, 0);
  UpdateData(TRUE);
  // Clearing and filling would otherwise fire currentRowChanged while m_messages still holds the
  // earlier rows; with signals blocked, OnSelChange is called by hand at the end.
  const QSignalBlocker quiet(m_summaries);
  m_summaries->clear();
  m_detail->clear();
  m_messages = ReadJobMessages(m_connection, m_strJobInstance, m_nSetId, m_nSets != 0, m_nDefinitions != 0,
                               m_nOperations != 0);
  if (m_messages.empty()) {
    m_summaries->addItem(TransferText(kNoMessages));
    return;
  }
  for (const JobMessage& message : m_messages) m_summaries->addItem(KvToQString(message.summary));
  m_summaries->setCurrentRow(0);
  OnSelChange();
}

void CMessagesDisplayDlg::OnSelChange() {
  const int row = m_summaries->currentRow();
  // The row is -1 without a selection, and the "no messages" entry is row 0 over an empty vector;
  // neither may be used as an index.
  if (row >= 0 && row < static_cast<int>(m_messages.size()))
    m_detail->setPlainText(KvToQString(m_messages[row].detail));
}

BOOL CMessagesDisplayDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_REFRESH) {
    ReadMessages();
    return TRUE;
  }
  if (wParam == IDC_HELP) {
    OnHelp();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
