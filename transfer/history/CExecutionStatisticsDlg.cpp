/*
 * Shows the recorded values of one run at one of three levels: sets, definitions or operations. An
 * Init call must come before the dialog opens, because OnInitDialog works from the connection,
 * topic, id and run it stores. Names are filled first, then start times, values and button states,
 * since selecting a name sets the ids that the later reads use; the handlers keep to this order.
 * The levels share m_run, so moving to another topic stays with the same run, and while it is
 * empty the values stay blank.
 */
#include "CExecutionStatisticsDlg.h"

#include "CMessagesDisplayDlg.h"
#include "SetWork.h"
#include "StoredValues.h"
#include "TransferTexts.h"

#include <KvQtString.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by m_nTopic, so the order must follow the topic values.
constexpr UINT kTopicNames[] = {0, 217, 227, 228};
constexpr UINT kNoRecordedStatus = 16977;
// Only the list entry is cut to this length. m_timeList keeps the whole text, so a 26-character
// time shows 19 characters but is still looked up by all 26.
constexpr int kShownTime = 19;

}  // namespace

CExecutionStatisticsDlg::CExecutionStatisticsDlg(QWidget* parent)
    : CDialog(IDD, parent), m_names(KvControl<QComboBox>(this, IDC_NAMES)),
      m_times(KvControl<QComboBox>(this, IDC_TIMES)) {
  auto* nameLabel = KvControl<QLabel>(this, IDC_NAME_LABEL);
  nameLabel->setBuddy(m_names);
  auto* timeLabel = KvControl<QLabel>(this, IDC_TIME_LABEL);
  timeLabel->setBuddy(m_times);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameLabel);
  layout->addWidget(m_names);
  layout->addWidget(timeLabel);
  layout->addWidget(m_times);
  layout->addLayout(BuildValues(), 1);
  layout->addLayout(BuildButtons());
  // Qt emits activated for a user's choice only, so refilling a list or calling setCurrentIndex in
  // code does not run these handlers again.
  connect(m_names, &QComboBox::activated, this, [this] { OnSelChangeName(); });
  connect(m_times, &QComboBox::activated, this, [this] { OnSelChangeTime(); });
}

QLayout* CExecutionStatisticsDlg::BuildValues() {
  auto* form = new QFormLayout;
  // Matched by position with kValueIds here and with the texts in ShowValues; a change of order in
  // one needs the same change in the others.
  const int labels[6] = {1339, 1340, 1341, 1342, 1343, 1344};
  for (int i = 0; i < 6; ++i) {
    QWidget* value = kValueIds[i] == IDC_NOTE ? static_cast<QWidget*>(KvControl<QPlainTextEdit>(this, IDC_NOTE))
                                              : KvControl<QLineEdit>(this, kValueIds[i]);
    if (auto* edit = qobject_cast<QLineEdit*>(value)) edit->setReadOnly(true);
    if (auto* note = qobject_cast<QPlainTextEdit*>(value)) note->setReadOnly(true);
    auto* label = KvControl<QLabel>(this, labels[i]);
    label->setBuddy(value);
    form->addRow(label, value);
  }
  return form;
}

QLayout* CExecutionStatisticsDlg::BuildButtons() {
  auto* topics = new QHBoxLayout;
  for (int id : {IDC_SETS, IDC_DEFINITIONS, IDC_OPERATIONS, IDC_MESSAGES, IDC_REFRESH, IDC_CLEAR})
    topics->addWidget(KvControl<QPushButton>(this, id));
  auto* layout = new QVBoxLayout;
  layout->addLayout(topics);
  layout->addLayout(KvButtonRow(this, {IDCANCEL, IDC_HELP}));
  return layout;
}

void CExecutionStatisticsDlg::InitForSet(DulConnection* connection, long setId) {
  m_connection = connection;
  m_nTopic = kSetsTopic;
  m_nSetId = setId;
  m_run = ReadRun(connection, setId);
}

void CExecutionStatisticsDlg::InitForDefinition(DulConnection* connection, long definitionId) {
  m_connection = connection;
  m_nTopic = kDefinitionsTopic;
  // A negative set id means no set is known: the sets button stays disabled, and FillTimes reads
  // the start times of the definition itself instead of passing the run.
  m_nSetId = -1;
  m_nDefinitionId = definitionId;
  m_run = ReadRun(connection, definitionId);
}

BOOL CExecutionStatisticsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillNames();
  FillTimes(m_run.start, false);
  ShowValues();
  UpdateButtons();
  return TRUE;
}

