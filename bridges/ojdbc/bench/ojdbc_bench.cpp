// 100,000 rows (integer, double, 20-character text, date) of a SQLite file:
// into bound columns, rowset 1,000, through the bridge on SQLite JDBC,
// through SQLite's own ODBC driver and through SQLite JDBC alone; and by
// pyodbc's fetchall through the bridge and through SQLite's driver. Each is
// timed once after passes that warm it up (the VM compiles the Java side of
// the bridge and of SQLite JDBC meanwhile); the bridge's rows per second are
// reported as ratios of the others, with the machine's load.
#include <benchmark/benchmark.h>

#include <jni.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
// Untimed passes before each measurement; measurePyodbc hands the same number to its script.
constexpr int kWarmPasses = 3;
constexpr int kRowset = 1000;
const char* kQuery = "SELECT I, D, T, DT FROM R";
std::string g_folder;
// Rows per second by benchmark function name, written by RateReporter during the run and read by
// printRatio after it.
std::map<std::string, double> g_rates;

void makeData()
{
    sqlite3* db = nullptr;
    sqlite3_open((g_folder + "/bench.db").c_str(), &db);
    // The trailing BEGIN puts all the inserts into one transaction, closed by the COMMIT below.
    // Without it SQLite would commit each of the 100,000 rows on its own, which is far slower.
    sqlite3_exec(db, "CREATE TABLE R(I INTEGER, D DOUBLE, T VARCHAR(20), DT DATE); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO R VALUES(?,?,?,?)", -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
        char text[21], date[11];
        // "row" and 17 digits make exactly 20 characters, and the terminator fills the 21st byte.
        // Row 42 reads "row00000000000000042".
        std::snprintf(text, sizeof text, "row%017d", i);
        // Row 42 gives 42 % 30 = 12, 1 + 42 % 12 = 7 and 1 + 42 % 28 = 15, so "2012-07-15". Days
        // stop at 28 so that the date exists in every month.
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", i % 30, 1 + i % 12, 1 + i % 28);
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_double(ins, 2, i * 0.5);
        sqlite3_bind_text(ins, 3, text, 20, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, date, 10, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // A stepped statement must be reset before it can be bound and run again.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Has to run before the first ODBC connection, because the driver manager finds the two ini files
// through the environment variables set at the end.
void setUp()
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kvojdbc-bench-XXXXXX";
    g_folder = mkdtemp(tmpl);
    makeData();
    std::ofstream(g_folder + "/odbcinst.ini") << "[Kestrova ODBC New]\nDriver=" KV_OJDBC_DRIVER "\n"
                                              << "[SQLite3]\nDriver=" KV_SQLITE_ODBC "\n";
    // Both data sources name the same database file, so the drivers read identical rows. The date
    // format in the URL matches the text makeData stored.
    std::ofstream(g_folder + "/odbc.ini") << "[BRIDGE]\nDriver=Kestrova ODBC New\nURL=jdbc:sqlite:" << g_folder << "/bench.db?date_string_format=yyyy-MM-dd\n"
                                          << "[NATIVE]\nDriver=SQLite3\nDatabase=" << g_folder << "/bench.db\n";
    setenv("ODBCSYSINI", g_folder.c_str(), 1);
    setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);
}

// Reads the whole table once and gives the row count, or -1 when the connection fails. Each call
// connects and disconnects anew, so that cost is part of the measured time.
long fetchOdbc(const char* dsn)
{
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &env);
    // The ODBC version has to be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)dsn, SQL_NTS, nullptr, 0, nullptr, 0)))
        return -1;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::vector<SQLINTEGER> ints(kRowset);
    std::vector<double> doubles(kRowset);
    std::vector<char> texts(kRowset * 21);
    std::vector<SQL_DATE_STRUCT> dates(kRowset);
    // One array serves the indicators of all four columns, 1,000 entries each: those of column 3
    // start at index 2,000.
    std::vector<SQLLEN> ind(4 * kRowset);
    SQLULEN fetched = 0;
    // Binding is by column, the default, so each bound address is the start of an array. Row r of
    // the text column lands at texts + 21 * r.
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowset), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLBindCol(stmt, 1, SQL_C_SLONG, ints.data(), 0, &ind[0]);
    SQLBindCol(stmt, 2, SQL_C_DOUBLE, doubles.data(), 0, &ind[kRowset]);
    SQLBindCol(stmt, 3, SQL_C_CHAR, texts.data(), 21, &ind[2 * kRowset]);
    SQLBindCol(stmt, 4, SQL_C_TYPE_DATE, dates.data(), 0, &ind[3 * kRowset]);
    long rows = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kQuery, SQL_NTS)))
        while (SQL_SUCCEEDED(SQLFetch(stmt)))
            rows += static_cast<long>(fetched);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // The connection must be closed before its handle can be freed, and the environment goes last.
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
}

