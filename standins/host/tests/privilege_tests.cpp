// The product's privilege tables: a security administrator changes them
// through SP_UPDATE_OWNERPRIV, SP_UPDATE_TABPRIV and SP_UPDATE_COLPRIV, and
// what they say decides what a user's statements may read and change.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>

using namespace kvhost_test;

namespace {

// The rows of a privilege table as "PROFILE OBJECT... AUTHORITY CHANGEDBY" lines.
std::vector<std::string> privilegeRows(const std::string& folder, const std::string& sql)
{
    // A failed open or prepare falls through to an empty result, the same as a query that finds no
    // rows.
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const std::string path = folder + "/KESTROVA.db";
    // This is a connection of its own, beside the host's, so it sees what has been committed and
    // not the pending writes of an open transaction. The rollback test relies on that.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                // SQLite hands back a null pointer for an SQL null, and a std::string must not be
                // built from one, so the text <null> takes its place.
                line += (i ? " " : "") + std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            rows.push_back(line);
        }
    // The statement has to go before the connection, because sqlite3_close refuses while a
    // statement is still open. Both calls accept null, so the failure paths need no branch.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}


// Fills the places in a procedure's parameter list that a test passes as null.
const std::optional<std::string> kNull;

// Each test runs on a fresh folder with its own host process and two signed-on clients, so
// privilege rows written by one test cannot change the outcome of another.
class Privileges : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file name gives the library name: the tables made here are reached as SALES.ORDERS
        // and SALES.OTHER.
        runSqlOnFile(data.path() + "/SALES.db",
                     "CREATE TABLE ORDERS (ID INTEGER, AMOUNT INTEGER, SECRET VARCHAR(10));"
                     "INSERT INTO ORDERS VALUES (1, 10, 'x');"
                     "CREATE TABLE OTHER (X INTEGER); INSERT INTO OTHER VALUES (1);");
        runSqlOnFile(data.path() + "/ARCHIVE.db", "CREATE TABLE OLD (X INTEGER); INSERT INTO OLD VALUES (1);");
        // The clients below need the port of a running host, which is why host and clients are
        // optionals filled here in this order. *SECADM is given to admin alone; tester is the user
        // whose requests get refused.
        host.emplace(data.path(), std::vector<std::string>{"--user", "admin:secret", "--special-authority",
                                                           "admin:*SECADM", "--demo-catalog"});
        admin.emplace(host->port(), "admin", "secret");
        tester.emplace(host->port(), "tester");
    }
    // Sends one table privilege change as the administrator and returns its SQL code, 0 for
    // success. The text is a list of tables followed by the authority words in parentheses; the
    // profiles are separated by blanks.
    int32_t tables(const std::string& text, const std::string& profiles, const std::string& library = "SALES")
    {
        return admin->callSqlcode("SP_UPDATE_TABPRIV", {kNull, kNull, library, kNull, text, profiles});
    }
    std::vector<std::string> rows(const std::string& sql) { return privilegeRows(data.path(), sql); }

    // Members are destroyed in reverse order, so the clients go first, then the host, and the
    // folder last, once nothing uses its files.
    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<SignedOnClient> admin, tester;
};

