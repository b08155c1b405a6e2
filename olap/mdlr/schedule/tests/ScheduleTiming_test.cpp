// When an instance runs: the schedule map's keys read into the page's
// values and written back in the server's texts, and the typed date and
// time forms.
#include "ScheduleTiming.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Keys = std::map<std::string, std::string>;

// Collects the written pairs into a sorted map, so a comparison covers missing and surplus keys
// alike, whatever order the MFC map yields them in.
Keys Saved(const mdlr::ScheduleTiming& timing)
{
    CMapStringToString map;
    timing.SaveToMap(map);
    Keys keys;
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        keys[static_cast<const char*>(key)] = static_cast<const char*>(value);
    }
    return keys;
}

// Loads keys into a fresh timing. choiceBefore is the choice held before loading, which matters
// because LoadFromMap keeps it where FREQ does not settle the matter: *ONCE leaves kRunNow
// standing, and an unknown FREQ leaves any choice.
mdlr::ScheduleTiming Loaded(const Keys& keys, int choiceBefore = mdlr::kRunNever)
{
    CMapStringToString map;
    for (const auto& [key, value] : keys)
        map.SetAt(key.c_str(), value.c_str());
    mdlr::ScheduleTiming timing;
    timing.choice = choiceBefore;
    timing.LoadFromMap(map);
    return timing;
}

TEST(ScheduleTiming, ANewInstanceRunsNeverAndIsEnabled)
{
    const mdlr::ScheduleTiming timing = Loaded({{"REFOBJ_NAME", "/q/a.dbq"}});
    EXPECT_EQ(mdlr::kRunNever, timing.choice);
    EXPECT_TRUE(timing.enabled && timing.disableOnError);
    // With no DATE or TIME in the map these defaults remain, but they stay out of the saved keys
    // below, since an instance that never runs has no use for them.
    EXPECT_STREQ("1972-01-09", timing.date);
    EXPECT_STREQ("03.00.00", timing.time);
    EXPECT_STREQ("/q/a.dbq", timing.path);
    EXPECT_EQ((Keys{{"INST_NAME", ""}, {"FREQ", "*NONE"}, {"DISABLE_ON_ERROR", "1"}, {"ENABLED", "1"}}), Saved(timing));
}

