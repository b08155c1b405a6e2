/*
 * Shows the state of the server's statement audit and starts or stops it with procedure calls on
 * the data source that SetItem supplies. RefreshStatus sets m_active from the server's answer, and
 * that flag decides which controls EnableControls opens and whether StartOrStop ends or begins an
 * audit. The data source is attached just around each group of calls; RefreshStatus and
 * ServerClock give up if it is attached already, so a caller must release it before using them.
 * The chosen options pass through the profile: SaveValues writes them on closing and OnInitDialog
 * reads them back.
 */
#include "PelAuditDlg.h"

#include "PelAuditTexts.h"
#include "PelMessageListDlg.h"
#include "PelProfile.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatasourceListItem.h>
#include <KvlStatement.h>
#include <KvlWinApp.h>
#include <KvlWindowPlacement.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kActive = 3831, kInactive = 3832, kStartText = 3829, kStopText = 16002, kAskResults = 15900;
constexpr UINT kBadNumber = 15904, kRefusedResultsId = 15905, kRetryWithout = 15906;
constexpr int kOptionControls[] = {3589, 3581, 3582, 3583, 3584, 3587, 3590, 3600, 3585, 3586, 3588, 3624, 3622, 3623};

QString AuditRemembered(const char* key) { return KvToQString(KvlWinApp::App()->GetProfileString(kPelPreviousValues, key, "0")); }

