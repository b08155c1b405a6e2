// Adding, changing and removing a report server: every statement of a
// change runs in one transaction with the driver's security checks off, and
// values go into their statements as quoted literals.
#include "KvlFolianServerList.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDatasource.h"

#include <KvlDatabase.h>
#include <KvlStatement.h>

#include <mfc/KvHooks.h>

#include <sqlext.h>

#include <ctime>

// One transaction held as a scope object: the constructor attaches and begins, the destructor
// commits or rolls back. The first failure clears m_ok, after which Run and ReadNumber return
// false without touching the database. Callers can therefore issue several statements in a row and
// test just the last result or Ok.
class KvlFolianServerList::Change {
public:
    Change(KvlFolianServerList& list, CStringArray& errors);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    bool Ok() const { return m_ok; }
    bool Maker() const { return m_pConnection != nullptr && m_pConnection->IsKestrovaDatasource(); }
    // Runs the statement while nothing has failed; a failure's messages become
    // the errors. With noRowsOk a searched statement that touched no row passes.
    bool Run(const CString& sql, bool noRowsOk = false);
    // The first column of the first row; isNull when there is no row or no value.
    bool ReadNumber(const CString& sql, long& value, bool& isNull);
    // The time of a change: the host's clock on the maker's driver, else the client's.
    CString Now() const;
    // The client's time as an ODBC timestamp escape.
    static CString ClientTime();
    // Sets a flag and sends nothing; the commit itself happens in the destructor, so work that
    // relies on it belongs after the object's scope.
    void Commit() { m_bCommit = true; }

private:
    bool Fail(const CStringArray& messages, const char* fallback);

    KvlDatasource m_datasource;
    // Refers to the list's own error array, so the messages outlive this object and GetErrors can
    // still return them.
    CStringArray& m_errors;
    // Stays null when the attach fails, and the destructor then has nothing to undo.
    KvlConnection* m_pConnection = nullptr;
    bool m_ok = false;
    bool m_bCommit = false;
};

KvlFolianServerList::Change::Change(KvlFolianServerList& list, CStringArray& errors) : m_errors(errors)
{
    // Messages of the previous change are dropped here, so the array describes the latest change.
    m_errors.RemoveAll();
    if (list.m_pDatasource)
        m_datasource.SetConnectionName(list.m_pDatasource->GetConnectionName());
    else if (list.GetConnection() != nullptr)
        m_datasource.SetConnectionName(list.GetConnection()->GetConnectionName());
    if (!m_datasource.Attach()) {
        m_errors.Add(KveLoadText(17079, "The data source's connection is not available."));
        return;
    }
    m_pConnection = m_datasource.GetConnection();
    // StartTransaction is reached when transactions could be enabled; if either call fails, m_ok
    // stays false and every later statement is refused.
    m_ok = m_datasource.EnableTransactions(1) && m_datasource.StartTransaction();
    if (!m_ok) {
        KvlDatabase* database = m_pConnection->GetConnectionObject();
        database->m_strErrors.RemoveAll();
        database->GetOdbcErrors();
        m_errors.Append(database->m_strErrors);
        // The general message goes in last, after whatever the driver reported.
        m_errors.Add(KveLoadText(17080, "The change could not begin a transaction."));
    }
    // Also done when the transaction did not begin, because the destructor switches the bypass off
    // for any attached connection.
    m_datasource.ByPassODBCSecurity(1);
}

KvlFolianServerList::Change::~Change()
{
    if (m_pConnection == nullptr)
        return;
    KvlDisplayErrors(m_errors, nullptr);
    // Both flags are needed: an early return leaves m_bCommit false, and a failed statement leaves
    // m_ok false even if Commit was called. Either way the change is rolled back.
    if (m_bCommit && m_ok)
        m_datasource.Commit();
    else
        m_datasource.Rollback();
    m_datasource.ByPassODBCSecurity(0);
    m_datasource.EnableTransactions(0);
    // Comes last because the calls before it still work on the attached data source.
    m_datasource.Release();
}

bool KvlFolianServerList::Change::Fail(const CStringArray& messages, const char* fallback)
{
    m_errors.Append(messages);
    // Without a driver message the fallback is added, which for Run and ReadNumber is the
    // statement's own text, so a failure never leaves the errors empty.
    if (messages.GetSize() == 0)
        m_errors.Add(fallback);
    m_ok = false;
    return false;
}

