/*
 * Feeds sets of regional settings to DulProfileInfo and checks what its static getters return and
 * which messages unusable settings raise. The fixture's Read puts a set in force through a
 * TestLocale and hands back the messages collected in silent mode. The getters answer from
 * settings shared by the whole process, so each check has to follow the Read it belongs to. Two
 * tests do without the fixture: one turns strftime formats into picture strings, the other shows
 * that the shared settings are read again on OnChange and not when another object is built.
 */
#include "DulProfileInfo.h"

#include "MaskTexts.h"
#include "SpillFolder.h"
#include "TestLocale.h"

#include <KvProfile.h>
#include <KvlSilentModeMgr.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads items through the profile in silent mode; returns the messages shown.
class ProfileCheck : public ::testing::Test {
protected:
    // The text loader goes in first, so that the message texts can be found by the time a locale
    // is read. The loader it replaces is kept for TearDown.
    void SetUp() override
    {
        fLoader = KvSetStringLoader(MaskTexts);
        KvlSilentModeMgr::Instance()->ClearMessages();
        KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    }
    // Undoes SetUp before the members go. They are destroyed in reverse order, so the last locale
    // ends before the folder with the profile store does.
    void TearDown() override
    {
        KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
        KvlSilentModeMgr::Instance()->ClearMessages();
        KvSetStringLoader(fLoader);
    }
    // Makes `items` the current settings and returns the messages this caused. The locale stays in
    // fLocale after the call, so the getters can be asked until the next Read.
    std::vector<std::string> Read(const DulLocaleItems& items)
    {
        // Drops what an earlier Read in the same test left, so the result holds the messages of
        // this one alone.
        KvlSilentModeMgr::Instance()->ClearMessages();
        // The old locale must end before the next one starts. Assigning alone would build the new
        // one first and run the old one's destructor after it.
        fLocale.reset();
        fLocale = std::make_unique<TestLocale>(items);
        std::vector<std::string> messages;
        for (int i = 0; i < KvlSilentModeMgr::Instance()->NumberOfMessages(); ++i)
            messages.emplace_back(KvlSilentModeMgr::Instance()->GetMessageAt(i));
        return messages;
    }
    std::string Text(const CString& text) { return std::string(text); }

    SpillFolder fFolder; // a profile store of the test's own
    KvStringLoader fLoader = nullptr;
    std::unique_ptr<TestLocale> fLocale;
};

using Messages = std::vector<std::string>;

// Each case sets the three separators and lists what is left of them. A bad thousand separator
// gives way to whichever of '.' and ',' the decimal separator does not use: with "," for both, the
// decimal stays "," and the thousand becomes "."; with "." as decimal, an empty or digit thousand
// becomes ",".
TEST_F(ProfileCheck, UnusableSeparatorsAreReplacedWithTheirMessage)
{
    struct Case {
        const char* name;
        const char* list;
        const char* decimal;
        const char* thousand;
        const char* expectList;
        const char* expectDecimal;
        const char* expectThousand;
        Messages messages;
    } cases[] = {
        {"usable", ";", ",", ".", ";", ",", ".", {}},
        {"letter as list separator", "a", ".", ",", ",", ".", ",",
         {"Invalid list separator, setting separator to ','"}},
        {"decimal equal to list", ";", ";", ",", ";", ".", ",",
         {"Invalid decimal separator, setting separator to '.'"}},
        {"thousand equal to decimal comma", ";", ",", ",", ";", ",", ".",
         {"Invalid thousand separator, setting separator to '.'."}},
        {"empty thousand", ",", ".", "", ",", ".", ",",
         {"Invalid thousand separator, setting separator to ','."}},
        {"thousand a digit", ",", ".", "9", ",", ".", ",",
         {"Invalid thousand separator, setting separator to ','."}},
    };
    for (const Case& c : cases) {
        // Starts from the full United States set each time, so a message can only come from the
        // three separators changed below.
        DulLocaleItems items = UnitedStatesItems();
        items.listSeparator = c.list;
        items.decimalSeparator = c.decimal;
        items.thousandSeparator = c.thousand;
        // This comparison also does the reading: the three getters below report the settings it
        // put in force, so it has to stay first.
        EXPECT_EQ(c.messages, Read(items)) << c.name;
        EXPECT_EQ(c.expectList, Text(DulProfileInfo::ListSeparator())) << c.name;
        EXPECT_EQ(c.expectDecimal, Text(DulProfileInfo::DecimalSeparator())) << c.name;
        EXPECT_EQ(c.expectThousand, Text(DulProfileInfo::ThousandSeparator())) << c.name;
    }
}

