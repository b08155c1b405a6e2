// Report servers on another driver (SQLite through unixODBC): the server
// tables read back after each change, the refusals that change nothing, and
// names with apostrophes that keep each statement's shape.
#include "DemoSource.h"
#include "Dialogs.h"

#include <KvlConnection.h>
#include <KvlDatasourceManager.h>
#include <KvlFolianServerList.h>
#include <KvlStatement.h>

#include <regex>
#include <sstream>

using namespace KvDinfTest;

namespace {

// Works on a second connection, m_other, whose three tables are rebuilt before each test. Tests
// change servers through KvlFolianServerList, then read the tables back with plain SQL, so what is
// stored is checked apart from what the list object shows. Shown() renders the object's side,
// while the dialogs object records the boxes raised and gives the answer set beforehand. Each look
// at Boxes() expects only what was raised since the last look. Run() and Rows() attach and release
// the connection themselves.
class ReportServers : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        m_dialogs = std::make_unique<Dialogs>();
        ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kOtherDsn, "KVDINF_tests", "1.0", "ann", "secret", 0,
                                                                0, m_other));
        // IF EXISTS lets the set-up work whether or not tables of an earlier test remain.
        Run("DROP TABLE IF EXISTS OBINST; DROP TABLE IF EXISTS OBATR; DROP TABLE IF EXISTS OBORG");
        // SQLite accepts columns without a type. VERSION is REAL, which is why a stored 4 reads
        // back as "4.0".
        Run("CREATE TABLE OBINST (OBJECTID INTEGER, TYPE INTEGER, OBJECTNAME VARCHAR(40), DESCRIPTION, CREATEDATE,"
            " CHANGEDATE, OWNER, LOCATION, FLAGS, VERSION REAL)");
        Run("CREATE TABLE OBATR (OBJECTID INTEGER, SEQUENCE, KEYWORD VARCHAR(30), VALUE VARCHAR(256))");
        Run("CREATE TABLE OBORG (CONTAINER_ID INTEGER, OBJECTID INTEGER)");
    }
    // Splits the script at each semicolon, also at one inside a quoted text, so scripts passed
    // here must keep semicolons out of their values. A failed ASSERT_TRUE leaves only this
    // function; the calling test goes on with the failure recorded.
    void Run(const char* sql)
    {
        ASSERT_TRUE(m_other.Attach());
        std::stringstream statements(sql);
        std::string one;
        while (std::getline(statements, one, ';'))
            Exec(m_other, one.c_str());
        m_other.Release();
    }
    // Every row of the statement, fields joined by "|", one line each.
    std::string Rows(const char* sql)
    {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(m_other.Attach());
        KvlStatement statement(*m_other.GetConnection()->GetConnectionObject());
        std::string rows;
        short columns = 0;
        // When any of these steps fails the result is the empty text, the same as for a table
        // without rows.
        if (statement.AllocateStatement() && statement.ExecuteDirect(sql) &&
            SQL_SUCCEEDED(SQLNumResultCols(statement.m_hstmt, &columns))) {
            // Fetch can succeed at the end of the rows too, so the return code is checked for
            // SQL_NO_DATA as well.
            while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
                for (short column = 1; column <= columns; ++column) {
                    CString value;
                    int isNull = 0;
                    statement.GetData(column, value, 256, isNull);
                    // A null field is spelled NULL, which keeps it apart from an empty one.
                    rows += (column > 1 ? "|" : "") + std::string(isNull ? "NULL" : static_cast<const char*>(value));
                }
                rows += "\n";
            }
        }
        m_other.Release();
        return rows;
    }
    std::string Servers() { return Rows("SELECT OBJECTID, TYPE, OBJECTNAME, VERSION FROM OBINST ORDER BY OBJECTID"); }
    // Sorting by keyword makes the text independent of the order in which the attribute rows were
    // written.
    std::string Attributes() { return Rows("SELECT OBJECTID, KEYWORD, VALUE FROM OBATR ORDER BY OBJECTID, KEYWORD"); }
    // Builds a new list on each call, so it shows what the database holds and not what an earlier
    // list object remembers.
    std::unique_ptr<KvlFolianServerList> Read()
    {
        auto list = std::make_unique<KvlFolianServerList>();
        EXPECT_TRUE(list->Query(new KvlDatasource(m_other.GetConnectionName())));
        return list;
    }
    // Counts in the order of the default filter. The index is not checked, so the caller must know
    // the item exists, and the pointer is used only while the list lives.
    static KvlFolianServerListItem* Item(KvlFolianServerList& list, int i)
    {
        KvlListItemArray* items = nullptr;
        list.GetListItems(items, list.GetDefaultFilter(), 0);
        return static_cast<KvlFolianServerListItem*>((*items)[i]);
    }
    static std::string Errors(KvlFolianServerList& list)
    {
        CStringArray errors;
        list.GetErrors(errors);
        std::string text;
        for (int i = 0; i < errors.GetSize(); ++i)
            text += std::string(errors[i]) + "\n";
        return text;
    }
    // Joins the name with fields 1 to 5, which are mode, host, port, id and version:
    // "Night|Scheduled - Pooled|night.example|8471|100|4".
    static std::string Shown(KvlListItem* item)
    {
        std::string text = static_cast<const char*>(item->GetString());
        for (long n = 1; n <= 5; ++n)
            text += "|" + std::string(item->GetField(n));
        return text;
    }

    KvlDatasource m_other;
    std::unique_ptr<Dialogs> m_dialogs;
};

