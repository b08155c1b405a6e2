// The schedule page in a sheet offscreen: a new instance's defaults, each
// choice's sections and keys, the typed date and time refused or passed, and
// names that would split the map.
#include "KvlRemoteScheduleSchedule.h"
#include "ScheduleWindowsFixture.h"

#include <CPropertySheet.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <map>

namespace {

using scheduletest::ScheduleWindows;
using Keys = std::map<std::string, std::string>;

// Each test hands keys to Open, works the controls inside its body while the sheet is up, and
// reads the result back through Saved. The messages raised meanwhile gather in the fixture, so a
// test that provokes one has to take it with Shown or TearDown fails it.
class SchedulePage : public ScheduleWindows {
protected:
    // Runs the sheet over the page loaded from keys; body runs while it shows.
    void Open(const Keys& keys, const std::function<void()>& body)
    {
        CMapStringToString map;
        for (const auto& [key, value] : keys)
            map.SetAt(key.c_str(), value.c_str());
        // The page gets its values before it joins the sheet, so its controls already open on the
        // loaded keys.
        page.LoadFromMap(&map);
        sheet.AddPage(&page);
        // DoModal blocks until the sheet is closed, so the body is queued first and runs from the
        // sheet's own event loop. A failed ASSERT returns only from the body's lambda; done still
        // follows, and the test ends instead of hanging.
        QTimer::singleShot(0, &sheet, [&] {
            body();
            sheet.done(IDCANCEL);
        });
        sheet.DoModal();
    }
    // Writes the page into an empty map, so a key the page leaves out is absent here even if Open
    // supplied it. The tests call OnKillActive first, which takes the typed text over from the
    // controls.
    Keys Saved()
    {
        CMapStringToString map;
        page.SaveToMap(&map);
        Keys keys;
        for (POSITION at = map.GetStartPosition(); at != nullptr;) {
            CString key, value;
            map.GetNextAssoc(at, key, value);
            // The sorted map makes comparisons independent of the order in which the MFC map hands
            // out its pairs.
            keys[static_cast<const char*>(key)] = static_cast<const char*>(value);
        }
        return keys;
    }
    // A click emits clicked as a user's choice does, whereas setChecked would emit only toggled.
    void Choose(int id) { page.GetDlgItem<QRadioButton>(id)->click(); }
    void Type(int id, const char* text) { page.GetDlgItem<QLineEdit>(id)->setText(QString::fromUtf8(text)); }
    // A Qt widget is visible only while its parents are too, so this tells something only inside
    // the body of Open.
    bool Shows(int id) { return page.GetDlgItem(id)->isVisible(); }

