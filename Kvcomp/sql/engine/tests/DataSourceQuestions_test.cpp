// A data source's questions over private ODBC files: its file settings and
// host system, captions and terms, the driver's capability answers compared
// with SQLGetInfo of the same driver, and what is answered without a driver.
#include "EngineOdbcFixture.h"

#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The driver file does not exist, so whatever needs a connection fails. A test below looks for
// libnothing in the message, which ties it to the path registered for this source.
const char kBrokenDsn[] = "Questions Broken";
// The file name KVODBC.so makes this one of the own driver's sources, while the missing file keeps
// it from connecting. Any answer it gives was therefore found without the driver.
const char kOwnDsn[] = "Questions Own Unreachable";

// The two unreachable sources are registered once for the suite, before any manager exists, so the
// manager built for each test lists them without a Refresh. Tests that add further sources must
// refresh and remove them.
class Questions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EngineTest::AddDataSource(kBrokenDsn, "Driver=/nonexistent/libnothing.so\n");
        // The System line is the host name that GetKestrovaOdbcSystem is expected to return.
        EngineTest::AddDataSource(kOwnDsn, "Driver=/nonexistent/KVODBC.so\nSystem=AS400.EXAMPLE\n");
    }
    static void TearDownTestSuite()
    {
        EngineTest::RemoveDataSource(kBrokenDsn);
        EngineTest::RemoveDataSource(kOwnDsn);
    }
    void SetUp() override
    {
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    }

    // Returns a pointer the caller does not own. A failed lookup is recorded without ending the
    // test, and the unchecked downcast relies on the manager holding ODBC sources.
    DulOdbcDataSource* Source(const char* name)
    {
        DulDataSource* source = nullptr;
        EXPECT_EQ(m_manager->DataSource(name, source), Success) << name;
        return static_cast<DulOdbcDataSource*>(source);
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
};

// SQLGetInfo of the demo data source straight through the Driver Manager.
std::string RawText(SQLUSMALLINT type)
{
    // Opened for each question apart from the manager, so the expected value owes nothing to the
    // classes under test.
    EngineTest::RawConnection raw;
    // Zeroed so that a question the driver does not answer yields an empty text.
    char buffer[512] = {};
    SQLSMALLINT length = 0;
    SQLGetInfo(raw.dbc, type, buffer, sizeof buffer, &length);
    return buffer;
}

// The caller passes the size ODBC defines for the information type: 2 for counts, lengths and
// small codes, 4 for bit masks. The driver writes just that many bytes, so each size needs a
// variable of its own width.
long RawInteger(SQLUSMALLINT type, int bytes)
{
    EngineTest::RawConnection raw;
    SQLUINTEGER value = 0;
    SQLUSMALLINT shortValue = 0;
    SQLSMALLINT length = 0;
    if (bytes == 2) {
        SQLGetInfo(raw.dbc, type, &shortValue, sizeof shortValue, &length);
        // The methods under test answer in a signed short, so the raw value takes the same sign:
        // 65535 becomes -1.
        return static_cast<short>(shortValue);
    }
    SQLGetInfo(raw.dbc, type, &value, sizeof value, &length);
    // Going through 32 bits gives a mask with its top bit set the same negative value whether long
    // has 32 or 64 bits.
    return static_cast<std::int32_t>(value);
}

} // namespace

TEST(Captions, LowerCaseWithTheFirstLetterUpAndAColon)
{
    // The first letter goes up and all the rest go down, later words included: tABLE NAME becomes
    // Table name: and not Table Name:.
    const struct {
        const char* source;
        const char* caption;
    } cases[] = {
        {"OWNER", "Owner:"},
        {"library", "Library:"},
        {"tABLE NAME", "Table name:"},
        {"x", "X:"},
        {"", "unchanged"},
    };
    for (const auto& c : cases) {
        // Set anew for each case. An empty source must leave the target as it was, not turn it
        // into a lone colon.
        CString caption = "unchanged";
        MakeCaptionString(c.source, caption);
        EXPECT_EQ(caption, c.caption) << c.source;
    }
}

