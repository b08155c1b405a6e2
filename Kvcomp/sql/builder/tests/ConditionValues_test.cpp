// The allowed values of the condition builder's value combos on the SQLite
// sales schema (read with SELECT DISTINCT): filled once per column, picked
// entries as values, masks by type and locale, and a source error.
#include "ConditionsTestSupport.h"

#include "DulEditMask.h"
#include "DulEditMaskManager.h"
#include "DulLocaleSource.h"
#include "DulOwnerDrawComboBox.h"
#include "DulProfileInfo.h"

#include <DulMessageHandler.h>
#include <DulStatusDialog.h>

#include <QAbstractItemView>
#include <QPushButton>

#include <memory>

namespace {

// The user's settings from a locale of the system while it lives.
class SalesLocale {
public:
    explicit SalesLocale(const char* name) : m_source(name)
    {
        m_previous = DulLocaleSource::Install(&m_source);
        DulProfileInfo::OnChange();
    }
    ~SalesLocale()
    {
        DulLocaleSource::Install(m_previous);
        DulProfileInfo::OnChange();
    }

private:
    DulPosixLocaleSource m_source;
    DulLocaleSource* m_previous = nullptr;
};

std::vector<std::string> Entries(const DulOwnerDrawComboBox& combo)
{
    std::vector<std::string> entries;
    for (int i = 0; i < combo.count(); ++i)
        entries.push_back(combo.itemText(i).toStdString());
    return entries;
}

// Drops the list down as a click does; whether it opened.
bool Open(DulOwnerDrawComboBox& combo)
{
    combo.showPopup();
    const bool open = combo.view()->isVisible();
    combo.hidePopup();
    return open;
}

// Stands in for the event loop while values are fetched: presses Cancel on
// the newest status dialog, as the user does in its window.
int CancellingPump(int)
{
    const auto& dialogs = DulMessageHandler::StatusDialogs();
    if (!dialogs.empty())
        dialogs.back()->Cancel();
    return 0;
}

} // namespace

class ConditionValuesTest : public ConditionsTest {
protected:
    // The entries value combo 0 offers for the column (from the select
    // list when it is there, else from its table's catalog).
    std::vector<std::string> ValuesOf(const char* column, const char* op = "=")
    {
        std::vector<std::string> entries;
        OnDialog(column, -1, [&](KvlConditionsDialog& dialog) {
            ChooseOperator(dialog.Builder(), op);
            EXPECT_TRUE(dialog.Builder().CombosShown()) << column;
            EXPECT_TRUE(Open(dialog.Builder().ValueCombo(0))) << column;
            entries = Entries(dialog.Builder().ValueCombo(0));
        });
        return entries;
    }
};

