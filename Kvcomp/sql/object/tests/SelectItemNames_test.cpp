// Select item names: texts cleaned into names, names made unique within
// their limit (quoted ones kept whole, no UTF-8 character split), and names
// as they stand in a column list.
#include "RefsSqliteFixture.h"

#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <KvlSelectItem.h>
#include <SelectItemNames.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

class SelectItemNamesTest : public SqlObjectTest {};

TEST_F(SelectItemNamesTest, TextsAreCleanedIntoNames)
{
    // The second argument is 1 in a single row, where the two-byte letter stays and makes the name
    // a quoted one; the cent sign, cleaned with 0, goes with both its bytes. A leading digit gets
    // a C just as a keyword does. Quotes are part of the returned name.
    struct {
        const char* text;
        int hostRules;
        const char* name;
    } cases[] = {
        {"T1.ORDER", 0, "CORDER"},       // the qualifier goes, the keyword gets a C
        {"NET-PAY%", 0, "NETPAY"},
        {"9LIVES", 0, "C9LIVES"},
        {"Total Pay", 0, "\"Total Pay\""}, // a blank stays and needs quotes
        {"\"A\"\"B\"", 0, "AB"},          // quotes are characters it cannot hold
        {"PRICE\xC2\xA2", 0, "PRICE"},    // the cent sign, not one byte of it
        {"PRIX\xC3\xA9", 1, "\"PRIX\xC3\xA9\""},
        {"a(b)c, d", 0, "\"abc d\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString text(c.text);
        EXPECT_EQ(Str(CleanItemName(text, c.hostRules, 0)), c.name);
    }
}

TEST_F(SelectItemNamesTest, NamesAreNumberedWithinTheirLimit)
{
    // The limit counts bytes, quotes included. A name that is too long is cut first and looked up
    // afterwards: "Total Pay" is 11 bytes with its quotes, so at 10 it becomes "Total Pa", and as
    // that is taken, "Tota_1". A numbered base is cut to leave four bytes for the suffix, so
    // ABCDEFGHIJ gives ABCDEF_1. A number already at the end is counted on from, QTY_7 to QTY_8,
    // and underscores at the ends go even when the name is free.
    struct {
        const char* source;
        int limit;
        std::set<std::string> taken;
        const char* name;
    } cases[] = {
        {"AMOUNT", 30, {}, "AMOUNT"},
        {"AMOUNT", 30, {"AMOUNT"}, "AMOUNT_1"},
        {"AMOUNT", 30, {"AMOUNT", "AMOUNT_1"}, "AMOUNT_2"},
        {"QTY_7", 30, {"QTY_7"}, "QTY_8"},
        {"_X_", 30, {}, "X"},
        {"ORDER", 30, {}, "CORDER"},
        {"ABCDEFGHIJ", 10, {"ABCDEFGHIJ"}, "ABCDEF_1"},
        {"ABCDEFGHIJKLMN", 10, {}, "ABCDEFGHIJ"},
        {"\"Total Pay\"", 10, {"\"Total Pa\""}, "\"Tota_1\""},
        {"\"A\"\"BCDEFGH\"", 10, {"\"A\"\"BCDEF\""}, "\"A\"\"B_1\""},
        {"\"Total Pay Period\"", 10, {}, "\"Total Pa\""},
        // Two-byte letters: cut between characters, never inside one.
        {"\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85", 9, {}, "\xC3\x85\xC3\x85\xC3\x85\xC3\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const CString name = MakeUniqueItemName(CString(c.source), c.limit, 0, 0,
                                                [&](const CString& n) { return c.taken.count(Str(n)) > 0; });
        EXPECT_EQ(Str(name), c.name);
    }
}

TEST_F(SelectItemNamesTest, LargeNumbersCutTheBaseFurther)
{
    // Every number below 12345 is taken.
    auto taken = [](const CString& name) {
        // A candidate without an underscore counts as taken too, which forces a number onto the
        // base. atol stops at the first character that is not a digit, so the closing quote of
        // "To_12345" does not disturb the comparison.
        const int underscore = name.ReverseFind('_');
        return underscore < 0 || std::atol(static_cast<const char*>(name) + underscore + 1) < 12345;
    };
    // The suffix _12345 needs six bytes instead of the four first set aside, so the base shrinks
    // again: ABCD and six bytes make 10.
    EXPECT_EQ(Str(MakeUniqueItemName(CString("ABCDEFGHIJ"), 10, 0, 0, taken)), "ABCD_12345");
    EXPECT_EQ(Str(MakeUniqueItemName(CString("\"Total Pay\""), 10, 0, 0, taken)), "\"To_12345\"");
    // A doubled quote counts as two bytes that stay together: a limit of 11 less the suffix and
    // the outer quotes leaves three, just enough for the A and the pair.
    EXPECT_EQ(Str(MakeUniqueItemName(CString("\"A\"\"BCDEFGH\""), 11, 0, 0, taken)), "\"A\"\"_12345\"");
}

TEST_F(SelectItemNamesTest, ABatchNamesAsOneByOneWithoutTryingTakenNumbersAgain)
{
    // Each name made is taken at once, as when a statement names its items.
    struct Source {
        const char* text;
        int limit;
    };
    // The order matters, as each source meets the names made before it. The 300 AMOUNT items use
    // numbers up to 299, so AMOUNT_5 ends at AMOUNT_300 and the next AMOUNT at AMOUNT_301;
    // AMOUNT_400 is free and stays as it is.
    std::vector<Source> sources;
    for (int i = 0; i < 300; ++i)
        sources.push_back({"AMOUNT", 30});
    for (const Source& s : {Source{"AMOUNT_5", 30}, Source{"AMOUNT", 30}, Source{"AMOUNT_400", 30},
                            Source{"AMOUNT", 30}, Source{"\"Total Pay\"", 10}, Source{"\"Total Pay\"", 10}})
        sources.push_back(s);
    for (int i = 0; i < 120; ++i)
        sources.push_back({"ABCDEFGHIJ", 10});
    std::set<std::string> alone, batch;
    // Has to outlive the loop: it carries what earlier calls learned about used numbers to later
    // ones, across sources with different texts and limits.
    ItemNameNumbers numbers;
    long tries = 0;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.text);
        const CString one = MakeUniqueItemName(CString(s.text), s.limit, 0, 0,
                                               [&](const CString& n) { return alone.count(Str(n)) > 0; });
        const CString many = MakeUniqueItemName(
            CString(s.text), s.limit, 0, 0, [&](const CString& n) { return ++tries, batch.count(Str(n)) > 0; },
            &numbers);
        ASSERT_EQ(Str(many), Str(one));
        alone.insert(Str(one));
        batch.insert(Str(many));
    }
    // A set drops duplicates, so equal sizes prove that no name was made twice for the 426
    // sources.
    EXPECT_EQ(batch.size(), sources.size());
    // Naming one by one tries tens of thousands here; the batch a few per name.
    EXPECT_LT(tries, 4 * static_cast<long>(sources.size()));
}

