// The set sheet's schedule and job pages on the stand-in, driven offscreen:
// every schedule type through the host's procedures and read back by
// opening the set again, the previous entry removed after each save and
// none left by a refused one, and the job fields typed, checked and stored.
#include "HostContainers.h"
#include "ScheduleTexts.h"
#include "SetDetails.h"

#include <DulStatement.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The clock installed in SetUp reads this on every call, so a test changes the current day by
// assigning to it.
CalendarDay s_today{2026, 6, 1};

class HostSetPages : public HostContainers {
protected:
  void SetUp() override {
    HostContainers::SetUp();
    if (IsSkipped()) return;
    // Six blanks in the entry column mean that the set has no schedule.
    ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.JOBSCHED VALUES (20, '      ', 'KVFRNT', NULL)"));
    SetCalendarClock([] { return s_today; });
  }
  // googletest calls TearDown after a skipped or failed SetUp too, so the replaced clock does not
  // outlast the test.
  void TearDown() override {
    SetCalendarClock(nullptr);
    HostContainers::TearDown();
  }
  // Opens the sheet of set Weekly (20) on the page; body acts on it, then OK.
  void OnPage(int page, const std::function<void(SetDetails&)>& body) {
    // The containers are loaded again on each call, so a second OnPage shows what the host stored
    // and not what an earlier sheet held in memory. Weekly is taken as the third set in the list;
    // a set listed before it would shift the index.
    ContainerList sets(true);
    DefinitionList members(true);
    ASSERT_TRUE(LoadContainers(m_connection, sets, members, FALSE));
    SetDetails sheet(m_connection, sets[2], &members, &sets, nullptr);
    WhenModal([&](QWidget*) {
      sheet.SetActivePage(page);
      body(sheet);
      // The sheet is closed with Cancel, so a change reaches the host only if body applied it.
      sheet.PressCancel();
    });
    sheet.DoModal();
  }
  // "none" stands for any row count other than one, so a missing or doubled schedule row fails a
  // comparison.
  static std::string StoredEntry() {
    const std::vector<std::string> rows = HostRows("SELECT SCHEDULE_ENTRY FROM KESTROVA.JOBSCHED WHERE OBJECTID = 20");
    return rows.size() == 1 ? rows.front() : "none";
  }
  // The pages' controls have their numeric id, as decimal text, for an object name. The result is
  // null if the id belongs to a widget of another class.
  template <class W>
  static W* Control(QWidget& page, int id) {
    return page.findChild<W*>(QString::number(id));
  }
};

struct PageSchedule {
  const char* name;
  int type;
  int days;  // weekday bits
  // Added to IDC_FIRST_DAY to pick the button: 0 is the first day, 1 the last, 2 a numbered day.
  // With -1 the buttons are left alone.
  int monthlyRadio;
  const char* day;
  CalendarDay today;
  const char* sent;  // the host's S row: date, days, time and frequency
};