TEST(ScheduleTiming, EachFrequencyIsWrittenInTheServersTexts)
{
    struct Case {
        const char* name;
        mdlr::ScheduleTiming timing;
        Keys keys;
    };
    // Builds a timing directly, without loading. disableOnError is left at its initial value,
    // which is saved as "0"; the "1" of a new instance comes from LoadFromMap finding no
    // DISABLE_ON_ERROR key.
    auto timing = [](int choice, std::array<int, 7> days = {}, int kind = 0, int day = 1) {
        mdlr::ScheduleTiming t;
        t.name = "Daily";
        t.choice = choice;
        t.weekdays = days;
        t.monthlyKind = kind;
        t.dayOfMonth = day;
        t.date = choice == mdlr::kRunNow ? "*CURRENT" : "2026-12-18";
        t.time = choice == mdlr::kRunNow ? "*CURRENT" : "04.30.00";
        t.enabled = 1;
        return t;
    };
    const Keys common{{"INST_NAME", "Daily"}, {"DISABLE_ON_ERROR", "0"}, {"ENABLED", "1"}};
    // Takes its argument by value, so the shared keys are added to a copy. insert would keep a key
    // already in extra rather than overwrite it.
    auto with = [&](Keys extra) {
        extra.insert(common.begin(), common.end());
        return extra;
    };
    // Each day text is ten characters wide, blanks included: "7" gets nine, "*MONTHSTR" one. Seven
    // chosen days collapse into a single *ALL and no day becomes *NONE, while two days simply
    // stand one after the other, twenty characters in all.
    const Case cases[] = {
        {"never", timing(mdlr::kRunNever), with({{"FREQ", "*NONE"}})},
        {"immediately", timing(mdlr::kRunNow), with({{"FREQ", "*ONCE"}, {"DATE", "*CURRENT"}, {"TIME", "*CURRENT"}})},
        {"once", timing(mdlr::kRunOnce), with({{"FREQ", "*ONCE"}, {"DATE", "2026-12-18"}, {"TIME", "04.30.00"}})},
        {"Monday and Friday", timing(mdlr::kRunWeekly, {1, 0, 0, 0, 1, 0, 0}),
         with({{"FREQ", "*WEEKLY"}, {"TIME", "04.30.00"}, {"DAY_OF_WEEK", "*MON      *FRI      "}})},
        {"every day", timing(mdlr::kRunWeekly, {1, 1, 1, 1, 1, 1, 1}),
         with({{"FREQ", "*WEEKLY"}, {"TIME", "04.30.00"}, {"DAY_OF_WEEK", "*ALL      "}})},
        {"no day", timing(mdlr::kRunWeekly), with({{"FREQ", "*WEEKLY"}, {"TIME", "04.30.00"}, {"DAY_OF_WEEK", "*NONE     "}})},
        {"the 7th", timing(mdlr::kRunMonthly, {}, mdlr::kDayNumber, 7),
         with({{"FREQ", "*MONTHLY"}, {"TIME", "04.30.00"}, {"DAY_OF_MONTH", "7         "}})},
        {"the 31st", timing(mdlr::kRunMonthly, {}, mdlr::kDayNumber, 31),
         with({{"FREQ", "*MONTHLY"}, {"TIME", "04.30.00"}, {"DAY_OF_MONTH", "31        "}})},
        {"first", timing(mdlr::kRunMonthly, {}, mdlr::kFirstDay),
         with({{"FREQ", "*MONTHLY"}, {"TIME", "04.30.00"}, {"DAY_OF_MONTH", "*MONTHSTR "}})},
        {"last", timing(mdlr::kRunMonthly, {}, mdlr::kLastDay),
         with({{"FREQ", "*MONTHLY"}, {"TIME", "04.30.00"}, {"DAY_OF_MONTH", "*MONTHEND "}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.keys, Saved(c.timing)) << c.name;
        // Read back, the page holds what it wrote.
        const mdlr::ScheduleTiming back = Loaded(c.keys, c.timing.choice == mdlr::kRunNow ? mdlr::kRunNow : 0);
        EXPECT_EQ(c.keys, Saved(back)) << c.name;
    }
}

TEST(ScheduleTiming, StoredTextsOpenAsThePageShowsThem)
{
    // *CURRENT as the day of the month opens as day number 1, and a stored 0 is raised to 1 as
    // well. Without the key the first day is chosen instead.
    const mdlr::ScheduleTiming monthCurrent = Loaded({{"FREQ", "*MONTHLY"}, {"DAY_OF_MONTH", "*CURRENT"}});
    EXPECT_EQ(mdlr::kDayNumber, monthCurrent.monthlyKind);
    EXPECT_EQ(1, monthCurrent.dayOfMonth);
    EXPECT_EQ(1, Loaded({{"FREQ", "*MONTHLY"}, {"DAY_OF_MONTH", "0         "}}).dayOfMonth);
    EXPECT_EQ(mdlr::kFirstDay, Loaded({{"FREQ", "*MONTHLY"}}).monthlyKind);

    // A last day value that lost its trailing blanks is not found.
    const mdlr::ScheduleTiming cut = Loaded({{"FREQ", "*WEEKLY"}, {"DAY_OF_WEEK", "*MON      *FRI"}});
    // Monday still has its six trailing blanks and is found; "*FRI" without them does not match
    // its ten characters, so Friday stays 0.
    EXPECT_EQ((std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}), cut.weekdays);

    // The date and time do not decide the choice: even with *CURRENT in both, *ONCE loads as a
    // single run unless kRunNow was held before.
    const mdlr::ScheduleTiming once = Loaded({{"FREQ", "*ONCE"}, {"DATE", "*CURRENT"}, {"TIME", "*CURRENT"}});
    EXPECT_EQ(mdlr::kRunOnce, once.choice);
    EXPECT_STREQ("*CURRENT", once.date);
    EXPECT_EQ(mdlr::kRunNow, Loaded({{"FREQ", "*ONCE"}}, mdlr::kRunNow).choice) << "immediately stays";
    EXPECT_EQ(mdlr::kRunWeekly, Loaded({{"FREQ", "*DAILY"}}, mdlr::kRunWeekly).choice) << "unknown FREQ";
    // A flag that is present but not "1" reads as off, here "yes", whereas a missing flag reads as
    // on.
    const mdlr::ScheduleTiming off = Loaded({{"ENABLED", "0"}, {"DISABLE_ON_ERROR", "yes"}});
    EXPECT_FALSE(off.enabled || off.disableOnError);
}

TEST(ScheduleTiming, TypedDatesAndTimesKeepTheirForms)
{
    // Every text goes through both checks, so each row also shows that a date is no time and the
    // reverse. "2003-1-45" fails for its one-digit month, not for its day: "2003-13-45" passes.
    // Only *CURRENT, in any case, suits both.
    for (const auto& [text, date, time] :
         {std::tuple{"2003-13-45", true, false}, std::tuple{"*current", true, true}, std::tuple{"2003-1-45", false, false},
          std::tuple{"2003/12/01", false, false}, std::tuple{"23.59.59", false, true}, std::tuple{"24.00.00", false, false},
          std::tuple{"12.60.00", false, false}, std::tuple{"1200.00", false, false}, std::tuple{"12.00.60", false, false},
          std::tuple{"", false, false}}) {
        EXPECT_EQ(date, mdlr::IsDateText(text)) << text;
        EXPECT_EQ(time, mdlr::IsTimeText(text)) << text;
    }
    // Tab, line break, 0x1D and DEL (0x7F) are refused, while blanks and brackets fit. The "b"
    // stands in its own literal because it is a hex digit and would otherwise join the escape
    // before it.
    for (const auto& [text, fits] : {std::pair{"Sales (North)", true}, std::pair{"a\x1D" "b", false},
                                     std::pair{"a\nb", false}, std::pair{"a\tb", false}, std::pair{"\x7F", false}})
        EXPECT_EQ(fits, mdlr::IsMapText(text)) << text;
}

} // namespace