TEST_F(ConditionValuesTest, TheListIsReadOncePerColumnAndAPickedEntryBecomesOneValue)
{
    Query({"ORDERS"}, {"ORDERS.ORDERNO", "ORDERS.STATUS"});
    OnDialog("ORDERS.STATUS", -1, [&](KvlConditionsDialog& dialog) {
        KvlConditionBuilder& builder = dialog.Builder();
        ChooseOperator(builder, "IN");
        DulOwnerDrawComboBox& combo = builder.ValueCombo(0);
        ASSERT_TRUE(builder.CombosShown());
        ASSERT_TRUE(Open(combo));
        EXPECT_EQ(Entries(combo), (std::vector<std::string>{"'  X'", "C", "O", "a,b", "it's"}));
        combo.showPopup();
        Picture(&dialog, "conditions-dialog-values-open");
        combo.hidePopup();
        // Read once: a second drop-down leaves what the first put there.
        combo.removeItem(0);
        ASSERT_TRUE(Open(combo));
        EXPECT_EQ(combo.count(), 4);
        const int ab = combo.findText("a,b");
        combo.setCurrentIndex(ab);
        emit combo.activated(ab);
        EXPECT_EQ(combo.currentText().toStdString(), "'a,b'");
        combo.setEditText(combo.currentText() + ", '  X'");
        dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    EXPECT_EQ(StatementRows(), QueryRows("SELECT ORDERNO, STATUS FROM ORDERS WHERE STATUS IN ('a,b', '  X')"));
    EXPECT_EQ(Boxes().size(), 0u);
}

// A read cancelled in its status dialog shows what came and is not kept as
// the column's list: the next drop-down reads the values again, silently.
TEST_F(ConditionValuesTest, ACancelledReadIsReadAgainAtTheNextDropDown)
{
    Query({"ORDERS"}, {"ORDERS.ORDERNO", "ORDERS.STATUS"});
    OnDialog("ORDERS.STATUS", -1, [&](KvlConditionsDialog& dialog) {
        DulOwnerDrawComboBox& combo = dialog.Builder().ValueCombo(0);
        ASSERT_TRUE(dialog.Builder().CombosShown());
        const DulMessageHandler::Pump previous = DulMessageHandler::SetPump(CancellingPump);
        Open(combo);
        DulMessageHandler::SetPump(previous);
        EXPECT_LT(combo.count(), 5);
        ASSERT_TRUE(Open(combo));
        EXPECT_EQ(Entries(combo), (std::vector<std::string>{"'  X'", "C", "O", "a,b", "it's"}));
    });
    EXPECT_EQ(Boxes().size(), 0u);
}

TEST_F(ConditionValuesTest, ValuesShowInTheUsersFormOfTheirType)
{
    Query({"ORDERS"}, {"ORDERS.ORDERNO"});
    {
        SalesLocale american("en_US.UTF-8");
        EXPECT_EQ(ValuesOf("ORDERS.ORDERED"),
                  (std::vector<std::string>{"12/31/2023", "01/05/2024", "02/10/2024", "03/15/2024"}));
    }
    SalesLocale german("de_DE.UTF-8");
    NewStatement();
    // SQLite hands DECIMAL values over as text, so a DOUBLE column shows the mask.
    Query({"ORDERS", "PRICES"}, {"ORDERS.ORDERNO"});
    EXPECT_EQ(ValuesOf("PRICES.PRICE"), (std::vector<std::string>{"1", "3", "5,5", "9", "12,25"}));
    EXPECT_EQ(ValuesOf("ORDERS.STATUS"), (std::vector<std::string>{"'  X'", "C", "O", "a,b", "it's"}));
}

TEST_F(ConditionValuesTest, MasksFollowTheTypeClass)
{
    DulEditMaskManager masks;
    for (SqlDataType type : {SqlInteger, SqlDecimal, SqlSmallInt, SqlDouble})
        EXPECT_EQ(KvlConditionBuilder::GetAllowedValuesMask(masks, type)->GetType(), DulEditMask::Numeric) << type;
    EXPECT_EQ(KvlConditionBuilder::GetAllowedValuesMask(masks, SqlDate)->GetType(), DulEditMask::Date);
    EXPECT_EQ(KvlConditionBuilder::GetAllowedValuesMask(masks, SqlTimeStamp)->GetType(), DulEditMask::TimeStamp);
    for (SqlDataType type : {SqlChar, SqlVarChar, SqlBinary, SqlBit})
        EXPECT_EQ(KvlConditionBuilder::GetAllowedValuesMask(masks, type), nullptr) << type;
}

TEST_F(ConditionValuesTest, ASourceErrorIsShownAndKeepsTheListClosed)
{
    RefsExec("CREATE TABLE GONE (CODE VARCHAR(5))", kConditionsDsn);
    Query({"GONE"}, {"GONE.CODE"});
    RefsExec("DROP TABLE GONE", kConditionsDsn);
    OnDialog("GONE.CODE", -1, [&](KvlConditionsDialog& dialog) {
        ASSERT_TRUE(dialog.Builder().CombosShown());
        EXPECT_FALSE(Open(dialog.Builder().ValueCombo(0)));
        EXPECT_EQ(dialog.Builder().ValueCombo(0).count(), 0);
    });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("GONE"), std::string::npos) << Boxes()[0];
}

// The condition text of a column, an operator entry and the values as typed.
TEST(ConditionText, EachOperatorWritesItsConditionFromTheValuesAsTyped)
{
    struct Case {
        const char* column;
        SqlDataType type;
        const char* op;
        const char* value1;
        const char* value2;
        const char* text;
    };
    const Case cases[] = {
        {"O.QTY", SqlSmallInt, "Is between\tBETWEEN", "&V", "", "O.QTY BETWEEN &V AND &V"},
        {"O.QTY", SqlSmallInt, "Is not between\tNOT BETWEEN", "1", "&W", "O.QTY NOT BETWEEN 1 AND &W"},
        {"O.STATUS", SqlVarChar, "Is in\tIN", "select STATUS from T", "", "O.STATUS IN ( select STATUS from T )"},
        {"O.STATUS", SqlVarChar, "Is in\tIN", "&L", "", "O.STATUS IN ( &L )"},
        {"O.STATUS", SqlVarChar, "Has any values\tEXISTS", "SELECT 1 FROM T", "", " EXISTS ( SELECT 1 FROM T )"},
        {"O.STATUS", SqlVarChar, "Has no value\tIS NULL", "ignored", "", "O.STATUS IS NULL "},
        {"O.NO", SqlInteger, "Is one of\t= ANY", "(SELECT NO FROM T)", "", "O.NO = ANY (SELECT NO FROM T)"},
        {"O.STATUS", SqlChar, "Is like\tLIKE", "it's%", "", "O.STATUS LIKE 'it''s%'"},
    };
    for (const Case& c : cases) {
        CString text;
        std::unique_ptr<DulPredicate> predicate(
            KvlConditionBuilder::BuildCondition(c.column, c.type, c.op, c.value1, c.value2, ',', text));
        EXPECT_EQ(Str(text), c.text) << c.op << " " << c.value1;
    }
}

// Under de-DE a number's decimal comma reaches SQL as a point; a character
// value keeps its comma.
TEST(ConditionText, ANumbersDecimalCommaBecomesAPoint)
{
    SalesLocale german("de_DE.UTF-8");
    const auto text = [](const char* column, SqlDataType type, const char* op, const char* value) {
        CString built;
        delete KvlConditionBuilder::BuildCondition(column, type, op, value, "", ';', built);
        return Str(built);
    };
    EXPECT_EQ(text("O.AMOUNT", SqlDecimal, "=", "1,5"), "O.AMOUNT = 1.5");
    EXPECT_EQ(text("O.STATUS", SqlChar, "=", "1,5"), "O.STATUS = '1,5'");
    EXPECT_EQ(text("O.STATUS", SqlChar, "Is in\tIN", "a; 'b;c'"), "O.STATUS IN ('a','b;c')");
}