// Bit 0 is Monday, so 1 | 16 selects Monday and Friday, and each day name is padded to ten
// characters. The specific date is not set by the test: the page proposes the day after today. A
// numbered day takes its next occurrence, today included: 15 on 15 July stays in July, on 16 July
// it moves to August, and 10 on 15 December moves to January 2027. April has no 31st, so that case
// gives 31 May.
const PageSchedule kPageSchedules[] = {
    {"immediately", 1, 0, -1, "", {2026, 6, 1}, "*CURRENT|*NONE|*CURRENT|*ONCE"},
    {"specific date", 2, 0, -1, "", {2026, 6, 1}, "2026-06-02|*NONE|10:30:00|*ONCE"},
    {"weekly all", 3, 0x7F, -1, "", {2026, 6, 1}, "*NONE|*ALL      |10:30:00|*WEEKLY"},
    {"weekly some", 3, 1 | 16, -1, "", {2026, 6, 1}, "*NONE|*MON      *FRI      |10:30:00|*WEEKLY"},
    {"weekly none", 3, 0, -1, "", {2026, 6, 1}, "*NONE|*NONE|10:30:00|*WEEKLY"},
    {"monthly first", 4, 0, 0, "", {2026, 6, 1}, "*MONTHSTR|*NONE|10:30:00|*MONTHLY"},
    {"monthly last", 4, 0, 1, "", {2026, 6, 1}, "*MONTHEND|*NONE|10:30:00|*MONTHLY"},
    {"day 10 on 15 December", 4, 0, 2, "10", {2026, 12, 15}, "2027-01-10|*NONE|10:30:00|*MONTHLY"},
    {"day 15 on the 15th", 4, 0, 2, "15", {2026, 7, 15}, "2026-07-15|*NONE|10:30:00|*MONTHLY"},
    {"day 15 on the 16th", 4, 0, 2, "15", {2026, 7, 16}, "2026-08-15|*NONE|10:30:00|*MONTHLY"},
    {"day 31 in April", 4, 0, 2, "31", {2027, 4, 15}, "2027-05-31|*NONE|10:30:00|*MONTHLY"},
};

// The cases run against the same set and build on one another: each one starts from the schedule
// the case before it stored, which is how replacing an entry gets tested.
TEST_F(HostSetPages, EveryScheduleTypeIsSavedShownAgainAndReplacesThePreviousEntry) {
  Connect();
  std::string previous = StoredEntry();
  for (const PageSchedule& c : kPageSchedules) {
    SCOPED_TRACE(c.name);
    // The day is set before the sheet opens, because the page works out its dates from the clock.
    s_today = c.today;
    OnPage(1, [&](SetDetails& sheet) {
      SetSchedule& page = sheet.SchedulePage();
      page.OnType(c.type);
      page.TimePicker()->setTime(QTime(10, 30, 0));
      // The boxes still show the previous case's days, so a box is clicked only where it differs
      // from the wanted bit.
      for (int day = 0; day < 7; ++day) {
        QCheckBox* box = Control<QCheckBox>(page, SetSchedule::kWeekdayIds[day]);
        if (box->isChecked() != ((c.days >> day) & 1)) box->click();
      }
      if (c.monthlyRadio >= 0) Control<QRadioButton>(page, SetSchedule::IDC_FIRST_DAY + c.monthlyRadio)->click();
      if (*c.day != '\0') {
        auto* day = Control<QLineEdit>(page, SetSchedule::IDC_DAY);
        day->clear();
        QTest::keyClicks(day, c.day);
      }
      if (c.type == 1) SaveWindowPicture(&sheet, "set_schedule_immediately");
      if (c.monthlyRadio == 2 && c.today.month == 4) SaveWindowPicture(&sheet, "set_schedule_monthly");
      ASSERT_TRUE(sheet.PressApply()) << Log();
    });
    const std::string entry = StoredEntry();
    const std::vector<std::string> rows = ScheduleRows(entry.c_str());
    ASSERT_EQ(rows.size(), 3u) << entry;
    // Starting the search at 2 passes the row's one-letter kind and its bar. Two more bars are
    // then found, and what follows the second is the date, days, time and frequency.
    EXPECT_EQ(rows[1].substr(rows[1].find('|', rows[1].find('|', 2) + 1) + 1), c.sent);
    EXPECT_EQ(ScheduleRows(previous.c_str()), std::vector<std::string>{}) << previous;
    previous = entry;
    OnPage(1, [&](SetDetails& sheet) {
      QWidget& page = sheet.SchedulePage();
      // A stored *CURRENT reads back as a date: the page shows Specific Date.
      const int shown = c.type == 1 ? 2 : c.type;
      EXPECT_TRUE(Control<QRadioButton>(page, shown == 2 ? SetSchedule::IDC_SPECIFIC_DATE
                                                : shown == 3 ? SetSchedule::IDC_WEEKLY : SetSchedule::IDC_MONTHLY)
                      ->isChecked());
      for (int day = 0; day < 7; ++day)
        EXPECT_EQ(Control<QCheckBox>(page, SetSchedule::kWeekdayIds[day])->isChecked(), (c.days >> day) & 1);
      if (c.monthlyRadio >= 0) {
        EXPECT_TRUE(Control<QRadioButton>(page, SetSchedule::IDC_FIRST_DAY + c.monthlyRadio)->isChecked());
      }
      if (*c.day != '\0') { EXPECT_EQ(Control<QLineEdit>(page, SetSchedule::IDC_DAY)->text(), c.day); }
      // The time is compared for repeating schedules only; an immediate one was sent as *CURRENT
      // and has no 10:30 to read back.
      if (shown != 2) { EXPECT_EQ(sheet.SchedulePage().TimePicker()->time(), QTime(10, 30, 0)); }
    });
  }
  // Type 0 takes the schedule away: the stored entry returns to six blanks and the last entry's
  // rows go from the host.
  OnPage(1, [&](SetDetails& sheet) {
    sheet.SchedulePage().OnType(0);
    ASSERT_TRUE(sheet.PressApply());
  });
  EXPECT_EQ(StoredEntry(), "      ");
  EXPECT_EQ(ScheduleRows(previous.c_str()), std::vector<std::string>{});
}

