// Listing and rewriting table references through SqlPsr, statement text out,
// and hostile input.
#include "SqlPsr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An array filled in place (arrays do not copy).
struct Array : CStringArray {
    Array(std::initializer_list<const char*> values)
    {
        for (const char* value : values)
            Add(value);
    }
};

// The bar goes between entries only, so two empty entries show as "|", while an empty array and a
// single empty entry both show as an empty string.
std::string Joined(const CStringArray& array)
{
    std::string out;
    for (int i = 0; i < array.GetSize(); ++i)
        out += std::string(i ? "|" : "") + static_cast<const char*>(array.GetAt(i));
    return out;
}

// Covers the three listing calls on the same text. Libraries, tables and databases are parallel
// arrays: the same index in each describes one reference, with an empty string for a qualifier
// that is absent.
TEST(SqlPsrReferences, ListingNamesEveryReferenceOfTheFirstStatementOnce)
{
    // Plain names are listed in upper case and quoted ones keep their case and quotes. T0 has an
    // empty library in the paired lists but adds nothing to the libraries-only list. DROP TABLE
    // and LOCK TABLE parse with success and list no reference.
    struct Row {
        const char* sql;
        const char* libraries;
        const char* tables;
        const char* databases;
        const char* librariesOnly;
    } rows[] = {
        {"SELECT * FROM LIB1/T1 A, LIB2.T2", "LIB1|LIB2", "T1|T2", "|", "LIB1|LIB2"},
        {"SELECT * FROM T0, LIB1/T1", "|LIB1", "T0|T1", "|", "LIB1"},
        {"select * from lib1/t1 join \"Lib\".\"t\" on 1 = 1", "LIB1|\"Lib\"", "T1|\"t\"", "|", "LIB1|\"Lib\""},
        {"select * from db.lib.t, db/lib/t, lib/t", "LIB", "T", "DB|", "LIB"},
        {"select * from a/t where x in (select y from b/u)", "A|B", "T|U", "|", "A|B"},
        {"select a from l/t; select b from m/u", "L", "T", "", "L"},
        {"insert into l/t select * from m/u", "L|M", "T|U", "|", "L|M"},
        {"DROP TABLE LIB/T", "", "", "", ""},
        {"LOCK TABLE LIB/T IN SHARE MODE", "", "", "", ""},
    };
    for (const Row& row : rows) {
        SqlPsr psr;
        // The call with databases needs arrays of its own because it tells more references apart:
        // db.lib.t and lib/t are two entries there, "DB|", but one LIB and T pair without the
        // database.
        CStringArray libraries, tables, databases, libraries3, tables3, librariesOnly;
        ASSERT_EQ(psr.parseAndListTableReferences(row.sql, libraries, tables), 0) << row.sql;
        EXPECT_EQ(Joined(libraries), row.libraries) << row.sql;
        EXPECT_EQ(Joined(tables), row.tables) << row.sql;
        ASSERT_EQ(psr.parseAndListTableReferences(row.sql, libraries3, tables3, databases), 0);
        EXPECT_EQ(Joined(databases), row.databases) << row.sql;
        ASSERT_EQ(psr.parseAndListLibraries(row.sql, librariesOnly), 0);
        EXPECT_EQ(Joined(librariesOnly), row.librariesOnly) << row.sql;
        // Listed again into the same arrays, nothing is added.
        ASSERT_EQ(psr.parseAndListTableReferences(row.sql, libraries, tables), 0);
        EXPECT_EQ(Joined(tables), row.tables) << row.sql;
        EXPECT_EQ(libraries.GetSize(), tables.GetSize());
    }
}

TEST(SqlPsrReferences, AFailedParseListsNothingAndReturnsTwo)
{
    SqlPsr psr;
    // Filled beforehand to show that a failed parse leaves the caller's entries alone. Empty text
    // counts as a failure too.
    Array libraries{"KEEP"}, tables{"T"};
    EXPECT_EQ(psr.parseAndListTableReferences("select from", libraries, tables), 2);
    EXPECT_EQ(psr.parseAndListTableReferences("", libraries, tables), 2);
    EXPECT_EQ(Joined(libraries), "KEEP");
    EXPECT_EQ(Joined(tables), "T");
}

