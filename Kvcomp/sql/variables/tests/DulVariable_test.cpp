// Query variables: names and prefixes, values read and written per SQL type
// in every format, typed answers checked with the message the user sees,
// bounds, lists of values from one text, and a change of type.
#include "VariableTestSupport.h"

#include "DulData.h"
#include "DulPromptVariable.h"
#include "DulVariable.h"

#include <mfc/Arrays.h>

#include <string>

namespace {

using Status = DulVariableError::VariableStatus;

// Reads one value and folds the status into the text, so that a single comparison checks both:
// success, which is 1, gives the value itself and a failure gives for example "status 21". The
// tests make small variables, set typed text, and compare what is read, counted or refused. No
// data source is passed, since plain variables hold their own values.
std::string ValueOf(const DulVariable& variable, VariableValueFormat format, long index = 0)
{
    CString text;
    const int status = variable.Value(text, index, format, nullptr);
    return status == 1 ? std::string(text) : "status " + std::to_string(status);
}

class DulVariableTest : public VariableTest {};

} // namespace

TEST_F(DulVariableTest, NamesAreStoredWithoutPrefixOrBlanksAndCutAt63Bytes)
{
    DulVariable variable("&&Order Date", SqlDate, OneValue);
    CString name;
    const struct {
        DulVariable::VariableNamePrefix prefix;
        const char* expected;
    } cases[] = {{DulVariable::NoPrefix, "OrderDate"}, {DulVariable::LocalPrefix, "&OrderDate"},
                 {DulVariable::GlobalPrefix, "&&OrderDate"}};
    // The "&&" given to the constructor is not remembered. The same stored name is returned with
    // whichever prefix the caller asks for.
    for (const auto& c : cases) {
        variable.Name(name, c.prefix);
        EXPECT_EQ(std::string(name), c.expected);
    }
    // The name is 62 letters, a two-byte character and B, 65 bytes in all. A plain cut at 63 would
    // keep C3 without its A9, so 62 bytes remain. The B is a literal of its own because "\xA9B"
    // would be read as one longer hex escape.
    variable.SetName(CString('A', 62) + "\xC3\xA9" + "B");
    variable.Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(name.GetLength(), 62) << "a two-byte character at the cut goes whole";
    variable.SetName(CString('A', 70));
    variable.Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(name.GetLength(), 63);
}