// The same items are read twice. "dd.MM.yyyy" holds no "/", so the first read replaces the format
// with "M/d/yyyy" and says so. Once "." is stored as sDate, the second read takes that separator,
// finds it in the format and keeps both without a message.
TEST_F(ProfileCheck, ShortDateWithoutItsSeparatorTakesTheStoredOneOrIsReplaced)
{
    DulLocaleItems items = UnitedStatesItems();
    items.shortDateFormat = "dd.MM.yyyy";
    items.dateSeparator = "/";
    EXPECT_EQ(Messages({"Short date format does not contain date separator, setting short date format to "
                        "'M/d/yyyy'."}),
              Read(items));
    EXPECT_EQ("M/d/yyyy", Text(DulProfileInfo::ShortDateFormat()));
    EXPECT_EQ("/", Text(DulProfileInfo::DateSeparator()));

    // Stored only after the first read, because the value stays in the test's profile store and
    // would keep the replacement from happening.
    KvRegistry::SetString("Control Panel/International", "sDate", ".");
    EXPECT_EQ(Messages(), Read(items));
    EXPECT_EQ("dd.MM.yyyy", Text(DulProfileInfo::ShortDateFormat()));
    EXPECT_EQ(".", Text(DulProfileInfo::DateSeparator()));
}

// The messages are ignored here; only the values count. The second Read replaces the German
// settings, which the measurement and clock checks at the end confirm.
TEST_F(ProfileCheck, ReadsEachItemInItsForm)
{
    Read(GermanItems());
    EXPECT_EQ(DulProfileInfo::Metric, DulProfileInfo::Measurement());
    EXPECT_EQ(DulProfileInfo::TwentyFourHour, DulProfileInfo::TimeFormat());
    EXPECT_EQ(DulProfileInfo::SuffixWithSpace, DulProfileInfo::CurrencyFormat());
    EXPECT_EQ(2, DulProfileInfo::CurrencyDigits());
    EXPECT_EQ(1, DulProfileInfo::DateFormat());
    EXPECT_EQ(1, DulProfileInfo::LeadTimesWithZero());
    // The default mask follows the locale just read: it ends in the German decimal comma.
    CString mask;
    DulProfileInfo::DefaultNumericMask(mask);
    EXPECT_EQ("0,", Text(mask));

    Read(UnitedStatesItems());
    CString name;
    // Days and months count from zero, with Sunday as day 0 and January as month 0.
    DulProfileInfo::GetDayName(0, name);
    EXPECT_EQ("Sunday", Text(name));
    DulProfileInfo::GetMonthName(0, name);
    EXPECT_EQ("January", Text(name));
    EXPECT_EQ(DulProfileInfo::US, DulProfileInfo::Measurement());
    EXPECT_EQ(DulProfileInfo::TwelveHour, DulProfileInfo::TimeFormat());
}

// Text between conversions passes through byte for byte, UTF-8 included. The modifiers E and O are
// skipped, so "%Ey" gives "yy" and "%Od" gives "dd"; "%%" gives one percent sign. A conversion
// without a picture, such as "%Z", and a lone "%" at the end add nothing.
TEST(DulPictureFromStrftime, TurnsConversionsIntoPictureLetters)
{
    struct Case {
        const char* format;
        const char* picture;
    } cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},
        {"%d.%m.%y", "dd.MM.yy"},
        {"%e-%b", "d-MMM"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88", "yyyy\xe5\xb9\xb4MM\xe6\x9c\x88"},
        {"%I:%M:%S %p", "hh:mm:ss tt"},
        {"%T", "HH:mm:ss"},
        {"%Ey %Od 100%%", "yy dd 100%"},
        {"%Z%", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picture, std::string(DulPictureFromStrftime(c.format))) << c.format;
}

