/*
 * Edits a set's schedule through controls, member variables and the set itself. Setup copies the
 * set into the members and pickers, and data exchange moves the members to and from the other
 * controls. A user's change runs OnChange, which has Store write the schedule, the error attribute
 * and the enabled flag into the set and then marks the page modified. OnApply stores once more if
 * the page is modified, then saves the set. Setup has to come before the page is used, because the
 * pointers it keeps are null until then.
 */
#include "SetSchedule.h"

#include "CCatalogObject.h"
#include "ScheduleTexts.h"
#include "SetNameRow.h"
#include "SetSave.h"
#include "SetWork.h"

#include <KvQtString.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr char kDisableOnError[] = "DISABLE_ON_ERROR";
constexpr char kDisableSet[] = "DISABLE_SET";
constexpr char kDoNotDisable[] = "DO_NOT_DISABLE";

QDate Today() {
  const CalendarDay today = CalendarDay::Today();
  return QDate(today.year, today.month, today.day);
}

// Numbers the buttons from 0 in the order of the ids, so a button's group id is its place in the
// list. OnType and ShowDetails compare that number with the ScheduleChoice types, so the order of
// the ids must match those values.
QButtonGroup* RadioGroup(QWidget* page, QLayout* layout, std::initializer_list<int> ids) {
  auto* group = new QButtonGroup(page);
  int index = 0;
  for (int id : ids) {
    auto* radio = KvControl<QRadioButton>(page, id);
    group->addButton(radio, index++);
    layout->addWidget(radio);
  }
  return group;
}

}  // namespace

SetSchedule::SetSchedule()
    : CPropertyPage(IDD), m_date(KvControl<QDateEdit>(this, IDC_DATE)), m_time(KvControl<QTimeEdit>(this, IDC_TIME)) {
  m_date->setCalendarPopup(true);
  m_date->setAlignment(Qt::AlignRight);
  m_date->setDateTime(QDateTime::currentDateTime());
  m_time->setTime(QTime::currentTime());
  auto* layout = new QVBoxLayout(this);
  // m_pName is still null here; its address is passed, so the edit finds the text that Setup
  // supplies later.
  layout->addLayout(SetNameRow(this, m_name, &m_pName));
  auto* groups = new QHBoxLayout;
  groups->addLayout(BuildTypeGroup());
  groups->addLayout(BuildDetailsGroup(), 1);
  layout->addLayout(groups);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_DISABLE));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_ENABLED));
  layout->addStretch();
}

QLayout* SetSchedule::BuildTypeGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_TYPE_GROUP);
  auto* column = new QVBoxLayout(group);
  column->addWidget(KvControl<QLabel>(this, IDC_QUESTION));
  QButtonGroup* types =
      RadioGroup(this, column, {IDC_NOT_SCHEDULED, IDC_IMMEDIATELY, IDC_SPECIFIC_DATE, IDC_WEEKLY, IDC_MONTHLY});
  connect(types, &QButtonGroup::idClicked, this, [this](int type) { OnType(type); });
  column->addStretch();
  auto* layout = new QVBoxLayout;
  layout->addWidget(group);
  return layout;
}

QLayout* SetSchedule::BuildDetailsGroup() {
  auto* group = KvControl<QGroupBox>(this, IDC_DETAILS_GROUP);
  auto* grid = new QGridLayout(group);
  // Fills the first column with days 0 to 3 and the second with days 4 to 6; day 5 lands in row 1,
  // column 1. Row 4 is left free for the monthly choices.
  for (int day = 0; day < 7; ++day) grid->addWidget(KvControl<QCheckBox>(this, kWeekdayIds[day]), day % 4, day / 4);
  grid->addLayout(BuildMonthly(), 4, 0, 1, 2);
  auto* dateLabel = KvControl<QLabel>(this, IDC_DATE_LABEL);
  dateLabel->setBuddy(m_date);
  auto* timeLabel = KvControl<QLabel>(this, IDC_TIME_LABEL);
  timeLabel->setBuddy(m_time);
  grid->addWidget(dateLabel, 5, 0);
  grid->addWidget(m_date, 5, 1);
  grid->addWidget(timeLabel, 6, 0);
  grid->addWidget(m_time, 6, 1);
  grid->setRowStretch(7, 1);
  auto* layout = new QVBoxLayout;
  layout->addWidget(group);
  return layout;
}