TEST(SqlPsrReferences, SingleLibraryRewriteKeepsTheTextParsable)
{
    // The old name is compared exactly with the name as parsed, so "lib1" does not match LIB1,
    // while a plain new name is put in upper case. An empty new name drops the library, except in
    // X/LIB1/T2, where a database stands before it. A keyword that could be misread is written
    // between backslashes, as in \COUNT\. Only the first statement is returned.
    struct Row {
        const char* sql;
        const char* oldLibrary;
        const char* newLibrary;
        const char* result;
    } rows[] = {
        {"select * from lib1/t1 a, lib1.t2", "LIB1", "LIB9", "SELECT * FROM LIB9/T1 A, LIB9.T2"},
        {"select * from lib1/t1, x/lib1/t2", "LIB1", "", "SELECT * FROM T1, X/LIB1/T2"},
        {"select * from lib1/count", "LIB1", "", "SELECT * FROM \\COUNT\\"},
        {"select * from lib1/t1", "lib1", "LIB9", "SELECT * FROM LIB1/T1"},
        {"select * from \"lib1\"/t1", "\"lib1\"", "new", "SELECT * FROM NEW/T1"},
        {"select * from lib1/t1", "LIB1", "table", "SELECT * FROM \\TABLE\\/T1"},
        {"select * from lib1/t1", "LIB1", "b", "SELECT * FROM B/T1"},
        {"select a from l/t; delete from l/u", "L", "M", "SELECT A FROM M/T"},
    };
    for (const Row& row : rows) {
        SqlPsr psr;
        CString result;
        ASSERT_EQ(psr.parseAndUpdateLibraries(row.sql, row.oldLibrary, row.newLibrary, result), 0) << row.sql;
        EXPECT_STREQ(result, row.result) << row.sql;
        CString again;
        // No library is called NONE, so this second pass changes nothing and must return the same
        // text.
        ASSERT_EQ(psr.parseAndUpdateLibraries(result, "NONE", "X", again), 0) << result;
        EXPECT_STREQ(again, result);
    }
}

TEST(SqlPsrReferences, ANewNameThatIsNotOneNamePartIsRefused)
{
    SqlPsr psr;
    // The old content shows that a refusal clears the result instead of leaving the previous text
    // in it.
    CString result = "old";
    for (const char* bad : {"A, B", "A/B", "'x'", "A B", "\"a", "*ALL"}) {
        EXPECT_EQ(psr.parseAndUpdateLibraries("select * from l/t", "L", bad, result), 2) << bad;
        EXPECT_TRUE(result.IsEmpty());
    }
    // The array form checks its new names in the same way.
    Array olds{"L"}, news{"X; DROP"};
    EXPECT_EQ(psr.parseAndUpdateLibraries("select * from l/t", olds, news, result), 2);
}

// Entries run in order, each on the outcome of the one before: A/T becomes B/T by the first and
// C/T by the second. An empty new name keeps the part, and a library is not added to a reference
// that has none, so T with new L and U becomes plain U. An empty old library does not match L/T.
TEST(SqlPsrReferences, TableRewritesFollowTheirEntries)
{
    struct Row {
        const char* sql;
        std::vector<const char*> entry; // oldLib, oldTable, newLib, newTable, ...
        const char* result;
    } rows[] = {
        {"SELECT * FROM T0, LIB1/T1", {"LIB1", "T1", "LIB9", "T9"}, "SELECT * FROM T0, LIB9/T9"},
        {"select * from lib1/t1", {"LIB1", "T1", "", "T2"}, "SELECT * FROM LIB1/T2"},
        {"select * from lib1/t1", {"LIB1", "T1", "LIB2", ""}, "SELECT * FROM LIB2/T1"},
        {"select * from a/t", {"A", "T", "B", "", "B", "T", "C", ""}, "SELECT * FROM C/T"},
        {"select * from t", {"", "T", "L", "U"}, "SELECT * FROM U"},
        {"select * from l/t", {"", "T", "", "U"}, "SELECT * FROM L/T"},
        {"select * from \"l\"/t", {"L", "T", "", "U", "\"l\"", "T", "", "V"}, "SELECT * FROM \"l\"/V"},
        {"select * from db.lib.t", {"LIB", "T", "L2", "T2"}, "SELECT * FROM DB.L2.T2"},
    };
    for (const Row& row : rows) {
        CStringArray oldLibraries, oldTables, newLibraries, newTables;
        // Each group of four values is one entry, spread over four parallel arrays; an incomplete
        // group at the end would be skipped.
        for (size_t i = 0; i + 3 < row.entry.size(); i += 4) {
            oldLibraries.Add(row.entry[i]);
            oldTables.Add(row.entry[i + 1]);
            newLibraries.Add(row.entry[i + 2]);
            newTables.Add(row.entry[i + 3]);
        }
        SqlPsr psr;
        CString result;
        ASSERT_EQ(psr.parseAndUpdateTableReferences(row.sql, oldLibraries, oldTables, newLibraries, newTables, result), 0);
        EXPECT_STREQ(result, row.result) << row.sql;
    }
}

