/*
 * Compares the SQL text built from small in-memory documents with fixed strings, and checks the
 * functions that split, qualify and search table names. A case is written as a TestDocument, which
 * Make turns into a real document, using Fill for each item list. Sql then builds the statement in
 * one dialect, copies the text out and frees everything. Lists go to the query added last, so a
 * query has to be added before its lists are filled, and the sort list comes once, after the
 * queries.
 */
#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqMemory.h"
#include "DbqSql.h"
#include "DbqTestLocale.h"
#include "dbq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dbq;

// The strings are the parts of a column or condition, such as operand, operator and value. The
// expected texts show what type does: 1 links with OR, 2 with AND, 4 puts NOT in front, and 6
// gives AND NOT.
struct TestItem {
    std::vector<std::string> strings;
    int type = 0;
};

// The cases fill this by position, so the order of the fields must not change. A joinType of 0
// gives *INNER in dialect 2 and 1 gives *PARTOUT; dialect 1 writes neither.
struct TestQuery {
    int unionType = 0, distinct = 0, joinType = 0;
    std::vector<TestItem> select, join, where, having;
};

struct TestDocument {
    std::vector<std::pair<std::string, std::string>> tables; // name, alias
    std::vector<TestQuery> queries;
    std::vector<TestItem> sort;
};

// Stores a list even when items is empty, so each query gets its four lists whether the case names
// them or not. The text layout is strings with a zero each and one more zero at the end, which is
// why the size is passed along.
void Fill(DbqHandle doc, int kind, const std::vector<TestItem>& items)
{
    DbqHandle list = CopyCurrentList(doc, kind);
    for (const TestItem& item : items) {
        std::string text;
        for (const std::string& s : item.strings)
            text.append(s).push_back('\0');
        text.push_back('\0');
        InsertItem(list, -2, text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::int16_t>(item.type));
    }
    StoreList(doc, list);
}

DbqHandle Make(const TestDocument& d, int dialect)
{
    DbqHandle doc = CreateDocument("T.DBQ");
    for (const auto& [name, alias] : d.tables) {
        int p = AddTable(doc, name, "");
        SetTableAlias(doc, p, alias);
    }
    for (const TestQuery& q : d.queries) {
        // The flags are set through the returned number, but Fill receives no query number and
        // works on the current query. Filling has to happen before the next AddQuery.
        int n = AddQuery(doc, static_cast<std::int16_t>(q.unionType));
        SetQueryFlag(doc, n, QueryFlag::Distinct, static_cast<std::int16_t>(q.distinct));
        SetQueryFlag(doc, n, QueryFlag::JoinType, static_cast<std::int16_t>(q.joinType));
        Fill(doc, kSelect, q.select);
        Fill(doc, kJoin, q.join);
        Fill(doc, kWhere, q.where);
        Fill(doc, kHaving, q.having);
    }
    // Sorting belongs to the document as a whole, not to one query of a union.
    Fill(doc, kSort, d.sort);
    DbqSetDialect(doc, dialect);
    return doc;
}

// Returns an empty string when no text was built, and hands the result code to callers that pass
// code. The document and the SQL block are both gone on return.
std::string Sql(const TestDocument& d, int dialect, int* code = nullptr)
{
    DbqHandle doc = Make(d, dialect);
    DBQHANDLE sql = 0;
    int result = DbqBuildSql(doc, &sql, 0, 0);
    if (code)
        *code = result;
    std::string text = sql ? static_cast<const char*>(DbqLock(sql, 0)) : "";
    // Measured against the block size, the text must be followed by exactly one zero, with no
    // slack behind it.
    if (sql) {
        EXPECT_EQ(DbqSize(sql), text.size() + 1) << "the text ends with one zero byte";
    }
    DbqFree(sql);
    DbqFreeDocument(&doc);
    return text;
}

// The alias is empty, so the SQL names these tables by the part after the slash.
const std::pair<std::string, std::string> kOrders{"QGPL/ORDERS", ""};
const std::pair<std::string, std::string> kItems{"QGPL/ITEMS", ""};

struct SqlCase {
    const char* name;
    TestDocument document;
    const char* dialect1;
    const char* dialect2;
};

