/*
 * Builds and runs the schedule definition's first wizard page, holding the run's timing in
 * m_timing between the map and the controls. LoadFromMap fills m_timing, DoDataExchange carries it
 * to and from the controls, and SaveToMap writes out what the last exchange left there. The date
 * and time texts hold the values; the pickers write them through PickerChanged and follow them
 * through SyncPickers, with m_syncing breaking the loop. An edited text loses its bit in
 * m_validity, and OnKillActive lets the page go once both bits are set again.
 */
#include "KvlRemoteScheduleSchedule.h"

#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "SchedulePageShow.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <PVAPIKeys.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const unsigned kTextNoWeekday = 2456, kTextBadDate = 5151, kTextBadTime = 5152;
const unsigned kPageChanged = 0x7F1;
const int kLabelName = 1154, kLabelPath = 1153, kLabelDateText = 1109, kLabelTimeText = 1136, kLabelDay = 1037,
          kGroupRun = 1091, kGroupDays = 1092, kGroupMonth = 1093;
// One form serves the picker's display, the parsing in SyncPickers and the writing in
// PickerChanged, so a text written by a picker can be read back. In Qt's notation MM is the month,
// mm the minutes and HH the 24-hour clock: half past two in the afternoon reads 14.30.00.
const char* const kDateForm = "yyyy-MM-dd";
const char* const kTimeForm = "HH.mm.ss";

// The index becomes the button's id in the group, so checkedId and idClicked deliver the index and
// not the control id. The order of creation therefore has to agree with the mdlr constants it is
// compared with.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, int index, QLayout* layout)
{
    auto* radio = KvControl<QRadioButton>(parent, id);
    group->addButton(radio, index);
    layout->addWidget(radio);
    return radio;
}

} // namespace

