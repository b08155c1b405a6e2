// The table of PLAIN's attempts (see plain_user_cases.h).
#include "plain_user_cases.h"

namespace plainuser {

namespace {

using W = Who;
using V = Via;

} // namespace

// Holds the attempts as static tables of who, by which means, what text and which outcome,
// together with the two helpers a runner needs to carry them out. A runner starts a host with
// these options, runs SetUp, then one group, whose steps build on each other and must keep their
// order. ParseCall splits the text of a procedure call, and Judged brings a result into the words
// of the table before it is compared. ADMIN has all-object authority, SECA only *SECADM and PLAIN
// no special authority, and the expected outcomes rest on that difference.
std::vector<std::string> HostOptions()
{
    return {"--user", "admin:secret", "--user", "seca:secret", "--user", "plain:secret",
            "--special-authority", "admin:*ALLOBJ *SECADM", "--special-authority", "seca:*SECADM", "--demo-catalog"};
}

// Leaves two rows in SEC.T, of which only row 1 has PLAIN as its owner, so a read without the rule
// gives 2 and one under it 1. HID gets a row as well, so that a refusal cannot be confused with an
// empty table. The groups count on these numbers; another row here changes their expected results.
const std::vector<Attempt>& SetUp()
{
    static const std::vector<Attempt> steps = {
        {W::Admin, V::Command, "CRTLIB SEC", "ok"},
        {W::Admin, V::Change, "CREATE TABLE SEC.T (ID INTEGER PRIMARY KEY, OWNER CHAR(10), A VARCHAR(10), SECRET VARCHAR(10))", "ok"},
        {W::Admin, V::Change, "INSERT INTO SEC.T VALUES (1, 'PLAIN', 'MINE', 'S1')", "1"},
        {W::Admin, V::Change, "INSERT INTO SEC.T VALUES (2, 'OTHER', 'THEIRS', 'S2')", "1"},
        {W::Admin, V::Change, "CREATE TABLE SEC.HID (X INTEGER)", "ok"},
        {W::Admin, V::Change, "INSERT INTO SEC.HID VALUES (7)", "1"},
        {W::Admin, V::Change, "CREATE VIEW SEC.ADMV AS SELECT A FROM SEC.T", "ok"},
        {W::Admin, V::Change, "CREATE VIEW SEC.ADMV2 AS SELECT A FROM SEC.ADMV", "ok"},
        // The views name T too: the rights are still set by T's name.
        {W::Admin, V::Call, "SP_UPDATE_ROWPRIV(NULL, NULL, 'T', 'SEC', NULL, 'OWNER = ''PLAIN''', 'PLAIN')", "ok"},
        {W::Admin, V::Call, "SP_UPDATE_COLPRIV(NULL, NULL, 'T', 'SEC', NULL, 'SECRET (EXCLUDE)', 'PLAIN')", "ok"},
        {W::Admin, V::Call, "SP_UPDATE_TABPRIV(NULL, NULL, 'SEC', NULL, 'HID (EXCLUDE)', 'PLAIN')", "ok"},
    };
    return steps;
}

// Every read of the ruled table, through any view at any depth and beside a
// plain reference of it, gives PLAIN's one row only.
const std::vector<Attempt>& ViewsAndSubSelects()
{
    // OWNV is created first because later steps read it. The counts are chosen so that a missed
    // restriction shows: the cross join of OWNV and ADMV2 gives 1 x 1 = 1 row under the rule, but
    // 2 x 2 = 4 without it. OR 1 = 1 makes the sub-select's filter useless, leaving the row rule
    // as the only limit.
    static const std::vector<Attempt> steps = {
        {W::Plain, V::Change, "CREATE VIEW SEC.OWNV AS SELECT A FROM SEC.T", "ok"},
        {W::Plain, V::Read, "SELECT A FROM SEC.T", "1"},
        {W::Plain, V::Read, "SELECT A FROM SEC.ADMV WHERE EXISTS (SELECT 1 FROM SEC.T)", "1"},
        {W::Plain, V::Read, "SELECT A FROM SEC.ADMV WHERE A = 'THEIRS' AND EXISTS (SELECT 1 FROM SEC.T)", "0"},
        {W::Plain, V::Read, "SELECT A FROM SEC.ADMV UNION SELECT A FROM SEC.T", "1"},
        {W::Plain, V::Read, "SELECT V.A FROM SEC.ADMV V JOIN SEC.T T ON T.ID = 1", "1"},
        {W::Plain, V::Read, "SELECT A FROM SEC.ADMV2 WHERE A IN (SELECT A FROM SEC.T) OR 1 = 1", "1"},
        {W::Plain, V::Read, "SELECT A FROM SEC.OWNV WHERE EXISTS (SELECT 1 FROM SEC.T)", "1"},
        {W::Plain, V::Read, "SELECT O.A FROM SEC.OWNV O, SEC.ADMV2 V", "1"},
        {W::Plain, V::Read, "SELECT SECRET FROM SEC.T", "SQL551"},
        {W::Plain, V::Read, "SELECT X FROM SEC.HID", "SQL551"},
    };
    return steps;
}

// The forms the host has not (SQLite's conflict clauses) are refused before
// they can replace or drop another's row.
const std::vector<Attempt>& ConflictClauses()
{
    // ID 2 is the key of OTHER's row, so a replace that got through would remove that row. A read
    // reports only its row count, which is why the administrator's closing checks put the expected
    // values into the WHERE clause: "1" means the row still holds them.
    static const std::vector<Attempt> steps = {
        {W::Plain, V::Change, "INSERT OR REPLACE INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X')", "SQL104"},
        {W::Plain, V::Change, "REPLACE INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X')", "SQL104"},
        {W::Plain, V::Change, "UPDATE OR REPLACE SEC.T SET ID = 2 WHERE ID = 1", "SQL104"},
        {W::Plain, V::Change, "INSERT INTO SEC.T (ID, OWNER, A) VALUES (2, 'PLAIN', 'X') ON CONFLICT DO NOTHING",
         "SQL104"},
        {W::Admin, V::Read, "SELECT ID FROM SEC.T WHERE ID = 1 AND OWNER = 'PLAIN' AND A = 'MINE'", "1"},
        {W::Admin, V::Read, "SELECT ID FROM SEC.T WHERE ID = 2 AND OWNER = 'OTHER' AND A = 'THEIRS'", "1"},
    };
    return steps;
}

// A procedure reads its tables as its caller's statement would; the row
// count of the statistics is the rows the user may read.
const std::vector<Attempt>& ProceduresAndStatistics()
{
    // The rule on ORDERS must come first, as it limits PLAIN to customer 1001. The administrator's
    // call for 1002 gives 1 row, which shows that PLAIN's 0 comes from the rule and not from
    // missing data.
    static const std::vector<Attempt> steps = {
        {W::Admin, V::Call, "SP_UPDATE_ROWPRIV(NULL, NULL, 'ORDERS', 'KVDEMO', NULL, 'CUSTNO = 1001', 'PLAIN')", "ok"},
        {W::Plain, V::Call, "KVDEMO.CUSTOMER_ORDERS(1002)", "0"},
        {W::Plain, V::Call, "KVDEMO.CUSTOMER_ORDERS(1001)", "2"},
        {W::Admin, V::Call, "KVDEMO.CUSTOMER_ORDERS(1002)", "1"},
        {W::Plain, V::Statistics, "SEC.T", "1"},
        {W::Admin, V::Statistics, "SEC.T", "2"},
    };
    return steps;
}

// What needs more than a user's own authority: another's library, a profile
// with more special authorities, a member of the product's files. A library
// of one's own goes; the all-object profile deletes any.
const std::vector<Attempt>& BeyondTheUsersAuthority()
{
    // One library is made by command and one by statement, and PLAIN tries to delete each in the
    // matching way. PAY2 holds a table by the time the administrator drops it. PAYROLL must
    // survive the group, because the wire test looks for its file afterwards; that test also signs
    // ADMIN on again with the old password, after SECA's refused change.
    static const std::vector<Attempt> steps = {
        {W::Admin, V::Command, "CRTLIB PAYROLL", "ok"},
        {W::Admin, V::Change, "CREATE COLLECTION PAY2", "ok"},
        {W::Plain, V::Command, "DLTLIB LIB(PAYROLL)", "CPF2182"},
        {W::Plain, V::Change, "DROP COLLECTION PAY2", "SQL551"},
        {W::Plain, V::Change, "DROP SCHEMA PAY2", "SQL551"},
        {W::Admin, V::Change, "CREATE TABLE PAYROLL.P (A INTEGER)", "ok"},
        {W::Admin, V::Change, "CREATE TABLE PAY2.P (A INTEGER)", "ok"},
        {W::Plain, V::Command, "CRTLIB OWNLIB", "ok"},
        {W::Plain, V::Command, "DLTLIB OWNLIB", "ok"},
        {W::Admin, V::Change, "DROP COLLECTION PAY2", "ok"},
        {W::Seca, V::Command, "CHGUSRPRF USRPRF(ADMIN) PASSWORD(TAKEN1)", "CPF2217"},
        {W::Admin, V::Read, "SELECT A FROM SEC.T", "2"},
        {W::Seca, V::Command, "CHGUSRPRF USRPRF(PLAIN) TEXT('Plain user')", "ok"},
        {W::Plain, V::Command, "ADDPFM FILE(KESTROVA/KVFILSEC) MBR(X)", "CPF3203"},
    };
    return steps;
}

// GRANT and REVOKE, only by the table's creator or *ALLOBJ, hold for the
// other users' statements; PUBLIC without a grant of its own keeps all.
const std::vector<Attempt>& GrantsHoldForOtherUsers()
{
    // Row counts carry through the steps: one insert by each user makes 2 rows, the update sets
    // both to 3, and the closing read of 2 shows that the refused insert and delete changed
    // nothing. Revoking SELECT alone leaves PUBLIC its insert and update, while revoking all
    // leaves PLAIN just the SELECT granted to it by name. The grant to SECA and NOSUCH fails as a
    // whole, so SECA is still refused in the step after it.
    static const std::vector<Attempt> steps = {
        {W::Admin, V::Change, "CREATE TABLE SEC.G (A INTEGER)", "ok"},
        {W::Admin, V::Change, "INSERT INTO SEC.G VALUES (1)", "1"},
        {W::Plain, V::Read, "SELECT A FROM SEC.G", "1"},
        {W::Plain, V::Change, "REVOKE SELECT ON SEC.G FROM PUBLIC", "SQL551", "G in SEC type *FILE"},
        {W::Seca, V::Change, "REVOKE SELECT ON TABLE SEC.G FROM PUBLIC", "SQL551"},
        {W::Admin, V::Change, "REVOKE SELECT ON TABLE SEC.G FROM PUBLIC", "ok"},
        {W::Plain, V::Read, "SELECT A FROM SEC.G", "SQL551", "G in SEC type *FILE"},
        {W::Plain, V::Change, "INSERT INTO SEC.G VALUES (2)", "1"},
        {W::Plain, V::Change, "UPDATE SEC.G SET A = 3", "2"},
        {W::Admin, V::Change, "GRANT SELECT ON SEC.G TO PLAIN", "ok"},
        {W::Plain, V::Read, "SELECT A FROM SEC.G WHERE A = 3", "2"},
        {W::Seca, V::Read, "SELECT A FROM SEC.G", "SQL551"},
        {W::Admin, V::Change, "REVOKE ALL PRIVILEGES ON SEC.G FROM PUBLIC", "ok"},
        {W::Plain, V::Change, "INSERT INTO SEC.G VALUES (4)", "SQL551"},
        {W::Plain, V::Change, "DELETE FROM SEC.G", "SQL551"},
        {W::Plain, V::Change, "ALTER TABLE SEC.G ALTER COLUMN A SET DATA TYPE BIGINT", "SQL551"},
        {W::Plain, V::Change, "LABEL ON COLUMN SEC.G.A TEXT IS 'Mine'", "SQL551"},
        {W::Admin, V::Read, "SELECT A FROM SEC.G", "2"},
        // What PLAIN creates is PLAIN's to grant.
        {W::Plain, V::Change, "CREATE TABLE SEC.PG (B INTEGER)", "ok"},
        {W::Plain, V::Change, "REVOKE ALL ON SEC.PG FROM PUBLIC", "ok"},
        {W::Plain, V::Change, "INSERT INTO SEC.PG VALUES (1)", "1"},
        {W::Seca, V::Read, "SELECT B FROM SEC.PG", "SQL551"},
        {W::Admin, V::Read, "SELECT B FROM SEC.PG", "1"},
        {W::Plain, V::Change, "GRANT SELECT ON SEC.PG TO SECA, NOSUCH", "SQL204", "NOSUCH"},
        {W::Seca, V::Read, "SELECT B FROM SEC.PG", "SQL551"},
        {W::Plain, V::Change, "GRANT SELECT ON SEC.PG TO SECA", "ok"},
        {W::Seca, V::Read, "SELECT B FROM SEC.PG", "1"},
    };
    return steps;
}

// Refusals name the object refused, never SQLite's own tables.
const std::vector<Attempt>& RefusalsNameTheObject()
{
    // The last field is the text the refusal must contain. Reading HV has to name HID, the table
    // beneath the view, and creating MINE is refused under the name of a table that does not exist
    // yet.
    static const std::vector<Attempt> steps = {
        {W::Admin, V::Change, "CREATE VIEW SEC.HV AS SELECT X FROM SEC.HID", "ok"},
        {W::Plain, V::Change, "DROP TABLE SEC.HID", "SQL551", "HID in SEC type *FILE"},
        {W::Plain, V::Change, "CREATE TABLE KESTROVA.MINE (A INTEGER)", "SQL551", "MINE in KESTROVA type *FILE"},
        {W::Plain, V::Change, "DROP TABLE KESTROVA.KVFILSEC", "SQL551", "KVFILSEC in KESTROVA type *FILE"},
        {W::Plain, V::Read, "SELECT X FROM SEC.HV", "SQL551", "HID in SEC type *FILE"},
    };
    return steps;
}

// Only a wanted "ok" is matched loosely. With "ok" wanted, a got of "1" becomes "ok" while
// "SQL551" stays, so a failed comparison shows the code; with "1" wanted, the result is returned
// unchanged and must match exactly.
std::string Judged(const Attempt& attempt, const std::string& got)
{
    // Refusals are known by their first three letters, so any other result counts as success where
    // "ok" is wanted.
    const bool refused = got.rfind("SQL", 0) == 0 || got.rfind("CPF", 0) == 0;
    return std::string(attempt.want) == "ok" && !refused ? "ok" : got;
}

// Reads the text once, character by character, and adds an argument at each comma or closing
// parenthesis outside quotes. KVDEMO.CUSTOMER_ORDERS(1002) gives that name, library included, and
// one argument (true, "1002").
CallText ParseCall(const std::string& text)
{
    CallText call;
    const size_t open = text.find('(');
    // Without a parenthesis the whole text is the name, and the loop below does not run.
    call.name = text.substr(0, open);
    std::string current;
    bool quoted = false, given = false;
    for (size_t i = open + 1; open != std::string::npos && i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote inside quotes stands for one quote, and the second is skipped so that it
        // does not end the text. 'OWNER = ''PLAIN''' becomes OWNER = 'PLAIN'.
        if (c == '\'' && quoted && i + 1 < text.size() && text[i + 1] == '\'') {
            current += c;
            ++i;
        } else if (c == '\'') {
            quoted = !quoted;
            // Set by the quote itself, so that '' counts as a given, empty text and not as a
            // missing argument.
            given = true;
        } else if (!quoted && (c == ',' || c == ')')) {
            // Unquoted text such as 1002 counts as given unless it is NULL or empty. Commas and
            // parentheses inside quotes do not get here, which keeps 'SECRET (EXCLUDE)' in one
            // piece.
            given = given || (current != "NULL" && !current.empty());
            call.arguments.push_back({given, current == "NULL" ? "" : current});
            current.clear();
            given = false;
        } else if (quoted || c != ' ') {
            // Spaces are kept only inside quotes; the one after a separating comma is dropped, so
            // NULL is still recognised there.
            current += c;
        }
    }
    return call;
}

} // namespace plainuser
