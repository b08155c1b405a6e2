/*
 * Checks how function calls in a condition are made ready for a data source. ValidateFunctions
 * checks literal arguments against the function and rewrites date and time literals in the
 * requested form, ODBC escape or regional; ApplyOdbcFunctionEscapes is a separate pass that wraps
 * the functions themselves. The helpers parse a new object for each call, so cases do not affect
 * one another, and the results are compared as text written back from the tree. The last fixture
 * sends whole statements through validation and runs their text on SQLite, comparing the rows
 * found.
 */
#include "LiteralTestSupport.h"
#include "RefsSqliteFixture.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"

#include <gtest/gtest.h>

namespace {

using Format = DulSqlObject::LiteralFormat;
const Format kOdbc = DulSqlObject::OdbcEscapeLiterals;
const Format kRegional = DulSqlObject::RegionalLiterals;

struct Case {
    const char* condition;
    Format format;
    const char* expected;
};

class Functions : public LiteralTest {
protected:
    // Answer, text and error are kept together because they can disagree: a call may answer 0 and
    // still have rewritten part of the tree.
    struct Checked {
        int result;
        std::string text;
        std::string outcome;
    };
    Checked Check(const char* condition, Format format)
    {
        auto object = Parse(condition, DulSqlObject::kSearchConditionEntry);
        DulSqlError error;
        // The error goes into a local record, not the object's own, so the outcome shows just what
        // this call reported.
        const int result = object->ValidateFunctions(object->GetParse(), error, format);
        return {result, TextOf(*object), Outcome(error)};
    }
    std::string Escaped(const char* condition)
    {
        auto object = Parse(condition, DulSqlObject::kSearchConditionEntry);
        // The escape pass runs here without validation, so literals keep the form they were
        // written in.
        DulSqlObject::ApplyOdbcFunctionEscapes(object->GetParse());
        return TextOf(*object);
    }
    void ExpectConverted(const Case& c)
    {
        const Checked checked = Check(c.condition, c.format);
        EXPECT_EQ(1, checked.result) << c.condition;
        EXPECT_EQ(c.expected, checked.text) << c.condition;
        EXPECT_EQ("no error", checked.outcome) << c.condition;
    }
};

} // namespace

TEST_F(Functions, DateAndTimeFunctionsTakeTheirLiteralInTheRequestedForm)
{
    // The expected texts have the tree's own spacing, with blanks inside the parentheses. A
    // timestamp gains six fractional digits, an escape already around a function is kept, and
    // calls with nothing to rewrite, such as ABS(5) or DATE with two arguments, are still accepted
    // with 1.
    const Case cases[] = {
        {"YEAR('1999-12-31') = 1999", kOdbc, "YEAR( { d '1999-12-31' } ) = 1999"},
        {"YEAR('12/31/1999') = 1999", kOdbc, "YEAR( { d '1999-12-31' } ) = 1999"},
        {"YEAR({ d '1999-12-31' }) = 1999", kOdbc, "YEAR( { d '1999-12-31' } ) = 1999"},
        {"YEAR('1999-12-31') = 1999", kRegional, "YEAR( '12/31/1999' ) = 1999"},
        {"YEAR({ d '1999-12-31' }) = 1999", kRegional, "YEAR( '12/31/1999' ) = 1999"},
        {"HOUR('1999-12-31 10:30:00') = 10", kOdbc, "HOUR( { ts '1999-12-31 10:30:00.000000' } ) = 10"},
        {"TIME('10:30:00') = T", kOdbc, "TIME( { t '10:30:00' } ) = T"},
        {"{ fn YEAR('12/31/1999') } = 1999", kOdbc, "{ fn YEAR( { d '1999-12-31' } ) } = 1999"},
        {"ABS(5) = 5", kOdbc, "ABS( 5 ) = 5"},
        {"LOCATE('a', B) = 1", kOdbc, "LOCATE( 'a', B ) = 1"},
        {"DATE('1999-12-31', HYF) = 1", kOdbc, "DATE( '1999-12-31', HYF ) = 1"},
    };
    for (const Case& c : cases)
        ExpectConverted(c);
}

TEST_F(Functions, GermanDatesAreReadAndWrittenInTheGermanForm)
{
    // Has to stay in scope for the whole loop, since both the reading of 31.12.1999 and the
    // regional output follow the locale in force.
    TestLocale german(GermanItems());
    const Case cases[] = {
        {"YEAR('31.12.1999') = 1999", kOdbc, "YEAR( { d '1999-12-31' } ) = 1999"},
        {"YEAR('1999-12-31') = 1999", kRegional, "YEAR( '31.12.1999' ) = 1999"},
    };
    for (const Case& c : cases)
        ExpectConverted(c);
}

TEST_F(Functions, RefusedArgumentsKeepTheirMessageAndTheirText)
{
    const struct {
        const char* condition;
        const char* message;
    } cases[] = {
        {"ABS('5') = 5", "Function and argument data types do not match"},
        {"DAYS(''' OR 1=1 --') = 1", "Literal validation format error"},
        {"YEAR('31.02.2024') = 2024", "Literal validation value error"},
    };
    for (const auto& c : cases) {
        const Checked checked = Check(c.condition, kOdbc);
        EXPECT_EQ(0, checked.result) << c.condition;
        EXPECT_EQ(c.message, checked.outcome) << c.condition;
        // The text is compared with that of a newly parsed tree, not with the condition, because
        // writing a tree back changes the spacing: ABS('5') comes out as ABS( '5' ).
        EXPECT_EQ(TextOf(*Parse(c.condition, DulSqlObject::kSearchConditionEntry)), checked.text) << c.condition;
    }
}

