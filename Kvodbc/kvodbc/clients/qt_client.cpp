// A Qt program through QODBC and a data source of the driver: tables,
// parameters of every kind, a rollback, a wrong query's error, null integers
// and literals compared as written. Run by
// run_client.sh, which provides the data source; a failed check ends the
// program with its reason and status 1.
#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

namespace {

// The message is built by the caller on every call, passed or not. std::exit does not unwind the
// stack, so the callers' local objects are not destroyed on a failure.
void Check(bool ok, const QString& what)
{
    if (ok)
        return;
    std::fprintf(stderr, "failed: %s\n", qUtf8Printable(what));
    std::exit(1);
}

void Run(QSqlQuery& query, const QString& sql)
{
    Check(query.exec(sql), sql + ": " + query.lastError().text());
}

// This is 2^53 + 1: a trip through a double would give back 9007199254740992 and fail the
// comparison.
const qlonglong kId = 9007199254740993LL;  // past a double's 53 bits
const QString kAmount = QStringLiteral("1234580.38");
const QDate kBorn(2024, 2, 29);
const QString kStamp = QStringLiteral("2024-02-29 13:45:30.123456");  // QDateTime holds milliseconds only
const QString kName = QStringLiteral("Crème brûlée");

// Binding is by position, so this order must match both the columns of QTTYPES and the terms of
// the WHERE clause in CheckParameters. The INSERT adds a sixth value of its own.
void BindValues(QSqlQuery& query)
{
    query.addBindValue(kId);
    query.addBindValue(kAmount);
    query.addBindValue(kBorn);
    query.addBindValue(kStamp);
    query.addBindValue(kName);
}

void CheckTables(QSqlDatabase& db)
{
    const QStringList tables = db.tables(QSql::Tables);
    for (const char* name : {"CUSTOMERS", "ITEMS", "ORDERS"})
        Check(tables.contains(name), QString("table %1 listed in %2").arg(name, tables.join(',')));
}

// Forward only: SQLFetch is the driver's one way through a result.
void CheckParameters(QSqlDatabase& db)
{
    QSqlQuery query(db);
    Run(query, "CREATE TABLE KVDEMO.QTTYPES (ID BIGINT, AMOUNT DECIMAL(11,2), BORN DATE, STAMP TIMESTAMP,"
               " NAME VARCHAR(20), NOTE VARCHAR(10))");
    Check(query.prepare("INSERT INTO KVDEMO.QTTYPES VALUES (?, ?, ?, ?, ?, ?)"), query.lastError().text());
    BindValues(query);
    // The variant has a type but no value, so a null string is bound rather than an empty one.
    query.addBindValue(QVariant(QMetaType::fromType<QString>()));  // NULL
    Check(query.exec(), "insert: " + query.lastError().text());
    // The commit lets this row outlive the rollback in CheckRollback, and the transaction begun
    // right after it is the one that rollback undoes.
    Check(db.commit() && db.transaction(), "commit: " + db.lastError().text());

    // Qt wants this set before the statement is prepared or executed.
    query.setForwardOnly(true);
    // The row is found only if all five parameters compare equal in the database. NOTE is left out
    // because a null matches no equality.
    Check(query.prepare("SELECT ID, AMOUNT, BORN, STAMP, NAME, NOTE FROM KVDEMO.QTTYPES"
                        " WHERE ID = ? AND AMOUNT = ? AND BORN = ? AND STAMP = ? AND NAME = ?"),
          query.lastError().text());
    BindValues(query);
    Check(query.exec(), "select: " + query.lastError().text());
    Check(query.next(), "a row found by its values");
    Check(query.value(0).toLongLong() == kId, "ID " + query.value(0).toString());
    Check(query.value(1).toString() == kAmount, "AMOUNT " + query.value(1).toString());
    Check(query.value(2).toDate() == kBorn, "BORN " + query.value(2).toString());
    // Only "2024-02-29 13:45:30.123" can be compared here; the last three digits, 456, are tested
    // by STAMP = ? in the query above.
    Check(query.value(3).toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz") == kStamp.left(23),
          "STAMP " + query.value(3).toString());
    Check(query.value(4).toString() == kName, "NAME " + query.value(4).toString());
    Check(query.value(5).isNull(), "NOTE " + query.value(5).toString());
    Check(!query.next(), "one row found by its values");
}

// Needs the one committed row and the open transaction that CheckParameters leaves behind.
void CheckRollback(QSqlDatabase& db)
{
    QSqlQuery query(db);
    Check(query.prepare("INSERT INTO KVDEMO.QTTYPES (ID, NAME) VALUES (?, ?)"), query.lastError().text());
    query.addBindValue(2);
    query.addBindValue(QStringLiteral("taken back"));
    Check(query.exec(), "insert: " + query.lastError().text());
    Check(db.rollback(), "rollback: " + db.lastError().text());
    query.setForwardOnly(true);
    Run(query, "SELECT COUNT(*) FROM KVDEMO.QTTYPES");
    Check(query.next(), "a row count");
    // A count of 2 would mean the inserted row survived, and 0 that the committed one was lost.
    Check(query.value(0).toInt() == 1, "rows after the rollback: " + query.value(0).toString());
}

void CheckError(QSqlDatabase& db)
{
    QSqlQuery query(db);
    Check(!query.exec("SELECT NOPE FROM KVDEMO.NOWHERE"), "a query of a missing table ran");
    // databaseText holds the message as the driver reported it, without the text Qt adds of its
    // own.
    const QString text = query.lastError().databaseText();
    Check(text.contains("NOWHERE in KVDEMO type *FILE not found."), "message " + text);
}

// Null integers bound as QODBC binds them, and literals compared as written
// with AutoParameterize on (KVCLIENT) and off (KVCLIENT_LITERAL_DSN).
void CheckNullsAndLiterals(QSqlDatabase& db)
{
    QSqlQuery query(db);
    Run(query, "CREATE TABLE KVDEMO.QTMISS (ID INTEGER, QTY SMALLINT, PRICE DECIMAL(8,3))");
    Check(query.prepare("INSERT INTO KVDEMO.QTMISS VALUES (?, ?, ?)"), query.lastError().text());
    const QVariant nullInt(QMetaType::fromType<int>());
    const QVariant rows[][3] = {{1, 10, QStringLiteral("12.345")}, {2, nullInt, QStringLiteral("-0.125")},
                                {3, 30, QVariant(QMetaType::fromType<QString>())}};
    for (const auto& row : rows) {
        // Each exec starts the positions over, so every row binds from the first placeholder
        // again.
        for (const QVariant& value : row)
            query.addBindValue(value);
        Check(query.exec(), "insert: " + query.lastError().text());
    }
    // The second connection opened below reads these rows too, so they must be committed first.
    Check(db.commit() && db.transaction(), "commit: " + db.lastError().text());
    query.setForwardOnly(true);
    Run(query, "SELECT ID FROM KVDEMO.QTMISS WHERE QTY IS NULL");
    Check(query.next() && query.value(0).toInt() == 2 && !query.next(), "the row of the null QTY");

    // Each literal would find other rows if it were fitted to its column's type: 12.3449 rounded
    // to three decimals is 12.345 and matches row 1, 2.5 cut to 2 loses row 2, and 1.5 cut to 1
    // adds row 1. 3000000000 is beyond a 32-bit integer, yet all three rows lie below it.
    const struct {
        const char* where;
        const char* ids;
    } cases[] = {{"ID < 2.5", "1,2"}, {"PRICE = 12.3449", ""}, {"ID IN (1.5, 2)", "2"}, {"ID < 3000000000", "1,2,3"}};
    // The name keeps this connection apart from the default one, which an unnamed addDatabase
    // would replace.
    QSqlDatabase literal = QSqlDatabase::addDatabase("QODBC", "literals");
    literal.setDatabaseName(qEnvironmentVariable("KVCLIENT_LITERAL_DSN"));
    Check(literal.open(qEnvironmentVariable("KVCLIENT_USER"), qEnvironmentVariable("KVCLIENT_PASSWORD")),
          "connect: " + literal.lastError().text());
    for (QSqlDatabase* each : {&db, &literal}) {
        for (const auto& c : cases) {
            QSqlQuery q(*each);
            q.setForwardOnly(true);
            Run(q, QString("SELECT ID FROM KVDEMO.QTMISS WHERE %1 ORDER BY ID").arg(c.where));
            QStringList ids;
            while (q.next())
                ids << q.value(0).toString();
            // The ORDER BY makes the joined list comparable as text; no rows join to an empty
            // string, as the PRICE case expects.
            Check(ids.join(',') == c.ids, QString("%1 finds %2").arg(c.where, ids.join(',')));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object in place before it loads the QODBC plugin.
    QCoreApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase("QODBC");
    db.setDatabaseName(qEnvironmentVariable("KVCLIENT_DSN"));
    // Decimals as text, every digit kept.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Check(db.open(qEnvironmentVariable("KVCLIENT_USER"), qEnvironmentVariable("KVCLIENT_PASSWORD")),
          "connect: " + db.lastError().text());
    Check(db.transaction(), "transaction: " + db.lastError().text());
    // The order matters: CheckRollback counts the row that CheckParameters committed.
    CheckTables(db);
    CheckParameters(db);
    CheckRollback(db);
    CheckError(db);
    CheckNullsAndLiterals(db);
    std::printf("Qt client: all checks passed\n");
    return 0;
}