QLayout* SetSchedule::BuildMonthly() {
  auto* column = new QVBoxLayout;
  RadioGroup(this, column, {IDC_FIRST_DAY, IDC_LAST_DAY, IDC_DAY_OF_MONTH});
  auto* day = KvControl<QLineEdit>(this, IDC_DAY);
  day->setMaxLength(2);
  column->addWidget(day);
  return column;
}

void SetSchedule::Setup(DulConnection* connection, CCatalogObject* set, ContainerItem* entry, CString* scheduleEntry,
                        CString* jobName, CString* name) {
  m_connection = connection;
  m_pSet = set;
  m_pEntry = entry;
  m_pScheduleEntry = scheduleEntry;
  m_pJobName = jobName;
  m_pName = name;
  LoadFromSet();
}

void SetSchedule::LoadFromSet() {
  m_nType = ScheduleTypeOf(*m_pSet);
  // Bit n of m_nDays is weekday n: a value of 5 (binary 101) checks days 0 and 2. Store packs the
  // bits in the same order.
  for (int day = 0; day < 7; ++day) m_weekdays[day] = (m_pSet->m_nDays >> day) & 1;
  m_nMonthlyKind = m_pSet->m_nMonthlyKind;
  // A day below 1 is shown as 1, the lowest that the range check in DoDataExchange accepts.
  m_nDayOfMonth = m_pSet->m_nDayOfMonth >= 1 ? m_pSet->m_nDayOfMonth : 1;
  m_nDisable = m_pSet->Attribute(kDisableOnError) == kDisableSet ? 1 : 0;
  m_nEnabled = (m_pSet->m_nFlags & CCatalogObject::Enabled) ? 1 : 0;
  // Only these two types read the stored date; for the others the date picker starts at today.
  const bool once = m_nType == ScheduleChoice::SpecificDate || m_nType == ScheduleChoice::Immediately;
  QDate date = Today();
  QTime time = QTime::currentTime();
  // A text that gives no moment (*CURRENT) leaves the pickers at the current one.
  if (once && !ReadStoredDate(m_pSet->m_strOnceDate, date)) date = QDate::currentDate();
  if (!ReadStoredTime(m_pSet->m_strTime, time)) time = QTime::currentTime();
  m_date->setDate(date);
  m_time->setTime(time);
}

BOOL SetSchedule::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  GetDlgItem(IDC_DAY)->setAccessibleName(GetDlgItem<QRadioButton>(IDC_DAY_OF_MONTH)->text());
  ShowDetails();
  // Connected last, so signals sent while the page is being initialised do not reach OnChange and
  // mark it modified.
  ConnectChanges();
  return TRUE;
}

void SetSchedule::ConnectChanges() {
  for (int id : kWeekdayIds) connect(GetDlgItem<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnChange(); });
  for (int id : {IDC_DISABLE, IDC_ENABLED})
    connect(GetDlgItem<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnChange(); });
  // The kind of month day also decides whether the day field is enabled, so the details are
  // refreshed as well.
  connect(GetDlgItem<QRadioButton>(IDC_FIRST_DAY)->group(), &QButtonGroup::idClicked, this, [this] {
    OnChange();
    ShowDetails();
  });
  connect(GetDlgItem<QLineEdit>(IDC_DAY), &QLineEdit::textEdited, this, [this] { OnChange(); });
  connect(m_date, &QDateEdit::dateChanged, this, [this] { OnChange(); });
  connect(m_time, &QTimeEdit::timeChanged, this, [this] { OnChange(); });
}

void SetSchedule::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, IDC_NOT_SCHEDULED, m_nType);
  for (int day = 0; day < 7; ++day) DDX_Check(pDX, kWeekdayIds[day], m_weekdays[day]);
  DDX_Radio(pDX, IDC_FIRST_DAY, m_nMonthlyKind);
  DDX_Text(pDX, IDC_DAY, m_nDayOfMonth);
  // The range check has to follow the exchange of the field it belongs to. A day outside 1 to 31
  // makes UpdateData fail, and Store then returns before it touches the set.
  DDV_MinMaxInt(pDX, m_nDayOfMonth, 1, 31);
  DDX_Check(pDX, IDC_DISABLE, m_nDisable);
  DDX_Check(pDX, IDC_ENABLED, m_nEnabled);
}

BOOL SetSchedule::OnSetActive() {
  // Another page may have changed the shared name since this one was last shown. setText does not
  // emit textEdited, so the refresh is not written back.
  m_name->setText(KvToQString(*m_pName));
  ShowDetails();
  return CPropertyPage::OnSetActive();
}