// SQLite JDBC in the VM the bridge started, through a class read from the build.
long fetchJdbc()
{
    JavaVM* vm = nullptr;
    jsize count = 0;
    // Creates no VM of its own: it gives -1 if none is running, and measure then reports an error.
    // A bridge benchmark therefore has to run earlier in the same process.
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count != 1)
        return -1;
    JNIEnv* env = nullptr;
    vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    // Defined once and kept for later passes, since a loader refuses a second class of the same
    // name. The global reference keeps it valid after this call.
    static jclass cls = nullptr;
    if (!cls) {
        std::ifstream in(KV_BENCH_CLASS, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        jobject loader = env->CallStaticObjectMethod(loaderClass, env->GetStaticMethodID(loaderClass, "getSystemClassLoader",
                                                                                        "()Ljava/lang/ClassLoader;"));
        cls = static_cast<jclass>(env->NewGlobalRef(
            env->DefineClass("BenchJdbc", loader, reinterpret_cast<const jbyte*>(bytes.data()), static_cast<jsize>(bytes.size()))));
    }
    jmethodID m = env->GetStaticMethodID(cls, "fetchAll", "(Ljava/lang/String;Ljava/lang/String;)J");
    jstring url = env->NewStringUTF(("jdbc:sqlite:" + g_folder + "/bench.db?date_string_format=yyyy-MM-dd").c_str());
    jstring sql = env->NewStringUTF(kQuery);
    jlong rows = env->CallStaticLongMethod(cls, m, url, sql);
    // A Java exception is printed and becomes -1, which fails the row count check in measure. It
    // must be cleared before further calls into Java.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        rows = -1;
    }
    // The thread stays attached between passes, so local references would pile up if they were not
    // deleted by hand.
    env->DeleteLocalRef(url);
    env->DeleteLocalRef(sql);
    return rows;
}

template <class F>
void measure(benchmark::State& state, F fetch)
{
    // The warm-up also checks the result: a pass with a wrong row count ends the benchmark before
    // anything is timed.
    for (int i = 0; i < kWarmPasses; ++i)
        if (fetch() != kRows) {
            state.SkipWithError("not every row came back");
            return;
        }
    long rows = 0;
    for (auto _ : state)
        rows = fetch();
    if (rows != kRows)
        state.SkipWithError("not every row came back");
    state.SetItemsProcessed(state.iterations() * rows);
    // The counter is rows per iteration, which the library multiplies by the iterations and
    // divides by the time. 100,000 rows in 0.05 seconds give 2,000,000 rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// pyodbc's fetchall in a Python of its own, which times itself after a warm pass.
void measurePyodbc(benchmark::State& state, const char* dsn)
{
#if defined(__SANITIZE_ADDRESS__)
    state.SkipWithError("the driver is built with the sanitizers, which Python does not load");
    return;
#endif
    // popen runs this through the shell; the single quotes keep the query, with its spaces and
    // commas, one argument.
    std::string command = "'" KV_PYTHON "' '" KV_PYODBC_SCRIPT "' '" + std::string(dsn) + "' '" + kQuery + "' " +
                          std::to_string(kWarmPasses);
    for (auto _ : state) {
        long rows = 0;
        double seconds = 0;
        FILE* child = popen(command.c_str(), "r");
        // The script must print the row count and then the seconds; any other output counts as a
        // failure.
        bool read = child && std::fscanf(child, "%ld %lf", &rows, &seconds) == 2;
        if (child)
            pclose(child);
        if (!read || rows != kRows || seconds <= 0) {
            state.SkipWithError("pyodbc did not read every row");
            return;
        }
        // The child's own figure is reported, so starting Python does not count. This works only
        // with UseManualTime on the benchmark.
        state.SetIterationTime(seconds);
    }
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Bridge(benchmark::State& s) { measure(s, [] { return fetchOdbc("BRIDGE"); }); }
void BM_SqliteOdbc(benchmark::State& s) { measure(s, [] { return fetchOdbc("NATIVE"); }); }
void BM_SqliteJdbc(benchmark::State& s) { measure(s, fetchJdbc); }
void BM_PyodbcBridge(benchmark::State& s) { measurePyodbc(s, "BRIDGE"); }
void BM_PyodbcSqliteOdbc(benchmark::State& s) { measurePyodbc(s, "NATIVE"); }

// Keeps each benchmark's rate for the ratios printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            auto it = r.counters.find("rows_per_s");
            // Aggregates such as means are passed over so that they cannot replace a measured
            // rate. A benchmark that stopped before setting the counter leaves no entry.
            if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
                g_rates[r.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const char* what, const char* over, const char* under, double target)
{
    // Looking up a missing name yields 0, and the test below then prints no line instead of
    // dividing by zero. Rates of 3,000,000 and 2,000,000 print as 1.50.
    double a = g_rates[over], b = g_rates[under];
    if (a > 0 && b > 0)
        std::printf("%s = %.2f (target %.1f or more)\n", what, a / b, target);
}

} // namespace

// The order matters: BM_Bridge connects through the bridge first, which starts the VM that
// BM_SqliteJdbc needs. One iteration is enough because measure does its own warm-up, and real time
// makes the rates depend on elapsed time, not on processor time.
BENCHMARK(BM_Bridge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SqliteOdbc)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SqliteJdbc)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PyodbcBridge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PyodbcSqliteOdbc)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    setUp();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio("bridge / SQLite ODBC, bound columns", "BM_Bridge", "BM_SqliteOdbc", 1.0);
    printRatio("bridge / SQLite ODBC, pyodbc fetchall", "BM_PyodbcBridge", "BM_PyodbcSqliteOdbc", 1.0);
    printRatio("bridge / SQLite JDBC, bound columns", "BM_Bridge", "BM_SqliteJdbc", 0.5);
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.1f %.1f %.1f on %u processors\n", load[0], load[1], load[2], std::thread::hardware_concurrency());
    // The folder can go only now, as every benchmark reads the database and ini files in it.
    std::system(("rm -rf '" + g_folder + "'").c_str());
    return 0;
}
