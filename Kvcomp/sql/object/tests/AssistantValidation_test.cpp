// Expression assistants validated against a FROM clause on SQLite (through
// unixODBC): the part and pair a failure belongs to, and the texts validation
// writes, which run on SQLite.
#include "AssistantTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulGeneralExpression.h>
#include <DulIfThenElse.h>
#include <DulSubstitution.h>
#include <DulTableAlias.h>

namespace {

using Location = DulCaseAssistant::CaseLocation;
constexpr Location kValue = DulCaseAssistant::ValueLocation;
constexpr Location kWhen = DulCaseAssistant::WhenLocation;
constexpr Location kThen = DulCaseAssistant::ThenLocation;
constexpr Location kElse = DulCaseAssistant::ElseLocation;
constexpr Location kNone = DulCaseAssistant::NoLocation;

// What a validation left: the expression's text or the error's message.
struct Outcome {
    Location location;
    // Counts pairs from 0. It is -1 when the failure belongs to no pair or there is none, and the
    // number of pairs for a failing ELSE: with two WHEN/THEN pairs, ELSE is 2.
    int index;
    std::string result;
};

// Gives each test a FROM clause that holds ORDERS under the correlation name O, so that a bare
// column such as NAME can be resolved and comes back as O.NAME. The tests compare what validation
// writes with fixed texts, or run it on the database through Rows.
class AssistantValidationTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        m_texts = std::make_unique<ObjectModelTexts>();
        DulTableReference orders(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(),
                                 Null());
        DulSqlError error;
        // The table reference is validated before it goes into the FROM clause, since the tests
        // look up columns through it. A failed assertion leaves SetUp at once, so no alias is
        // inserted.
        ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        m_select->FromClause().InsertAlias(DulTableAlias("O", orders, nullptr), -1);
    }
    void TearDown() override
    {
        // The string loader is put back before the base fixture takes down the connection, the
        // reverse order of SetUp.
        m_texts.reset();
        RefsSqliteTest::TearDown();
    }
    const DulFromClause* From() const { return m_select->GetFromClause(); }

    template <class Assistant>
    Outcome Validate(const char* text)
    {
        Assistant assistant{CString(text)};
        // Neither 7 nor ExpressionLocation is an expected result in the tables below, so a
        // validation that forgets to set its output arguments fails the comparison.
        int index = 7;
        Location location = DulCaseAssistant::ExpressionLocation;
        const DulSqlError* error = assistant.Validate(From(), index, location);
        // Validation rewrites the assistant's own expression, so its text is read only after the
        // call. After an error the message takes its place, and one string comparison covers both
        // outcomes.
        return {location, index, error->HasError() ? MessageOf(*error) : TextOf(assistant)};
    }
    // The values of the expression over ORDERS, by ID.
    static std::string Rows(const std::string& expression)
    {
        // The table must be called O here as in the FROM clause of the fixture, because validated
        // texts carry that name. ORDER BY makes the joined result stable; each row's value is
        // followed by a semicolon.
        return RefsRows("SELECT " + expression + " FROM ORDERS O ORDER BY O.ID");
    }

private:
    std::unique_ptr<ObjectModelTexts> m_texts;
};

