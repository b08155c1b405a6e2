/*
 * Pins down how DulString behaves, from its null state through construction, comparison, search,
 * editing, quoting, value conversion and formatting to message boxes. Most tests run a table of
 * inputs and expected texts through one operation. The message tests also use process-wide state,
 * the silent-mode manager and the message-box and string-loader hooks, so they put the mode or the
 * old hooks back when done.
 */
#include "DulString.h"
#include "KvlSilentModeMgr.h"

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DulStringNull, StateFollowsTheBufferThroughCopiesAndEndsOnWrite)
{
    DulString null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(0, null.GetLength());
    EXPECT_STREQ("", null);
    // Null and empty read alike as text, but this comparison tells them apart and puts null first.
    EXPECT_LT(null.CompareWithNull(""), 0);

    // A plain CString copy carries the state along and back.
    CString plain = null;
    DulString back(plain);
    EXPECT_TRUE(back.IsNull());

    // Appending nothing does not count as a write, so the string stays null; assigning "" below
    // does end the state.
    DulString appendedEmpty;
    appendedEmpty += "";
    appendedEmpty += CString();
    EXPECT_TRUE(appendedEmpty.IsNull());

    DulString assignedEmpty;
    assignedEmpty = "";
    EXPECT_FALSE(assignedEmpty.IsNull());

    // Writing into a copy gives it its own buffer; the shared null stays empty.
    DulString written(null);
    written += "x";
    EXPECT_FALSE(written.IsNull());
    EXPECT_STREQ("x", written);
    EXPECT_TRUE(null.IsNull());
    EXPECT_STREQ("", DulString());

    DulString padded;
    // Padding writes characters even though there was no text, so the null state ends.
    padded.PadLeft('*', 2);
    EXPECT_FALSE(padded.IsNull());
    EXPECT_STREQ("**", padded);
}