// The first row's fields of a call's result; none when it gave none.
std::vector<std::vector<CString>> AuditRows(KvlDatasource& datasource, const CString& sql, int fields) {
  // Every row is collected, as ServerClock needs the second one too. An empty result stands
  // equally for a missing database, a failed call and a call without rows.
  std::vector<std::vector<CString>> rows;
  KvlDatabase* database = datasource.GetConnection()->GetConnectionObject();
  if (database == nullptr) return rows;
  KvlStatement statement(*database);
  if (!statement.AllocateStatement() || !statement.ExecuteDirect(sql)) return rows;
  while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
    std::vector<CString> row(static_cast<size_t>(fields));
    for (int i = 0; i < fields; ++i) {
      int isNull = 0;
      // Columns count from 1 in GetData but from 0 in the row.
      statement.GetData(i + 1, row[static_cast<size_t>(i)], 256, isNull);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

PelAuditDlg::PelAuditDlg(QWidget* parent) : PelDataDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* state = new QGridLayout;
  int row = 0;
  // The order of this list is the order of the rows shown. Each value's caption has the value's id
  // plus 1000, so IDC_STATUS 3596 is captioned by 4596.
  for (int id : {IDC_STATUS, IDC_START_TIME, IDC_END_TIME, IDC_ELAPSED, IDC_SIZE}) {
    auto* value = KvControl<QLabel>(this, id);
    value->setTextFormat(Qt::PlainText);
    state->addWidget(KvControl<QLabel>(this, id + 1000), row, 0);
    state->addWidget(value, row++, 1);
  }
  layout->addLayout(state);
  // Builds one frame of mutually exclusive buttons, one to a row. An edit id of 0 means no field;
  // otherwise the field stands beside the last button, for the duration in row 3 next to IDC_DAYS.
  const auto group = [&](int frame, std::initializer_list<int> buttons, int edit) {
    auto* box = KvControl<QGroupBox>(this, frame);
    auto* inner = new QGridLayout(box);
    auto* exclusive = new QButtonGroup(box);
    int at = 0;
    for (int id : buttons) {
      auto* button = KvControl<QRadioButton>(this, id);
      exclusive->addButton(button);
      inner->addWidget(button, at++, 0);
    }
    if (edit != 0) {
      auto* line = KvControl<QLineEdit>(this, edit);
      // Ten characters are just enough for 1000000000, the largest number PelAuditNumber accepts.
      line->setMaxLength(10);
      inner->addWidget(line, at - 1, 1);
    }
    layout->addWidget(box);
  };
  group(3589, {IDC_NO_END, IDC_MINUTES, IDC_HOURS, IDC_DAYS}, IDC_DURATION);
  group(3590, {IDC_NO_LIMIT, IDC_LIMIT}, IDC_LIMIT_SIZE);
  group(3624, {IDC_RESULTS_NO, IDC_RESULTS_YES}, 0);
  layout->addLayout(KvButtonRow(this, {IDC_START_STOP, IDC_REFRESH, IDOK, IDCANCEL}));
  QObject::connect(GetDlgItem<QPushButton>(IDC_REFRESH), &QPushButton::clicked, this, [this] {
    BeginBusy();
    RefreshStatus();
    EndBusy();
    // The refresh may have changed m_active, so the controls and the start/stop caption must
    // follow it.
    EnableControls();
  });
  QObject::connect(GetDlgItem<QPushButton>(IDC_START_STOP), &QPushButton::clicked, this, [this] { StartOrStop(); });
  for (int id : {IDC_NO_END, IDC_MINUTES, IDC_HOURS, IDC_DAYS, IDC_NO_LIMIT, IDC_LIMIT})
    QObject::connect(GetDlgItem<QRadioButton>(id), &QRadioButton::toggled, this, [this, id](bool on) {
      // One choice in a group sends two signals, one from the button going off and one from the
      // button going on; the first is ignored.
      if (!on) return;
      // The controls are updated before the focus moves, because a disabled field cannot take the
      // focus.
      EnableControls();
      if (id != IDC_NO_END && id != IDC_NO_LIMIT) GetDlgItem(id == IDC_LIMIT ? IDC_LIMIT_SIZE : IDC_DURATION)->setFocus();
    });
}

void PelAuditDlg::SetItem(KvlDatasourceListItem* item) { item->GetDatasource(m_datasource); }

bool PelAuditDlg::Checked(int id) { return GetDlgItem<QRadioButton>(id)->isChecked(); }

BOOL PelAuditDlg::OnInitDialog() {
  PelDataDialog::OnInitDialog();
  const QString unit = AuditRemembered("LastAuditTimeType");
  // The codes are those SaveValues writes. Any other text, like the default "0", selects no end
  // time.
  GetDlgItem<QRadioButton>(unit == "1" ? IDC_MINUTES : unit == "2" ? IDC_HOURS : unit == "3" ? IDC_DAYS : IDC_NO_END)
      ->setChecked(true);
  GetDlgItem<QRadioButton>(AuditRemembered("LastAuditFileSizeType").toLong() != 0 ? IDC_LIMIT : IDC_NO_LIMIT)->setChecked(true);
  GetDlgItem<QRadioButton>(AuditRemembered("LastAuditResultData").toLong() != 0 ? IDC_RESULTS_YES : IDC_RESULTS_NO)
      ->setChecked(true);
  // A remembered number below 1 (or none) leaves its field empty.
  for (const auto& [key, id] : {std::pair{"LastAuditTimeValue", IDC_DURATION}, std::pair{"LastAuditFileSizeValue", IDC_LIMIT_SIZE}}) {
    const std::optional<qint64> number = PelAuditNumber(AuditRemembered(key));
    GetDlgItem<QLineEdit>(id)->setText(number ? QString::number(*number) : QString());
  }
  // The status comes first because EnableControls works from the m_active it sets.
  RefreshStatus();
  EnableControls();
  WINDOWPLACEMENT placement{};
  if (PelLoadWindowPlacement("LastWinPosAuditing", placement)) {
    const RECT& r = placement.rcNormalPosition;
    // A remembered rectangle without width or height is ignored and the dialog keeps its own
    // geometry.
    if (r.right > r.left && r.bottom > r.top) setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  return TRUE;
}

void PelAuditDlg::RefreshStatus() {
  // When the data source cannot be attached, the values shown and m_active stay as they were.
  if (m_datasource.IsAttached() || !m_datasource.Attach()) return;
  const auto rows = AuditRows(m_datasource, "{CALL SP_AUDIT_STATUS}", 4);
  // Released here because ServerClock below attaches the same data source itself and returns
  // nothing while it is still attached.
  m_datasource.Release();
  // An answer without rows becomes four empty fields, which read as an inactive audit with "--"
  // for its times.
  const std::vector<CString> fields = rows.empty() ? std::vector<CString>(4) : rows[0];
  // The name may stand anywhere in the first field and in any case.
  m_active = KvToQString(fields[0]).toUpper().contains("*SQLSTMT");
  GetDlgItem(IDC_STATUS)->setProperty("text", KvResources::LoadString(m_active ? kActive : kInactive));
  const std::optional<QDateTime> start = PelAuditTimestamp(KvToQString(fields[1]));
  const std::optional<QDateTime> end = PelAuditTimestamp(KvToQString(fields[2]));
  GetDlgItem<QLabel>(IDC_START_TIME)->setText(PelAuditTimeText(start));
  GetDlgItem<QLabel>(IDC_END_TIME)->setText(m_active ? "--" : PelAuditTimeText(end));
  // A running audit is measured up to the server's present time, a finished one up to its end.
  // Started at 14:15 with the server at 16:20, it shows "0 days, 02 hrs 05 mins".
  GetDlgItem<QLabel>(IDC_ELAPSED)->setText(PelAuditElapsedText(start, m_active ? ServerClock() : end));
  CString size = fields[3];
  size.TrimRight();
  GetDlgItem<QLabel>(IDC_SIZE)->setText(KvToQString(size) + " KB");
}

std::optional<QDateTime> PelAuditDlg::ServerClock() {
  if (m_datasource.IsAttached() || !m_datasource.Attach()) return std::nullopt;
  const auto rows = AuditRows(m_datasource, "{CALL SP_SYSTEM_VALUES('QDATE QTIME')}", 2);
  m_datasource.Release();
  // The date is expected in the first row and the time in the second, each in its second column.
  if (rows.size() < 2) return std::nullopt;
  CString date = rows[0][1], time = rows[1][1];
  // PelAuditServerClock reads digits at fixed places from the start of the text, so leading blanks
  // would shift them all.
  date.TrimLeft();
  time.TrimLeft();
  return PelAuditServerClock(KvToQString(date), KvToQString(time));
}

void PelAuditDlg::EnableControls() {
  for (int id : kOptionControls) {
    QWidget* control = GetDlgItem(id);
    // Ids in the list that have no control in the dialog are skipped.
    if (control == nullptr) continue;
    bool enabled = !m_active;
    // The two number fields need more than an inactive audit: the option they belong to must be
    // chosen as well.
    if (id == IDC_DURATION) enabled = enabled && !Checked(IDC_NO_END);
    if (id == IDC_LIMIT_SIZE) enabled = enabled && !Checked(IDC_NO_LIMIT);
    control->setEnabled(enabled);
  }
  GetDlgItem<QPushButton>(IDC_START_STOP)->setText(KvResources::LoadString(m_active ? kStopText : kStartText));
}

bool PelAuditDlg::ValidNumber(int id) {
  auto* edit = GetDlgItem<QLineEdit>(id);
  // A disabled field belongs to an option that is not chosen, so its text does not matter.
  if (!edit->isEnabled()) return true;
  if (const std::optional<qint64> number = PelAuditNumber(edit->text())) {
    // The number is written back in plain form, " 007" as "7". Start puts the size field's text
    // into its call as it stands, so this check has to come before it.
    edit->setText(QString::number(*number));
    return true;
  }
  AfxMessageBox(kBadNumber, MB_OK | MB_ICONSTOP);
  edit->clear();
  edit->setFocus();
  return false;
}

// Runs one call on the data source, which the caller must have attached. The list is emptied
// first, so afterwards it holds messages of this call alone.
int PelAuditDlg::Call(const CString& sql, CStringArray& errors) {
  errors.RemoveAll();
  const int done = m_datasource.ExecuteSQL(sql) ? 1 : 0;
  if (!done) errors.Append(m_datasource.GetErrors());
  return done;
}

void PelAuditDlg::StartOrStop() {
  if (m_active) {
    BeginBusy();
    if (m_datasource.Attach()) {
      CStringArray errors;
      if (Call("{CALL SP_AUDIT_END('*SQLSTMT')}", errors)) m_active = false;
      m_datasource.Release();
    }
    EndBusy();
  } else if (ValidNumber(IDC_DURATION) && ValidNumber(IDC_LIMIT_SIZE) &&
             (Checked(IDC_RESULTS_NO) || AfxMessageBox(kAskResults, MB_YESNO | MB_ICONQUESTION) == IDYES)) {
    // Reached once both numbers are valid and, if result data is wanted, the question about it was
    // answered with yes. The checks run in that order, so a bad number is reported before the
    // question appears.
    Start();
  }
  BeginBusy();
  // Whatever happened above, the server is asked again, and its answer replaces the m_active set
  // by the call.
  RefreshStatus();
  EndBusy();
  EnableControls();
  GetDlgItem(IDC_REFRESH)->setFocus();
}

void PelAuditDlg::Start() {
  QString end;
  if (!Checked(IDC_NO_END)) {
    // The clock is read before the Attach below, since ServerClock needs the data source
    // unattached.
    const std::optional<QDateTime> clock = ServerClock();
    // Without the server's clock no end time can be given: nothing is started.
    if (!clock) {
      AfxMessageBox(kBadNumber, MB_OK | MB_ICONSTOP);
      return;
    }
    const int unit = Checked(IDC_MINUTES) ? 1 : Checked(IDC_HOURS) ? 2 : 3;
    end = PelAuditEndTimestamp(*clock, unit, PelAuditNumber(GetDlgItem<QLineEdit>(IDC_DURATION)->text()).value_or(0));
  }
  // Without a limit the size goes out as an empty text, as does the end when there is no end time.
  const QString size = Checked(IDC_LIMIT) ? GetDlgItem<QLineEdit>(IDC_LIMIT_SIZE)->text() : QString();
  // Only the result-data option differs between the first call and a retry: "1" asks for result
  // data, "0" leaves it out.
  const auto call = [&](const char* option) {
    return KvToCString("{CALL SP_AUDIT_START('*SQLSTMT','" + size + "','" + end + "','" + option + "')}");
  };
  BeginBusy();
  if (!m_datasource.Attach()) {
    EndBusy();
    return;
  }
  CStringArray errors;
  int done = Call(call(Checked(IDC_RESULTS_NO) ? "0" : "1"), errors);
  if (!done && errors.GetSize() > 0) {
    const QString refused = KvResources::LoadString(kRefusedResultsId).toUpper();
    bool retried = false;
    for (int i = 0; i < errors.GetSize() && !retried; ++i) {
      // A refusal of result data is recognised by its message text, compared without regard to
      // case. The empty check is needed because every message contains an empty text, so a missing
      // resource would match any error.
      if (refused.isEmpty() || !KvToQString(errors[i]).toUpper().contains(refused)) continue;
      // Set before the question, so that declining the retry also keeps the error list below from
      // opening. It also ends the loop after one attempt.
      retried = true;
      if (AfxMessageBox(kRetryWithout, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) break;
      // The retry needs its own list: Call empties the one it is given, and the loop still reads
      // errors.
      CStringArray again;
      done = Call(call("0"), again);
      if (done) {
        // The buttons now agree with what was started, and SaveValues will remember that choice.
        GetDlgItem<QRadioButton>(IDC_RESULTS_NO)->setChecked(true);
      } else {
        PelMessageListDlg list(&again, nullptr, this);
        list.DoModal();
      }
    }
    if (!retried) {
      PelMessageListDlg list(&errors, nullptr, this);
      list.DoModal();
    }
  }
  if (done) m_active = true;
  m_datasource.Release();
  EndBusy();
}

// The number fields are stored as typed, even if invalid; OnInitDialog drops what PelAuditNumber
// does not accept.
void PelAuditDlg::SaveValues() {
  KvlWinApp* app = KvlWinApp::App();
  app->WriteProfileString(kPelPreviousValues, "LastAuditTimeType",
                          Checked(IDC_MINUTES) ? "1" : Checked(IDC_HOURS) ? "2" : Checked(IDC_DAYS) ? "3" : "0");
  app->WriteProfileString(kPelPreviousValues, "LastAuditFileSizeType", Checked(IDC_NO_LIMIT) ? "0" : "1");
  app->WriteProfileString(kPelPreviousValues, "LastAuditResultData", Checked(IDC_RESULTS_NO) ? "0" : "1");
  app->WriteProfileString(kPelPreviousValues, "LastAuditTimeValue",
                          KvToCString(GetDlgItem<QLineEdit>(IDC_DURATION)->text()));
  app->WriteProfileString(kPelPreviousValues, "LastAuditFileSizeValue",
                          KvToCString(GetDlgItem<QLineEdit>(IDC_LIMIT_SIZE)->text()));
  PelSaveWindowPlacement(this, "LastWinPosAuditing");
}

void PelAuditDlg::OnOK() {
  SaveValues();
  PelDataDialog::OnOK();
}

// Cancelling keeps the options and the window position too, since starting and stopping do not
// depend on OK.
void PelAuditDlg::OnCancel() {
  SaveValues();
  PelDataDialog::OnCancel();
}

int PelRunAuditDlg(QWidget* parent, KvlDatasourceListItem* item) {
  PelAuditDlg dialog(parent);
  // The item must be set before the dialog opens, because OnInitDialog already queries the server.
  dialog.SetItem(item);
  return static_cast<int>(dialog.DoModal());
}