// Each faulty row has a single bad part, and the location and index must point at it: NOPE in the
// second WHEN gives WHEN and 1. A type mismatch is blamed on the later result, so THEN 1 followed
// by THEN NAME gives THEN and 1. The last row is a CASE with a value, which this assistant hands
// back unchanged without an error, although NOPE is no column.
TEST_F(AssistantValidationTest, SearchedCasesTellTheFailingPartAndPair)
{
    struct {
        const char* text;
        Location location;
        int index;
        const char* result; // the validated text, or the message
    } cases[] = {
        // SQLite's catalog gives AMT, a DECIMAL(7,2), as VARCHAR: its number is compared as a string.
        {"CASE WHEN ID = 1 THEN NAME WHEN AMT > 15 THEN UCASE(NAME) ELSE Oslo END", kNone, -1,
         "CASE WHEN ID = 1 THEN O.NAME WHEN AMT > '15' THEN { fn UCASE( O.NAME ) } ELSE 'Oslo' END"},
        {"CASE WHEN ID = 1 THEN 1 WHEN O.NOPE = 2 THEN 2 END", kWhen, 1,
         "Column < NOPE > is not found in table < ORDERS >"},
        {"CASE WHEN ID = 1 THEN 1 WHEN ID = 2 THEN 2 WHEN ID = 3 THEN O.NOPE ELSE 0 END", kThen, 2,
         "Column < NOPE > is not found in table < ORDERS >"},
        {"CASE WHEN ID = 1 THEN 1 ELSE O.NOPE END", kElse, 1, "Column < NOPE > is not found in table < ORDERS >"},
        {"CASE WHEN ID = 1 THEN 1 WHEN ID = 2 THEN NAME END", kThen, 1,
         "Data type mismatch between result expressions.\n All result expressions must have compatible data types."},
        {"CASE WHEN ID = 1 THEN NAME ELSE 5 END", kElse, 1,
         "Data type mismatch between result expressions.\n All result expressions must have compatible data types."},
        {"CASE WHEN ID = 1 THEN NULL END", kThen, 0,
         "All result expressions are NULL.\n CASE expression must return at least one non-null expression in one "
         "of the THEN clauses or in the ELSE clause."},
        {"CASE ID WHEN 1 THEN O.NOPE END", kNone, -1, "CASE ID WHEN 1 THEN O.NOPE END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Validate<DulIfThenElse>(c.text);
        EXPECT_EQ(outcome.location, c.location);
        EXPECT_EQ(outcome.index, c.index);
        EXPECT_EQ(outcome.result, c.result);
    }
}

// The value in front of the first WHEN belongs to no pair, so its failure has index -1. The
// unquoted word one matches no column and becomes the literal 'one', while NULL is accepted as a
// WHEN. The string 'x' cannot be compared with the numeric ID and is refused at pair 1.
TEST_F(AssistantValidationTest, SubstitutionsTellTheFailingPartAndPair)
{
    struct {
        const char* text;
        Location location;
        int index;
        const char* result;
    } cases[] = {
        {"CASE NAME WHEN one THEN 1 WHEN 'two' THEN 2 ELSE 0 END", kNone, -1,
         "CASE O.NAME WHEN 'one' THEN 1 WHEN 'two' THEN 2 ELSE 0 END"},
        {"CASE ID WHEN NULL THEN 'none' ELSE 'some' END", kNone, -1, "CASE O.ID WHEN NULL THEN 'none' ELSE 'some' END"},
        {"CASE O.NOPE WHEN 1 THEN 2 END", kValue, -1, "Column < NOPE > is not found in table < ORDERS >"},
        {"CASE ID WHEN 1 THEN 'one' WHEN 'x' THEN 'two' END", kWhen, 1, "String literal not valid in context"},
        {"CASE ID WHEN 1 THEN 'one' WHEN 2 THEN O.NOPE END", kThen, 1,
         "Column < NOPE > is not found in table < ORDERS >"},
        {"CASE ID WHEN 1 THEN 'one' WHEN 2 THEN 'two' ELSE 3 END", kElse, 2,
         "Data type mismatch between result expressions.\n All result expressions must have compatible data types."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Validate<DulSubstitution>(c.text);
        EXPECT_EQ(outcome.location, c.location);
        EXPECT_EQ(outcome.index, c.index);
        EXPECT_EQ(outcome.result, c.result);
    }
}

// Proves that the rewritten texts are SQL the database accepts and that they keep their meaning.
// In the second expression the row with the lower ID takes the ELSE branch and gives Oslo; the
// other passes ID > 1 and gives two!.
TEST_F(AssistantValidationTest, ValidatedTextsRunOnSqlite)
{
    EXPECT_EQ(Rows(Validate<DulSubstitution>("CASE NAME WHEN one THEN 1 WHEN 'two' THEN 2 ELSE 0 END").result), "1;2;");
    EXPECT_EQ(Rows(Validate<DulIfThenElse>("CASE WHEN ID > 1 THEN NAME || '!' ELSE Oslo END").result), "Oslo;two!;");
}

// A condition's column loses its correlation name only while one table of
// the FROM clause holds it; a second ORDERS keeps it and the text still runs.
TEST_F(AssistantValidationTest, AColumnTwoTablesHoldKeepsItsCorrelationName)
{
    DulTableReference orders(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(), Null());
    DulSqlError error;
    ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    // The same table goes in again as P, at the end of the clause. From here on AMT and ID exist
    // in two tables, so dropping the O in front of them would make the text ambiguous.
    m_select->FromClause().InsertAlias(DulTableAlias("P", orders, nullptr), -1);
    const Outcome outcome = Validate<DulIfThenElse>("CASE WHEN O.AMT > 15 AND O.ID > 1 THEN 'big' ELSE 'small' END");
    EXPECT_EQ(outcome.location, kNone);
    EXPECT_EQ(outcome.result, "CASE WHEN O.AMT > '15' AND O.ID > 1 THEN 'big' ELSE 'small' END");
    // Joining on equal IDs pairs each order with itself, so the result still has two rows. The
    // quoted '15' works because SQLite turns it into a number when it is compared with a DECIMAL
    // column.
    EXPECT_EQ(RefsRows("SELECT " + outcome.result + " FROM ORDERS O, ORDERS P WHERE O.ID = P.ID ORDER BY O.ID"),
              "small;big;");
}

// The label TOTAL is missing from the text read back, which lets Rows place the expression in a
// SELECT of its own. A failed validation leaves the text as it was entered, and an expression with
// no text at all passes.
TEST_F(AssistantValidationTest, GeneralExpressionsAreCheckedAsResultColumns)
{
    DulGeneralExpression sum{CString("AMT + ID AS TOTAL")};
    EXPECT_FALSE(sum.Validate(From())->HasError()) << MessageOf(*sum.GetSqlError());
    EXPECT_EQ(TextOf(sum), "O.AMT + O.ID");
    EXPECT_EQ(Rows(TextOf(sum)), "11.5;22.25;");

    DulGeneralExpression missing{CString("O.NOPE + 1")};
    const DulSqlError* error = missing.Validate(From());
    ASSERT_TRUE(error->HasError());
    EXPECT_EQ(MessageOf(*error), "Column < NOPE > is not found in table < ORDERS >");
    EXPECT_EQ(error->ErrorSource(), 22003u);
    EXPECT_EQ(error->ErrorCode(), 22002u);
    EXPECT_EQ(TextOf(missing), "O.NOPE + 1");

    DulGeneralExpression empty(nullptr);
    EXPECT_FALSE(empty.Validate(From())->HasError());
}

// The CASE has only pair 0, so setting THEN 3 is refused and leaves an error on the assistant.
// Validation must start with a clean error instead of reporting that old one.
TEST_F(AssistantValidationTest, AnEditRefusedBeforeValidationDoesNotStopIt)
{
    DulIfThenElse searched{CString("CASE WHEN ID = 1 THEN NAME END")};
    ASSERT_TRUE(searched.SetThen(3, "1")->HasError());
    int index = 0;
    // Starts as a location other than the expected one, so the last check shows that validation
    // wrote it.
    Location location = kValue;
    EXPECT_FALSE(searched.Validate(From(), index, location)->HasError()) << MessageOf(*searched.GetSqlError());
    EXPECT_EQ(location, kNone);
}

} // namespace