bool KvlFolianServerList::Change::Run(const CString& sql, bool noRowsOk)
{
    if (!m_ok)
        return false;
    KvlStatement statement(*m_pConnection->GetConnectionObject());
    // Without noRowsOk, an UPDATE or DELETE that matches no row counts as a failure and so undoes
    // the whole change.
    if (statement.AllocateStatement() &&
        (statement.ExecuteDirect(sql) || (noRowsOk && statement.m_nRetCode == SQL_NO_DATA)))
        return true;
    return Fail(statement.m_strErrors, sql);
}

bool KvlFolianServerList::Change::ReadNumber(const CString& sql, long& value, bool& isNull)
{
    value = 0;
    isNull = true;
    if (!m_ok)
        return false;
    KvlStatement statement(*m_pConnection->GetConnectionObject());
    int null = 1;
    if (!statement.AllocateStatement() || !statement.ExecuteDirect(sql))
        return Fail(statement.m_strErrors, sql);
    if (!statement.Fetch())
        return Fail(statement.m_strErrors, sql);
    // A fetch can pass and still have found no row, which the return code tells. GetData is then
    // skipped, null keeps its starting 1, and the caller gets true with isNull set and value 0.
    if (statement.m_nRetCode != SQL_NO_DATA && !statement.GetData(1, value, null))
        return Fail(statement.m_strErrors, sql);
    isNull = null != 0;
    return true;
}

CString KvlFolianServerList::Change::Now() const
{
    // The result is placed in the statement as an SQL expression, so it must not be passed through
    // the quoting function.
    return Maker() ? CString("CURRENT TIMESTAMP") : ClientTime();
}

CString KvlFolianServerList::Change::ClientTime()
{
    // Read by every driver, never a date text of the client's locale.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The escape takes 5 characters before the time, 19 for the time and 2 after it: 26 plus the
    // terminator, which fits.
    char text[32];
    std::strftime(text, sizeof text, "{ts '%Y-%m-%d %H:%M:%S'}", &local);
    return text;
}