TEST_F(DulVariableTest, ValuesReadInEveryFormat)
{
    // One typed text with the three results expected from it, as several formats share the column
    // text.
    struct Case {
        SqlDataType type;
        const char* typed;
        const char* column;  // formats 0, 3 and 4
        const char* display; // format 1
        const char* sql;     // format 2
    };
    // Blanks outside the quotes, one outer pair of quotes, and zeros that carry no meaning are
    // removed, so " '0042' " becomes 42. Trailing blanks of a text go too, but a text of blanks
    // alone keeps them. Quotes inside a value stay as they are for display and are doubled for
    // SQL: O'Brien becomes 'O''Brien'. A text that does not start with a quote keeps the quote at
    // its end.
    const Case cases[] = {
        {SqlSmallInt, " '0042' ", "42", "42", "42"},
        {SqlInteger, "-7", "-7", "-7", "-7"},
        {SqlBigInt, "9223372036854775807", "9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {SqlDecimal, "'007.50'", "7.5", "7.5", "7.5"},
        {SqlVarChar, "O'Brien", "O'Brien", "'O'Brien'", "'O''Brien'"},
        {SqlVarChar, "'ABC  '", "ABC", "'ABC'", "'ABC'"},
        {SqlVarChar, "   ", "   ", "'   '", "'   '"},
        {SqlVarChar, "x' OR '1'='1", "x' OR '1'='1", "'x' OR '1'='1'", "'x'' OR ''1''=''1'"},
        {SqlVarChar, "'quoted'and'", "quoted'and", "'quoted'and'", "'quoted''and'"},
        {SqlDate, "1999-12-31", "1999-12-31", "12/31/1999", "{ d '1999-12-31' }"},
        {SqlTime, "'10:11:12'", "10:11:12", "10:11:12 AM", "{ t '10:11:12' }"},
    };
    for (const Case& c : cases) {
        // The same length 20, precision 7 and scale 2 serve every row, so each typed value has to
        // fit them.
        DulVariable variable("&V", c.type, OneValue, 20, 7, 2, 0, 1);
        ASSERT_EQ(variable.SetValue(c.typed), 1) << c.typed;
        EXPECT_EQ(ValueOf(variable, ColumnTextValue), c.column) << c.typed;
        EXPECT_EQ(ValueOf(variable, XmlValue), c.column) << c.typed;
        EXPECT_EQ(ValueOf(variable, EmptyNullValue), c.column) << c.typed;
        EXPECT_EQ(ValueOf(variable, DisplayValue), c.display) << c.typed;
        EXPECT_EQ(ValueOf(variable, SqlValue), c.sql) << c.typed;
    }
}

TEST_F(DulVariableTest, NullEmptyAndMissingValues)
{
    DulVariable nullable("&V", SqlInteger, ListOfValues, 0, 0, 0, 0, 1);
    // The word is taken as NULL in small letters too, because this column accepts nulls.
    ASSERT_EQ(nullable.AppendValue("null"), 1);
    EXPECT_EQ(ValueOf(nullable, SqlValue), "NULL");
    EXPECT_EQ(ValueOf(nullable, EmptyNullValue), "");
    // The list holds one value, so index 1 is just past its end. The failure is both returned and
    // kept in VariableError.
    EXPECT_EQ(ValueOf(nullable, SqlValue, 1), "status 21");
    EXPECT_EQ(nullable.VariableError().CurrentVariableStatus(), DulVariableError::IndexOutOfRange);

    DulVariable list("&L", SqlInteger, ListOfValues, 0, 0, 0, 0, 0);
    for (const char* value : {"5", "6", "7"})
        list.AppendValue(value);
    EXPECT_EQ(list.AppendValue(""), 1) << "an empty append on a column without nulls adds nothing";
    EXPECT_EQ(list.GetNumberOfValues(), 3);
    EXPECT_EQ(list.SetValue2(""), 1);
    DulVariable cut(list);
    cut.DeleteValue(1);
    EXPECT_EQ(cut.GetNumberOfValues(), 1);
}

TEST_F(DulVariableTest, TypedAnswersAreCheckedWithTheirMessage)
{
    struct Case {
        SqlDataType type;
        unsigned long length;
        unsigned long precision;
        unsigned short scale;
        int nullable;
        const char* typed;
        int status;
    };
    // A named string, since the table below keeps bare pointers into it. Its length checks that
    // huge input ends in an ordinary status.
    const std::string tenThousandDigits(10000, '9');
    // Limits are tested on both sides. For a decimal of precision 5 and scale 2, "12.345" fails
    // with 19 for its third decimal, and "1234.567" breaks both limits but gives 18, so precision
    // is reported first. Quotes do not count towards the length: '1234567890' fits in 10. A double
    // too small to hold, 1e-999, passes, while 1e999 does not. On a column without nulls an empty
    // text gives 27, but the word null is checked as a number and gives 10.
    const Case cases[] = {
        {SqlSmallInt, 0, 0, 0, 1, "32768", 11},
        {SqlSmallInt, 0, 0, 0, 1, "-32767", 1},
        {SqlTinyInt, 0, 0, 0, 1, "300", 12},
        {SqlInteger, 0, 0, 0, 1, "1 OR 1=1", 10},
        {SqlInteger, 0, 0, 0, 1, tenThousandDigits.c_str(), 10},
        {SqlBigInt, 0, 0, 0, 1, "12x", 20},
        {SqlBigInt, 0, 0, 0, 1, "12345678901234567890", 20},
        {SqlBigInt, 0, 0, 0, 1, "9223372036854775808", 20},
        {SqlBigInt, 0, 0, 0, 1, "-9223372036854775808", 1},
        {SqlBigInt, 0, 0, 0, 1, "-", 20},
        {SqlReal, 0, 0, 0, 1, "1e39", 9},
        {SqlReal, 0, 0, 0, 1, "-3.4e38", 1},
        {SqlDouble, 0, 0, 0, 1, "1e999", 8},
        {SqlFloat, 0, 0, 0, 1, "-1e999", 8},
        {SqlDouble, 0, 0, 0, 1, "1e-999", 1},
        {SqlBit, 0, 0, 0, 1, "2", 13},
        {SqlReal, 0, 0, 0, 1, "abc", 9},
        {SqlDouble, 0, 0, 0, 1, "abc", 8},
        {SqlDecimal, 0, 5, 2, 1, "12.345", 19},
        {SqlDecimal, 0, 5, 2, 1, "123456", 18},
        {SqlDecimal, 0, 5, 2, 1, "1234.567", 18},
        {SqlNumeric, 0, 5, 2, 1, "x", 17},
        {SqlDecimal, 0, 5, 2, 1, tenThousandDigits.c_str(), 18},
        {SqlDecimal, 0, 5, 2, 1, "' 123.45 '", 1},
        {SqlVarChar, 10, 0, 0, 1, "123456789012", 4},
        {SqlVarChar, 10, 0, 0, 1, "'1234567890'", 1},
        {SqlVarChar, 10, 0, 0, 1, "x' OR '1'", 1},
        {SqlDate, 0, 0, 0, 1, "2024-02-30", 5},
        {SqlTime, 0, 0, 0, 1, "25:00:00", 6},
        {SqlTimeStamp, 0, 0, 0, 1, "yesterday", 7},
        {SqlInteger, 0, 0, 0, 1, "NULL", 1},
        {SqlInteger, 0, 0, 0, 1, "", 1},
        {SqlInteger, 0, 0, 0, 0, "", 27},
        {SqlInteger, 0, 0, 0, 0, "null", 10},
    };
    // Indexed by status, so the empty places keep the later messages at their numbers: the first
    // text is at 4 and the last at 27. A new message has to go into the place of its own status.
    const char* const messages[] = {
        nullptr, nullptr, nullptr, nullptr,
        "The length of the value you entered exceeded the maximum value length of the variable.",
        "The value you entered is not a valid date.  Enter a valid date in WIN.INI or ODBC format (YYYY-MM-DD).",
        "The value you entered is not a valid time.  Enter a valid time in WIN.INI or ODBC format (HH:MM:SS).",
        "The value you entered is not a valid timestamp.  Enter a valid timestamp in WIN.INI or ODBC format "
        "(YYYY-MM-DD HH:MM:SS).",
        "The value you entered is not a valid double.",
        "The value you entered is not a valid real.",
        "The value you entered is not a valid integer.  Enter a value between -2147483647 and 2147483647.",
        "The value you entered is not a valid small integer.  Enter a value between -32767 and 32767.",
        "The value you entered is not a valid tiny integer.  Enter a value between -127 and 127.",
        "The value you entered is not a valid bit.  Enter a value of 0 or 1.",
        nullptr, nullptr, nullptr,
        "The value you entered is not a valid decimal.",
        "The number of digits in the value you entered exceeds the maximum precision defined for the variable.",
        "The number of digits to the right of the decimal point in the value you entered exceeds the maximum "
        "scale defined for the variable.",
        "The value you entered is not a valid big integer.  Enter an integral no greater than 19 digits long.",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "A value for the variable is required.  Please enter a value before pressing OK.",
    };
    for (const Case& c : cases) {
        DulVariable variable("&V", c.type, OneValue, c.length, c.precision, c.scale, 0, c.nullable);
        // Keeps the ten thousand digits out of the failure output.
        const std::string shown = std::string(c.typed).substr(0, 20);
        EXPECT_EQ(variable.ValidateValue(c.typed), c.status) << c.type << " " << shown;
        EXPECT_EQ(variable.GetNumberOfValues(), 0) << "validation changes nothing";
        // Status 1 means the value was accepted and has no message to compare.
        if (c.status != 1) {
            EXPECT_EQ(variable.VariableError().CurrentVariableStatus(), c.status);
            EXPECT_EQ(StatusMessage(c.status), messages[c.status]) << c.status;
        }
    }
}

TEST_F(DulVariableTest, BoundsAreComparedAtFullWidth)
{
    struct Case {
        SqlDataType type;
        const char* minimum;
        const char* maximum;
        const char* typed;
        int status;
    };
    // The big integers differ by one at the end of the range and would be equal as doubles. The
    // two decimals have 30 digits and differ in the last. An empty bound sets no limit, and a
    // value equal to its bound passes. Texts compare without case: by byte value Z would come
    // before m, but here it is above the maximum.
    const Case cases[] = {
        {SqlInteger, "", "100", "101", 25},
        {SqlInteger, "", "100", "100", 1},
        {SqlInteger, "10", "", "9", 26},
        {SqlBigInt, "", "9223372036854775806", "9223372036854775807", 25},
        {SqlBigInt, "-9223372036854775806", "", "-9223372036854775807", 26},
        {SqlDecimal, "", "12345678901234567890123456789.5", "12345678901234567890123456789.6", 25},
        {SqlDecimal, "-0.01", "", "-0.02", 26},
        {SqlDecimal, "-0.01", "", "0", 1},
        {SqlDouble, "", "1.5", "1.75", 25},
        {SqlDate, "2024-01-01", "2024-12-31", "2025-01-01", 25},
        {SqlDate, "2024-01-01", "2024-12-31", "2023-12-31", 26},
        {SqlVarChar, "b", "m", "Z", 25},
        {SqlVarChar, "b", "m", "A", 26},
        {SqlVarChar, "b", "m", "C", 1},
    };
    for (const Case& c : cases) {
        // Precision 31 leaves room for the 30 digits of the long decimals, which would otherwise
        // fail for their length before reaching the bound.
        DulVariable variable("&V", c.type, OneValue, 40, 31, 2, 0, 1);
        ASSERT_EQ(variable.SetMinimumValue(c.minimum), 1) << c.minimum;
        ASSERT_EQ(variable.SetMaximumValue(c.maximum), 1) << c.maximum;
        EXPECT_EQ(variable.ValidateValue(c.typed), c.status) << c.type << " " << c.typed;
    }
    DulVariable nullMaximum("&V", SqlInteger, OneValue, 0, 0, 0, 0, 1);
    // A null value set beforehand must not hide the maximum: 101 against 100 still gives 25.
    nullMaximum.SetValueToNull(1, 0);
    ASSERT_EQ(nullMaximum.SetMaximumValue("100"), 1);
    EXPECT_EQ(nullMaximum.ValidateValue("101"), 25);
    EXPECT_EQ(nullMaximum.SetMaximumValue("NULL"), 1) << "NULL clears the bound";
    EXPECT_EQ(nullMaximum.ValidateValue("101"), 1);
}

TEST_F(DulVariableTest, MinimumAboveMaximumIsFound)
{
    DulVariable text("&T", SqlVarChar, OneValue, 10, 0, 0, 0, 1);
    text.SetMinimumValue("b");
    EXPECT_EQ(text.ValidateMinMax(), 1) << "only a minimum";
    // Both bounds are now present and A comes before b, so the pair is refused even though each
    // bound was accepted alone.
    text.SetMaximumValue("A");
    EXPECT_EQ(text.ValidateMinMax(), 29);
    DulVariable number("&N", SqlBigInt, OneValue, 0, 0, 0, 0, 1);
    // The bounds differ by one at the top of the range, a difference that a comparison as doubles
    // would miss.
    number.SetMinimumValue("9223372036854775807");
    number.SetMaximumValue("9223372036854775806");
    EXPECT_EQ(number.ValidateMinMax(), 29);
}

TEST_F(DulVariableTest, AllValuesAsOneTextAndBack)
{
    DulVariable list("&L", SqlVarChar, ListOfValues, 10, 0, 0, 0, 1);
    // The doubled quote inside a piece stands for one, and the blank after the comma is dropped,
    // which gives A's and B.
    EXPECT_EQ(list.SetAllValues("'A''s', 'B'", ',', '\''), 1);
    EXPECT_EQ(std::string(list.AllValues(ColumnTextValue, ',', '"', nullptr)), "\"A's\",\"B\"");
    // The display format brings its own single quotes and does not use the double quote passed in.
    // The quote within A's is not doubled.
    EXPECT_EQ(std::string(list.AllValues(DisplayValue, ',', '"', nullptr)), "'A's','B'");
    // The piece between the commas is blank and adds no value, so two remain.
    EXPECT_EQ(list.SetAllValues("A, ,B", ',', '\''), 1);
    EXPECT_EQ(std::string(list.AllValues(ColumnTextValue, ';', '\'', nullptr)), "'A';'B'");
    EXPECT_EQ(list.SetAllValues("'open, 'B", ',', '\''), 1) << "the open piece ends at the next quote";
    // The text is refused before anything is stored, so the count of 1 checked next is the one
    // left by the call above.
    EXPECT_EQ(list.SetAllValues("'never closed", ',', '\''), 0);
    EXPECT_EQ(list.GetNumberOfValues(), 1) << "an open quote changes nothing";

    DulVariable single("&S", SqlInteger, OneValue);
    CStringArray two;
    two.Add("1");
    two.Add("2");
    // Two texts are given to a variable for one value, and it keeps one. The range below takes the
    // same two as its ends.
    single.SetAllValues(two);
    EXPECT_EQ(single.GetNumberOfValues(), 1);
    DulVariable range("&R", SqlInteger, RangeOfValues);
    range.SetAllValues(two);
    EXPECT_EQ(std::string(range.AllValues(SqlValue, ',', '\'', nullptr)), "1,2");
}

TEST_F(DulVariableTest, AValueThatCannotBeReadIsReportedByAllValues)
{
    // A variable made without arguments has no columns. Reading it as a list gives an empty text,
    // while setting, checking and reading a single value give status 2.
    DulVariable variable;
    EXPECT_EQ(std::string(variable.AllValues(SqlValue, ',', '\'', nullptr)), "");
    EXPECT_EQ(variable.GetNumberOfValues(), 0);
    EXPECT_EQ(variable.SetValue("1"), 2) << "a variable without columns is never dereferenced";
    EXPECT_EQ(variable.ValidateValue("1"), 2);
    EXPECT_EQ(ValueOf(variable, SqlValue), "status 2");
}

TEST_F(DulVariableTest, ChangingTheTypeConvertsTheValues)
{
    DulVariable numbers("&V", SqlVarChar, ListOfValues, 10, 0, 0, 0, 1);
    numbers.AppendValue("12");
    // The blanks would be part of a text value, but the change to integer removes them and gives
    // 34.
    numbers.AppendValue(" 34 ");
    numbers.SetVariableAttributes(SqlInteger, 0, 0, 0, 1);
    EXPECT_EQ(numbers.DataType(), SqlInteger);
    EXPECT_EQ(numbers.AllValues(SqlValue, ',', '\'', nullptr), "12,34");
    // "12abc" starts like a number and must not be taken as 12. The 7 would convert by itself but
    // is lost along with the value that does not.
    for (const char* text : {"ABC", "12abc"}) {
        DulVariable letters("&L", SqlVarChar, ListOfValues, 10, 0, 0, 0, 1);
        letters.AppendValue("7");
        letters.AppendValue(text);
        letters.SetVariableAttributes(SqlInteger, 0, 0, 0, 1);
        EXPECT_EQ(letters.GetNumberOfValues(), 0) << text << ": a value that does not convert takes the column with it";
    }
    // A prompted variable can be made from a plain one. Its default answer ABC is no decimal, so
    // the change of type leaves no default at all.
    DulPromptVariable prompted(DulVariable("&P", SqlVarChar, OneValue, 10));
    prompted.SetDefaultValue("ABC");
    prompted.SetVariableAttributes(SqlDecimal, 0, 5, 2, 1);
    EXPECT_EQ(prompted.GetNumberOfDefaultValues(), 0) << "default answers follow the same rule";
}

TEST_F(DulVariableTest, CopiesAreEqualAndDifferencesAreSeen)
{
    DulVariable range("&R", SqlInteger, RangeOfValues);
    range.SetValue("1");
    range.SetValue2("9");
    DulVariable copy(range);
    EXPECT_EQ(copy.IsEqual(range), 1);
    // Only the copy was changed, so a copy that shared its columns with the original would still
    // compare equal.
    copy.SetValue2("8");
    EXPECT_EQ(copy.IsEqual(range), 0);
    // The assignment undoes the changed upper value, so the upper-case setting is the only
    // difference in the next comparison.
    copy = range;
    copy.SetUppercase(1);
    EXPECT_EQ(copy.IsEqual(range), 0);
    DulVariable renamed(range);
    // The manager finds names whatever their case, but IsEqual is stricter: r and R make two
    // different variables even with the same values.
    renamed.SetName("r");
    EXPECT_EQ(renamed.IsEqual(range), 0) << "names compare with case";
}