// Blanks count as well: doubled and trailing ones in the expected texts are part of what is fixed.
// A change in spacing fails here even if the statement means the same.
TEST(DbqSql, TextsAreWrittenByteForByteInBothDialects)
{
    DbqTestLocale locale("en_US.UTF-8");
    // Dialect 1 gives each table a correlation name, numbers clashing ones (ORDERS, ORDERS_1) and
    // writes DISTINCT; dialect 2 does none of these. ORDER BY uses column positions: with A and B
    // selected in the last query, the sort items C, B, A become "2 DESC, 1 ASC", and C is dropped
    // because it is not selected. A surplus closing parenthesis is left out, and a missing one is
    // added at the end.
    const SqlCase cases[] = {
        {"one column", {{kOrders}, {{0, 0, 0, {{{"QGPL/ORDERS.QTY"}}}}}},
         "SELECT ORDERS.QTY FROM QGPL/ORDERS ORDERS  ", "SELECT ORDERS.QTY FROM QGPL/ORDERS  "},
        {"two tables", {{kOrders, kItems}, {{0, 1, 0, {{{"QGPL/ORDERS.QTY"}}, {{"QGPL/ITEMS.NAME"}}}}}},
         "SELECT DISTINCT ORDERS.QTY, ITEMS.NAME FROM QGPL/ORDERS ORDERS , QGPL/ITEMS ITEMS  ",
         "SELECT ORDERS.QTY, ITEMS.NAME FROM QGPL/ORDERS , QGPL/ITEMS  "},
        {"outer join and conditions",
         {{kOrders, kItems},
          {{0, 0, 1, {{{"QGPL/ORDERS.QTY"}}},
            {{{"QGPL/ORDERS.PART", "=", "QGPL/ITEMS.PART"}}, {{"QGPL/ORDERS.X", "=", "QGPL/ITEMS.X"}, 2}},
            {{{"(QGPL/ORDERS.QTY", "BETWEEN", "1", "10"}}, {{"QGPL/ITEMS.PART", "IN", "('A,B','C')"}, 1},
             {{"QGPL/ORDERS.QTY", "IN", "?)"}, 6}}}}},
         "SELECT ORDERS.QTY FROM QGPL/ORDERS ORDERS , QGPL/ITEMS ITEMS  WHERE ORDERS.PART = ITEMS.PART AND "
         "ORDERS.X = ITEMS.X  AND ( (ORDERS.QTY BETWEEN 1 AND 10 OR ITEMS.PART IN ('A,B','C') AND NOT ORDERS.QTY IN "
         "( ? ))) ",
         "SELECT ORDERS.QTY FROM QGPL/ORDERS , QGPL/ITEMS  *PARTOUT WHERE ORDERS.PART = ITEMS.PART AND "
         "ORDERS.X = ITEMS.X  AND ( (ORDERS.QTY BETWEEN 1 AND 10 OR ITEMS.PART IN ('A,B','C') AND NOT ORDERS.QTY IN "
         "( ? ))) "},
        {"inner join, prompt and having",
         {{kOrders, kItems},
          {{0, 0, 0, {{{"SUM(QGPL/ORDERS.QTY)"}}}, {{{"QGPL/ORDERS.P", "=", "QGPL/ITEMS.P"}}},
            {{{"QGPL/ORDERS.QTY", ">", "?"}}}, {{{"SUM(QGPL/ORDERS.QTY)", ">", "10"}, 4}}}}},
         "SELECT SUM(ORDERS.QTY) FROM QGPL/ORDERS ORDERS , QGPL/ITEMS ITEMS  WHERE ORDERS.P = ITEMS.P  AND ( "
         "ORDERS.QTY >  ? ) HAVING NOT SUM(ORDERS.QTY) > 10 ",
         "SELECT SUM(ORDERS.QTY) FROM QGPL/ORDERS , QGPL/ITEMS  *INNER WHERE ORDERS.P = ITEMS.P  AND ( "
         "ORDERS.QTY >  ? ) HAVING NOT SUM(ORDERS.QTY) > 10 "},
        {"union, union all and order by",
         {{kOrders},
          {{0, 0, 0, {{{"QGPL/ORDERS.A"}}}}, {1, 0, 0, {{{"QGPL/ORDERS.A"}}}}, {0, 0, 0, {{{"QGPL/ORDERS.A"}}, {{"QGPL/ORDERS.B"}}}}},
          {{{"QGPL/ORDERS.C", "ASC"}}, {{"QGPL/ORDERS.B", "DESC"}}, {{"QGPL/ORDERS.A", "ASC"}}}},
         "SELECT ORDERS.A FROM QGPL/ORDERS ORDERS  UNION SELECT ORDERS.A FROM QGPL/ORDERS ORDERS  UNION ALL "
         "SELECT ORDERS.A, ORDERS.B FROM QGPL/ORDERS ORDERS  ORDER BY 2 DESC, 1 ASC ",
         "SELECT ORDERS.A FROM QGPL/ORDERS  UNION SELECT ORDERS.A FROM QGPL/ORDERS  UNION ALL "
         "SELECT ORDERS.A, ORDERS.B FROM QGPL/ORDERS  ORDER BY 2 DESC, 1 ASC "},
        {"no sort item selected", {{kOrders}, {{0, 0, 0, {{{"QGPL/ORDERS.A"}}}}}, {{{"X", "ASC"}}}},
         "SELECT ORDERS.A FROM QGPL/ORDERS ORDERS  ", "SELECT ORDERS.A FROM QGPL/ORDERS  "},
        {"clashing names", {{kOrders, {"SALES/ORDERS", ""}}, {{0, 0, 0, {{{"QGPL/ORDERS.QTY"}}, {{"SALES/ORDERS.QTY"}}}}}},
         "SELECT ORDERS.QTY, ORDERS_1.QTY FROM QGPL/ORDERS ORDERS , SALES/ORDERS ORDERS_1  ",
         "SELECT ORDERS.QTY, ORDERS.QTY FROM QGPL/ORDERS , SALES/ORDERS  "},
        {"an alias is its own correlation name", {{{"QGPL/ORDERS", "O"}}, {{0, 0, 0, {{{"O.QTY"}}}}}},
         "SELECT O.QTY FROM O O  ", "SELECT O.QTY FROM O  "},
        {"quoted text is never rewritten",
         {{kOrders}, {{0, 0, 0, {{{"QGPL/ORDERS.A"}}}, {}, {{{"QGPL/ORDERS.A", "=", "' QGPL/ORDERS.A)'"}}}}}},
         "SELECT ORDERS.A FROM QGPL/ORDERS ORDERS  WHERE ( ORDERS.A = ' QGPL/ORDERS.A)' ) ",
         "SELECT ORDERS.A FROM QGPL/ORDERS  WHERE ( ORDERS.A = ' QGPL/ORDERS.A)' ) "},
        {"unmatched parentheses", {{kOrders}, {{0, 0, 0, {{{"QGPL/ORDERS.A)"}}}, {}, {{{"(QGPL/ORDERS.A", "=", "1"}}}}}},
         "SELECT ORDERS.A FROM QGPL/ORDERS ORDERS  WHERE  (ORDERS.A = 1 ) ",
         "SELECT ORDERS.A FROM QGPL/ORDERS  WHERE  (ORDERS.A = 1 ) "},
    };
    for (const SqlCase& c : cases) {
        EXPECT_EQ(Sql(c.document, 1), c.dialect1) << c.name;
        EXPECT_EQ(Sql(c.document, 2), c.dialect2) << c.name;
    }
}