TEST_F(ReportServers, AddedServersAreStoredAndShownWithTheirOwnFields)
{
    auto list = Read();
    // Put into the statement unescaped, this host would end its literal and drop OBATR. Reading it
    // back whole from that very table shows that neither happened.
    ASSERT_TRUE(list->AddServer("O'Brien's", "host'); DROP TABLE OBATR; --", "", kReportServerDedicated))
        << Errors(*list);
    ASSERT_TRUE(list->AddServer("Night", "night.example", "8471", kReportServerPooled));
    // In an empty table the first server gets id 99 and the next one 100.
    EXPECT_EQ(Servers(), "99|1200|O'Brien's|4.0\n100|1200|Night|4.0\n");
    // An empty port writes no HOST_PORT row; the list then shows *DEFAULT. The mode is stored as a
    // digit, 1 for dedicated and 2 for pooled.
    EXPECT_EQ(Attributes(), "99|HOST_DOMAIN_NAME|host'); DROP TABLE OBATR; --\n99|SERVERSERVICE|1\n"
                            "100|HOST_DOMAIN_NAME|night.example\n100|HOST_PORT|8471\n100|SERVERSERVICE|2\n");
    // Another driver gets the ODBC timestamp escape, not a date text of the locale.
    EXPECT_TRUE(std::regex_match(Rows("SELECT CHANGEDATE FROM OBINST WHERE OBJECTID=99"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)")));
    ASSERT_EQ(list->GetAddedServers().GetSize(), 2);
    EXPECT_EQ(Shown(list->GetAddedServers()[0]),
              "O'Brien's|Scheduled - Dedicated|host'); DROP TABLE OBATR; --|*DEFAULT|99|4");
    EXPECT_EQ(Shown(list->GetAddedServers()[1]), "Night|Scheduled - Pooled|night.example|8471|100|4");

    auto again = Read();
    KvlListItemArray* items = nullptr;
    ASSERT_TRUE(again->GetListItems(items, again->GetDefaultFilter(), 0));
    ASSERT_EQ(items->GetSize(), 2);
    // A list read afresh is sorted by name, so Night comes before O'Brien's, while the added
    // servers above stand in the order they were added.
    EXPECT_EQ(Shown((*items)[0]), "Night|Scheduled - Pooled|night.example|8471|100|4");
    EXPECT_EQ(Shown((*items)[1]), "O'Brien's|Scheduled - Dedicated|host'); DROP TABLE OBATR; --|*DEFAULT|99|4");
    EXPECT_EQ(m_dialogs->Boxes().size(), 0u);
}

TEST_F(ReportServers, AssignedReportsRefuseDynamicModeAndRemoval)
{
    // The mode is stored here as lower-case text instead of a digit and must still be understood.
    // The two OBORG rows with container 7 are the 2 reports named in the refusals.
    Run("INSERT INTO OBINST VALUES (7, 1200, 'Busy', NULL, NULL, NULL, NULL, NULL, 0, 4.0);"
        "INSERT INTO OBATR VALUES (7, NULL, 'HOST_DOMAIN_NAME', 'busy');"
        "INSERT INTO OBATR VALUES (7, NULL, 'SERVERSERVICE', 'scheduled - pooled');"
        "INSERT INTO OBORG VALUES (7, 500); INSERT INTO OBORG VALUES (7, 501)");
    auto list = Read();
    KvlFolianServerListItem* busy = Item(*list, 0);
    EXPECT_EQ(Shown(busy), "Busy|Scheduled - Pooled|busy|*DEFAULT|7|4");
    const std::string servers = Servers(), attributes = Attributes();
    int confirmed = 1;
    // The refusal comes before any question: the only box raised is the message itself.
    EXPECT_FALSE(list->EditServer("Busy", "busy", "", "7", kReportServerDynamic, busy, confirmed));
    EXPECT_EQ(m_dialogs->Boxes(), std::vector<std::string>{
                                     "The report server Busy keeps 2 scheduled reports: it cannot become a dynamic server."});
    EXPECT_FALSE(list->RemoveServer(busy));
    EXPECT_EQ(m_dialogs->Boxes(),
              std::vector<std::string>{"The report server Busy keeps 2 scheduled reports: it cannot be removed."});
    EXPECT_EQ(Servers() + Attributes(), servers + attributes);
    // Another mode is allowed after the question.
    ASSERT_TRUE(list->EditServer("Busy's", "busy2", "90", "7", kReportServerDedicated, busy, confirmed));
    // The question uses the old name, Busy, although the edit changes it to Busy's.
    EXPECT_EQ(m_dialogs->Boxes(), std::vector<std::string>{"Do you want to save the changes to the report server Busy?"});
    // A successful edit also rewrites the item the caller holds, so no new read is needed.
    EXPECT_EQ(Shown(busy), "Busy's|Scheduled - Dedicated|busy2|90|7|4");
    // The server had no port row: the new port is written, not lost.
    EXPECT_EQ(Attributes(), "7|HOST_DOMAIN_NAME|busy2\n7|HOST_PORT|90\n7|SERVERSERVICE|1\n");
    // Back to the default port, the row goes, as for a server added without one.
    ASSERT_TRUE(list->EditServer("Busy's", "busy2", "", "7", kReportServerDedicated, busy, confirmed));
    EXPECT_EQ(Attributes(), "7|HOST_DOMAIN_NAME|busy2\n7|SERVERSERVICE|1\n");
    EXPECT_EQ(Shown(busy), "Busy's|Scheduled - Dedicated|busy2|*DEFAULT|7|4");
}

TEST_F(ReportServers, AnOldServerGainsItsModeAndPortRows)
{
    Run("INSERT INTO OBINST VALUES (12, 1200, 'Old', NULL, NULL, NULL, NULL, NULL, 0, 3.5);"
        "INSERT INTO OBATR VALUES (12, NULL, 'HOST_DOMAIN_NAME', 'old')");
    auto list = Read();
    int confirmed = 1;
    m_dialogs->Answer(IDNO);
    // Answering No makes the edit return false, sets confirmed to 0 and writes nothing.
    EXPECT_FALSE(list->EditServer("Old", "old", "1", "12", kReportServerDynamic, Item(*list, 0), confirmed));
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(Attributes(), "12|HOST_DOMAIN_NAME|old\n");
    m_dialogs->Answer(IDYES);
    // confirmed still holds 0 from the refused attempt and does not stop this one: it reports the
    // answer and is no condition for the edit.
    ASSERT_TRUE(list->EditServer("Old", "old", "81", "12", kReportServerDynamic, Item(*list, 0), confirmed));
    // Saving also raises the stored version from 3.5 to 4.0.
    EXPECT_EQ(Servers(), "12|1200|Old|4.0\n");
    EXPECT_EQ(Attributes(), "12|HOST_DOMAIN_NAME|old\n12|HOST_PORT|81\n12|SERVERSERVICE|3\n");
}

TEST_F(ReportServers, RemovalAsksAndIsRefusedWhenTheCountCannotBeRead)
{
    Run("INSERT INTO OBINST VALUES (5, 1200, 'Gone', NULL, NULL, NULL, NULL, NULL, 0, 4.0);"
        "INSERT INTO OBATR VALUES (5, NULL, 'HOST_DOMAIN_NAME', 'gone')");
    auto list = Read();
    m_dialogs->Answer(IDNO);
    EXPECT_FALSE(list->RemoveServer(Item(*list, 0)));
    EXPECT_EQ(m_dialogs->Boxes(), std::vector<std::string>{"Do you want to remove the report server Gone?"});
    // Without OBORG the number of assigned reports cannot be read, and an unknown number must not
    // be taken for zero.
    Run("DROP TABLE OBORG");
    m_dialogs->Answer(IDYES);
    EXPECT_FALSE(list->RemoveServer(Item(*list, 0)));
    // The count is read before the question is asked, so its failure raises no box and is only
    // recorded as an error.
    EXPECT_TRUE(m_dialogs->Boxes().empty());
    CStringArray errors;
    list->GetErrors(errors);
    EXPECT_GT(errors.GetSize(), 0);
    EXPECT_EQ(Servers(), "5|1200|Gone|4.0\n");
    Run("CREATE TABLE OBORG (CONTAINER_ID INTEGER, OBJECTID INTEGER)");
    // The Yes set before the failed attempt answers this question. Removal takes the attribute
    // rows along with the server row.
    ASSERT_TRUE(list->RemoveServer(Item(*list, 0)));
    EXPECT_EQ(Servers() + Attributes(), "");
}

// The whole text has to match: "02" is not taken for 2, and what is not recognised, the empty text
// included, becomes "Scheduled and Dynamic".
TEST(ReportServerModes, TextsAndDigitsInAnyCase)
{
    const struct {
        const char* text;
        const char* mode;
    } cases[] = {
        {"2", "Scheduled - Pooled"},          {"scheduled - pooled", "Scheduled - Pooled"},
        {"3", "Dynamic"},                     {"DYNAMIC", "Dynamic"},
        {"1", "Scheduled - Dedicated"},       {"Sometimes", "Scheduled and Dynamic"},
        {"", "Scheduled and Dynamic"},        {"02", "Scheduled and Dynamic"},
    };
    for (const auto& c : cases) {
        KvlFolianServerListItem item(KvlFolianServerListItem::kImage, 0, nullptr);
        item.SetServerType(CString(c.text));
        EXPECT_EQ(std::string(item.GetModeText()), c.mode) << c.text;
    }
    // Unlike SetServerType, this function does distinguish case: "dynamic" falls through to the
    // combined mode.
    EXPECT_EQ(KvlFolianServerListItem::GetServerTypeFromText("Dynamic"), kReportServerDynamic);
    EXPECT_EQ(KvlFolianServerListItem::GetServerTypeFromText("dynamic"), kReportServerScheduledAndDynamic);
}

} // namespace