TEST_F(Questions, FileSettingsMakeAPcDataSource)
{
    const struct {
        const char* name;
        const char* lines; // the Driver value is the description the list gives
        // A directory alone is enough when there is no Extensions line, but an Extensions line
        // with nothing in it gives 0, even though the directory is still handed back.
        int pc;
        // Extensions from the file settings are joined with a semicolon and a space:
        // XLS,DBF,TOOLONG gives *.XLS; *.DBF, without the last one. An empty entry ends the list,
        // so XLS,,DBF gives *.XLS. Patterns taken from the description are joined with a semicolon
        // alone, and a missing closing parenthesis does no harm.
        const char* filter;
        const char* directory;
    } cases[] = {
        {"Pc Extensions", "Driver=Sheets\nDataDirectory=/data/sheets\nExtensions=XLS,DBF,TOOLONG\n", 1,
         "*.XLS; *.DBF", "/data/sheets"},
        {"Pc Comma First", "Driver=Sheets\nDataDirectory=/d\nExtensions=XLS,,DBF\n", 1, "*.XLS", "/d"},
        {"Pc Empty Extensions", "Driver=Sheets\nDataDirectory=/data/sheets\nExtensions=\n", 0, "", "/data/sheets"},
        {"Pc Nothing", "Driver=Sheets\n", 0, "", ""},
        {"Pc Description", "Driver=Desktop Files (*.dbf,*.ndx)\n", 1, "*.dbf;*.ndx", ""},
        {"Pc Description Open", "Driver=Desktop Files (*.xls\n", 1, "*.xls", ""},
        {"Pc Directory Only", "Driver=Sheets\nDataDirectory=/data/any\n", 1, "", "/data/any"},
    };
    for (const auto& c : cases)
        EngineTest::AddDataSource(c.name, c.lines);
    m_manager->Refresh();
    for (const auto& c : cases) {
        DulOdbcDataSource* source = Source(c.name);
        ASSERT_NE(source, nullptr);
        // Filled beforehand to show that both texts are overwritten even when the answer is 0.
        CString filter = "old", directory = "old";
        EXPECT_EQ(source->IsPcDataSource(filter, directory), c.pc) << c.name;
        EXPECT_EQ(filter, c.filter) << c.name;
        EXPECT_EQ(directory, c.directory) << c.name;
        // The manager is not refreshed again, so the later cases are still found in its list.
        EngineTest::RemoveDataSource(c.name);
    }
}

TEST_F(Questions, OnlyTheOwnDriverNamesAHostSystem)
{
    CString system = "old";
    // The system comes from the source's settings: this driver cannot be loaded, yet the answer is
    // 1.
    EXPECT_EQ(Source(kOwnDsn)->GetKestrovaOdbcSystem(system), 1);
    EXPECT_EQ(system, "AS400.EXAMPLE");
    // Set back because the first call filled it; the empty text below then shows that a source of
    // another driver clears it.
    system = "old";
    EXPECT_EQ(Source(EngineTest::kDemoDsn)->GetKestrovaOdbcSystem(system), 0);
    EXPECT_EQ(system, "");
}

