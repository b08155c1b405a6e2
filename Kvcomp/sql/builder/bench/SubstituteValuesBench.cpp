// Get Values of the Value Substitution page over 20,000 distinct values of a
// SQLite column through unixODBC, beside a QTableWidget fed the same rows by
// plain ODBC fetches (SELECT DISTINCT, one row added per value), in one run.
// Each turn takes a fresh page (an empty grid) and a fresh table; the
// statement's data source stays connected, as the reference's connection
// does. The last line gives the time ours takes for each time of the
// reference.
#include "SqliteOdbcBench.h"
#include "SqlitePrepareBench.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlParser.h>
#include <DulSubstitution.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>
#include <DulVariableManager.h>
#include <KvlCaseGrid.h>
#include <KvlDialogAttributes.h>
#include <KvlPropertySheet.h>
#include <KvlSubQuery.h>
#include <KvlSubstitutePage.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char kDsn[] = "Substitute Values Bench";
const int kValues = 20000;

// The script of the values: every value twice, so that DISTINCT has work to do.
std::string ValuesSql()
{
    return "CREATE TABLE VALS (N INTEGER, T VARCHAR(20));"
           "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < " +
           std::to_string(2 * kValues) + ") INSERT INTO VALS SELECT N, 'value ' || ((N - 1) % " +
           std::to_string(kValues) + ") FROM C;";
}

// The statement over VALS in the builder's data source.
struct Query {
    Query()
    {
        static DulSqlParser parser;
        DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr);
        manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        if (!DulSucceeded(manager->SetDefaultDataSource(kDsn, 0)))
            return;
        globals = std::make_unique<DulVariableManager>(nullptr);
        DulTableReference::GlobalVariables(globals.get());
        statement = std::make_unique<DulSelectStatement>(nullptr, globals.get(), manager.get());
        DulString none;
        none.SetNull(TRUE);
        DulTableReference reference(*statement->GetDataSourceAt(0), none, none, DulString("VALS"), none, none);
        DulSqlError error;
        if (reference->Validate(error, 0) != DulSqlReference::Valid)
            return;
        KvlSubQuery& first = statement->SubQueryAt(0);
        first.FromClause().InsertAlias(DulTableAlias("V", reference, &first.FromClause()), -1);
        ready = true;
    }
    ~Query()
    {
        statement.reset();
        DulTableReference::GlobalVariables(nullptr);
    }

    std::unique_ptr<DulDataSourceManager> manager;
    std::unique_ptr<DulVariableManager> globals;
    std::unique_ptr<DulSelectStatement> statement;
    bool ready = false;
};

// A connection of its own for the reference's fetches.
class RawConnection {
public:
    // The distinct values, one table row each, as they are fetched.
    int FillTable(QTableWidget& table) const
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Dbc(), &stmt);
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT DISTINCT T FROM VALS", SQL_NTS))) {
            char value[256];
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                if (!SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length)) ||
                    length == SQL_NULL_DATA)
                    continue;
                const int row = table.rowCount();
                table.insertRow(row);
                table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("'%1'").arg(QString::fromUtf8(value))));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return table.rowCount();
    }

private:
    kvbench::PlainOdbcConnection m_connection{kDsn};
};

struct Run {
    Query query;
    RawConnection raw;
    KvlDialogAttributes attributes;
};

void GetValues(benchmark::State& state, Run* run)
{
    for (auto _ : state) {
        DulSubstitution assistant(CString("CASE V.T WHEN NULL THEN NULL ELSE NULL END"));
        KvlSubstitutePage page(run->attributes, *run->query.statement, assistant, nullptr, 0);
        KvlPropertySheet sheet("Value Substitution Assistant", nullptr);
        sheet.AddPage(&page);
        page.OnSetActive();
        page.OnGetValuesBtn();
        // The fetched values and the Otherwise row.
        if (page.Grid()->LastRow() != kValues + 1) {
            state.SkipWithError("the grid did not list every value");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void ReferenceTable(benchmark::State& state, Run* run)
{
    for (auto _ : state) {
        QTableWidget table(0, 1);
        if (run->raw.FillTable(table) != kValues) {
            state.SkipWithError("the table did not list every value");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kvbench::InitializeInTurns(argc, argv);
    // A message box would wait for a user who is not there.
    KvSetMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
        std::fprintf(stderr, "message: %s\n", text);
        return IDOK;
    });
    kvbench::SqliteOdbcFolder database("kvsql-substitute-bench", kDsn, ValuesSql());
    if (!database.Failure().empty()) {
        std::fprintf(stderr, "%s\n", database.Failure().c_str());
        return 1;
    }
    Run run;
    if (!run.query.ready) {
        std::fprintf(stderr, "cannot reach the values through %s\n", kDsn);
        return 1;
    }
    benchmark::RegisterBenchmark("GetValues", GetValues, &run)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QTableWidget", ReferenceTable, &run)->Unit(benchmark::kMillisecond);
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Median("GetValues");
    const double reference = reporter.Median("QTableWidget");
    if (ours > 0 && reference > 0)
        std::printf("GetValues: %.2f times the time of QTableWidget (at most 3)\n", reference / ours);
    return 0;
}