TEST(DulStringNull, SetNullAndNullPointers)
{
    DulString s("abc");
    // Clearing the null state of a string that is not null leaves its text alone; clearing it on a
    // null string further down yields an empty one.
    s.SetNull(FALSE);
    EXPECT_STREQ("abc", s);
    s.SetNull(TRUE);
    EXPECT_TRUE(s.IsNull());
    EXPECT_STREQ("", s);
    s.SetNull(FALSE);
    EXPECT_FALSE(s.IsNull());
    EXPECT_STREQ("", s);

    // The casts choose between the pointer constructors; a null pointer of each type gives a null
    // string, even with a length of 3.
    EXPECT_TRUE(DulString(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(DulString(static_cast<const char*>(nullptr), 3).IsNull());
    EXPECT_TRUE(DulString(static_cast<const unsigned short*>(nullptr)).IsNull());
    EXPECT_TRUE(DulString(static_cast<const unsigned char*>(nullptr)).IsNull());
    s = "x";
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsNull());
    // FALSE selects the third argument, and its null pointer makes the string null.
    s.SetBoolean(FALSE, "Y", nullptr);
    EXPECT_TRUE(s.IsNull());

    DulString self("keep");
    const DulString& alias = self;
    // Self-assignment must not let go of the text before it has been copied.
    self = alias;
    EXPECT_STREQ("keep", self);
}

TEST(DulStringConstruction, NumbersBooleansAndCharacters)
{
    const unsigned short wide[] = {'a', 0xE9, 0};
    // An int is taken as a boolean, so 5 reads "TRUE", while long and short give digits. Wide 0xE9
    // becomes the two UTF-8 bytes C3 A9. Doubles keep their point and at most 15 significant
    // digits: 66666.6666666667 has 5 before the point and 10 after it. 0.05 and 1e15 already
    // switch to an exponent, written with three digits.
    struct Case {
        DulString value;
        const char* text;
    } cases[] = {
        {DulString(5), "TRUE"},
        {DulString(0), "FALSE"},
        {DulString(5L), "5"},
        {DulString(static_cast<short>(-32768)), "-32768"},
        {DulString('x', 3), "xxx"},
        {DulString("abcdef", 3), "abc"},
        {DulString(wide), "a\xC3\xA9"},
        {DulString(2.0), "2."},
        {DulString(1.5), "1.5"},
        {DulString(-0.25), "-0.25"},
        {DulString(0.1), "0.1"},
        {DulString(0.05), "5.e-002"},
        {DulString(0.0), "0."},
        {DulString(1e20), "1.e+020"},
        {DulString(-1.25e-7), "-1.25e-007"},
        {DulString(1e15), "1.e+015"},
        {DulString(123456789012345.0), "123456789012345."},
        {DulString(1.0 / 3.0), "0.333333333333333"},
        {DulString(2.0 / 3.0 * 1e5), "66666.6666666667"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.text, c.value);
        EXPECT_FALSE(c.value.IsNull());
    }

    DulString s;
    s = 5;
    EXPECT_STREQ("TRUE", s);
    s = 5L;
    EXPECT_STREQ("5", s);
    s = 'q';
    EXPECT_STREQ("q", s);
    // A short appends as a number and the int 0 as a boolean, so "q" grows by "7", "1.5" and
    // "FALSE".
    s += static_cast<short>(7);
    s += 1.5;
    s += 0;
    EXPECT_STREQ("q71.5FALSE", s);
}

TEST(DulStringCompare, NullSortsFirstAndCaseMayBeIgnored)
{
    DulString null, empty(""), abc("abc"), upper("ABC");
    EXPECT_EQ(0, null.CompareWithNull(DulString()));
    EXPECT_EQ(0, null.CompareWithNull(static_cast<const char*>(nullptr)));
    EXPECT_LT(null.CompareWithNull(empty), 0);
    EXPECT_GT(empty.CompareWithNull(null), 0);
    EXPECT_GT(abc.CompareWithNull(static_cast<const char*>(nullptr)), 0);
    // 'a' is 97 and 'A' is 65, so the lower-case text is the greater one until case is ignored.
    EXPECT_GT(abc.CompareWithNull(upper), 0);
    EXPECT_EQ(0, abc.CompareNoCaseWithNull(upper));
    EXPECT_EQ(0, abc.CompareNoCaseWithNull("aBc"));
    EXPECT_LT(null.CompareNoCaseWithNull("a"), 0);
}

TEST(DulStringSearch, CountedAndQuotedFinds)
{
    DulString banana("banana"), aaa("aaa");
    // The search starts just after the given index, so -1 covers the whole text, and the last
    // argument says which match is wanted. In "banana" the letter stands at 1, 3 and 5, so the
    // second is 3.
    EXPECT_EQ(3, banana.Find('a', -1, 2));
    EXPECT_EQ(1, banana.Find('a', -1, 1));
    EXPECT_EQ(3, banana.Find('a', 1, 1));
    EXPECT_EQ(-1, banana.Find('a', -1, 4));
    EXPECT_EQ(-1, banana.Find('a', 5, 1));
    // Matches may overlap: "aa" is found in "aaa" at 0 and again at 1, but there is no third.
    EXPECT_EQ(1, aaa.Find("aa", -1, 2));
    EXPECT_EQ(-1, aaa.Find("aa", -1, 3));
    EXPECT_EQ(2, banana.Find("nan"));

    // In the second text the doubled quote at 3 and 4 does not end the quoted part, so the
    // semicolon at 6 is passed over and the one at 8 found. A quote that is never closed hides all
    // that follows it.
    struct Case {
        const char* text;
        int start;
        int found;
    } quoted[] = {
        {"'a;b';c", -1, 5},
        {"'it''s;';x", -1, 8},
        {"a;b", -1, 1},
        {"a;b", 1, -1},
        {"'open;", -1, -1},
    };
    for (const Case& c : quoted)
        EXPECT_EQ(c.found, DulString(c.text).FindIgnoreQuoted(';', c.start, '\'')) << c.text;
    // Looking for the quote character itself finds nothing.
    EXPECT_EQ(-1, DulString("a'b").FindIgnoreQuoted('\'', -1, '\''));
}

TEST(DulStringFields, ColumnsAndLines)
{
    // Fields count from 0, and a field that is missing or has no text comes back empty but not
    // null.
    struct Case {
        const char* text;
        int n;
        const char* field;
    } cases[] = {
        {"a,b", 2, ""}, {"", 0, ""}, {",b", 0, ""}, {",b", 1, "b"}, {"a,b,c", 1, "b"}, {"a,b,", 2, ""},
    };
    for (const Case& c : cases) {
        DulString field = DulString(c.text).GetColumn(c.n, ',');
        EXPECT_STREQ(c.field, field) << c.text << " field " << c.n;
        EXPECT_FALSE(field.IsNull());
    }
    EXPECT_FALSE(DulString().GetColumn(0, ',').IsNull());
    EXPECT_STREQ("b", DulString("a::b::c").GetColumn(1, "::"));
    EXPECT_STREQ("two", DulString("one\r\ntwo\r\nthree").GetLine(1));

    DulString record("a,b,c");
    record.ReplaceColumn("XY", 1, ',');
    EXPECT_STREQ("a,XY,c", record);
    // Emptying a column keeps its separator, so the later columns do not move.
    record.ReplaceColumn("", 0, ',');
    EXPECT_STREQ(",XY,c", record);
    // There is no column 7, and the record is left as it is instead of being extended.
    record.ReplaceColumn("z", 7, ',');
    EXPECT_STREQ(",XY,c", record);
}

TEST(DulStringEdit, InPlaceEdits)
{
    using Edit = std::function<void(DulString&)>;
    // Several rows mark limits. RemoveAt stops at the end when asked for 10 characters from index
    // 4, and PadRight does not shorten a text that is already longer than the width. Padding "abc"
    // on both sides to 6 leaves 3 to share, 1 on the left and 2 on the right. An unknown
    // adjustment value, here 7, changes nothing.
    struct Case {
        const char* before;
        Edit edit;
        const char* after;
    } cases[] = {
        {"abcdef", [](DulString& s) { s.Truncate(2); }, "ab"},
        {"a.b.c", [](DulString& s) { s.TrimToFirst('.'); }, "a"},
        {"a.b.c", [](DulString& s) { s.TrimToLast('.'); }, "a.b"},
        {"abc", [](DulString& s) { s.TrimToLast('.'); }, "abc"},
        {"ac", [](DulString& s) { s.InsertAt(1, 'b'); }, "abc"},
        {"ad", [](DulString& s) { s.InsertAt(1, "bc"); }, "abcd"},
        {"abcdef", [](DulString& s) { s.RemoveAt(1, 2); }, "adef"},
        {"abcdef", [](DulString& s) { s.RemoveAt(4, 10); }, "abcd"},
        {"abcdef", [](DulString& s) { s.Replace(1, 3, "X"); }, "aXef"},
        {"select x from t", [](DulString& s) { s.MakeWordUpper(-1, "from"); }, "select x FROM t"},
        {"select x", [](DulString& s) { s.MakeWordUpper(-1, "from"); }, "select x"},
        {"**a**", [](DulString& s) { s.StripFirst('*'); }, "a**"},
        {"**a**", [](DulString& s) { s.StripLast('*'); }, "**a"},
        {"**a**", [](DulString& s) { s.StripBoth('*'); }, "a"},
        {"a-b_c", [](DulString& s) { CString set("-_"); s.RemoveCharacters(set); }, "abc"},
        {"ab", [](DulString& s) { s.PadLeft('0', 4); }, "00ab"},
        {"ab", [](DulString& s) { s.PadRight('.', 4); }, "ab.."},
        {"abcd", [](DulString& s) { s.PadRight('.', 2); }, "abcd"},
        {"ab", [](DulString& s) { s.Pad('*', 6, DulString::kFillBoth); }, "**ab**"},
        {"abc", [](DulString& s) { s.Pad('*', 6, DulString::kFillBoth); }, "*abc**"},
        {"ab", [](DulString& s) { s.Pad('*', 6, static_cast<DulString::FillerAdjustment>(7)); }, "ab"},
        {"abc", [](DulString& s) { s.PadBoth('-', 7); }, "--abc--"},
    };
    for (const Case& c : cases) {
        DulString s(c.before);
        c.edit(s);
        EXPECT_STREQ(c.after, s) << c.before << " -> " << c.after;
    }
}

TEST(DulStringEdit, ReplaceAllEndsAndLetsRunsPairUp)
{
    // With three spaces, the first replacement gives "&nbsp; " followed by the remaining space;
    // the inserted space pairs with it and is replaced in turn, giving "&nbsp;&nbsp; ". An empty
    // search text changes nothing.
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* result;
    } cases[] = {
        {"a", "a", "b", "b"},
        {"   ", "  ", "&nbsp; ", "&nbsp;&nbsp; "},
        {"    ", "  ", "&nbsp; ", "&nbsp;&nbsp;&nbsp; "},
        {"aa", "a", "ba", "baba"},       // new holds old: must not loop
        {"aab", "ab", "b", "b"},         // a match may start before the new text
        {"a  , b", " ,", ",", "a, b"},
        {"x.y", ".", "..", "x..y"},
        {"abab", "ab", "", ""},
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases) {
        DulString s(c.text);
        s.Replace(c.oldText, c.newText);
        EXPECT_STREQ(c.result, s) << c.text;
    }
}