// Each question against the same SQLGetInfo asked directly.
TEST_F(Questions, CapabilityAnswersAreTheDriversOwn)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    // Each row pairs a method with the information type it has to ask for, so a method that asks
    // for the wrong type shows up as a different text. The first column merely labels failures.
    const struct {
        const char* question;
        SQLUSMALLINT type;
        std::function<DataEngineReturnStatus(CString&)> ask;
    } texts[] = {
        {"IdentifierQuoteCharacter", SQL_IDENTIFIER_QUOTE_CHAR, [&](CString& a) { return demo->IdentifierQuoteCharacter(a); }},
        {"QualifierNameSeparatorCharacter", SQL_QUALIFIER_NAME_SEPARATOR,
         [&](CString& a) { return demo->QualifierNameSeparatorCharacter(a); }},
        {"ServerName", SQL_SERVER_NAME, [&](CString& a) { return demo->ServerName(a); }},
        {"DbmsProductName", SQL_DBMS_NAME, [&](CString& a) { return demo->DbmsProductName(a); }},
        {"DbmsProductVersion", SQL_DBMS_VER, [&](CString& a) { return demo->DbmsProductVersion(a); }},
        {"OwnerTerminology", SQL_OWNER_TERM, [&](CString& a) { return demo->OwnerTerminology(a); }},
        {"ProcedureTerminology", SQL_PROCEDURE_TERM, [&](CString& a) { return demo->ProcedureTerminology(a); }},
        {"QualifierTerminology", SQL_QUALIFIER_TERM, [&](CString& a) { return demo->QualifierTerminology(a); }},
        {"TableTerminology", SQL_TABLE_TERM, [&](CString& a) { return demo->TableTerminology(a); }},
        {"EscapeCharacter", SQL_SEARCH_PATTERN_ESCAPE, [&](CString& a) { return demo->EscapeCharacter(a); }},
        {"DataSourceDriverName", SQL_DRIVER_NAME, [&](CString& a) { return demo->DataSourceDriverName(a); }},
        {"DataSourceDriverVersion", SQL_DRIVER_VER, [&](CString& a) { return demo->DataSourceDriverVersion(a); }},
        {"OdbcVersion", SQL_ODBC_VER, [&](CString& a) { return demo->OdbcVersion(a); }},
    };
    for (const auto& t : texts) {
        CString answer;
        EXPECT_TRUE(DulSucceeded(t.ask(answer))) << t.question;
        EXPECT_EQ(std::string(answer), RawText(t.type)) << t.question;
    }
    // A table of its own because these methods answer in a short; their raw counterparts are read
    // as two bytes.
    const struct {
        const char* question;
        SQLUSMALLINT type;
        std::function<DataEngineReturnStatus(short&)> ask;
    } shorts[] = {
        {"MaximumNumberOfActiveConnections", SQL_ACTIVE_CONNECTIONS,
         [&](short& a) { return demo->MaximumNumberOfActiveConnections(a); }},
        {"MaximumNumberOfActiveStatements", SQL_ACTIVE_STATEMENTS,
         [&](short& a) { return demo->MaximumNumberOfActiveStatements(a); }},
        {"MaximumColumnNameLength", SQL_MAX_COLUMN_NAME_LEN, [&](short& a) { return demo->MaximumColumnNameLength(a); }},
        {"MaximumTableOwnerNameLength", SQL_MAX_OWNER_NAME_LEN,
         [&](short& a) { return demo->MaximumTableOwnerNameLength(a); }},
        {"MaximumTableNameLength", SQL_MAX_TABLE_NAME_LEN, [&](short& a) { return demo->MaximumTableNameLength(a); }},
        {"QuotedIdentifierCaseSensitivity", SQL_QUOTED_IDENTIFIER_CASE,
         [&](short& a) { return demo->QuotedIdentifierCaseSensitivity(a); }},
    };
    for (const auto& s : shorts) {
        short answer = 0;
        EXPECT_TRUE(DulSucceeded(s.ask(answer))) << s.question;
        EXPECT_EQ(answer, RawInteger(s.type, 2)) << s.question;
    }
    DulDataSource::CaseSensitivity identifierCase{};
    EXPECT_TRUE(DulSucceeded(demo->IdentifierCaseSensitivity(identifierCase)));
    // The enumeration is compared with the raw number, so its values must stay equal to the ODBC
    // constants for identifier case. The same holds for the transaction values below.
    EXPECT_EQ(identifierCase, RawInteger(SQL_IDENTIFIER_CASE, 2));
    DulDataSource::SupportedTransactions transactions{};
    EXPECT_TRUE(DulSucceeded(demo->TransactionSupport(transactions)));
    EXPECT_EQ(transactions, RawInteger(SQL_TXN_CAPABLE, 2));
}