    CPropertySheet sheet{"Schedule sheet"};
    KvlRemoteScheduleSchedule page;
};

TEST_F(SchedulePage, ANewInstanceOpensNotScheduledAndEnabled)
{
    Open({{"REFOBJ_NAME", "/Schedules/daily.dbq"}}, [&] {
        EXPECT_TRUE(page.GetDlgItem<QRadioButton>(KvlRemoteScheduleSchedule::IDC_NEVER)->isChecked());
        EXPECT_TRUE(page.GetDlgItem<QCheckBox>(KvlRemoteScheduleSchedule::IDC_ENABLED)->isChecked());
        EXPECT_FALSE(Shows(KvlRemoteScheduleSchedule::IDC_DISABLE_ON_ERROR)) << "exchanged, not shown";
        EXPECT_EQ("/Schedules/daily.dbq", page.GetDlgItemText(KvlRemoteScheduleSchedule::IDC_PATH));
        EXPECT_FALSE(Shows(KvlRemoteScheduleSchedule::IDC_TIME_TEXT));
        Picture(sheet, "schedule-page-new");
        // The blanks around the name are dropped on leaving the page: the saved INST_NAME is
        // "Daily".
        Type(KvlRemoteScheduleSchedule::IDC_NAME, "  Daily  ");
        ASSERT_TRUE(page.OnKillActive());
        // The whole map is compared, so this also proves that an unscheduled instance writes
        // neither DATE nor TIME, and that REFOBJ_NAME is read but not written back.
        EXPECT_EQ((Keys{{"INST_NAME", "Daily"}, {"FREQ", "*NONE"}, {"DISABLE_ON_ERROR", "1"}, {"ENABLED", "1"}}), Saved());
    });
}

TEST_F(SchedulePage, WeeklyStartsAtMidnightOfTheNextDayOnTheChosenDays)
{
    Open({{"FREQ", "*ONCE"}, {"DATE", "2020-05-01"}, {"TIME", "13.45.00"}, {"INST_NAME", "Weekly"}}, [&] {
        EXPECT_EQ("13.45.00", page.GetDlgItemText(KvlRemoteScheduleSchedule::IDC_TIME_TEXT));
        EXPECT_TRUE(Shows(KvlRemoteScheduleSchedule::IDC_DATE_PICKER));
        // Changing the choice replaces the loaded 13.45.00 with midnight and swaps the date picker
        // for the weekday boxes.
        Choose(KvlRemoteScheduleSchedule::IDC_WEEKLY);
        EXPECT_EQ("00.00.00", page.GetDlgItemText(KvlRemoteScheduleSchedule::IDC_TIME_TEXT));
        EXPECT_FALSE(Shows(KvlRemoteScheduleSchedule::IDC_DATE_PICKER));
        EXPECT_TRUE(Shows(KvlRemoteScheduleSchedule::kWeekdayIds[0]));

        EXPECT_FALSE(page.OnKillActive()) << "no day chosen";
        EXPECT_EQ(QStringList{"Choose at least one day of the week."}, Shown());
        // Index 0 is Monday and 4 is Friday, as the saved text shows. Each day fills ten
        // characters, "*MON" plus six blanks, and the days follow one another without a separator.
        page.GetDlgItem<QCheckBox>(KvlRemoteScheduleSchedule::kWeekdayIds[0])->setChecked(true);
        page.GetDlgItem<QCheckBox>(KvlRemoteScheduleSchedule::kWeekdayIds[4])->setChecked(true);
        ASSERT_TRUE(page.OnKillActive());
        const Keys keys = Saved();
        EXPECT_EQ("*WEEKLY", keys.at("FREQ"));
        EXPECT_EQ("*MON      *FRI      ", keys.at("DAY_OF_WEEK"));
        EXPECT_EQ("00.00.00", keys.at("TIME"));
        // The date loaded with the *ONCE instance must not survive into a weekly one.
        EXPECT_EQ(0u, keys.count("DATE"));
        Picture(sheet, "schedule-page-weekly");
    });
}

TEST_F(SchedulePage, MonthlyDaysAndImmediateRuns)
{
    // *CURRENT is not a number, yet it opens as a numbered day with 1 in the field.
    Open({{"FREQ", "*MONTHLY"}, {"DAY_OF_MONTH", "*CURRENT"}, {"TIME", "01.00.00"}}, [&] {
        EXPECT_TRUE(page.GetDlgItem<QRadioButton>(KvlRemoteScheduleSchedule::IDC_DAY_NUMBER)->isChecked());
        EXPECT_EQ("1", page.GetDlgItemText(KvlRemoteScheduleSchedule::IDC_DAY));
        Type(KvlRemoteScheduleSchedule::IDC_DAY, "31");
        ASSERT_TRUE(page.OnKillActive());
        // The day is padded with blanks to ten characters, as are the named days: "*MONTHEND" gets
        // one blank.
        EXPECT_EQ("31        ", Saved().at("DAY_OF_MONTH"));
        page.GetDlgItem<QRadioButton>(KvlRemoteScheduleSchedule::IDC_LAST_DAY)->click();
        EXPECT_FALSE(page.GetDlgItem(KvlRemoteScheduleSchedule::IDC_DAY)->isEnabled());
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ("*MONTHEND ", Saved().at("DAY_OF_MONTH"));
        Picture(sheet, "schedule-page-monthly");

        Choose(KvlRemoteScheduleSchedule::IDC_NOW);
        EXPECT_FALSE(Shows(KvlRemoteScheduleSchedule::IDC_TIME_TEXT));
        ASSERT_TRUE(page.OnKillActive());
        const Keys keys = Saved();
        // An immediate run has no FREQ of its own; it is saved as *ONCE with *CURRENT for both
        // date and time.
        EXPECT_EQ("*ONCE", keys.at("FREQ"));
        EXPECT_EQ("*CURRENT", keys.at("DATE"));
        EXPECT_EQ("*CURRENT", keys.at("TIME"));
    });
}

TEST_F(SchedulePage, TypedTimesAreCheckedOnceAndDatesByTheirFormOnly)
{
    Open({{"FREQ", "*ONCE"}, {"DATE", "2026-12-24"}, {"TIME", "08.00.00"}}, [&] {
        // The expected messages are listed in the order they appear: with both fields wrong, the
        // time's message comes before the date's, and one attempt to leave reports both.
        struct Case {
            const char* date;
            const char* time;
            bool leaves;
            QStringList shown;
        };
        // Times are checked for range, so hour 24 and minute 60 are refused. Dates are checked for
        // layout only, so month 13 and day 45 pass. *CURRENT is accepted in either case.
        const Case cases[] = {
            {"2026-12-24", "24.00.00", false, {"'24.00.00' is not a time of the form hh.mm.ss before 24.00.00."}},
            {"2026-12-24", "12.60.00", false, {"'12.60.00' is not a time of the form hh.mm.ss before 24.00.00."}},
            {"24.12.2026", "1200.00", false,
             {"'1200.00' is not a time of the form hh.mm.ss before 24.00.00.", "'24.12.2026' is not a date of the form yyyy-mm-dd."}},
            {"2003-13-45", "23.59.59", true, {}},
            {"*current", "*CURRENT", true, {}},
        };
        for (const Case& c : cases) {
            Type(KvlRemoteScheduleSchedule::IDC_DATE_TEXT, c.date);
            Type(KvlRemoteScheduleSchedule::IDC_TIME_TEXT, c.time);
            EXPECT_EQ(c.leaves, bool(page.OnKillActive())) << c.date << " " << c.time;
            // Shown empties the list as it returns it, so each case sees only its own messages.
            EXPECT_EQ(c.shown, Shown()) << c.date << " " << c.time;
        }
        // The word is saved as typed, not turned into capitals.
        EXPECT_EQ("*current", Saved().at("DATE"));
        EXPECT_TRUE(page.OnKillActive()) << "left unchanged, not checked again";
        EXPECT_TRUE(Shown().isEmpty());
    });
}

TEST_F(SchedulePage, NamesThatWouldSplitTheMapAreRefusedAndOthersKeptAsTyped)
{
    Open({{"REFOBJ_NAME", "/Schedules/daily.dbq"}}, [&] {
        // The literal is split because a hex escape takes every hex digit after it: "\x1D2" would
        // be read as one character.
        for (const char* name : {"Sales\x1D" "2", "Sales\nSecond"}) {
            Type(KvlRemoteScheduleSchedule::IDC_NAME, name);
            EXPECT_FALSE(page.OnKillActive()) << name;
            EXPECT_EQ(QStringList{"This text must not hold control characters such as tabs or line breaks."}, Shown());
        }
        // 300 characters come back uncut, and the second name shows that quotes, slashes,
        // wildcards and markup are neither refused nor escaped.
        const std::string longName(300, 'N');
        for (const std::string& name : {longName, std::string("*?\"|:/\\<b>x</b>")}) {
            Type(KvlRemoteScheduleSchedule::IDC_NAME, name.c_str());
            ASSERT_TRUE(page.OnKillActive()) << name;
            EXPECT_EQ(name, Saved().at("INST_NAME"));
        }
    });
}

} // namespace