TEST(DulStringQuoting, AddRemoveAndTest)
{
    DulString s("it's");
    s.AddQuotes('\'');
    EXPECT_STREQ("'it''s'", s);
    // Four characters, plus one for the doubled inner quote and two for the outer pair.
    EXPECT_EQ(4 + 3, s.GetLength());
    EXPECT_TRUE(s.IsQuoted('\''));
    s.RemoveQuotes('\'');
    EXPECT_STREQ("it's", s);

    DulString empty("");
    empty.AddQuotes('"');
    EXPECT_STREQ("\"\"", empty);
    DulString quotedAgain("'a'");
    // Text that is already quoted is treated like any other: its two quotes are doubled and a new
    // pair goes around them.
    quotedAgain.AddQuotes('\'');
    EXPECT_STREQ("'''a'''", quotedAgain);

    // Quotes come off only when both ends have one, and a lone quote does not count as a pair.
    // Inside, each doubled quote becomes one, so the four in "'a''''b'" leave two.
    struct Case {
        const char* text;
        const char* removed;
    } removals[] = {{"'abc", "'abc"}, {"'", "'"}, {"''", ""}, {"'a''''b'", "a''b"}, {"'x'''", "x'"}};
    for (const Case& c : removals) {
        DulString r(c.text);
        r.RemoveQuotes('\'');
        EXPECT_STREQ(c.removed, r) << c.text;
    }

    // Unlike AddQuotes, QuoteString leaves an empty text alone, as well as one with a quote at
    // just one end.
    struct QuoteCase {
        const char* text;
        const char* result;
    } quotes[] = {{"", ""}, {"'abc", "'abc"}, {"abc'", "abc'"}, {"a'b", "'a''b'"}};
    for (const QuoteCase& c : quotes) {
        CString q(c.text);
        DulString::QuoteString(q, '\'');
        EXPECT_STREQ(c.result, q) << c.text;
    }

    CString strip("xxaxx");
    // The whole leading run goes, while the trailing one stays until both sides are asked for.
    DulString::StripCharacter(strip, 'x', DulString::kStripLeading);
    EXPECT_STREQ("axx", strip);
    DulString::StripCharacter(strip, 'x', DulString::kStripBoth);
    EXPECT_STREQ("a", strip);
    CString remove("a,b,c");
    DulString::RemoveCharacter(remove, ',');
    EXPECT_STREQ("abc", remove);
}