TEST_F(Privileges, RowsAreWrittenReplacedAndRemovedWithTheCallersName)
{
    // Two tables for two profiles make four rows. SELECT sets the first and fourth places of the
    // authority string and GRANT adds the second, giving YYNY at the front.
    ASSERT_EQ(tables("ORDERS OTHER (SELECT GRANT )", "TESTER *PUBLIC"), 0);
    // Replaces one of the four rows: TESTER's on OTHER drops from YYNY to YNNY. The profile is
    // sent in lower case and still matches the row stored as TESTER.
    ASSERT_EQ(tables("OTHER (SELECT )", "tester"), 0);
    EXPECT_EQ(rows("SELECT FLGRP, FLLIB, FLFILE, FLAUT, FLCHGID FROM KVFILSEC ORDER BY 1, 3"),
              (std::vector<std::string>{"*PUBLIC SALES ORDERS YYNYNNNNNNNNNNNNNNNN ADMIN",
                                        "*PUBLIC SALES OTHER YYNYNNNNNNNNNNNNNNNN ADMIN",
                                        "TESTER SALES ORDERS YYNYNNNNNNNNNNNNNNNN ADMIN",
                                        "TESTER SALES OTHER YNNYNNNNNNNNNNNNNNNN ADMIN"}));
    // Empty parentheses delete the rows, whereas EXCLUDE, used below, stores a row of N in all
    // places.
    ASSERT_EQ(tables("ORDERS OTHER ()", "*PUBLIC"), 0);
    // Counting yields the single row "0", which a failed query, giving no rows, could not be
    // mistaken for.
    EXPECT_EQ(rows("SELECT count(*) FROM KVFILSEC WHERE FLGRP = '*PUBLIC'"), std::vector<std::string>{"0"});

    // SALES appears twice in different roles: first as a library in the list, then as the profile
    // that the rows are for.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_OWNERPRIV", {kNull, kNull, kNull, "SALES ARCHIVE (EXCLUDE)", "SALES"}), 0);
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLPRIV", {kNull, kNull, "ORDERS", "SALES", kNull, "SECRET AMOUNT (SELECT )",
                                                "TESTER"}),
              0);
    EXPECT_EQ(rows("SELECT LBGRP, LBLIB, LBAUT FROM KVLIBSEC ORDER BY 2"),
              (std::vector<std::string>{"SALES ARCHIVE NNNNNNNNNNNNNNNNNNNN", "SALES SALES NNNNNNNNNNNNNNNNNNNN"}));
    EXPECT_EQ(rows("SELECT COGRP, COLIB, COFILE, COCOL, COAUT FROM KVCOLSEC ORDER BY 4"),
              (std::vector<std::string>{"TESTER SALES ORDERS AMOUNT YNNYNNNNNNNNNNNNNNNN",
                                        "TESTER SALES ORDERS SECRET YNNYNNNNNNNNNNNNNNNN"}));
}

// Every refusal leaves the tables as they were.
TEST_F(Privileges, MalformedUnknownOrUnauthorisedChangesAreRefused)
{
    // Leaves one row in place, so that a refused change that replaced or deleted it would show up
    // as well as one that added a row.
    ASSERT_EQ(tables("ORDERS (SELECT )", "TESTER"), 0);
    const std::string before = "SELECT FLGRP, FLFILE, FLAUT FROM KVFILSEC";
    const std::vector<std::string> kept = rows(before);
    struct Case {
        const char* what;
        std::string text, profiles, library;
        int32_t sqlcode;
    };
    // Text that breaks the syntax or the naming rules gives -443; well-formed names that do not
    // exist give -204. Two of the latter cases put a valid name first (ORDERS before NOTHERE,
    // TESTER before NOBODY), so a change applied halfway would alter the rows compared at the end.
    for (const Case& c : std::vector<Case>{
             {"unknown word", "ORDERS (DELETE)", "TESTER", "SALES", -443},
             {"exclude with select", "ORDERS (SELECT EXCLUDE)", "TESTER", "SALES", -443},
             {"no parenthesis", "ORDERS SELECT", "TESTER", "SALES", -443},
             {"text after the words", "ORDERS (SELECT ) X", "TESTER", "SALES", -443},
             {"no object", "(SELECT )", "TESTER", "SALES", -443},
             {"quote in a name", "ORD'ERS (EXCLUDE)", "TESTER", "SALES", -443},
             {"name past ten", "ORDERSORDERS (EXCLUDE)", "TESTER", "SALES", -443},
             {"quote in a library", "ORDERS (EXCLUDE)", "TESTER", "SAL'ES", -443},
             {"comma in a profile", "ORDERS (EXCLUDE)", "TESTER,ADMIN", "SALES", -443},
             {"no profile", "ORDERS (EXCLUDE)", " ", "SALES", -443},
             {"unknown table", "ORDERS NOTHERE (EXCLUDE)", "TESTER", "SALES", -204},
             {"unknown library", "ORDERS (EXCLUDE)", "TESTER", "NOLIB", -204},
             {"unknown profile", "ORDERS (EXCLUDE)", "TESTER NOBODY", "SALES", -204},
         })
        EXPECT_EQ(tables(c.text, c.profiles, c.library), c.sqlcode) << c.what;
    EXPECT_EQ(admin->callSqlcode("SP_UPDATE_COLPRIV", {kNull, kNull, "ORDERS", "SALES", kNull, "NOCOL (EXCLUDE)", "TESTER"}),
              -205);
    // Five parameters instead of the six that the tables helper sends, hence a different code from
    // the malformed texts.
    EXPECT_EQ(admin->callSqlcode("SP_UPDATE_TABPRIV", {kNull, kNull, "SALES", "ORDERS (EXCLUDE)", "TESTER"}), -440);
    // The same kind of change succeeds for admin, so the refusal comes from who is calling and not
    // from the text.
    EXPECT_EQ(tester->callSqlcode("SP_UPDATE_TABPRIV", {kNull, kNull, "SALES", kNull, "ORDERS (SELECT GRANT )", "TESTER"}),
              -551);
    EXPECT_EQ(tester->outcome("DELETE FROM KESTROVA.KVFILSEC").sqlcode, -551);
    EXPECT_EQ(rows(before), kept);
}