TEST(SqlPsrReferences, DatabasesMatchOnlyWhenTheEntrySaysSo)
{
    SqlPsr psr;
    CString result;
    // One empty string means "no database", so this entry passes over DB.LIB.T. The call without
    // database arrays does match such a reference and keeps its DB.
    Array noDb{""}, db{"DB"}, lib{"LIB"}, t{"T"};
    Array newDb{"DB2"}, newLib{"LIB2"}, newT{"T2"};
    ASSERT_EQ(psr.parseAndUpdateTableReferences("select * from db.lib.t", noDb, lib, t, newDb, newLib, newT, result), 0);
    EXPECT_STREQ(result, "SELECT * FROM DB.LIB.T");
    ASSERT_EQ(psr.parseAndUpdateTableReferences("select * from db.lib.t", db, lib, t, newDb, newLib, newT, result), 0);
    EXPECT_STREQ(result, "SELECT * FROM DB2.LIB2.T2");
    // Libraries and databases are mapped independently.
    ASSERT_EQ(psr.parseAndUpdateLibraries("select * from db/lib/t, lib/u", db, lib, newDb, newLib, result), 0);
    EXPECT_STREQ(result, "SELECT * FROM DB2/LIB2/T, LIB2/U");
    // In the array form an empty new library keeps the old one, whereas the single-library call
    // removes it.
    Array oldLibs{"LIB"}, newLibs{""};
    ASSERT_EQ(psr.parseAndUpdateLibraries("select * from lib/t", oldLibs, newLibs, result), 0);
    EXPECT_STREQ(result, "SELECT * FROM LIB/T");
}

// Here a reference is changed by one entry at most, unlike in parseAndUpdateTableReferences. With
// A to B and B to A, A.T becomes B.T and is not turned back by the second entry.
TEST(SqlPsrReferences, RemappedReferencesTakeTheirOwnEntryOnce)
{
    struct Row {
        const char* sql;
        // When false, the table columns stay empty and rows match by database and library; when
        // true, the table name must match as well.
        bool tables;
        std::vector<const char*> entry; // oldDb, oldLib, oldTable, newDb, newLib, newTable, ...
        const char* result;
    } rows[] = {
        // Two libraries swapped stay swapped.
        {"select * from a.t, b.u", false, {"", "A", "", "", "B", "", "", "B", "", "", "A", ""},
         "SELECT * FROM B.T, A.U"},
        {"select * from a.t, b.u", true, {"", "A", "T", "", "B", "U", "", "B", "U", "", "A", "T"},
         "SELECT * FROM B.U, A.T"},
        // A library row with a database names only its own references.
        {"select * from db.a.t, a.u", false, {"DB", "A", "", "", "X", ""}, "SELECT * FROM DB.X.T, A.U"},
        {"select * from db.a.t, a.u", false, {"", "A", "", "D2", "X", ""}, "SELECT * FROM DB.A.T, X.U"},
        // A part the reference lacks is not added; an empty new name keeps the part.
        {"select * from t", true, {"", "", "T", "DB", "L", "U"}, "SELECT * FROM U"},
        {"select * from db.l.t", true, {"DB", "L", "T", "", "", "U"}, "SELECT * FROM DB.L.U"},
    };
    for (const Row& row : rows) {
        CStringArray columns[6];
        // Value i goes to column i modulo 6: the eighth value, index 7, is the old library of the
        // second entry.
        for (size_t i = 0; i < row.entry.size(); ++i)
            columns[i % 6].Add(row.entry[i]);
        SqlPsr psr;
        CString result;
        ASSERT_EQ(psr.parseAndRemapReferences(row.sql, columns[0], columns[1], columns[2], columns[3], columns[4],
                                              columns[5], row.tables, result), 0) << row.sql;
        EXPECT_STREQ(result, row.result) << row.sql;
    }
    // The entry matches L.T, but its new library is not a single name, so the call returns 2 and
    // clears the result.
    Array empty{""}, oldLibrary{"L"}, table{"T"}, bad{"X; DROP"};
    SqlPsr psr;
    CString result = "old";
    EXPECT_EQ(psr.parseAndRemapReferences("select * from l.t", empty, oldLibrary, table, empty, bad, table, true, result),
              2);
    EXPECT_TRUE(result.IsEmpty());
}