// The operations list needs m_nDefinitionId and m_nKind, which SelectName sets while the
// definitions are shown. This is why UpdateButtons offers operations from the definitions topic
// alone.
void CExecutionStatisticsDlg::FillNames() {
  if (m_nTopic == kSetsTopic)
    m_nameList = ReadSetNames(m_connection);
  else if (m_nTopic == kDefinitionsTopic)
    m_nameList = m_run.IsEmpty() ? std::vector<HistoryName>{} : ReadRunObjects(m_connection, m_run);
  else
    m_nameList = m_run.IsEmpty() || m_nDefinitionId < 0
                     ? std::vector<HistoryName>{}
                     : ReadOperations(m_connection, m_run, m_nDefinitionId, m_nKind);
  SetDlgItemText(IDC_NAME_LABEL, TransferText(kTopicNames[m_nTopic]) + ":");
  m_names->clear();
  for (const HistoryName& name : m_nameList) m_names->addItem(KvToQString(name.name));
  const long current = m_nTopic == kSetsTopic ? m_nSetId : m_nTopic == kDefinitionsTopic ? m_nDefinitionId : -1;
  SelectName(current);
}

// Selects the entry of the id (operations: the first) or the first, and
// makes it current.
void CExecutionStatisticsDlg::SelectName(long id) {
  // Index 0 is the fallback for an id that is not listed. With ids 4, 7 and 9, id 7 selects index
  // 1 and id 5 selects index 0.
  int index = 0;
  for (size_t i = 0; i < m_nameList.size(); ++i)
    if (m_nTopic != kOperationsTopic && m_nameList[i].id == id) index = static_cast<int>(i);
  // Must return before m_nameList[index] is read. The definition or operation is reset to -1,
  // while a set id is kept.
  if (m_nameList.empty()) {
    if (m_nTopic == kDefinitionsTopic) m_nDefinitionId = -1;
    if (m_nTopic == kOperationsTopic) m_nOperation = -1;
    return;
  }
  m_names->setCurrentIndex(index);
  const HistoryName& chosen = m_nameList[index];
  if (m_nTopic == kSetsTopic) m_nSetId = chosen.id;
  if (m_nTopic == kDefinitionsTopic) {
    m_nDefinitionId = chosen.id;
    m_nKind = chosen.third;
  }
  if (m_nTopic == kOperationsTopic) m_nOperation = chosen.third;
}

// For operations this is still the definition's id; the operation number is passed separately.
long CExecutionStatisticsDlg::ShownObject() const { return m_nTopic == kSetsTopic ? m_nSetId : m_nDefinitionId; }

// Empty when the box holds just the text for no recorded status, because m_timeList has no entry
// behind it.
CString CExecutionStatisticsDlg::ChosenTime() const {
  const int index = m_times->currentIndex();
  return index >= 0 && index < static_cast<int>(m_timeList.size()) ? m_timeList[index] : CString();
}

void CExecutionStatisticsDlg::FillTimes(const CString& kept, bool keepIndex) {
  // Read before the box is cleared, which would lose the index.
  const int keptIndex = keepIndex ? m_times->currentIndex() : 0;
  if (m_run.IsEmpty())
    m_timeList.clear();
  else if (m_nTopic == kSetsTopic || (m_nTopic == kDefinitionsTopic && m_nSetId < 0))
    m_timeList = ReadStartTimes(m_connection, ShownObject());
  else
    m_timeList = ReadStartTimes(m_connection, m_nDefinitionId, &m_run,
                                m_nTopic == kOperationsTopic ? m_nOperation : -1);
  m_times->clear();
  if (m_run.IsEmpty()) m_times->addItem(TransferText(kNoRecordedStatus));
  for (const CString& time : m_timeList) m_times->addItem(KvToQString(LeftCharacters(time, kShownTime)));
  int index = -1;
  for (size_t i = 0; i < m_timeList.size() && index < 0; ++i)
    if (m_timeList[i] == kept) index = static_cast<int>(i);
  // The kept time wins wherever it now stands. Otherwise the old position is used if it still
  // exists, else the first: old index 3 in a list now of two entries gives 0.
  if (index < 0) index = keptIndex >= 0 && keptIndex < m_times->count() ? keptIndex : 0;
  m_times->setCurrentIndex(index);
}

void CExecutionStatisticsDlg::ShowValues() {
  for (int id : kValueIds) SetDlgItemText(id, QString());
  if (m_run.IsEmpty()) return;
  // For sets the chosen time also moves m_run, so the definitions opened next are those of the run
  // on display. If no run is found, m_run stays as it was.
  if (m_nTopic == kSetsTopic && !ChosenTime().IsEmpty()) {
    const RunKey chosen = ReadRun(m_connection, m_nSetId, ChosenTime());
    if (!chosen.IsEmpty()) m_run = chosen;
  }
  const RunValues values = ReadRunValues(m_connection, m_run, ShownObject(),
                                         m_nTopic == kOperationsTopic ? m_nOperation : -1, m_nTopic == kSetsTopic);
  const CString texts[6] = {values.end, values.status, values.elapsed, values.fetched, values.inserted, values.note};
  for (int i = 0; i < 6; ++i) SetDlgItemText(kValueIds[i], KvToQString(texts[i]));
}