TEST(DulStringValues, NumbersRoundTripOnlyWhenExact)
{
    // The result is TRUE only when the text is just what the number would be written as: "007"
    // yields 7, but 7 is written "7".
    struct LongCase {
        const char* text;
        long value;
        BOOL exact;
    } longs[] = {
        {"-12", -12, TRUE}, {"12 ", 12, FALSE}, {"7", 7, TRUE},  {"007", 7, FALSE}, {"+7", 7, FALSE},
        {" 7", 7, FALSE},   {"7x", 7, FALSE},   {"", 0, FALSE},  {"x", 0, FALSE},   {"0", 0, TRUE},
    };
    for (const LongCase& c : longs) {
        // Starting from -99 shows that the value is stored even when the answer is FALSE.
        long value = -99;
        EXPECT_EQ(c.exact, DulString(c.text).GetNumeric(value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    short small = 0;
    // 40000 does not fit a 16-bit short, so the wrapped value no longer matches the text.
    EXPECT_FALSE(DulString("40000").GetNumeric(small));
    EXPECT_EQ(static_cast<short>(40000), small);
    long fromNull = -1;
    EXPECT_FALSE(DulString().GetNumeric(fromNull));
    EXPECT_EQ(0, fromNull);

    // Exactness follows the written form of doubles, so "2." is exact and "2" is not. Hexadecimal
    // and "inf" are not read as such and give 0.
    struct DoubleCase {
        const char* text;
        double value;
        BOOL exact;
    } doubles[] = {
        {"1.5", 1.5, TRUE}, {"1.50", 1.5, FALSE}, {"2.", 2.0, TRUE},  {"2", 2.0, FALSE},
        {"5.e-002", 0.05, TRUE}, {"0x10", 0.0, FALSE}, {"inf", 0.0, FALSE},
    };
    for (const DoubleCase& c : doubles) {
        double value = -1;
        EXPECT_EQ(c.exact, DulString(c.text).GetNumeric(value)) << c.text;
        EXPECT_DOUBLE_EQ(c.value, value) << c.text;
    }

    DulString n;
    n.SetNumeric(2.0);
    EXPECT_STREQ("2.", n);
    n.SetNumeric(-4L);
    EXPECT_STREQ("-4", n);
}

TEST(DulStringValues, Booleans)
{
    DulString s;
    s.SetBoolean(TRUE, "Yes", "No");
    EXPECT_STREQ("Yes", s);
    struct Case {
        const char* text;
        BOOL value;
        BOOL known;
    } cases[] = {{"YES", TRUE, TRUE}, {"no", FALSE, TRUE}, {"maybe", FALSE, FALSE}, {"", FALSE, FALSE}};
    for (const Case& c : cases) {
        // Neither TRUE nor FALSE, so the unknown texts show that FALSE is written for them too.
        BOOL b = 7;
        EXPECT_EQ(c.known, DulString(c.text).GetBoolean(b, "Yes", "No")) << c.text;
        EXPECT_EQ(c.value, b) << c.text;
    }
}

TEST(DulStringValues, KeyValueLists)
{
    DulString list;
    // Each pair ends with the separator, the last one included.
    list.AddKeyAndValue("DSN", "a", '=', ';');
    list.AddKeyAndValue("UID", "Ann", '=', ';');
    EXPECT_STREQ("DSN=a;UID=Ann;", list);

    DulString value;
    // The key is matched without regard to case, but the value keeps its own.
    EXPECT_TRUE(list.GetKeyValue(value, "uid", '=', ';'));
    EXPECT_STREQ("Ann", value);
    EXPECT_FALSE(value.IsNull());
    // The last value may lack its separator and then runs to the end of the text.
    EXPECT_TRUE(DulString("A=1;B=tail").GetKeyValue(value, "b", '=', ';'));
    EXPECT_STREQ("tail", value);
    // Keys match as substrings, as the lists have always been read.
    EXPECT_TRUE(DulString("XDSN=q;").GetKeyValue(value, "DSN", '=', ';'));
    EXPECT_STREQ("q", value);
    // A key that is not found also empties the value left by the call before.
    EXPECT_FALSE(list.GetKeyValue(value, "PWD", '=', ';'));
    EXPECT_STREQ("", value);
}

TEST(DulStringFormat, MarkersReorderArguments)
{
    DulString s;
    // Arguments are passed in marker order, whatever order the text uses: 5 belongs to %1 and "T"
    // to %2.
    s.FormatMessageA("%2s owns %1d rows", 5, "T");
    EXPECT_STREQ("T owns 5 rows", s);

    // Each argument is read with its own width: a double, 32-bit integers
    // (also with l, whether the caller passed a long or a 32-bit LONG), a
    // pointer, a 64-bit ll.
    s.FormatMessageA("%3s|%1.2f|%2ld|%4c|%5d|%6lld", 2.5, -5L, "txt", 'z', LONG(-7), LLONG_MAX);
    EXPECT_STREQ(("txt|2.50|-5|z|-7|" + std::to_string(LLONG_MAX)).c_str(), s);

    s.FormatMessageA("100%% of %1s", "rows");
    EXPECT_STREQ("100% of rows", s);
    // A conversion that no marker names has no argument and stays as text.
    s.FormatMessageA("%1s and %d", "a");
    EXPECT_STREQ("a and %d", s);
    // The n conversion uses up its argument but prints nothing and does not write through the
    // pointer, which is null here.
    s.FormatMessageA("%1s%2n", "a", nullptr);
    EXPECT_STREQ("a", s);

    // Without a %1 the text is not treated as a format, so even the doubled percent sign stays
    // doubled.
    s.FormatMessageA("50%% %s %d");
    EXPECT_STREQ("50%% %s %d", s);
    // The cast selects the text overload over the one that takes a resource id.
    s.FormatMessageA(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsNull());
}

TEST(DulStringFormat, LongOutputIsCutAtTheLimit)
{
    std::string big(3000, 'x');
    DulString s;
    s.FormatMessageA("%1s!", big.c_str());
    // The limit of 1024 counts the terminator, which leaves 1023 characters.
    EXPECT_EQ(1023, s.GetLength());

    // A two-byte character across the limit is dropped whole.
    std::string uneven(1022, 'y');
    uneven += "\xC3\xA9";
    s.FormatMessageA("%1s", uneven.c_str());
    EXPECT_EQ(1022, s.GetLength());

    // The first digit is the marker and the rest a width of 999999999, so the padding alone
    // exceeds the limit.
    s.FormatMessageA("%1999999999d", 1);
    EXPECT_EQ(1023, s.GetLength());
}

TEST(DulStringMessages, SilentModeCollectsTheTextAndAnswersTheDefault)
{
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    // The manager is shared by the whole process, so messages left by other code would upset the
    // count below.
    silent->ClearMessages();
    silent->SetSilentMode(TRUE);
    DulString text("Overwrite?");
    // In silent mode the answer is that of the default button: Yes as the first, and No once
    // MB_DEFBUTTON2 moves the default.
    EXPECT_EQ(IDYES, text.MessageBoxA(MB_YESNO, 0));
    EXPECT_EQ(IDNO, text.MessageBoxA(MB_YESNO | MB_DEFBUTTON2, 0));
    silent->SetSilentMode(FALSE);
    ASSERT_EQ(2, silent->NumberOfMessages());
    EXPECT_STREQ("Overwrite?", silent->GetMessageAt(0));
    silent->ClearMessages();

    DulString missing("x");
    // The unsigned argument is a resource id. An id without a text gives an empty string, not a
    // null one.
    missing.FormatMessageA(4000000000u, 1);
    EXPECT_STREQ("", missing);
    EXPECT_FALSE(missing.IsNull());
}

struct ShownBox {
    std::string text;
    UINT type = 0;
    UINT helpId = 0;
};
// The hook's signature has no room for a context, so what it was shown goes into a global.
ShownBox g_shown;

int ShowBox(LPCTSTR text, UINT type, UINT helpId)
{
    g_shown = {text, type, helpId};
    // The default button of an OK/Cancel box is OK, so getting Cancel back proves that the hook
    // was asked.
    return IDCANCEL;
}

BOOL LoadText(UINT id, CString& text)
{
    // Knows a single id and reports failure for the others.
    if (id != 16800)
        return FALSE;
    text = "%2s has %1d rows";
    return TRUE;
}

TEST(DulStringMessages, OutsideSilentModeTheHooksShowAndLoad)
{
    // The setters return the previous hooks, which are put back at the end so that later tests do
    // not meet these.
    KvMessageBoxHandler oldBox = KvSetMessageBoxHandler(ShowBox);
    KvStringLoader oldLoader = KvSetStringLoader(LoadText);

    DulString text;
    text.FormatMessageA(16800u, 3, "T");
    EXPECT_STREQ("T has 3 rows", text);
    EXPECT_EQ(IDCANCEL, text.MessageBoxA(MB_OKCANCEL, 77));
    EXPECT_EQ("T has 3 rows", g_shown.text);
    EXPECT_EQ(MB_OKCANCEL, g_shown.type);
    EXPECT_EQ(77u, g_shown.helpId);
    // Holds only while earlier tests clear the messages they collected.
    EXPECT_EQ(0, KvlSilentModeMgr::Instance()->NumberOfMessages());

    KvSetMessageBoxHandler(oldBox);
    KvSetStringLoader(oldLoader);
}

TEST(DulStringNull, SharedBufferSurvivesManyThreads)
{
    // Counts on the shared null buffer must never drop it to zero, whatever
    // the threads do at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Each round takes and drops several references to the shared buffer, 80000 rounds in
            // all over the four threads.
            for (int i = 0; i < 20000; ++i) {
                DulString null;
                CString copy = null;
                DulString back(copy);
                back.SetNull(TRUE);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Checked after the joins, when a count that had gone wrong would show as a lost or changed
    // null buffer.
    EXPECT_TRUE(DulString().IsNull());
    EXPECT_STREQ("", DulString());
}

} // namespace
