// The condition builder on the host stand-in through the suite's own driver
// with catalog names: ORDERS.STATUS flags a value list (read with
// SP_COLUMN_VALUES, with descriptions), an object setting keeps
// CUSTOMERS.REGION out of DISTINCT (so it offers no list), and each
// condition's rows are those of a hand-written query.
#include "TablesPageHostFixture.h"

#include "DulOwnerDrawComboBox.h"
#include "KvlConditionBuilder.h"
#include "KvlConditionsDialog.h"

#include <DulTableReference.h>

#include <QAbstractItemView>
#include <QLineEdit>

namespace {

// Each test puts one table and one column into the statement with Query, then works the modal
// dialog inside OnDialog, using the helpers below as the user's hands. After the dialog closes,
// the statement is run and its rows are compared. The tests share one set of host files, so they
// must leave the data unchanged.
class ConditionsHost : public TablesPageHostTest<ConditionsHost> {
public:
    static std::vector<std::string> HostArgs() { return {"--catalog-names", "--for-tests"}; }

protected:
    void SetUp() override
    {
        TablesPageHostTest<ConditionsHost>::SetUp();
        // A skip in the base's SetUp returns only from that function, so it has to be checked here
        // before any host file is written.
        if (IsSkipped())
            return;
        // Made once per process for all tests of this fixture. The sales tables are created
        // without IF NOT EXISTS, so running the script again on the same file would fail.
        static bool made = false;
        if (!made) {
            MakeSales();
            made = true;
        }
    }
    // The sales schema, ORDERS.STATUS's value list with hostile texts among
    // its values, and CUSTOMERS.REGION kept out of DISTINCT.
    void MakeSales()
    {
        // Doubled quotes are SQL escapes: order 15's stored status is ') OR (1=1. That value is in
        // the value list too, so picking it must find exactly this order.
        WriteHostFile("TESTER.db",
                      "CREATE TABLE CUSTOMERS (CUSTNO INTEGER, NAME VARCHAR(30), REGION VARCHAR(10));"
                      "INSERT INTO CUSTOMERS VALUES (1, 'Ann', 'North'), (2, 'O''Brien', 'South');"
                      "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, STATUS VARCHAR(40));"
                      "INSERT INTO ORDERS VALUES (10, 1, 'O'), (11, 1, 'C'), (12, 2, '  X'), (13, 2, 'a,b'), "
                      "(14, 1, 'it''s'), (15, 2, ''') OR (1=1');"
                      "CREATE TABLE ORDER_LINES (ORDERNO INTEGER, LINE INTEGER, ITEM VARCHAR(20));"
                      "INSERT INTO ORDER_LINES VALUES (10, 1, 'pen'), (12, 1, 'cap');");
        WriteHostFile("column_descriptions.sqlite",
                      "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                      "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                      "edit_routine, list_available, join_literal);"
                      "INSERT INTO column_descriptions (library, table_name, column_name, list_available) VALUES "
                      "('TESTER', 'ORDERS', 'STATUS', 1);");
        // The offered list comes from these rows, not from ORDERS: the DROP TABLE text is listed
        // although no order has it. Rows with a remark show as remark, tab, value; those without
        // show the value alone.
        WriteHostFile("column_values.sqlite",
                      "CREATE TABLE IF NOT EXISTS column_values (library, table_name, column_name, value, remarks1, "
                      "remarks2);"
                      "INSERT INTO column_values VALUES ('TESTER', 'ORDERS', 'STATUS', 'O', 'Open', NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', 'C', 'Closed', NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', '  X', NULL, NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', 'it''s', NULL, NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', 'a,b', NULL, NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', '''; DROP TABLE ORDERS; --', 'Hostile', NULL), "
                      "('TESTER', 'ORDERS', 'STATUS', ''') OR (1=1', NULL, NULL);");
        WriteHostFile("object_settings.sqlite",
                      "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                      "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                      "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'CUSTOMERS', 'REGION', NULL, NULL, "
                      "NULL, NULL, NULL, 'N');");
    }
    // Builds the FROM clause and select list from objects instead of parsing SQL text. The
    // reference has to validate before it goes into the FROM clause. The table's own name serves
    // as its alias, so columns are written as ORDERS.STATUS.
    void Query(const char* table, const char* column)
    {
        DulString none;
        none.SetNull(TRUE);
        DulTableReference reference(*m_statement->GetDataSourceAt(0), none, DulString("TESTER"), DulString(table),
                                    none, none);
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        KvlSubQuery& select = m_statement->SubQueryAt(0);
        select.FromClause().InsertAlias(DulTableAlias(table, reference, &select.FromClause()), -1);
        ASSERT_FALSE(m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    }
    void OnDialog(const char* column, const std::function<void(KvlConditionsDialog&)>& steps)
    {
        KvlConditionsDialog dialog(m_attributes, *m_statement, CString(column), nullptr);
        OnModal<KvlConditionsDialog>([&](KvlConditionsDialog* shown) {
            steps(*shown);
            // PressOK has normally closed the dialog by now. If a failed ASSERT ended the steps
            // early, the dialog is still open and DoModal would not return without this reject.
            if (shown->isVisible())
                shown->reject();
        });
        dialog.DoModal();
    }
    static void ChooseOperator(KvlConditionBuilder& builder, const char* op)
    {
        DulOwnerDrawComboBox& operators = builder.OperatorsCombo();
        for (int i = 0; i < operators.count(); ++i) {
            // An entry is a description, a tab and the SQL operator. Only the part after the last
            // tab is compared, and as a whole, so IN does not match NOT IN.
            if (operators.itemText(i).section('\t', -1) == QString::fromUtf8(op)) {
                operators.setCurrentIndex(i);
                // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so
                // it is emitted by hand here and in Pick.
                emit operators.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no operator " << op;
    }
    // Dropping the list down is what fills it, so call this before Pick. A list that does not open
    // gives no entries, even if the combo holds some.
    static std::vector<std::string> Entries(DulOwnerDrawComboBox& combo)
    {
        combo.showPopup();
        const bool open = combo.view()->isVisible();
        combo.hidePopup();
        std::vector<std::string> entries;
        for (int i = 0; open && i < combo.count(); ++i)
            entries.push_back(combo.itemText(i).toStdString());
        return entries;
    }
    static void Pick(DulOwnerDrawComboBox& combo, const std::string& entry)
    {
        const int index = combo.findText(QString::fromStdString(entry));
        ASSERT_GE(index, 0) << entry;
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    static void PressOK(KvlConditionsDialog& dialog)
    {
        dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
        // A condition the dialog refuses would keep it open, so this reports the refusal here and
        // not later as wrong rows.
        EXPECT_FALSE(dialog.isVisible());
    }
};

TEST_F(ConditionsHost, AValueListComesWithDescriptionsAndAPickedValueIsOneItem)
{
    Query("ORDERS", "ORDERS.ORDERNO");
    OnDialog("ORDERS.STATUS", [&](KvlConditionsDialog& dialog) {
        KvlConditionBuilder& builder = dialog.Builder();
        ChooseOperator(builder, "IN");
        ASSERT_TRUE(builder.CombosShown());
        DulOwnerDrawComboBox& combo = builder.ValueCombo(0);
        EXPECT_EQ(Entries(combo), (std::vector<std::string>{"Open\tO", "Closed\tC", "'  X'", "it's", "a,b",
                                                            "Hostile\t'; DROP TABLE ORDERS; --", "') OR (1=1"}));
        combo.showPopup();
        Picture(&dialog, "conditions-dialog-host-values");
        combo.hidePopup();
        Pick(combo, "Closed\tC");
        // Only the value goes into the edit field, without its description. A value with a comma
        // is quoted, because a,b would otherwise read as two items.
        EXPECT_EQ(combo.currentText().toStdString(), "C");
        Pick(combo, "a,b");
        EXPECT_EQ(combo.currentText().toStdString(), "'a,b'");
        // Quoted and bare items may be mixed, and the quote in it's is escaped for SQL. The four
        // items select orders 13, 11, 12 and 14; rows are sorted because neither query has an
        // ORDER BY.
        combo.setEditText("'a,b', C, '  X', it's");
        PressOK(dialog);
    });
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT ORDERNO FROM TESTER.ORDERS WHERE STATUS IN ('a,b', 'C', '  X', 'it''s')")));
    EXPECT_EQ(LastCall("SP_COLUMN_VALUES"), "4: 'ORDERS','TESTER','','STATUS'");
}

// Hostile values picked from the host's list end as one literal each.
TEST_F(ConditionsHost, HostileListedValuesEndAsOneLiteral)
{
    for (const char* entry : {"Hostile\t'; DROP TABLE ORDERS; --", "') OR (1=1"}) {
        // A fresh statement for each entry, or the first entry's condition would still apply to
        // the second.
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        Query("ORDERS", "ORDERS.ORDERNO");
        OnDialog("ORDERS.STATUS", [&](KvlConditionsDialog& dialog) {
            DulOwnerDrawComboBox& combo = dialog.Builder().ValueCombo(0);
            ASSERT_FALSE(Entries(combo).empty());
            Pick(combo, entry);
            PressOK(dialog);
        });
        // No order has the DROP TABLE text as its status, so it finds nothing; the other entry is
        // order 15's status. Had its quote ended the literal early, OR (1=1 could have matched
        // every order.
        EXPECT_EQ(StatementRows(), entry[0] == 'H' ? "" : "15;") << entry;
    }
    EXPECT_EQ(Sorted(QueryRows("SELECT ORDERNO FROM TESTER.ORDERS")), "10;11;12;13;14;15;");
}

TEST_F(ConditionsHost, AColumnKeptOutOfDistinctOffersNoList)
{
    Query("CUSTOMERS", "CUSTOMERS.NAME");
    OnDialog("CUSTOMERS.REGION", [&](KvlConditionsDialog& dialog) {
        KvlConditionBuilder& builder = dialog.Builder();
        // Without a list the builder shows its edit field instead of the combo, and the value is
        // typed there. South is customer 2's region, hence O'Brien.
        EXPECT_FALSE(builder.CombosShown());
        builder.ValueEdit(0).setText("South");
        PressOK(dialog);
    });
    EXPECT_EQ(StatementRows(), "O'Brien;");
}

TEST_F(ConditionsHost, AnyWithATypedSubSelectSelectsTheRowsOfTheHandWrittenQuery)
{
    Query("ORDERS", "ORDERS.ORDERNO");
    OnDialog("ORDERS.ORDERNO", [&](KvlConditionsDialog& dialog) {
        ChooseOperator(dialog.Builder(), "= ANY");
        // Typed without parentheses, which the hand-written query below has around its sub-select.
        // ORDER_LINES holds orders 10 and 12, so those are the orders the condition is meant to
        // pick.
        dialog.Builder().ValueEdit(0).setText("SELECT ORDERNO FROM TESTER.ORDER_LINES");
        PressOK(dialog);
    });
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT ORDERNO FROM TESTER.ORDERS WHERE ORDERNO = ANY (SELECT ORDERNO FROM "
                               "TESTER.ORDER_LINES)")));
}

} // namespace