namespace {

CString Attribute(const char* table, long id, const char* keyword, const char* value)
{
    CString sql;
    // The INSERT names no columns, so the four values must stay in the table's column order. The
    // keyword and value are quoted; the table name and the number go in as they are.
    sql.Format("INSERT INTO %s VALUES(%ld, NULL, %s, %s)", table, id, static_cast<const char*>(KveQuoteSqlText(keyword)),
               static_cast<const char*>(KveQuoteSqlText(value)));
    return sql;
}

CString AttributeUpdate(const char* table, long id, const char* keyword, const char* value)
{
    CString sql;
    sql.Format("UPDATE %s SET \"VALUE\"=%s WHERE OBJECTID=%ld AND KEYWORD=%s ", table,
               static_cast<const char*>(KveQuoteSqlText(value)), id, static_cast<const char*>(KveQuoteSqlText(keyword)));
    return sql;
}

CString Digit(REPORT_SERVER_TYPE type)
{
    CString text;
    // The mode is stored as its enum number in text: kReportServerPooled becomes "2". Renumbering
    // the enum would change the meaning of rows already stored.
    text.Format("%d", static_cast<int>(type));
    return text;
}

bool Confirmed(UINT textId, const char* fallback, const CString& name)
{
    CString question;
    // The loaded text serves as the format, so any translation of it must keep exactly one %s.
    question.Format(static_cast<const char*>(KveLoadText(textId, fallback)), static_cast<const char*>(name));
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

void Warn(UINT textId, const char* fallback, const CString& name, long count)
{
    CString warning;
    // The text must take the name as %s first and the count as %ld second, in that order.
    warning.Format(static_cast<const char*>(KveLoadText(textId, fallback)), static_cast<const char*>(name), count);
    AfxMessageBox(warning, MB_OK | MB_ICONWARNING, 0);
}

// The count of scheduled reports assigned to the server; false when it cannot be read.
template <class Change>
bool AssignedReports(Change& change, long id, long& count)
{
    // Change is a private nested class that a free function cannot name; as a template parameter
    // it is deduced from the argument instead.
    CString sql;
    sql.Format("SELECT COUNT(*) FROM OBORG WHERE CONTAINER_ID=%ld", id);
    bool isNull = true;
    if (!change.ReadNumber(sql, count, isNull))
        return false;
    if (isNull)
        count = 0;
    return true;
}

} // namespace

int KvlFolianServerList::InsertServer(Change& change, long& id, const char* name, const char* host, const char* port,
                                      REPORT_SERVER_TYPE type)
{
    CString sql;
    // Takes the highest id of the whole table, not just of the report servers, because other
    // object types draw their ids from the same column.
    sql.Format("SELECT OBJECTID FROM %s ORDER BY OBJECTID DESC%s", GetObInst(),
               change.Maker() ? " FOR UPDATE OF TYPE" : "");
    bool isNull = true;
    if (!change.ReadNumber(sql, id, isNull))
        return 0;
    // A highest id of 120 gives 121; a table without rows gives 99. The id goes back through the
    // reference, as the caller needs it for the new list row.
    id = isNull ? 99 : id + 1;
    // The suite's driver takes no special register among the VALUES of an INSERT.
    const CString now = Change::ClientTime();
    // The type 1200 is what the list's own query selects on; with another value the server would
    // not show up when the list is read again.
    sql.Format("INSERT INTO %s VALUES(%ld, %d, %s, NULL, %s, %s, NULL, NULL, 0, %f)", GetObInst(), id, 1200,
               static_cast<const char*>(KveQuoteSqlText(name)), static_cast<const char*>(now),
               static_cast<const char*>(now), 4.0);
    change.Run(sql);
    change.Run(Attribute(GetObAtr(), id, "HOST_DOMAIN_NAME", host));
    change.Run(Attribute(GetObAtr(), id, "SERVERSERVICE", Digit(type)));
    // An empty port writes no HOST_PORT row, and the absence of that row is what marks the default
    // port.
    if (port != nullptr && *port != '\0')
        change.Run(Attribute(GetObAtr(), id, "HOST_PORT", port));
    // The results of the single statements are not looked at because the first failure is
    // remembered in the change.
    return change.Ok();
}

int KvlFolianServerList::AddServer(const char* name, const char* host, const char* port, REPORT_SERVER_TYPE type)
{
    if (!IsOpen())
        return 0;
    long id = 0;
    {
        // The inner block ends the change before the list is touched. The early return in it
        // leaves Commit uncalled, so the inserts are rolled back and no row is added.
        Change change(*this, m_errors);
        if (!InsertServer(change, id, name, host, port, type))
            return 0;
        change.Commit();
    }
    KvlFolianServerListItem* item = AddServerRow(id, name, host, port);
    item->SetServerType(type);
    // m_added owns the item from here; it is deleted by RemoveServer or when the list is
    // destroyed.
    m_added.Add(item);
    return 1;
}

KvlFolianServerListItem* KvlFolianServerList::AddServerRow(long id, const char* name, const char* host,
                                                           const char* port)
{
    CString idText;
    idText.Format("%ld", id);
    // The buffer's fields become the new row.
    SetField(kObjectId, idText);
    SetField(kObjectName, name);
    SetField(kKeyword, "HOST_DOMAIN_NAME");
    SetField(kValue, host);
    SetField(kVersion, "4.0");
    AddNew();
    // Read after AddNew, so that the item is tied to the new row and not to the one that was
    // current before.
    KvlRowInfo* row = GetCurrentRowInfo();
    ApplyChanges(reinterpret_cast<long>(row));
    auto* item = new KvlFolianServerListItem(KvlFolianServerListItem::kImage, reinterpret_cast<long>(row), this);
    item->SetHost(host);
    item->SetPort(port);
    item->SetObjectId(idText);
    // Matches the version written by InsertServer, so a later edit takes the branch that updates
    // the attribute rows.
    item->SetVersion(4.0);
    return item;
}

int KvlFolianServerList::UpdateServer(Change& change, long id, const char* name, const char* host, const char* port,
                                      REPORT_SERVER_TYPE type, double version)
{
    CString sql;
    sql.Format("UPDATE %s SET OBJECTNAME=%s, CHANGEDATE=%s WHERE OBJECTID=%ld", GetObInst(),
               static_cast<const char*>(KveQuoteSqlText(name)), static_cast<const char*>(change.Now()), id);
    change.Run(sql);
    change.Run(AttributeUpdate(GetObAtr(), id, "HOST_DOMAIN_NAME", host));
    // From 4.0 on the mode row is updated in place. An older server gets its mode and port rows
    // inserted and its version raised to 4.0, so its next edit comes through this branch.
    if (version >= 4.0) {
        change.Run(AttributeUpdate(GetObAtr(), id, "SERVERSERVICE", Digit(type)));
        // A server on the default port has no port row to update: the row is
        // written anew, and none stays for the default port, as when adding.
        sql.Format("DELETE FROM %s WHERE OBJECTID=%ld AND KEYWORD='HOST_PORT'", GetObAtr(), id);
        change.Run(sql, true);
        if (port != nullptr && *port != '\0')
            change.Run(Attribute(GetObAtr(), id, "HOST_PORT", port));
    } else {
        change.Run(Attribute(GetObAtr(), id, "SERVERSERVICE", Digit(type)));
        change.Run(Attribute(GetObAtr(), id, "HOST_PORT", port));
        sql.Format("UPDATE %s SET VERSION=4.0 WHERE OBJECTID=%ld", GetObInst(), id);
        change.Run(sql);
    }
    return change.Ok();
}

int KvlFolianServerList::EditServer(const char* name, const char* host, const char* port, const char* objectId,
                                    REPORT_SERVER_TYPE type, KvlFolianServerListItem* item, int& confirmed)
{
    if (item == nullptr)
        return 0;
    const long id = std::atol(objectId ? objectId : "");
    {
        Change change(*this, m_errors);
        // True just for a switch into dynamic mode: pooled to dynamic is checked for assigned
        // reports, dynamic to dynamic is not.
        const bool toDynamic = item->GetModeText().CompareNoCase(KvlFolianServerListItem::GetTextForServerType(type)) != 0 &&
                               type == kReportServerDynamic;
        long count = 0;
        if (toDynamic && AssignedReports(change, std::atol(item->GetObjectId()), count) && count > 0) {
            Warn(17077, "The report server %s keeps %ld scheduled reports: it cannot become a dynamic server.",
                 item->GetString(), count);
            return 0;
        }
        // A count that could not be read makes the condition above false as well, so the failure
        // has to be caught here before the user is asked.
        if (!change.Ok())
            return 0;
        if (!Confirmed(17078, "Do you want to save the changes to the report server %s?", item->GetString())) {
            // The other paths leave confirmed alone, so the caller must set it to nonzero
            // beforehand to tell a refusal from a failure; both return 0.
            confirmed = 0;
            return 0;
        }
        if (!UpdateServer(change, id, name, host, port, type, item->GetVersion()))
            return 0;
        change.Commit();
    }
    // The item changes after the transaction's scope has closed, so a declined or failed edit
    // leaves it showing its old values.
    item->ChangeField(kObjectName, name ? name : "", 1);
    item->SetHost(host);
    item->SetPort(port);
    item->SetObjectId(objectId);
    item->SetServerType(type);
    // Follows what UpdateServer did to the row: 3.5 becomes 4.0, while 4.5 stays 4.5.
    item->SetVersion(item->GetVersion() < 4.0 ? 4.0 : item->GetVersion());
    return 1;
}

int KvlFolianServerList::RemoveServer(KvlFolianServerListItem* item)
{
    if (item == nullptr)
        return 0;
    const long id = std::atol(item->GetObjectId());
    {
        Change change(*this, m_errors);
        long count = 0;
        // A count that cannot be read refuses the removal: reports may be assigned.
        if (!AssignedReports(change, id, count))
            return 0;
        if (count > 0) {
            Warn(17073, "The report server %s keeps %ld scheduled reports: it cannot be removed.", item->GetString(),
                 count);
            return 0;
        }
        if (!Confirmed(17076, "Do you want to remove the report server %s?", item->GetString()))
            return 0;
        CString sql;
        sql.Format("DELETE FROM %s WHERE OBJECTID=%ld", GetObInst(), id);
        change.Run(sql);
        sql.Format("DELETE FROM %s WHERE OBJECTID=%ld", GetObAtr(), id);
        // Testing the second result covers both statements, since Run returns false at once after
        // an earlier failure. The object row and its attributes thus go together or not at all.
        if (!change.Run(sql))
            return 0;
        change.Commit();
    }
    // Items made by AddServer are owned by m_added and deleted here, so the caller's pointer is
    // dead afterwards. An item that came from the query is not found and is left as it is.
    for (int i = 0; i < m_added.GetSize(); ++i)
        if (m_added[i] == item) {
            m_added.RemoveAt(i);
            delete item;
            break;
        }
    return 1;
}