KvlRemoteScheduleSchedule::KvlRemoteScheduleSchedule()
    : CPropertyPage(IDD), m_choices(new QButtonGroup(this)), m_monthlyKinds(new QButtonGroup(this)),
      m_datePicker(KvControl<QDateEdit>(this, IDC_DATE_PICKER)), m_timePicker(KvControl<QTimeEdit>(this, IDC_TIME_PICKER))
{
    SetTextSource(&mdlr::TextSource());
    auto* form = new QFormLayout;
    form->addRow(KvControl<QLabel>(this, kLabelName), KvControl<QLineEdit>(this, IDC_NAME));
    form->addRow(KvControl<QLabel>(this, kLabelPath), KvControl<QLabel>(this, IDC_PATH));
    form->addRow(KvControl<QCheckBox>(this, IDC_ENABLED));
    form->addRow(KvControl<QCheckBox>(this, IDC_DISABLE_ON_ERROR));
    auto* run = KvControl<QGroupBox>(this, kGroupRun);
    auto* runs = new QHBoxLayout(run);
    // Never gets 0, now 1, once 2, weekly 3 and monthly 4; ShowSections depends on this order when
    // it takes everything from once upwards as timed.
    int index = 0;
    for (int id : {IDC_NEVER, IDC_NOW, IDC_ONCE, IDC_WEEKLY, IDC_MONTHLY})
        Radio(run, m_choices, id, index++, runs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(run);
    layout->addWidget(BuildTimes());
    layout->addWidget(BuildDays());
    layout->addStretch();
    // idClicked reports the user's clicks only. A button checked by DoDataExchange does not run
    // ChoiceClicked, which would replace the loaded date and time with tomorrow's.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int choice) { ChoiceClicked(choice); });
    connect(m_monthlyKinds, &QButtonGroup::idClicked, this,
            [this](int kind) { GetDlgItem(IDC_DAY)->setEnabled(kind == mdlr::kDayNumber); });
    connect(m_datePicker, &QDateEdit::dateChanged, this, [this] { PickerChanged(); });
    connect(m_timePicker, &QTimeEdit::timeChanged, this, [this] { PickerChanged(); });
}

// The date and time rows: each a picker and the text it stands for.
QWidget* KvlRemoteScheduleSchedule::BuildTimes()
{
    auto* times = new QWidget(this);
    auto* grid = new QGridLayout(times);
    grid->setContentsMargins(0, 0, 0, 0);
    m_datePicker->setDisplayFormat(kDateForm);
    m_timePicker->setDisplayFormat(kTimeForm);
    auto* dateText = KvControl<QLineEdit>(this, IDC_DATE_TEXT);
    auto* timeText = KvControl<QLineEdit>(this, IDC_TIME_TEXT);
    grid->addWidget(KvControl<QLabel>(this, IDC_DATE_LABEL), 0, 0);
    grid->addWidget(m_datePicker, 0, 1);
    grid->addWidget(KvControl<QLabel>(this, kLabelDateText), 0, 2);
    grid->addWidget(dateText, 0, 3);
    grid->addWidget(KvControl<QLabel>(this, IDC_TIME_LABEL), 1, 0);
    grid->addWidget(m_timePicker, 1, 1);
    grid->addWidget(KvControl<QLabel>(this, kLabelTimeText), 1, 2);
    grid->addWidget(timeText, 1, 3);
    // An edit makes the text unchecked again: bit 0 belongs to the date, bit 1 to the time. From
    // 3, an edited date leaves 2 and an edited time leaves 1.
    connect(dateText, &QLineEdit::textChanged, this, [this] { m_validity &= ~1; });
    connect(timeText, &QLineEdit::textChanged, this, [this] { m_validity &= ~2; });
    return times;
}

// The weekdays of a weekly run and the day of a monthly one.
QWidget* KvlRemoteScheduleSchedule::BuildDays()
{
    auto* days = new QWidget(this);
    auto* row = new QHBoxLayout(days);
    row->setContentsMargins(0, 0, 0, 0);
    auto* weekly = KvControl<QGroupBox>(days, kGroupDays);
    auto* weekdays = new QGridLayout(weekly);
    // Four boxes to a row: index 3 ends the first row, index 5 lands in row 1, column 1.
    for (int i = 0; i < 7; ++i)
        weekdays->addWidget(KvControl<QCheckBox>(weekly, kWeekdayIds[i]), i / 4, i % 4);
    auto* monthly = KvControl<QGroupBox>(days, kGroupMonth);
    auto* kinds = new QVBoxLayout(monthly);
    int index = 0;
    for (int id : {IDC_FIRST_DAY, IDC_LAST_DAY, IDC_DAY_NUMBER})
        Radio(monthly, m_monthlyKinds, id, index++, kinds);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(KvControl<QLabel>(monthly, kLabelDay));
    dayRow->addWidget(KvControl<QLineEdit>(monthly, IDC_DAY));
    kinds->addLayout(dayRow);
    row->addWidget(weekly);
    row->addWidget(monthly);
    return days;
}

void KvlRemoteScheduleSchedule::LoadFromMap(CMapStringToString* map)
{
    // Only m_timing changes here; the controls show it after the next UpdateData(FALSE).
    m_timing.LoadFromMap(*map);
}

void KvlRemoteScheduleSchedule::SaveToMap(CMapStringToString* map)
{
    // Edits still in the controls are not seen here; the UpdateData(TRUE) in OnKillActive has to
    // bring them into m_timing first.
    m_timing.SaveToMap(*map);
}

BOOL KvlRemoteScheduleSchedule::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The sections follow the checked radio button, so this has to come after the base class has
    // put the loaded choice into the controls.
    ShowSections();
    return TRUE;
}