TEST(SqlPsrReferences, UpdateOnAFailedParseLeavesTheResultEmpty)
{
    SqlPsr psr;
    CString result = "x";
    EXPECT_EQ(psr.parseAndUpdateLibraries("", "A", "B", result), 2);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(psr.parseAndUpdateLibraries("select a frm t", "A", "B", result), 2);
    EXPECT_TRUE(result.IsEmpty());
    // FRM is accepted as a second name for A, so the first token that does not fit is T.
    EXPECT_STREQ(psr.yy_get_syntax_error_message(), "t");
}

TEST(SqlPsrText, StatementsAreJoinedBySemicolonsAndNeverWrittenPastTheSize)
{
    SqlPsr psr("select a from t; select b from lib/u");
    ASSERT_EQ(psr.numStmts(), 2);
    // 15 characters, one semicolon and 19 characters make 35, without the NUL. A null buffer asks
    // for this length, whereas size 0 with a real buffer gives 0.
    EXPECT_EQ(psr.getBuffStrLen(), 35);
    EXPECT_EQ(psr.getBuffSQL(nullptr, 0), 35);
    char buf[64];
    EXPECT_EQ(psr.getBuffSQL(buf, sizeof buf), 35);
    EXPECT_STREQ(buf, "SELECT A FROM T;SELECT B FROM LIB/U");
    // The size includes the NUL and only whole statements are written. 16 just holds the first
    // one; 35 is one byte short for both, so it gives the same 15 characters, and 36 holds all.
    struct Row {
        int size;
        int written;
        const char* text;
    } rows[] = {{0, 0, "?"}, {1, 0, ""}, {2, 0, ""}, {16, 15, "SELECT A FROM T"}, {35, 15, "SELECT A FROM T"},
                {36, 35, "SELECT A FROM T;SELECT B FROM LIB/U"}};
    for (const Row& row : rows) {
        // The "?" and NUL show whether the call wrote anything; the "#" filling shows how far it
        // wrote.
        std::string area(64, '#');
        area[0] = '?';
        area[1] = '\0';
        EXPECT_EQ(psr.getBuffSQL(area.data(), row.size), row.written) << row.size;
        EXPECT_STREQ(area.c_str(), row.text) << row.size;
        // Bytes from the given size on must be untouched. The search starts at 2 at the earliest
        // because the test itself set the first two bytes.
        EXPECT_EQ(area.find_first_not_of('#', static_cast<size_t>(std::max(row.size, 2))), std::string::npos) << row.size;
    }
    EXPECT_EQ(psr.getBuffSqlSyntax(buf, 20), 15);
    EXPECT_STREQ(buf, "SELECT A FROM T");
    // Changes the slash to a period in the parsed statements themselves, so the later getBuffSQL
    // also gives LIB.U. The checks that expect LIB/U have to come before this call.
    EXPECT_EQ(psr.getBuffSqlSyntax(buf, sizeof buf), 35);
    EXPECT_STREQ(buf, "SELECT A FROM T;SELECT B FROM LIB.U");
    EXPECT_EQ(psr.getBuffSQL(buf, sizeof buf), 35);
    EXPECT_STREQ(buf, "SELECT A FROM T;SELECT B FROM LIB.U");
    SqlPsr failed("select");
    EXPECT_EQ(failed.getBuffSQL(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(failed.numStmts(), 0);
    EXPECT_EQ(failed.getStmt(0), nullptr);
}

TEST(SqlPsrHostile, HostileTextsFailCleanly)
{
    SqlPsr psr;
    // The length of 16 counts the NUL and the text after it, so the parser meets the NUL as a
    // character in the input, and fails, instead of stopping there.
    psr.setBuffer("select a\0 from t", 16);
    EXPECT_EQ(psr.getError(), 2);
    psr.setBuffer("", 0);
    EXPECT_EQ(psr.getError(), 2);
    // Nesting this deep has to end in an ordinary error and not in an exhausted stack.
    std::string nested = "select a from t where " + std::string(100000, '(') + "a = 1" + std::string(100000, ')');
    psr = nested.c_str();
    EXPECT_EQ(psr.getError(), 2);
    // A literal that is never closed. Its content starts at offset 8, so the two-byte character
    // follows 509 x's. The message keeps the quote and those x's, 510 bytes, and ends before that
    // character instead of splitting it.
    std::string token = "select '" + std::string(1 << 20, 'x');
    token.replace(8 + 509, 2, "\xc3\xa9"); // a two-byte character across the cut
    psr = token.c_str();
    EXPECT_EQ(psr.getError(), 2);
    const std::string message = psr.yy_get_syntax_error_message();
    EXPECT_EQ(message, "'" + std::string(509, 'x'));
    // A cut UTF-8 character outside a string is part of a name.
    psr = "select \xc3 from t";
    EXPECT_EQ(psr.getError(), 0);
}

} // namespace