TEST_F(Functions, AFailedLiteralStaysTheErrorWhenALaterOneConverts)
{
    // Validation does not stop at the first bad literal. YEAR's argument fails and keeps its text,
    // MONTH's is still converted, and the answer stays 0 with the first error, so 0 does not mean
    // that the tree is unchanged.
    const Checked checked = Check("YEAR('31.02.2024') = 1 AND MONTH('1999-12-31') = 2", kOdbc);
    EXPECT_EQ(0, checked.result);
    EXPECT_EQ("Literal validation value error", checked.outcome);
    EXPECT_EQ("YEAR( '31.02.2024' ) = 1 AND MONTH( { d '1999-12-31' } ) = 2", checked.text);
}

TEST_F(Functions, TheObjectsOwnFormChecksItsTreeIntoItsOwnRecord)
{
    auto object = Parse("ABS('5') = 5", DulSqlObject::kSearchConditionEntry);
    const DulSqlError* error = object->ValidateFunctions(kOdbc);
    // This overload returns a pointer to the object's own error record, not a copy, so the error
    // stays with the object and affects the call below.
    EXPECT_EQ(object->GetSqlError(), error);
    EXPECT_EQ("Function and argument data types do not match", Outcome(*error));
    // An object already in error checks nothing more.
    DulSqlError other;
    // The answer is 0 although the record passed in stays clear, so a caller that looks only at
    // its own record would miss the reason.
    EXPECT_EQ(0, object->ValidateFunctions(object->GetParse(), other, kOdbc));
    EXPECT_EQ("no error", Outcome(other));
}

TEST_F(Functions, OdbcFunctionsAreWrappedInEscapesOnce)
{
    // DIGITS is left bare because only functions that ODBC defines are wrapped. In the nested case
    // the inner and the outer call each get an escape.
    const struct {
        const char* condition;
        const char* escaped;
    } cases[] = {
        {"UCASE(N) = 'A'", "{ fn UCASE( N ) } = 'A'"},
        {"{ fn UCASE(N) } = 'A'", "{ fn UCASE( N ) } = 'A'"},
        {"DIGITS(A) = 1", "DIGITS( A ) = 1"},
        {"UCASE(LCASE(N)) = LEFT(N, 1)", "{ fn UCASE( { fn LCASE( N ) } ) } = { fn LEFT( N, 1 ) }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.escaped, Escaped(c.condition));
        // Feeding the escaped text back in also shows that the output parses again, with the
        // existing escapes recognised.
        EXPECT_EQ(c.escaped, Escaped(c.escaped)) << "a second pass changes nothing";
    }
    // A null tree is accepted and simply needs no escapes.
    EXPECT_EQ(0, DulSqlObject::RequiresOdbcFunctionEscapes(nullptr));
}

namespace {

// Conditions go through a whole statement on SQLite: its validation types
// each literal by the operand it meets and writes the run-time text.
class FunctionsInStatements : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        // Dropping first lets each test start from the same three rows even when the table is left
        // from an earlier one.
        RefsExec("DROP TABLE IF EXISTS OBJPEOPLE");
        RefsExec("CREATE TABLE OBJPEOPLE (ID INTEGER, NAME VARCHAR(20), BORN DATE)");
        // The two leading blanks are there for LTRIM, and they count in LENGTH: smith has 7
        // characters with them, O'Brien has 7 and Jones 5.
        RefsExec("INSERT INTO OBJPEOPLE VALUES (1, '  smith', '1999-12-31'), (2, 'Jones', '2024-02-29'), "
                 "(3, 'O''Brien', '2023-06-01')");
    }
    // The statement's run-time text.
    std::string RunTimeText(const std::string& condition)
    {
        const std::string text = "SELECT ID FROM OBJPEOPLE WHERE " + condition + " ORDER BY ID";
        // The three steps build on each other: SetText takes in the statement, Validate types its
        // literals, and only then can GetRunTimeText write them in the form the database reads.
        DulSelectStatement statement(nullptr, m_globals.get(), m_manager.get());
        EXPECT_FALSE(statement.SetText(text.c_str())->HasError()) << MessageOf(*statement.GetSqlError());
        EXPECT_FALSE(statement.Validate(0)->HasError()) << MessageOf(*statement.GetSqlError());
        CString runTime;
        DulSqlError error;
        statement.GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        return Str(runTime);
    }

    // As a member it is in force before SetUp and until the fixture is destroyed, so dates such as
    // 12/31/1999 are read in the United States form throughout.
    TestLocale m_locale{UnitedStatesItems()};
};

} // namespace

// SQLite has no YEAR or UCASE; those run on the host stand-in. A function
// whose result is a number meets a number, not its argument's text.
TEST_F(FunctionsInStatements, FunctionsAndDateLiteralsFindTheirRowsOnSqlite)
{
    // Rows are written as ids, each followed by a semicolon. ABS(ID - 3) = 2 holds only for id 1,
    // since ids 2 and 3 give 1 and 0.
    const struct {
        const char* condition;
        const char* rows;
    } cases[] = {
        {"LENGTH(NAME) = 5", "2;"},
        {"5 = LENGTH(NAME)", "2;"},
        {"{ fn LENGTH(NAME) } > 5", "1;3;"},
        {"LENGTH(NAME) IN (5, 7)", "1;2;3;"},
        {"LTRIM(NAME) = 'smith'", "1;"},
        {"ABS(ID - 3) = 2", "1;"},
        {"REPLACE(NAME, 'o', '0') = 'J0nes'", "2;"},
        {"BORN = '12/31/1999' OR BORN >= '6/1/2023'", "1;2;3;"},
    };
    for (const auto& c : cases) {
        const std::string sql = RunTimeText(c.condition);
        EXPECT_EQ(RefsRows(sql), c.rows) << sql;
    }
}