void KvlRemoteScheduleSchedule::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_timing.name);
    DDX_Text(pDX, IDC_PATH, m_timing.path);
    DDX_Check(pDX, IDC_ENABLED, m_timing.enabled);
    DDX_Check(pDX, IDC_DISABLE_ON_ERROR, m_timing.disableOnError);
    DDX_Radio(pDX, IDC_NEVER, m_timing.choice);
    for (int i = 0; i < 7; ++i)
        DDX_Check(pDX, kWeekdayIds[i], m_timing.weekdays[size_t(i)]);
    DDX_Radio(pDX, IDC_FIRST_DAY, m_timing.monthlyKind);
    DDX_Text(pDX, IDC_DAY, m_timing.dayOfMonth);
    // The range applies whatever the choice is, so the day has to hold 1 to 31 for a weekly run
    // too.
    DDV_MinMaxInt(pDX, m_timing.dayOfMonth, 1, 31);
    // This matters when the controls are being filled: an immediate run shows the current-value
    // word in both texts. When saving, the two DDX_Text calls below read the texts over it.
    if (m_timing.choice == mdlr::kRunNow)
        m_timing.date = m_timing.time = PVAPIKeyValues::S_CURRENT;
    // Filling the texts fires textChanged, which clears the validity bits as if the user had
    // typed. The bits are put back afterwards, so loaded values keep the state they had.
    const int validity = m_validity;
    DDX_Text(pDX, IDC_DATE_TEXT, m_timing.date);
    DDX_Text(pDX, IDC_TIME_TEXT, m_timing.time);
    if (!pDX->m_bSaveAndValidate) {
        m_validity = validity;
        SyncPickers();
    }
}

// Sections shown by the choice; a hidden one is disabled as well.
void KvlRemoteScheduleSchedule::ShowSections()
{
    const int choice = m_choices->checkedId();
    const auto show = [this](std::initializer_list<int> ids, bool shown) {
        for (int id : ids)
            if (QWidget* control = GetDlgItem(id)) {
                control->setVisible(shown);
                control->setEnabled(shown);
            }
    };
    // A weekly or monthly run needs a time but no date; only a single run shows both.
    const bool timed = choice >= mdlr::kRunOnce;
    show({IDC_DATE_LABEL, IDC_DATE_PICKER, kLabelDateText, IDC_DATE_TEXT}, choice == mdlr::kRunOnce);
    show({IDC_TIME_LABEL, IDC_TIME_PICKER, kLabelTimeText, IDC_TIME_TEXT}, timed);
    show({kGroupDays}, choice == mdlr::kRunWeekly);
    show({kGroupMonth}, choice == mdlr::kRunMonthly);
    // Showing the group is not enough to open its day edit, which stays disabled unless the
    // numbered day is the checked kind.
    if (choice == mdlr::kRunMonthly)
        GetDlgItem(IDC_DAY)->setEnabled(m_monthlyKinds->checkedId() == mdlr::kDayNumber);
}

void KvlRemoteScheduleSchedule::ChoiceClicked(int choice)
{
    m_timing.choice = choice;
    if (choice == mdlr::kRunNow) {
        // With their signals on, the pickers would call PickerChanged and write today's date and
        // time into the texts, where the current-value word belongs.
        const QSignalBlocker quietDate(m_datePicker), quietTime(m_timePicker);
        m_datePicker->setDateTime(QDateTime::currentDateTime());
        m_timePicker->setDateTime(QDateTime::currentDateTime());
        SetDlgItemText(IDC_DATE_TEXT, PVAPIKeyValues::S_CURRENT);
        SetDlgItemText(IDC_TIME_TEXT, PVAPIKeyValues::S_CURRENT);
    } else {
        SetPickersToTomorrow();
    }
    ShowSections();
}

// Midnight starting the next day, in both pickers and the texts they drive.
void KvlRemoteScheduleSchedule::SetPickersToTomorrow()
{
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(0, 0, 0));
    m_datePicker->setDateTime(tomorrow);
    m_timePicker->setDateTime(tomorrow);
    // A picker that already stands at tomorrow sends no signal, yet the texts may still hold the
    // current-value word from an immediate run. The direct call writes them in either case.
    PickerChanged();
}

// The pickers show the texts when they read as a date and a time.
void KvlRemoteScheduleSchedule::SyncPickers()
{
    // Moving one picker would otherwise rewrite both texts. With a readable date and an unreadable
    // time, setting the date would replace the time text with whatever the time picker shows.
    m_syncing = true;
    const QDate date = QDate::fromString(KvToQString(m_timing.date), kDateForm);
    const QTime time = QTime::fromString(KvToQString(m_timing.time), kTimeForm);
    if (date.isValid())
        m_datePicker->setDate(date);
    if (time.isValid())
        m_timePicker->setTime(time);
    m_syncing = false;
}