TEST_F(SelectItemNamesTest, AColumnListQuotesWhatIsNotOneName)
{
    // A name is left as it is when it is plain, or quoted with its inner quotes doubled. "A" B"
    // starts and ends with a quote but has a single one inside, so its three quotes are doubled
    // and a new pair is put around it. Quoting X) , (Y keeps its parenthesis from closing the
    // column list early.
    struct {
        const char* name;
        const char* listed;
    } cases[] = {
        {"DEPT", "DEPT"},
        {"Total Pay", "\"Total Pay\""},
        {"\"Total Pay\"", "\"Total Pay\""},
        {"\"A\" B\"", "\"\"\"A\"\" B\"\"\""}, // quotes at both ends, not one name
        {"X) , (Y", "\"X) , (Y\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Str(ItemListName(CString(c.name))), c.listed);
    }
}

// The names of a statement's items on SQLite.
class StatementNamesTest : public RefsSqliteTest {
protected:
    // A failed ASSERT returns from Parse but not from the test that called it, so the test goes on
    // with a statement that is not ready and may fail again further down.
    void Parse(const char* text)
    {
        ASSERT_FALSE(m_statement->SetText(text)->HasError()) << MessageOf(*m_statement->GetSqlError());
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }
    void Name(int item, const char* name, const char* systemName)
    {
        m_statement->SelectItemAt(item)->SetName(name);
        m_statement->SelectItemAt(item)->SetSystemName(systemName);
    }
    // Writing the text can change the statement: an item whose names are empty is given default
    // ones, and these stay on the item afterwards.
    std::string ItemText(int withSystemNames)
    {
        CString text;
        m_statement->GetSelectItemText(text, withSystemNames, 1);
        return Str(text);
    }
};

TEST_F(StatementNamesTest, DefaultNamesComeFromTheColumnOrAreNumbered)
{
    // Validation gives the items their default names; the next number goes
    // to the next column without one.
    Parse("SELECT O.ID, UCASE(O.NAME), O.ID + 1, O.AMT * 2, O.ID - 1 FROM ORDERS O");
    // Each entry is name|system name. UCASE over NAME joins both words, in mixed case for the name
    // and in upper case for the system name; the arithmetic items have no single column to be
    // named after and get numbers.
    const char* expected[] = {"ID|ID", "UcaseName|UCASENAME", "COLUMN0000|COLUMN0000", "COLUMN0001|COLUMN0001",
                              "COLUMN0002|COLUMN0002"};
    for (int i = 0; i < 5; ++i) {
        const KvlSelectItem& item = m_statement->SelectItemAt(i);
        EXPECT_EQ(Str(item->Name()) + "|" + Str(item->SystemName()), expected[i]) << i;
    }
    CString name, systemName;
    // The third column is already COLUMN0000, but asking for it again draws the next number
    // instead of returning the name it has.
    m_statement->MakeDefaultItemNames(*m_statement->SelectClause(0).ColumnAt(2), name, systemName);
    EXPECT_EQ(Str(name) + "|" + Str(systemName), "COLUMN0003|COLUMN0003");
    DulResultColumn sum(CString("SUM(O.AMT)"), m_statement->GetFromClause(0));
    m_statement->MakeDefaultItemNames(sum, name, systemName);
    EXPECT_EQ(Str(name) + "|" + Str(systemName), "SumAmt|SUMAMT");
}

TEST_F(StatementNamesTest, NamesAreFoundAndMadeUniqueAmongTheItems)
{
    Parse("SELECT O.ID, O.AMT, O.NAME FROM ORDERS O");
    Name(0, "AMOUNT", "ABCDEFGHIJ");
    Name(1, "AMOUNT_1", "AMT");
    Name(2, "QTY_7", "QTY");
    // An unquoted name is compared without regard to case, a quoted one as written, so amount
    // finds item 0 and "amount" finds nothing. The flag picks which name is searched: QTY_7 is the
    // name of item 2 but not its system name.
    struct {
        const char* name;
        int bySystemName;
        int found;
    } finds[] = {
        {"amount", 0, 0}, {"\"amount\"", 0, -1}, {"AMOUNT_1", 0, 1}, {"amt", 1, 1}, {"QTY_7", 1, -1},
    };
    for (const auto& f : finds)
        EXPECT_EQ(m_statement->FindSelectItem(f.name, f.bySystemName), f.found) << f.name;
    // A name with a blank, or a keyword, is found only in its own case.
    Name(0, "Total Pay", "Select");
    EXPECT_EQ(m_statement->FindSelectItem("total pay", 0), -1);
    EXPECT_EQ(m_statement->FindSelectItem("Total Pay", 0), 0);
    EXPECT_EQ(m_statement->FindSelectItem("SELECT", 1), -1);
    EXPECT_EQ(m_statement->FindSelectItem("Select", 1), 0);
    Name(0, "AMOUNT", "ABCDEFGHIJ");
    // Names and system names are separate sets: QTY_7 is taken among the names and becomes QTY_8,
    // but it is free among the system names, where item 2 is QTY.
    struct {
        const char* source;
        int limit;
        int bySystemName;
        const char* made;
    } makes[] = {
        {"AMOUNT", 30, 0, "AMOUNT_2"},
        {"QTY_7", 30, 0, "QTY_8"},
        {"PRICE", 30, 0, "PRICE"},
        {"ABCDEFGHIJ", 10, 1, "ABCDEF_1"},
        {"QTY_7", 10, 1, "QTY_7"},
    };
    for (const auto& m : makes) {
        CString made;
        m_statement->MakeItemName(CString(m.source), made, m.limit, m.bySystemName);
        EXPECT_EQ(Str(made), m.made) << m.source;
    }
}

TEST_F(StatementNamesTest, ManyColumnsOfOneNameAreNumberedInTurn)
{
    std::string text = "SELECT O.ID";
    for (int i = 1; i < 2000; ++i)
        text += ", O.ID";
    Parse((text + " FROM ORDERS O").c_str());
    ASSERT_EQ(m_statement->NumberOfSelectItems(), 2000);
    for (int i : {0, 1, 2, 1999}) {
        const std::string expected = i == 0 ? "ID" : "ID_" + std::to_string(i);
        EXPECT_EQ(Str(m_statement->SelectItemAt(i)->Name()), expected);
        EXPECT_EQ(Str(m_statement->SelectItemAt(i)->SystemName()), expected);
    }
}

TEST_F(StatementNamesTest, TheColumnListNamesEveryItemOnce)
{
    // Validation named the third item COLUMN0000; emptied, it takes the
    // next number.
    Parse("SELECT O.NAME, O.ID, O.AMT * 2 FROM ORDERS O");
    EXPECT_EQ(Str(m_statement->SelectItemAt(2)->Name()), "COLUMN0000");
    Name(0, "Total Pay", "TOTPAY");
    Name(1, "DEPT", "DEPT");
    Name(2, "", "");
    // FOR COLUMN is written where the two names differ, so DEPT stands alone. The emptied item
    // gets 0001 although 0000 is no longer in use, because the count does not go back.
    EXPECT_EQ(ItemText(1), "(\"Total Pay\" FOR COLUMN TOTPAY,DEPT,COLUMN0001)");
    EXPECT_EQ(Str(m_statement->SelectItemAt(2)->Name()), "COLUMN0001");
    // SQLite has no FOR COLUMN, so the list for it is made without system names.
    RefsExec("CREATE VIEW NAMED_LIST " + ItemText(0) + " AS SELECT NAME, ID, AMT * 2 FROM ORDERS");
    EXPECT_EQ(RefsRows("SELECT \"Total Pay\", DEPT, COLUMN0001 FROM NAMED_LIST ORDER BY 2"), "one|1|21.0;two|2|40.5;");

    // A name that only looks quoted is quoted whole: the view still has
    // exactly three columns.
    Name(0, "\"X\") , (Y\"", "");
    EXPECT_EQ(ItemText(0), "(\"\"\"X\"\") , (Y\"\"\",DEPT,COLUMN0001)");
    RefsExec("CREATE VIEW ODD_LIST " + ItemText(0) + " AS SELECT NAME, ID, AMT * 2 FROM ORDERS");
    EXPECT_EQ(RefsRows("SELECT DEPT FROM ODD_LIST ORDER BY 1"), "1;2;");
    Name(0, "\"Mixed Name\"", "MIXED");
    EXPECT_EQ(ItemText(1), "(\"Mixed Name\" FOR COLUMN MIXED,DEPT,COLUMN0001)");
}

TEST_F(StatementNamesTest, AColumnAddedWithoutANameIsNamedByItsStatement)
{
    Parse("SELECT O.ID FROM ORDERS O");
    // The two expressions draw the numbers 0000 and 0001; NAME comes from the column and TOTAL
    // from the AS clause, without using a number up.
    for (const char* text : {"O.AMT * 2", "O.NAME", "O.AMT AS TOTAL", "O.ID + 1"}) {
        ASSERT_FALSE(m_statement->AddSelectItem(CString(text), DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0)
                         .HasError())
            << text;
    }
    std::string names;
    for (int i = 1; i < m_statement->NumberOfSelectItems(); ++i) {
        const KvlSelectItem& item = m_statement->SelectItemAt(i);
        names += Str(item->Name()) + "|" + Str(item->SystemName()) + ";";
    }
    EXPECT_EQ(names, "COLUMN0000|COLUMN0000;NAME|NAME;TOTAL|TOTAL;COLUMN0001|COLUMN0001;");
}

} // namespace