// The writes belong to the caller's transaction.
TEST_F(Privileges, ARolledBackChangeLeavesNothing)
{
    // With automatic commit off, the change stays pending until the client ends the transaction;
    // otherwise it would be kept before the rollback could undo it.
    admin->send(10, Body().text("AUTOCOMMIT").u16(0));
    ASSERT_EQ(tables("ORDERS (EXCLUDE)", "TESTER"), 0);
    admin->send(8, Body().u16(1));
    EXPECT_EQ(rows("SELECT * FROM KVFILSEC"), std::vector<std::string>{});
    // The exclusion must be gone from the host's own decisions too, not just from the file.
    EXPECT_EQ(tester->outcome("SELECT ID FROM SALES.ORDERS").sqlcode, 0);
    // The same change, this time completed, shows that the empty table above was due to the
    // rollback and not to a write that never happened.
    ASSERT_EQ(tables("ORDERS (EXCLUDE)", "TESTER"), 0);
    admin->send(7, Body().u16(1));
    EXPECT_EQ(rows("SELECT FLGRP FROM KVFILSEC"), std::vector<std::string>{"TESTER"});
}

TEST_F(Privileges, TheMostSpecificRowDecidesWhatAUserMayDo)
{
    // The group SALES (TESTER's) may not use library ARCHIVE; *PUBLIC may
    // only read SALES, but TESTER's own rows manage ORDERS.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_OWNERPRIV", {kNull, kNull, kNull, "ARCHIVE (EXCLUDE)", "SALES"}), 0);
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_OWNERPRIV", {kNull, kNull, kNull, "SALES (SELECT )", "*PUBLIC"}), 0);
    ASSERT_EQ(tables("ORDERS (SELECT GRANT )", "TESTER"), 0);
    EXPECT_EQ(tester->outcome("SELECT X FROM ARCHIVE.OLD").sqlcode, -551);
    // OTHER has no row of its own, so the library row for *PUBLIC applies: reading passes,
    // changing does not. On ORDERS, TESTER's table row outranks that library row and the update
    // passes.
    EXPECT_EQ(tester->outcome("UPDATE SALES.OTHER SET X = 2").sqlcode, -551);
    EXPECT_EQ(tester->outcome("SELECT X FROM SALES.OTHER").sqlcode, 0);
    EXPECT_EQ(tester->outcome("UPDATE SALES.ORDERS SET AMOUNT = 11").sqlcode, 0);
    // The cached table list gives the manage places for ORDERS alone.
    std::map<std::string, std::string> authority;
    // Column 2 holds the table name and column 9 the authority string, of which the first five
    // places are compared. A table absent from the reply would read as an empty string and fail
    // the checks.
    for (const auto& row : resultRows(tester->call("SP_CACHE_TABLES", {"%", "SALES", kNull, "%", kNull})))
        authority[row.at(2)] = row.at(9).substr(0, 5);
    EXPECT_EQ(authority["ORDERS"], "YYYYY");
    EXPECT_EQ(authority["OTHER"], "NNNYY");

    // A column excluded is refused by name and through *; one only read is not set.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLPRIV", {kNull, kNull, "ORDERS", "SALES", kNull, "SECRET (EXCLUDE)", "TESTER"}),
              0);
    // Adds a second column row beside SECRET's. It narrows what the table row allowed: setting
    // AMOUNT worked above and is refused below.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLPRIV", {kNull, kNull, "ORDERS", "SALES", kNull, "AMOUNT (SELECT )", "TESTER"}),
              0);
    EXPECT_EQ(tester->outcome("SELECT SECRET FROM SALES.ORDERS").sqlcode, -551);
    EXPECT_EQ(tester->outcome("SELECT * FROM SALES.ORDERS").sqlcode, -551);
    EXPECT_EQ(tester->outcome("SELECT ID, AMOUNT FROM SALES.ORDERS").sqlcode, 0);
    EXPECT_EQ(tester->outcome("UPDATE SALES.ORDERS SET AMOUNT = 12").sqlcode, -551);
    // ID has no column row, so TESTER's table row still decides and permits the update.
    EXPECT_EQ(tester->outcome("UPDATE SALES.ORDERS SET ID = 2").sqlcode, 0);
    EXPECT_EQ(admin->outcome("SELECT * FROM SALES.ORDERS").sqlcode, 0);

    // Removing the rows gives back what the object settings allow.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_OWNERPRIV", {kNull, kNull, kNull, "ARCHIVE (EXCLUDE)", "SALES"}), 0);
    // The line before sets the exclusion again, so this removes a row that is surely there, and
    // the group's members can read the library once more.
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_OWNERPRIV", {kNull, kNull, kNull, "ARCHIVE ()", "SALES"}), 0);
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLPRIV", {kNull, kNull, "ORDERS", "SALES", kNull, "SECRET ()", "TESTER"}), 0);
    EXPECT_EQ(tester->outcome("SELECT X FROM ARCHIVE.OLD").sqlcode, 0);
    EXPECT_EQ(tester->outcome("SELECT SECRET FROM SALES.ORDERS").sqlcode, 0);
}