void SetSchedule::ShowDetails() {
  // Reads the buttons and not m_nType, because OnType calls this before Store has brought the
  // member up to date.
  const int type = GetDlgItem<QRadioButton>(IDC_NOT_SCHEDULED)->group()->checkedId();
  const bool weekly = type == ScheduleChoice::Weekly, monthly = type == ScheduleChoice::Monthly;
  const bool timed = type == ScheduleChoice::SpecificDate || weekly || monthly;
  for (int id : kWeekdayIds) GetDlgItem(id)->setVisible(weekly);
  for (int id : {IDC_FIRST_DAY, IDC_LAST_DAY, IDC_DAY_OF_MONTH, IDC_DAY}) GetDlgItem(id)->setVisible(monthly);
  // The day number counts only for the third monthly choice, so the field is greyed for the first
  // and last day.
  GetDlgItem(IDC_DAY)->setEnabled(GetDlgItem<QRadioButton>(IDC_DAY_OF_MONTH)->isChecked());
  for (int id : {IDC_DATE_LABEL, IDC_DATE}) GetDlgItem(id)->setVisible(type == ScheduleChoice::SpecificDate);
  for (int id : {IDC_TIME_LABEL, IDC_TIME}) GetDlgItem(id)->setVisible(timed);
}

void SetSchedule::OnType(int type) {
  // Checks the button itself, since a caller other than a click may have chosen the type.
  GetDlgItem<QRadioButton>(IDC_NOT_SCHEDULED)->group()->button(type)->setChecked(true);
  if (type == ScheduleChoice::SpecificDate) {
    // Without the blockers each picker would run OnChange by itself, storing a new date with the
    // old time in between. The single OnChange below stores both: tomorrow at midnight.
    const QSignalBlocker quietDate(m_date), quietTime(m_time);
    m_date->setDate(Today().addDays(1));
    m_time->setTime(QTime(0, 0, 0));
  }
  ShowDetails();
  OnChange();
}

void SetSchedule::OnChange() {
  // The result is not needed here: a refused day still leaves the page modified, so OnApply stores
  // again and returns FALSE then.
  Store();
  SetModified();
}

BOOL SetSchedule::Store() {
  // Brings the members up to date first; the code below reads them and not the controls, apart
  // from the two pickers.
  if (!UpdateData(TRUE)) return FALSE;
  ScheduleChoice choice;
  choice.type = m_nType;
  // Days 0 and 2 checked give 1 + 4 = 5, the form LoadFromSet unpacks.
  for (int day = 0; day < 7; ++day) choice.days |= m_weekdays[day] ? 1 << day : 0;
  choice.monthlyKind = m_nMonthlyKind;
  choice.dayOfMonth = m_nDayOfMonth;
  choice.date = KvToCString(m_date->date().toString("yyyy-MM-dd"));
  // The time is written with dots on the 24-hour clock, so half past two in the afternoon becomes
  // 14.30.00.
  choice.time = KvToCString(m_time->time().toString("HH.mm.ss"));
  StoreScheduleChoice(choice, *m_pSet);
  m_pSet->m_mapAttributes.SetAt(kDisableOnError, m_nDisable ? kDisableSet : kDoNotDisable);
  // Raised on each store, changed or not, and it is one of the flags that make SaveSetChanges save
  // the set.
  m_pSet->m_nFlags |= CCatalogObject::AttributesChanged;
  const int enabled = m_nEnabled ? CCatalogObject::Enabled : 0;
  // The instance flag is raised only when the enabled state really differs; the old bit is cleared
  // before the new one goes in.
  if ((m_pSet->m_nFlags & CCatalogObject::Enabled) != enabled)
    m_pSet->m_nFlags = (m_pSet->m_nFlags & ~CCatalogObject::Enabled) | enabled | CCatalogObject::InstanceChanged;
  return TRUE;
}

BOOL SetSchedule::OnApply() {
  // Id 0 shows no status text of its own, but the scope's end puts "Ready" back on each way out.
  BusyScope busy(m_nBusy, 0);
  if (IsModified() && !Store()) return FALSE;
  // The list's entry has its own Enabled flag, so the state is translated from the set's flag and
  // the entry's other flags are kept.
  m_pEntry->m_nFlags = (m_pEntry->m_nFlags & ~ContainerItem::Enabled) |
                       ((m_pSet->m_nFlags & CCatalogObject::Enabled) ? ContainerItem::Enabled : 0);
  return SaveSetChanges(m_connection, *m_pSet, *m_pScheduleEntry, *m_pJobName);
}