void CExecutionStatisticsDlg::UpdateButtons() {
  const bool run = !m_run.IsEmpty(), setKnown = m_nSetId >= 0;
  GetDlgItem(IDC_SETS)->setEnabled(run && m_nTopic != kSetsTopic && setKnown);
  GetDlgItem(IDC_DEFINITIONS)->setEnabled(run && m_nTopic != kDefinitionsTopic);
  GetDlgItem(IDC_OPERATIONS)->setEnabled(run && m_nTopic == kDefinitionsTopic);
  GetDlgItem(IDC_MESSAGES)->setEnabled(run && !m_nameList.empty());
  GetDlgItem(IDC_CLEAR)->setEnabled(run && m_nTopic == kSetsTopic);
  GetDlgItem(IDC_CLEAR)->setVisible(run && m_nTopic == kSetsTopic);
}

void CExecutionStatisticsDlg::OnSelChangeName() {
  const int index = m_names->currentIndex();
  if (index < 0 || index >= static_cast<int>(m_nameList.size())) return;
  BusyScope busy(m_nBusy, 0);
  SelectName(m_nTopic == kOperationsTopic ? -1 : m_nameList[index].id);
  if (m_nTopic == kOperationsTopic) {
    // SelectName puts operations back on the first entry, so the user's choice is restored here,
    // both in the box and in m_nOperation.
    m_names->setCurrentIndex(index);
    m_nOperation = m_nameList[index].third;
  }
  const CString chosen = ChosenTime();
  // The run held so far belongs to the previous set and has to be replaced before the times are
  // filled.
  if (m_nTopic == kSetsTopic) m_run = ReadRun(m_connection, m_nSetId);
  FillTimes(chosen, true);
  ShowValues();
  UpdateButtons();
}

void CExecutionStatisticsDlg::OnSelChangeTime() {
  BusyScope busy(m_nBusy, 0);
  // A definition opened without a set changes its run here; for sets, ShowValues does it.
  if (m_nTopic == kDefinitionsTopic && m_nSetId < 0 && !ChosenTime().IsEmpty()) {
    const RunKey chosen = ReadRun(m_connection, m_nDefinitionId, ChosenTime());
    if (!chosen.IsEmpty()) m_run = chosen;
  }
  ShowValues();
  UpdateButtons();
}

void CExecutionStatisticsDlg::OnTopic(int topic) {
  BusyScope busy(m_nBusy, 0);
  // This run was reached through a definition, not a set. Emptying it makes the step after
  // FillNames read the run of the set just selected.
  if (topic == kSetsTopic && m_nSetId < 0) m_run = {};
  m_nTopic = topic;
  FillNames();
  if (topic == kSetsTopic && !m_nameList.empty() && m_run.IsEmpty()) m_run = ReadRun(m_connection, m_nSetId);
  FillTimes(topic == kSetsTopic ? m_run.start : CString(), false);
  ShowValues();
  UpdateButtons();
  // UpdateButtons has just disabled the button that was pressed, so focus moves to one it leaves
  // alone.
  GetDlgItem(IDC_REFRESH)->setFocus();
}

void CExecutionStatisticsDlg::OnRefresh() {
  BusyScope busy(m_nBusy, 0);
  if (m_run.IsEmpty()) m_run = ReadRun(m_connection, ShownObject());
  if (m_run.IsEmpty() || m_nTopic == kSetsTopic) FillTimes(ChosenTime(), true);
  ShowValues();
  UpdateButtons();
}

void CExecutionStatisticsDlg::OnClearHistory() {
  BusyScope busy(m_nBusy, 0);
  ClearFinishedRuns(m_connection, m_nSetId);
  // The run held may be among those cleared. If none is left, the box shows the text for no
  // recorded status and the values are blank.
  m_run = ReadRun(m_connection, m_nSetId);
  FillNames();
  FillTimes(m_run.start, false);
  ShowValues();
  UpdateButtons();
}

void CExecutionStatisticsDlg::OnMessages() {
  CMessagesDisplayDlg messages(this);
  messages.m_connection = m_connection;
  messages.m_strJobInstance = m_run.instance;
  messages.m_nSetId = m_nSetId;
  // Sets ask for set and definition messages, definitions for definition and operation messages,
  // and operations for their own alone.
  messages.m_bSets = m_nTopic == kSetsTopic;
  messages.m_bDefinitions = m_nTopic != kOperationsTopic;
  messages.m_bOperations = m_nTopic != kSetsTopic;
  messages.DoModal();
}

BOOL CExecutionStatisticsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_SETS: OnTopic(kSetsTopic); return TRUE;
    case IDC_DEFINITIONS: OnTopic(kDefinitionsTopic); return TRUE;
    case IDC_OPERATIONS: OnTopic(kOperationsTopic); return TRUE;
    case IDC_REFRESH: OnRefresh(); return TRUE;
    case IDC_CLEAR: OnClearHistory(); return TRUE;
    case IDC_MESSAGES: OnMessages(); return TRUE;
    case IDC_HELP: OnHelp(); return TRUE;
    // IDCANCEL has no case above, so closing is left to the base class.
    default: return CDialog::OnCommand(wParam, lParam);
  }
}