TEST_F(HostSetPages, ADayOfMonthOutsideOneToThirtyOneIsRefusedAndNothingStored) {
  Connect();
  for (const char* day : {"0", "32"}) {
    OnPage(1, [&](SetDetails& sheet) {
      SetSchedule& page = sheet.SchedulePage();
      page.OnType(4);
      Control<QRadioButton>(page, SetSchedule::IDC_DAY_OF_MONTH)->click();
      // Drops whatever choosing the option reported, so that the message read below comes from
      // editing the field. The last one is used because clearing and typing can each report, as
      // the 3 of "32" is valid by itself.
      TakeMessages();
      auto* edit = Control<QLineEdit>(page, SetSchedule::IDC_DAY);
      edit->clear();
      QTest::keyClicks(edit, day);
      EXPECT_EQ(TakeMessages().back(), "Please enter an integer between 1 and 31.");
      EXPECT_FALSE(sheet.PressApply());
      TakeMessages();
    });
    EXPECT_EQ(StoredEntry(), "      ") << day;
  }
}

TEST_F(HostSetPages, ARefusedSaveLeavesNoNewEntryAndKeepsTheStoredOne) {
  Connect();
  OnPage(1, [&](SetDetails& sheet) {
    sheet.SchedulePage().OnType(3);
    ASSERT_TRUE(sheet.PressApply());
  });
  const std::string stored = StoredEntry();
  OnPage(1, [&](SetDetails& sheet) {
    // Changes one weekday so that the second apply has something to save.
    Control<QCheckBox>(sheet.SchedulePage(), SetSchedule::kWeekdayIds[2])->click();
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
    ASSERT_TRUE(DulSucceeded(statement->ExecuteDirect("{call SP_REFUSE_NEXT_STATEMENT('JOBSCHED', 'INSERT', -913)}", 0)));
    m_connection->FreeStatement(statement);
    EXPECT_FALSE(sheet.PressApply());
    EXPECT_EQ(TakeMessages().size(), 0u);
    // Entry numbers are six digits with leading zeros. The refused save would have taken the one
    // after the stored entry, for example 000008 after 000007, and its rows must be gone again.
    CString next;
    next.Format("%06d", atoi(stored.c_str()) + 1);
    EXPECT_EQ(ScheduleRows(next), std::vector<std::string>{});
    EXPECT_EQ(StoredEntry(), stored);
    // The next apply replaces the stored entry, not the one taken back.
    ASSERT_TRUE(sheet.PressApply());
    EXPECT_EQ(ScheduleRows(stored.c_str()), std::vector<std::string>{});
    EXPECT_EQ(ScheduleRows(StoredEntry().c_str()).size(), 3u);
  });
}

