// The library prompt before a statement that names *CURLIB or *LIBL,
// through the Driver Manager: the library the user chooses is the one the
// statement's unqualified names are found in.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

using namespace dmtest;
using namespace dmdialog;

namespace {

using Env = DriverEnvironment;

constexpr int kLibrary = 1013;
// An unqualified CREATE goes into the statement's default collection.
const char* const kCreate = "CREATE TABLE PROMPTED (A CHAR(7) DEFAULT '*CURLIB')";

class LibraryPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env& env = Env::Get();
        EnsureApplication();
        env.Register("KVLIBPROMPT", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                     "Port=" + std::to_string(env.host().port()), "LibraryPrompt=Yes"});
        ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVLIBPROMPT", Env::kUser, Env::kPassword))) << Describe(c.DiagRecs());
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(c.dbc(), &s)));
    }
    void TearDown() override
    {
        if (s)
            SQLFreeStmt(s, SQL_DROP);
        c.Disconnect();
    }
    std::vector<Diagnostic> Records()
    {
        std::vector<Diagnostic> out;
        SQLCHAR state[6] = {}, text[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, s, i, state, &native, text, sizeof text, &length)); ++i)
            out.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(text)});
        return out;
    }
    // The job's current library, as the host has it.
    std::string Collection()
    {
        char value[64] = {};
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(Run("SELECT @@DEFAULT_COLLECTION")) || !SQL_SUCCEEDED(SQLFetch(s)) ||
            !SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_CHAR, value, sizeof value, &length)))
            return "?";
        std::string text = value;
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    SQLRETURN Run(const char* sql)
    {
        SQLFreeStmt(s, SQL_CLOSE);
        return SQLExecDirect(s, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
    }

    Connection c;
    SQLHSTMT s = SQL_NULL_HSTMT;
};

TEST_F(LibraryPrompt, ChosenLibraryIsWhereTheStatementPutsItsTable)
{
    int shown = 0;
    WhenModal(kLibrary, [&](QWidget* dialog) {
        ++shown;
        Type(dialog, kLibrary, "KVDEMO");
        Press(dialog, kOk);
    });
    ASSERT_TRUE(SQL_SUCCEEDED(Run(kCreate))) << Describe(Records());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(SQL_SUCCEEDED(Run("SELECT COUNT(*) FROM KVDEMO.PROMPTED"))) << Describe(Records());
    EXPECT_TRUE(SQL_SUCCEEDED(Run("DROP TABLE KVDEMO.PROMPTED"))) << Describe(Records());
    EXPECT_EQ(Collection(), "KVDEMO");
}

// Cancel keeps the library the connection had; a statement naming neither
// special library never shows the dialog.
TEST_F(LibraryPrompt, CancelKeepsTheLibraryAndPlainStatementsAreNotPrompted)
{
    std::string before = Collection();
    int shown = 0;
    QPointer<QObject> watch = WhenModal(kLibrary, [&](QWidget* dialog) {
        ++shown;
        Type(dialog, kLibrary, "KVDEMO");
        Press(dialog, kCancel);
    });
    EXPECT_TRUE(SQL_SUCCEEDED(Run("SELECT * FROM *LIBL.CUSTOMERS"))) << Describe(Records());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Collection(), before);
    delete watch;
}

// Where no display exists the statement runs at once with the library it has.
TEST_F(LibraryPrompt, WithoutADisplayTheStatementRunsUnprompted)
{
    std::string before = Collection();
    std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(SQL_SUCCEEDED(Run("SELECT * FROM *LIBL.CUSTOMERS"))) << Describe(Records());
    EXPECT_EQ(Collection(), before);
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

} // namespace