// A security administrator sees every profile's authority on an
// application, with the user space that holds it; others only their own.
TEST_F(Privileges, ApplicationAuthoritiesOfEveryProfileForASecurityAdministrator)
{
    Rows all = resultRows(admin->call("SP_DSP_KV_AUT", {"ORVEL_ADMIN", "*ALL"}));
    std::vector<std::string> seen;
    for (const auto& row : all)
        seen.push_back(row.at(0) + " " + row.at(9) + " " + row.at(10) + " " + row.at(12));
    // The user space name is the application name cut to ten characters: ORVEL_ADMIN has eleven
    // and becomes ORVEL_ADMI.
    EXPECT_EQ(seen, (std::vector<std::string>{"ORVEL_ADMIN ORVEL_ADMI TESTER YYNYY",
                                              "ORVEL_ADMIN ORVEL_ADMI ADMIN YYNYY"}));
    EXPECT_EQ(resultRows(tester->call("SP_DSP_KV_AUT", {"*ALL", "*USER"})).size(), 7u);
    EXPECT_EQ(tester->callSqlcode("SP_DSP_KV_AUT", {"ORVEL_ADMIN", "*ALL"}), -551);
}

// GRTOBJAUT and RVKOBJAUT change a profile's authority on an application's
// user space at once; a rollback does not take it back.
TEST_F(Privileges, ObjectAuthorityCommandsChangeApplicationAuthoritiesAtOnce)
{
    // The shared tail of the commands stops inside AUT(, so each command appends the authority and
    // the closing parenthesis.
    const std::string object = " OBJTYPE(*USRSPC) OBJ(KESTROVA/ORVEL) USER(TESTER) AUT(";
    // Asks the host afresh on each call. "none" means that TESTER has no row, which differs from a
    // row of NNNNN.
    auto authority = [&] {
        for (const auto& row : resultRows(admin->call("SP_DSP_KV_AUT", {"ORVEL", "*ALL"})))
            if (row.at(10) == "TESTER")
                return row.at(12);
        return std::string("none");
    };
    admin->send(10, Body().text("AUTOCOMMIT").u16(0));
    EXPECT_EQ(admin->command("RVKOBJAUT AUTL()" + object + "*OBJMGT )"), "CPC2202");
    // Ends the transaction without keeping its work; the revoke must still show afterwards, with
    // the second place N.
    admin->send(8, Body().u16(1));
    EXPECT_EQ(authority(), "YNNYY");
    EXPECT_EQ(admin->command("GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE()" + object + "*EXCLUDE )"), "CPC2201");
    EXPECT_EQ(authority(), "NNNNN");
    // Revoking *ALL removes the row altogether, while granting *EXCLUDE before it left a row with
    // no authority.
    EXPECT_EQ(admin->command("RVKOBJAUT AUTL()" + object + "*ALL )"), "CPC2202");
    EXPECT_EQ(authority(), "none");
    // Restores the full authority, giving the refused commands below a known value to leave
    // untouched.
    EXPECT_EQ(admin->command("GRTOBJAUT AUTL() REFOBJ() REFOBJTYPE()" + object + "*ALL )"), "CPC2201");
    EXPECT_EQ(authority(), "YYNYY");

    // CPF0001 answers a command that is not accepted as written, CPF2105 a space not found in the
    // named library, and CPF2204 an unknown profile. In the repeated keyword case the shared tail
    // already holds the first AUT.
    struct Case {
        const char* what;
        std::string text, id;
    } cases[] = {
        {"revoke *USE", "RVKOBJAUT AUTL()" + object + "*USE)", "CPF0001"},
        {"another type", "GRTOBJAUT OBJTYPE(*FILE) OBJ(KESTROVA/ORVEL) USER(TESTER) AUT(*USE)", "CPF0001"},
        {"a quote in the name", "GRTOBJAUT OBJTYPE(*USRSPC) OBJ(KESTROVA/OR'VEL) USER(TESTER) AUT(*USE)", "CPF0001"},
        {"keyword twice", "GRTOBJAUT" + object + "*USE) AUT(*ALL)", "CPF0001"},
        {"another library", "GRTOBJAUT OBJTYPE(*USRSPC) OBJ(QGPL/ORVEL) USER(TESTER) AUT(*USE)", "CPF2105"},
        {"no such space", "GRTOBJAUT OBJTYPE(*USRSPC) OBJ(KESTROVA/NOAPP) USER(TESTER) AUT(*USE)", "CPF2105"},
        {"no such profile", "GRTOBJAUT OBJTYPE(*USRSPC) OBJ(KESTROVA/ORVEL) USER(NOBODY) AUT(*USE)", "CPF2204"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(admin->command(c.text), c.id) << c.what;
    EXPECT_EQ(tester->command("GRTOBJAUT" + object + "*ALL)"), "CPF2189");
    EXPECT_EQ(authority(), "YYNYY");
}

} // namespace
