// The condition builder's allowed-values list over 20,000 distinct values of
// a SQLite column through unixODBC, beside a QComboBox fed the same values by
// plain ODBC fetches of the same SELECT DISTINCT, in one run. Each side reads
// the values afresh every time. The last line gives the time ours takes for
// each time of the reference.
#include "SqliteOdbcBench.h"
#include "SqlitePrepareBench.h"

#include <CDialog.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulOwnerDrawComboBox.h>
#include <DulSelectStatement.h>
#include <DulSqlParser.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>
#include <DulVariableManager.h>
#include <KvlConditionBuilder.h>
#include <KvlDialogAttributes.h>
#include <KvlSubQuery.h>

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kDsn[] = "Condition Values Bench";
const int kValues = 20000;
const char kReferenceSql[] = "SELECT DISTINCT V FROM VALS ORDER BY V";

DulString NoName()
{
    DulString none;
    none.SetNull(TRUE);
    return none;
}

// A manager of its own connected to the database and a statement on VALS
// whose select list holds VALS.V: its allowed values are read afresh.
class Session {
public:
    Session()
    {
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        if (!DulSucceeded(m_manager->SetDefaultDataSource(kDsn, 0)) ||
            !DulSucceeded(m_manager->DataSource(kDsn, m_source))) {
            m_failure = std::string("cannot connect to ") + kDsn;
            return;
        }
        DulSqlObject::InitializeClassObjects(&Parser(), m_manager.get(), &m_globals);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, &m_globals, m_manager.get());
        KvlSubQuery& select = m_statement->SubQueryAt(0);
        DulTableReference table(*m_statement->GetDataSourceAt(0), NoName(), NoName(), DulString("VALS"), NoName(),
                                NoName());
        DulSqlError error;
        if (table->Validate(error, 0) != DulSqlReference::Valid) {
            m_failure = "cannot find VALS";
            return;
        }
        select.FromClause().InsertAlias(DulTableAlias("VALS", table, &select.FromClause()), -1);
        if (m_statement->AddSelectItem("VALS.V", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError())
            m_failure = "cannot select VALS.V";
    }
    ~Session()
    {
        m_statement.reset();
        m_manager.reset();
    }
    DulSelectStatement* Statement() const { return m_failure.empty() ? m_statement.get() : nullptr; }
    DulDataSource* DataSource() const { return m_source; }
    const std::string& Failure() const { return m_failure; }

private:
    static DulSqlParser& Parser()
    {
        static DulSqlParser parser;
        return parser;
    }

    std::string m_failure;
    DulVariableManager m_globals{nullptr};
    std::unique_ptr<DulDataSourceManager> m_manager;
    std::unique_ptr<DulSelectStatement> m_statement;
    DulDataSource* m_source = nullptr;
};

// The script of the values.
std::string ValuesSql()
{
    std::string sql = "BEGIN; CREATE TABLE VALS (V VARCHAR(20), N INTEGER);";
    for (int i = 0; i < kValues; ++i)
        sql += "INSERT INTO VALS VALUES ('V" + std::to_string(100000 + i) + "', " + std::to_string(i) + ");";
    return sql + "COMMIT;";
}

// Plain ODBC on a connection of its own: the reference's read.
class RawValues {
public:
    int Fill(QComboBox& box) const
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Dbc(), &stmt);
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kReferenceSql, SQL_NTS))) {
            char value[64];
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(SQLFetch(stmt)))
                if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length)))
                    box.addItem(QString::fromUtf8(value));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return box.count();
    }

private:
    kvbench::PlainOdbcConnection m_connection{kDsn};
};

// A builder on a host of its own over the session's statement.
struct Builder {
    explicit Builder(const Session& session) : builder(attributes, *session.Statement(), &host, nullptr)
    {
        builder.InitDialog();
        builder.SetDataSource(session.DataSource());
    }
    // The drop-down's request, after another column was chosen; false when
    // the list does not hold every value.
    bool Fill()
    {
        builder.SelchangeColumns();
        return builder.RefreshAllowedValues(0) == 1 && builder.ValueCombo(0).count() == kValues;
    }
    KvlDialogAttributes attributes;
    CDialog host{64};
    KvlConditionBuilder builder;
};

// Cold: each side connects and reads the values. Warm: the engine keeps
// the list (ours) or the values are held (the reference), and only the list
// is filled.
void Ours(benchmark::State& state, bool cold)
{
    Session kept;
    Builder warm(kept);
    for (auto _ : state) {
        bool filled = false;
        if (cold) {
            Session fresh;
            filled = fresh.Statement() != nullptr && Builder(fresh).Fill();
        } else {
            filled = kept.Statement() != nullptr && warm.Fill();
        }
        if (!filled) {
            state.SkipWithError("the list did not hold every value");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Reference(benchmark::State& state, bool cold)
{
    std::vector<QString> held;
    {
        QComboBox box;
        RawValues().Fill(box);
        for (int i = 0; i < box.count(); ++i)
            held.push_back(box.itemText(i));
    }
    for (auto _ : state) {
        QComboBox box;
        if (cold) {
            RawValues().Fill(box);
        } else {
            for (const QString& value : held)
                box.addItem(value);
        }
        if (box.count() != kValues) {
            state.SkipWithError("the combo box did not hold every value");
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
    kvbench::SqliteOdbcFolder source("kvsql-condition-bench", kDsn, ValuesSql());
    if (!source.Failure().empty()) {
        std::fprintf(stderr, "%s\n", source.Failure().c_str());
        return 1;
    }
    const struct {
        const char* name;
        void (*function)(benchmark::State&, bool);
        bool cold;
    } sides[] = {{"ListCold", Ours, true},
                 {"QComboBoxCold", Reference, true},
                 {"ListWarm", Ours, false},
                 {"QComboBoxWarm", Reference, false}};
    for (const auto& side : sides)
        benchmark::RegisterBenchmark(side.name, side.function, side.cold)->Unit(benchmark::kMillisecond);
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Time ours takes for each time of the reference: at most 2.
    for (const auto& pair : {std::pair{"ListCold", "QComboBoxCold"}, std::pair{"ListWarm", "QComboBoxWarm"}}) {
        const double ours = reporter.Median(pair.first);
        const double reference = reporter.Median(pair.second);
        if (ours > 0 && reference > 0)
            std::printf("%s: %.2f times the time of %s (at most 2)\n", pair.first, reference / ours, pair.second);
    }
    return 0;
}