void KvlRemoteScheduleSchedule::PickerChanged()
{
    if (m_syncing)
        return;
    // Both texts are written whichever picker moved; one that changes loses its validity bit and
    // is checked when the page is left.
    SetDlgItemText(IDC_DATE_TEXT, m_datePicker->date().toString(kDateForm));
    SetDlgItemText(IDC_TIME_TEXT, m_timePicker->time().toString(kTimeForm));
}

BOOL KvlRemoteScheduleSchedule::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    ShowSections();
    // The box is hidden but still takes part in DoDataExchange, so a loaded setting passes through
    // to SaveToMap unchanged.
    GetDlgItem(IDC_DISABLE_ON_ERROR)->hide();
    mdlr::ShowSchedulePage(Sheet(), PSWIZB_NEXT, kPageChanged);
    return TRUE;
}

BOOL KvlRemoteScheduleSchedule::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // Trimming is not an edit by the user, so the bits survive writing the trimmed texts back. A
    // typed " 08.30.00" has already cleared bit 1 and is then checked without its blank.
    const int validity = m_validity;
    for (CString* text : {&m_timing.time, &m_timing.date, &m_timing.name}) {
        text->TrimLeft();
        text->TrimRight();
    }
    UpdateData(FALSE);
    m_validity = validity;
    if (!ValidateName())
        return FALSE;
    const int choice = m_timing.choice;
    if (choice == mdlr::kRunNever) {
        // A run that never happens needs neither text, so both count as checked whatever they
        // hold.
        m_validity = 3;
    } else if (choice == mdlr::kRunNow || choice == mdlr::kRunOnce) {
        // The time is checked first and its result kept, so both checks run even when one fails.
        // If both refuse, the user gets two messages and the focus ends on the date.
        const bool time = ValidateTime();
        if (!(ValidateDate() && time))
            return FALSE;
    } else if (!ValidateTime()) {
        return FALSE;
    } else if (choice == mdlr::kRunWeekly &&
               std::find(m_timing.weekdays.begin(), m_timing.weekdays.end(), 1) == m_timing.weekdays.end()) {
        mdlr::MessageBox(mdlr::Text(kTextNoWeekday), MB_OK);
        // Bit 0 stands in for the missing weekday here, as a weekly run has no date of its own; it
        // is set again below once a day is ticked.
        m_validity &= ~1;
        return FALSE;
    } else {
        m_validity |= 1;
    }
    return m_validity == 3 && CPropertyPage::OnKillActive();
}

void KvlRemoteScheduleSchedule::OnCancel()
{
    // Both texts count as checked again, so an unfinished edit does not call for a check.
    m_validity = 3;
    CPropertyPage::OnCancel();
}

bool KvlRemoteScheduleSchedule::ValidateDate()
{
    // A text whose bit is still set has not been edited since it was loaded or last passed, and is
    // accepted without being parsed again.
    if ((m_validity & 1) == 0 && !mdlr::IsDateText(m_timing.date)) {
        Refuse(IDC_DATE_TEXT, mdlr::FormatText(kTextBadDate, m_timing.date));
        return false;
    }
    m_validity |= 1;
    return true;
}

bool KvlRemoteScheduleSchedule::ValidateTime()
{
    if ((m_validity & 2) == 0 && !mdlr::IsTimeText(m_timing.time)) {
        Refuse(IDC_TIME_TEXT, mdlr::FormatText(kTextBadTime, m_timing.time));
        return false;
    }
    m_validity |= 2;
    return true;
}

// The name is one value of the map: a control character would split it.
bool KvlRemoteScheduleSchedule::ValidateName()
{
    if (mdlr::IsMapText(m_timing.name))
        return true;
    Refuse(IDC_NAME, mdlr::Text(mdlr::kTextControlCharacter));
    return false;
}

void KvlRemoteScheduleSchedule::Refuse(int control, const CString& text)
{
    mdlr::MessageBox(text, MB_OK);
    // Selecting the whole text lets the user type over the refused value; the caller still has to
    // report the failure itself.
    if (auto* edit = GetDlgItem<QLineEdit>(control)) {
        edit->setFocus();
        edit->selectAll();
    }
}