TEST_F(Questions, YesTestsAndMaskTestsFollowTheDriver)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    int answer = -1;
    EXPECT_TRUE(DulSucceeded(demo->ProceduresSupported(answer)));
    // ODBC answers this question with a text, which the method turns into 1 for Y and 0 for
    // anything else.
    EXPECT_EQ(answer, RawText(SQL_PROCEDURES) == "Y" ? 1 : 0);
    EXPECT_TRUE(DulSucceeded(demo->OuterJoinsSupported(answer)));
    EXPECT_EQ(answer, RawText(SQL_OUTER_JOINS) == "Y" ? 1 : 0);
    const long isolation = RawInteger(SQL_TXN_ISOLATION_OPTION, 4);
    for (long level : {SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED, SQL_TXN_REPEATABLE_READ, SQL_TXN_SERIALIZABLE}) {
        EXPECT_TRUE(DulSucceeded(demo->TransactionLevelSupported(level, answer)));
        // The levels are single bits of one mask. If the driver reports just SQL_TXN_SERIALIZABLE,
        // which is 8, the answer is 1 for that level and 0 for the other three.
        EXPECT_EQ(answer, (isolation & level) ? 1 : 0) << level;
    }
    const long strings = RawInteger(SQL_STRING_FUNCTIONS, 4);
    for (long function : {SQL_FN_STR_CONCAT, SQL_FN_STR_LENGTH, SQL_FN_STR_SOUNDEX, SQL_FN_STR_REPLACE}) {
        // The high bit selects the group of string functions and the low bit the function in it:
        // SQL_FN_STR_CONCAT is 1, so 0x20000001 is asked. Without the group bit the identifier
        // would be refused.
        EXPECT_TRUE(DulSucceeded(demo->ScalarFunctionSupported(0x20000000 | function, answer)));
        EXPECT_EQ(answer, (strings & function) ? 1 : 0) << function;
    }
}

// Identifiers that name no single function are refused before any driver
// is asked: the broken data source still answers.
TEST_F(Questions, FunctionIdentifiersThatNameNoFunctionAreNotSupported)
{
    DulOdbcDataSource* broken = Source(kBrokenDsn);
    // Among these, 0x10000003 holds two function bits, 0x10000000 none, 0x30000001 two group bits,
    // and 0, 3 and 16 no group at all.
    const long refused[] = {0x10000003, 0x10000000, 0x11000000, 0x40000008, 0x30000001, 0, 3, 16};
    for (long identifier : refused) {
        int answer = -1;
        // Refusal is a definite no: the status is Success and the answer 0, not an error.
        EXPECT_EQ(broken->ScalarFunctionSupported(identifier, answer), Success) << identifier;
        EXPECT_EQ(answer, 0) << identifier;
    }
    int answer = -1;
    // One group bit and one function bit make a proper identifier, so the driver is needed and the
    // question fails, leaving the answer at -1. This is the contrast that proves the refused ones
    // never got that far.
    EXPECT_EQ(broken->ScalarFunctionSupported(0x10000001, answer), Error);
    EXPECT_EQ(answer, -1);
}

TEST_F(Questions, TheOwnDriverAnswersJoinsAndCatalogsWithoutConnecting)
{
    DulOdbcDataSource* own = Source(kOwnDsn);
    int answer = -1;
    EXPECT_EQ(own->CatalogSupported(answer), Success);
    // The preset -1 shows that this 0 was written; the 1 for outer joins then has to replace it.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(own->OuterJoinsSupported(answer), Success);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(own->CrossJoinsSupported(answer), Success);
    EXPECT_EQ(answer, 1);
    long capabilities = 0;
    EXPECT_EQ(own->OuterJoinCapabilities(capabilities), Success);
    // Left outer joins alone, with no other capability bit set.
    EXPECT_EQ(capabilities, SQL_OJ_LEFT);
    // Anything that needs the host fails: the driver cannot be loaded.
    short length = 0;
    EXPECT_EQ(own->MaximumColumnNameLength(length), Error);
    // A length that could not be asked ends as -1, so it cannot be taken for 0, which ODBC uses
    // for no limit or an unknown one.
    EXPECT_EQ(length, -1);
}

TEST_F(Questions, FailedQuestionsAnswerTheirNotAskedValues)
{
    DulOdbcDataSource* broken = Source(kBrokenDsn);
    CString text = "old";
    EXPECT_EQ(broken->DbmsProductName(text), Error);
    EXPECT_EQ(text, "");
    int yes = -1;
    EXPECT_EQ(broken->MultipleResultSets(yes), Error);
    // A yes question that fails falls back to no, whereas the mask question below ends at -1.
    EXPECT_EQ(yes, 0);
    int mask = -1;
    EXPECT_EQ(broken->CursorScrollOptions(SQL_SO_FORWARD_ONLY, mask), Error);
    EXPECT_EQ(mask, -1);
    // A term that failed is asked again, never kept as an empty answer.
    for (int ask = 0; ask < 2; ++ask) {
        // Set again in each round, so the second failure has to clear the text itself.
        text = "old";
        EXPECT_EQ(broken->OwnerTerminology(text), Error) << ask;
        EXPECT_EQ(text, "") << ask;
    }
    CString message;
    broken->DataSourceError().Message(message);
    EXPECT_FALSE(message.IsEmpty());
}