// German settings separate list entries with a semicolon, and the SQL needs commas. In (1;2;'x;y')
// the two separators outside the quotes change, while the one inside the quoted text stays.
TEST(DbqSql, InListsTakeTheLocalesListSeparator)
{
    DbqTestLocale locale("de_DE.UTF-8");
    TestDocument d{{{"ORDERS", ""}}, {{0, 0, 0, {{{"ORDERS.A"}}}, {}, {{{"ORDERS.A", "IN", "(1;2;'x;y')"}}}}}};
    EXPECT_EQ(Sql(d, 2), "SELECT ORDERS.A FROM ORDERS  WHERE ( ORDERS.A IN (1,2,'x;y') ) ")
        << "a name without a slash is its own correlation name";
}

// A semicolon or a double hyphen outside quotes stops the build, so no second statement or comment
// gets into the text. The code is -19 in a select or where item and -8 in the sort. An empty
// select list also gives -19, even if it is only the last query's.
TEST(DbqSql, FailuresGiveTheirCodesAndNoText)
{
    DbqTestLocale locale("en_US.UTF-8");
    struct Case {
        const char* name;
        TestDocument document;
        int code;
    } cases[] = {
        {"no table", {{}, {{0, 0, 0, {{{"A"}}}}}}, -1},
        {"no query", {{kOrders}, {}}, -2},
        {"no select item", {{kOrders}, {{}}}, -19},
        {"a second statement", {{kOrders}, {{0, 0, 0, {{{"A"}}}, {}, {{{"A", "=", "1; DELETE FROM T"}}}}}}, -19},
        {"a comment", {{kOrders}, {{0, 0, 0, {{{"A -- x"}}}}}}, -19},
        {"a statement in the sort", {{kOrders}, {{0, 0, 0, {{{"A"}}}}}, {{{"A", "ASC; DROP TABLE T"}}}}, -8},
        {"no select item in the last query", {{kOrders}, {{0, 0, 0, {{{"A"}}}}, {}}, {{{"A", "ASC"}}}}, -19},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(Sql(c.document, 2, &code), "") << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    // The counterpart to the refusals above: the same characters inside quotes go through
    // unchanged.
    std::string quoted = Sql({{kOrders}, {{0, 0, 0, {{{"A"}}}, {}, {{{"A", "=", "'1; --x'"}}}}}}, 2);
    EXPECT_EQ(quoted, "SELECT A FROM QGPL/ORDERS  WHERE ( A = '1; --x' ) ") << "quoted text is data";
}

// Quotes decide throughout: a slash or comma between them does not separate.
TEST(DbqTableNames, SplitQualifyAndSearchOutsideQuotes)
{
    char library[DBQ_NAME_PART_MAX], file[DBQ_NAME_PART_MAX], member[DBQ_NAME_PART_MAX];
    DbqSplitTableName("QGPL/ORDERS(M1)", library, file, member);
    EXPECT_STREQ(library, "QGPL");
    EXPECT_STREQ(file, "ORDERS");
    EXPECT_STREQ(member, "M1");
    // Without a buffer for the member, the member stays attached to the file name.
    DbqSplitTableName("QGPL/ORDERS(M1)", library, file, nullptr);
    EXPECT_STREQ(file, "ORDERS(M1)");
    DbqSplitTableName("\"A/B\"/F", library, file, member);
    EXPECT_STREQ(library, "\"A/B\"");
    EXPECT_STREQ(file, "F");
    // A name without a slash goes whole into the first part and leaves the file empty.
    DbqSplitTableName("ORDERS", library, file, member);
    EXPECT_STREQ(library, "ORDERS");
    EXPECT_STREQ(file, "");
    // The library "L" would fit on its own, but the oversized file part makes it come back empty
    // too.
    std::string longName = "L/" + std::string(200, 'F');
    DbqSplitTableName(longName.c_str(), library, file, member);
    EXPECT_STREQ(library, "") << "a part past its buffer refuses the name";

    // A part containing a dot or an asterisk is put in quotes, each part by itself, and what
    // follows a colon stays outside them. The 11 characters of ELEVENCHARS are too many for a
    // library, and the result is an empty text.
    struct Case {
        const char* name;
        const char* qualified;
    } cases[] = {
        {"QGPL/ORDERS", "QGPL/ORDERS"},
        {"Q.GPL/OR.DERS(M.1)", "\"Q.GPL\"/\"OR.DERS\"(\"M.1\")"},
        {"LIB*/F.X:Y", "\"LIB*\"/\"F.X\":Y"},
        {"LIB/FILE(MEM)", "LIB/FILE(MEM)"},
        {"ELEVENCHARS/F", ""},
    };
    char out[DBQ_QUALIFIED_MAX];
    for (const Case& c : cases)
        EXPECT_STREQ(DbqQualifyTableName(c.name, 1, out), c.qualified) << c.name;
    EXPECT_STREQ(DbqQualifyTableName("QGPL/ORDERS", 0, out), "");

    const char* text = "'a,b',c";
    // The comma at index 2 lies within the quotes, so the search must reach the one at index 5.
    EXPECT_EQ(DbqFindUnquoted(text, ','), text + 5);
    EXPECT_EQ(DbqFindUnquoted("'a,b'", ','), nullptr);
}

} // namespace
