// DulOdbcDataSource: the capability and catalog questions. Each names the
// SQLGetInfo type it asks and the way its answer is kept; the own driver's
// fixed answers need no connection.
#include "DulOdbcDataSource.h"

#include "DulOdbcIni.h"
#include "DulOdbcKeptAnswers.h"

#include <sqlext.h>

namespace {

// Serves both as the type asked of the driver and as the key under which the answer is kept.
const unsigned short kCatalogName = 10003; // SQL_CATALOG_NAME of ODBC 3
const long kCrossJoin = 0x2;               // SQL_SRJO_CROSS_JOIN

} // namespace

// In ODBC a 0 here means no limit or an unknown one, so callers must not take it for "no
// connections".
DataEngineReturnStatus DulOdbcDataSource::MaximumNumberOfActiveConnections(short& answer)
{
    return KeptShort(SQL_ACTIVE_CONNECTIONS, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumNumberOfActiveStatements(short& answer)
{
    return KeptShort(SQL_ACTIVE_STATEMENTS, answer);
}

// Takes a bit of the SQL_FD_ mask, not the SQL_FETCH_ number given to a fetch call: absolute
// fetching is 0x10 here but 5 there.
DataEngineReturnStatus DulOdbcDataSource::FetchTypeSupported(long fetchType, int& answer)
{
    return KeptMaskTest(SQL_FETCH_DIRECTION, fetchType, answer);
}

// ODBC drivers answer with a blank when they have no quoted identifiers, so a blank is not a
// character to quote with.
DataEngineReturnStatus DulOdbcDataSource::IdentifierQuoteCharacter(CString& answer)
{
    return KeptText(SQL_IDENTIFIER_QUOTE_CHAR, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumColumnNameLength(short& answer)
{
    return KeptShort(SQL_MAX_COLUMN_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumCursorNameLength(short& answer)
{
    return KeptShort(SQL_MAX_CURSOR_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumTableOwnerNameLength(short& answer)
{
    return KeptShort(SQL_MAX_OWNER_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumProcedureNameLength(short& answer)
{
    return KeptShort(SQL_MAX_PROCEDURE_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumTableQualifierNameLength(short& answer)
{
    return KeptShort(SQL_MAX_QUALIFIER_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MaximumTableNameLength(short& answer)
{
    return KeptShort(SQL_MAX_TABLE_NAME_LEN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ExpressionsInOrderByClause(int& answer)
{
    return KeptYesTest(SQL_EXPRESSIONS_IN_ORDERBY, answer);
}

DataEngineReturnStatus DulOdbcDataSource::IdentifierCaseSensitivity(CaseSensitivity& answer)
{
    return KeptWidened(SQL_IDENTIFIER_CASE, answer);
}

// Hands back the raw ODBC code instead of the enumeration used for unquoted names: 1 upper, 2
// lower, 3 sensitive, 4 mixed.
DataEngineReturnStatus DulOdbcDataSource::QuotedIdentifierCaseSensitivity(short& answer)
{
    return KeptShort(SQL_QUOTED_IDENTIFIER_CASE, answer);
}

// The old desktop-database driver names its separator wrongly: "." holds.
DataEngineReturnStatus DulOdbcDataSource::QualifierNameSeparatorCharacter(CString& answer)
{
    // A reference into the kept answers: GetStringInfo writes straight into it, and the "." set
    // below therefore holds for later calls too.
    CString& kept = m_kept->Text(SQL_QUALIFIER_NAME_SEPARATOR);
    // Empty text counts as not yet asked, so a driver that answers with an empty separator is
    // asked on each call.
    if (!kept.IsEmpty()) {
        answer = kept;
        return Success;
    }
    const DataEngineReturnStatus status = GetStringInfo(SQL_QUALIFIER_NAME_SEPARATOR, kept);
    if (DulSucceeded(status)) {
        CString driver = DulReadOdbcSetting(DataSourceName(), "DRIVER", "");
        // Upper case lets the search match a driver setting in any case, and Find accepts a
        // leading path: c:\windows\system\odbcjt16.dll matches.
        driver.MakeUpper();
        if (driver.Find("ODBCJT16.DLL") != -1)
            kept = ".";
    }
    answer = kept;
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::OuterJoinsSupported(int& answer)
{
    // Setting the kept text before the test gives the own driver its fixed yes; the order matters,
    // as KeptYesTest works from the kept answer.
    if (IsKestrovaOdbcDataSource())
        m_kept->Text(SQL_OUTER_JOINS) = "Y";
    return KeptYesTest(SQL_OUTER_JOINS, answer);
}

DataEngineReturnStatus DulOdbcDataSource::CatalogSupported(int& answer)
{
    // The same way of fixing an answer as in OuterJoinsSupported, here with a no.
    if (IsKestrovaOdbcDataSource())
        m_kept->Text(kCatalogName) = "N";
    return KeptYesTest(kCatalogName, answer);
}

// The source type's value is itself the info type to ask. One shared bit is enough: a mask of 0x5
// and targets of 0x6 share 0x4, so the answer is 1. A failure leaves the answer untouched, and
// nothing is kept between calls.
DataEngineReturnStatus DulOdbcDataSource::ConversionSupported(ConvertDataType source, long targets, int& answer)
{
    long mask = 0;
    const DataEngineReturnStatus status = GetLongInfo(static_cast<unsigned short>(source), mask);
    if (DulSucceeded(status))
        answer = (mask & targets) != 0 ? 1 : 0;
    return status;
}

// Code 0 is a real answer in ODBC, not a missing one: joining a null to a text gives null.
DataEngineReturnStatus DulOdbcDataSource::ConcatenationNullBehavior(NullConcatenateBehavior& answer)
{
    return KeptWidened(SQL_CONCAT_NULL_BEHAVIOR, answer);
}

// Code 0 is the harshest case: a commit closes cursors and also drops prepared statements, which
// must then be prepared again.
DataEngineReturnStatus DulOdbcDataSource::CursorCommitBehavior(CursorBehavior& answer)
{
    return KeptWidened(SQL_CURSOR_COMMIT_BEHAVIOR, answer);
}

// Asked apart from the commit behaviour because a driver may treat the two differently.
DataEngineReturnStatus DulOdbcDataSource::CursorRollbackBehavior(CursorBehavior& answer)
{
    return KeptWidened(SQL_CURSOR_ROLLBACK_BEHAVIOR, answer);
}

DataEngineReturnStatus DulOdbcDataSource::DataSourceReadOnly(int& answer)
{
    return KeptYesTest(SQL_DATA_SOURCE_READ_ONLY, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MultipleResultSets(int& answer)
{
    return KeptYesTest(SQL_MULT_RESULT_SETS, answer);
}

DataEngineReturnStatus DulOdbcDataSource::MultipleActiveTransactions(int& answer)
{
    return KeptYesTest(SQL_MULTIPLE_ACTIVE_TXN, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ScrollableCursorConcurrencyOptions(long options, int& answer)
{
    return KeptMaskTest(SQL_SCROLL_CONCURRENCY, options, answer);
}

DataEngineReturnStatus DulOdbcDataSource::CursorScrollOptions(long options, int& answer)
{
    return KeptMaskTest(SQL_SCROLL_OPTIONS, options, answer);
}

// The levels are SQL_TXN_ bits, not a rank: read committed is 2 and serializable is 8.
DataEngineReturnStatus DulOdbcDataSource::TransactionLevelSupported(long levels, int& answer)
{
    return KeptMaskTest(SQL_TXN_ISOLATION_OPTION, levels, answer);
}

// The ODBC codes do not form a rising scale: 2 (all statements) allows more than 3 (data
// definition commits the transaction), so compare for equality, not with less or greater.
DataEngineReturnStatus DulOdbcDataSource::TransactionSupport(SupportedTransactions& answer)
{
    return KeptWidened(SQL_TXN_CAPABLE, answer);
}

DataEngineReturnStatus DulOdbcDataSource::RowUpdatesCanBeDetected(int& answer)
{
    return KeptYesTest(SQL_ROW_UPDATES, answer);
}

// A yes promises that the user can select from every table the catalog lists; a no means that some
// listed tables may be refused.
DataEngineReturnStatus DulOdbcDataSource::TablesAccessible(int& answer)
{
    return KeptYesTest(SQL_ACCESSIBLE_TABLES, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ProceduresSupported(int& answer)
{
    return KeptYesTest(SQL_PROCEDURES, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ProceduresAccessible(int& answer)
{
    return KeptYesTest(SQL_ACCESSIBLE_PROCEDURES, answer);
}

// The driver answers this with a number, 0 or 1, not with Y or N, hence the widened form instead
// of the yes test.
DataEngineReturnStatus DulOdbcDataSource::SagCliCompliant(int& answer)
{
    return KeptWidened(SQL_ODBC_SAG_CLI_CONFORMANCE, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ServerName(CString& answer)
{
    return KeptText(SQL_SERVER_NAME, answer);
}

DataEngineReturnStatus DulOdbcDataSource::CurrentDatabaseName(CString& answer)
{
    // Does nothing on the first call, when no name is kept yet; later it turns the kept name to
    // upper case.
    m_kept->Text(SQL_DATABASE_NAME).MakeUpper();
    const DataEngineReturnStatus status = KeptText(SQL_DATABASE_NAME, answer);
    // Covers the call that has just read the name from the driver, so the caller gets upper case
    // from the first call on.
    answer.MakeUpper();
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::DbmsProductName(CString& answer)
{
    return KeptText(SQL_DBMS_NAME, answer);
}

// ODBC version texts start with the major number, as in 03.01.0000; the function lists rely on
// this when they compare it with 3.
DataEngineReturnStatus DulOdbcDataSource::DbmsProductVersion(CString& answer)
{
    return KeptText(SQL_DBMS_VER, answer);
}

DataEngineReturnStatus DulOdbcDataSource::OwnerTerminology(CString& answer)
{
    return KeptTerm(SQL_OWNER_TERM, answer);
}

DataEngineReturnStatus DulOdbcDataSource::ProcedureTerminology(CString& answer)
{
    return KeptTerm(SQL_PROCEDURE_TERM, answer);
}

DataEngineReturnStatus DulOdbcDataSource::QualifierTerminology(CString& answer)
{
    return KeptTerm(SQL_QUALIFIER_TERM, answer);
}

DataEngineReturnStatus DulOdbcDataSource::TableTerminology(CString& answer)
{
    return KeptTerm(SQL_TABLE_TERM, answer);
}

// Put before _ or % in a name that a catalog call reads as a pattern; without it MY_TABLE would
// also match MYXTABLE.
DataEngineReturnStatus DulOdbcDataSource::EscapeCharacter(CString& answer)
{
    return KeptText(SQL_SEARCH_PATTERN_ESCAPE, answer);
}

DataEngineReturnStatus DulOdbcDataSource::DataSourceDriverName(CString& answer)
{
    return KeptText(SQL_DRIVER_NAME, answer);
}

DataEngineReturnStatus DulOdbcDataSource::DataSourceDriverVersion(CString& answer)
{
    return KeptText(SQL_DRIVER_VER, answer);
}

// The own driver is credited with left joins alone, without a question. Other drivers are asked on
// each call, as this answer is not kept.
DataEngineReturnStatus DulOdbcDataSource::OuterJoinCapabilities(long& answer)
{
    if (IsKestrovaOdbcDataSource()) {
        answer = SQL_OJ_LEFT;
        return Success;
    }
    return GetLongInfo(SQL_OJ_CAPABILITIES, answer);
}

DataEngineReturnStatus DulOdbcDataSource::CrossJoinsSupported(int& answer)
{
    // Set first so that a failed question leaves a plain no, unlike ConversionSupported, which
    // leaves the old value.
    answer = 0;
    if (IsKestrovaOdbcDataSource()) {
        answer = 1;
        return Success;
    }
    long operators = 0;
    const DataEngineReturnStatus status = GetLongInfo(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, operators);
    // Tests one bit of the mask: operators of 0x12 contain 0x2 and give 1, while 0x10 gives 0.
    if (DulSucceeded(status) && (operators & kCrossJoin))
        answer = 1;
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::ColumnAliasSupported(int& answer)
{
    return KeptYesTest(SQL_COLUMN_ALIAS, answer);
}

// These codes do rise with the level (0 minimum, 1 core, 2 extended), so callers can compare them
// in order.
DataEngineReturnStatus DulOdbcDataSource::OdbcSqlGrammarLevel(SqlGrammarLevel& answer)
{
    return KeptWidened(SQL_ODBC_SQL_CONFORMANCE, answer);
}

DataEngineReturnStatus DulOdbcDataSource::OdbcApiConformanceLevel(ApiConformanceLevel& answer)
{
    return KeptWidened(SQL_ODBC_API_CONFORMANCE, answer);
}

DataEngineReturnStatus DulOdbcDataSource::OdbcIntegrityEnhancementFacility(int& answer)
{
    return KeptYesTest(SQL_ODBC_SQL_OPT_IEF, answer);
}

// This is the version of the ODBC driver manager; the driver's own is DataSourceDriverVersion.
DataEngineReturnStatus DulOdbcDataSource::OdbcVersion(CString& answer)
{
    return KeptText(SQL_ODBC_VER, answer);
}