TEST_F(Questions, SourceTermsAreCaptionsOfTheDriversTerms)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    // The error text starts with a marker because a successful call must not touch it.
    CString qualifier, owner, table, member, error = "none";
    ASSERT_EQ(demo->GetSourceTerminology(qualifier, owner, table, member, error), 1);
    CString expected;
    // The expected caption is built from the raw term with the function that the Captions test
    // checks by itself.
    MakeCaptionString(RawText(SQL_QUALIFIER_TERM).c_str(), expected);
    EXPECT_EQ(qualifier, expected);
    // A driver whose owner names have a maximum length of 0 has no owners. The fixed word OWNER is
    // then given as it stands, without the caption form or the colon.
    if (RawInteger(SQL_MAX_OWNER_NAME_LEN, 2) < 1) {
        EXPECT_EQ(owner, "OWNER");
    } else {
        MakeCaptionString(RawText(SQL_OWNER_TERM).c_str(), expected);
        EXPECT_EQ(owner, expected);
    }
    MakeCaptionString(RawText(SQL_TABLE_TERM).c_str(), expected);
    EXPECT_EQ(table, expected);
    // A fixed caption: no ODBC term is asked for members.
    EXPECT_EQ(member, "Member:");
    EXPECT_EQ(error, "none");
}

TEST_F(Questions, SourceTermsOfAnUnreachableSourceGiveTheDriverManagersMessage)
{
    DulOdbcDataSource* broken = Source(kBrokenDsn);
    CString qualifier = "q", owner = "o", table = "t", member = "m", error;
    EXPECT_EQ(broken->GetSourceTerminology(qualifier, owner, table, member, error), 0);
    CString message;
    broken->DataSourceError().Message(message);
    EXPECT_EQ(error, message);
    // The driver's file name in the text shows that the Driver Manager's own diagnostics came
    // through, not a general message.
    EXPECT_NE(error.Find("libnothing"), -1) << error;
    // The joined text is empty just when all four are, so this checks that a failure clears each
    // of them.
    EXPECT_EQ(qualifier + owner + table + member, "");
}

TEST_F(Questions, AnotherMakersDriverKeepsTheAdministrationDefaults)
{
    DulOdbcDataSource* demo = Source(EngineTest::kDemoDsn);
    // Preset to -1 so that the zeros below must have been written. The defaults allow interactive
    // queries and printing and refuse batch queries and batch results to a file.
    int batch = -1, interactive = -1, toFile = -1, print = -1;
    EXPECT_TRUE(DulSucceeded(demo->AllowBatchQuery(batch)));
    EXPECT_TRUE(DulSucceeded(demo->AllowInteractiveQuery(interactive)));
    EXPECT_TRUE(DulSucceeded(demo->AllowBatchResultsToFile(toFile)));
    EXPECT_TRUE(DulSucceeded(demo->AllowDataToBePrinted(print)));
    EXPECT_EQ(batch, 0);
    EXPECT_EQ(interactive, 1);
    EXPECT_EQ(toFile, 0);
    EXPECT_EQ(print, 1);
    CString library = "old";
    EXPECT_TRUE(DulSucceeded(demo->HostLibrary(library)));
    EXPECT_EQ(library, "");
    EXPECT_EQ(demo->IsErpDataSource(), 0);
}

TEST_F(Questions, WithoutAConnectionFlagsStayAndTextsEmpty)
{
    DulOdbcDataSource* broken = Source(kBrokenDsn);
    // Neither 0 nor 1, so an untouched flag cannot be mistaken for an answer.
    int flag = 7;
    EXPECT_EQ(broken->AllowDataToBeLinked(flag), Error);
    EXPECT_EQ(flag, 7);
    CString text = "old";
    EXPECT_EQ(broken->BatchResultsCollection(text), Error);
    // Texts behave unlike flags here: the old text is cleared on failure while the flag above
    // keeps its value.
    EXPECT_EQ(text, "");
    // This question returns its answer directly and has no status, so a source that cannot be
    // reached simply counts as no.
    EXPECT_EQ(broken->IsErpDataSource(), 0);
}