// The locales tools/make-locales.sh generates.
TEST_F(ProfileCheck, RealLocalesGiveTheirSettingsWithoutMessages)
{
    // The Japanese date separator is the text between year and month in its picture. That picture
    // is written as two literals because a hex escape takes in every hex digit after it, and the
    // "dd" that follows would be read as part of the number.
    struct Case {
        const char* locale;
        const char* decimal;
        const char* thousand;
        const char* list;
        const char* currency;
        const char* shortDate;
        const char* dateSeparator;
        const char* timeSeparator;
        const char* morning;
        DulProfileInfo::ClockFormat clock;
        DulProfileInfo::Units units;
        bool japanese;
    } cases[] = {
        {"C.UTF-8", ".", ",", ",", "$", "MM/dd/yyyy", "/", ":", "AM", DulProfileInfo::TwelveHour,
         DulProfileInfo::US, false},
        {"en_US.UTF-8", ".", ",", ",", "$", "MM/dd/yyyy", "/", ":", "AM", DulProfileInfo::TwelveHour,
         DulProfileInfo::US, false},
        {"de_DE.UTF-8", ",", ".", ";", "\xe2\x82\xac", "dd.MM.yyyy", ".", ":", "",
         DulProfileInfo::TwentyFourHour, DulProfileInfo::Metric, false},
        {"ja_JP.UTF-8", ".", ",", ",", "\xef\xbf\xa5", "yyyy\xe5\xb9\xb4MM\xe6\x9c\x88" "dd\xe6\x97\xa5",
         "\xe5\xb9\xb4", "\xe6\x99\x82", "\xe5\x8d\x88\xe5\x89\x8d", DulProfileInfo::TwentyFourHour,
         DulProfileInfo::Metric, true},
    };
    for (const Case& c : cases) {
        DulPosixLocaleSource locale(c.locale);
        // The system's own settings go through the same path as the made-up ones. No messages
        // means that none of them had to be replaced.
        EXPECT_EQ(Messages(), Read(locale.Read())) << c.locale;
        EXPECT_EQ(c.decimal, Text(DulProfileInfo::DecimalSeparator())) << c.locale;
        EXPECT_EQ(c.thousand, Text(DulProfileInfo::ThousandSeparator())) << c.locale;
        EXPECT_EQ(c.list, Text(DulProfileInfo::ListSeparator())) << c.locale;
        EXPECT_EQ(c.currency, Text(DulProfileInfo::CurrencySymbol())) << c.locale;
        EXPECT_EQ(c.shortDate, Text(DulProfileInfo::ShortDateFormat())) << c.locale;
        EXPECT_EQ(c.dateSeparator, Text(DulProfileInfo::DateSeparator())) << c.locale;
        EXPECT_EQ(c.timeSeparator, Text(DulProfileInfo::TimeSeparator())) << c.locale;
        EXPECT_EQ(c.morning, Text(DulProfileInfo::MorningSymbol())) << c.locale;
        EXPECT_EQ(c.clock, DulProfileInfo::TimeFormat()) << c.locale;
        EXPECT_EQ(c.units, DulProfileInfo::Measurement()) << c.locale;
        EXPECT_EQ(c.japanese, DulProfileInfo::JapaneseCalendar()) << c.locale;
    }
}

// With the German source installed, building another DulProfileInfo leaves the decimal separator
// at "."; only OnChange turns it into ",".
TEST(DulGetProfile, LaterObjectsShareTheSettingsWithoutReadingAgain)
{
    DulProfileInfo& first = DulGetProfile();
    EXPECT_EQ(&first, &DulGetProfile());
    TestLocale unitedStates(UnitedStatesItems());
    struct German : DulLocaleSource {
        DulLocaleItems Read() const override { return GermanItems(); }
    } german;
    DulLocaleSource* previous = DulLocaleSource::Install(&german);
    { DulProfileInfo later; }
    EXPECT_EQ(".", std::string(DulProfileInfo::DecimalSeparator()));
    DulProfileInfo::OnChange();
    EXPECT_EQ(",", std::string(DulProfileInfo::DecimalSeparator()));
    // `german` is a local object, so the earlier source has to be back before it goes out of
    // scope, or the installed pointer would outlive it.
    DulLocaleSource::Install(previous);
}

} // namespace