TEST_F(HostSetPages, JobFieldsAreCheckedWhenLeftAndStoredAsTyped) {
  Connect();
  // The order of the rows matters, as each case sees what earlier ones stored: the refused names
  // expect KVFRNT because "nightly" comes later. Names are turned to upper case and an eleventh
  // character is dropped, while a priority is kept as typed.
  const struct {
    JobField field;
    const char* typed;
    const char* message;  // empty when taken
    const char* stored;   // the job name or attribute after Apply
  } cases[] = {
      {JobField::Name, "", " is an invalid job name.  The job name cannot contain blanks or underscores.", "KVFRNT"},
      {JobField::Name, "a_b", "A_B is an invalid job name.  The job name cannot contain blanks or underscores.",
       "KVFRNT"},
      {JobField::Name, "A)OBJID(9", "A)OBJID(9 is an invalid job name.  The job name cannot contain blanks or "
       "underscores.", "KVFRNT"},
      {JobField::Name, "nightly", "", "NIGHTLY"},
      {JobField::Name, "ABCDEFGHIJK", "", "ABCDEFGHIJ"},
      {JobField::Library, "X'Y", "X'Y is an invalid job description library.  The job description library cannot "
       "contain blanks or underscores.", ""},
      {JobField::Library, "*libl", "", "*LIBL"},
      {JobField::Description, "A B", "A B is an invalid job description name.  The job description name cannot "
       "contain blanks or underscores.", "*USRPRF"},
      {JobField::Description, "qbatch", "", "QBATCH"},
      {JobField::Priority, "100", "100 is an invalid run priority.  Valid values are 0-99 or *SAME.", "*SAME"},
      {JobField::Priority, "1e2", "1e2 is an invalid run priority.  Valid values are 0-99 or *SAME.", "*SAME"},
      {JobField::Priority, "*same", "", "*same"},
      {JobField::Priority, "50", "", "50"},
  };
  // Indexed by the JobField value, so it must follow the enum's order. The first slot is empty
  // because the job name is kept in JOBSCHED and not as an attribute.
  const char* const attributes[] = {"", "JOBD_LIBRARY", "JOBD_NAME", "JOB_RUN_PRIORITY"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    OnPage(2, [&](SetDetails& sheet) {
      SetJob& page = sheet.JobPage();
      QLineEdit* field = page.Field(c.field);
      // The old text is deleted by key and the new one typed, so the field gets the same events as
      // from a user, also when the typed text is empty.
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, c.typed);
      const bool taken = page.CheckField(c.field);
      EXPECT_EQ(taken, *c.message == '\0');
      EXPECT_EQ(TakeMessages(), *c.message == '\0' ? std::vector<QString>{} : std::vector<QString>{c.message});
      // The apply must agree with the field's own check: a refused value blocks it and an accepted
      // one goes through.
      EXPECT_EQ(sheet.PressApply(), taken);
      TakeMessages();
    });
    const std::vector<std::string> stored =
        c.field == JobField::Name
            ? HostRows("SELECT JOB_NAME FROM KESTROVA.JOBSCHED WHERE OBJECTID = 20")
            : HostRows(std::string("SELECT \"VALUE\" FROM KESTROVA.OBATR WHERE OBJECTID = 20 AND KEYWORD = '") +
                       attributes[static_cast<int>(c.field)] + "'");
    // Removes the blanks that pad the column. For an all-blank value find_last_not_of returns
    // npos, and npos + 1 wraps to 0, which gives an empty string.
    const std::string value = stored.empty() ? "" : stored.front().substr(0, stored.front().find_last_not_of(' ') + 1);
    // After a refusal there may be no attribute row at all, and then there is nothing to compare.
    if (*c.message == '\0' || !stored.empty()) { EXPECT_EQ(value, c.stored); }
  }
  OnPage(2, [&](SetDetails& sheet) { SaveWindowPicture(&sheet, "set_job"); });
}

}  // namespace
