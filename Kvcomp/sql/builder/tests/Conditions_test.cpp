// The condition builder and the Conditions dialog on the SQLite sales
// schema: values as SQL text, every operator built from the controls,
// hostile values, a join condition, editing, and allowed values.
#include "ConditionsTestSupport.h"

#include "AssistantTestSupport.h"

#include "DulOwnerDrawComboBox.h"
#include "DulSearchList.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlExpressionDialog.h"

#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvWindowMessage.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <iostream>

namespace {

// One call of FormatField and the text it must give. The predicate type decides between one
// literal and a list, and the SQL type decides whether quotes are added.
struct FormatCase {
    const char* value;
    PredicateType type;
    SqlDataType sqlType;
    const char* expected;
};

} // namespace

// Calls FormatField directly, with neither dialog nor statement. Character text gets outer quotes
// and each quote inside is doubled, so O'Brien becomes 'O''Brien'; text that already reads as one
// whole literal, such as 'abc', is kept.
TEST(ConditionFormat, ValuesBecomeOneLiteralOrOneLiteralPerListItem)
{
    // 'x' OR 'a'='a' starts and ends with a quote but is not one literal, as its inner quotes are
    // not doubled; it is therefore quoted as plain text. In a list, a comma splits items only
    // outside quotes, so ('x,y', z) gives two. A lone opening quote is dropped when the list is
    // one item, but kept as data when a comma follows: 'abc, def gives '''abc' and 'def'. Numbers
    // are only trimmed, and an empty value stays empty instead of becoming ''.
    const FormatCase cases[] = {
        {"O'Brien", ComparisonPredicate, SqlVarChar, "'O''Brien'"},
        {"'abc'", ComparisonPredicate, SqlChar, "'abc'"},
        {"'x' OR 'a'='a'", ComparisonPredicate, SqlVarChar, "'''x'' OR ''a''=''a'''"},
        {"'a' || (SELECT NAME FROM CUSTOMERS) || 'b'", LikePredicate, SqlVarChar,
         "'''a'' || (SELECT NAME FROM CUSTOMERS) || ''b'''"},
        {"'; DROP TABLE ORDERS; --", ComparisonPredicate, SqlVarChar, "'''; DROP TABLE ORDERS; --'"},
        {"  12  ", ComparisonPredicate, SqlInteger, "12"},
        {"2024-01-05", BetweenPredicate, SqlDate, "'2024-01-05'"},
        {"", ComparisonPredicate, SqlChar, ""},
        {"(A, B,C)", InPredicate, SqlVarChar, "('A','B','C')"},
        {"('x,y', z)", InPredicate, SqlVarChar, "('x,y','z')"},
        {"('abc)", InPredicate, SqlVarChar, "('abc')"},
        {"('abc, def)", InPredicate, SqlVarChar, "('''abc','def')"},
        {"( 'a') OR (1=1 )", InPredicate, SqlVarChar, "('''a'') OR (1=1')"},
        {"('it''s', 'O')", InPredicate, SqlChar, "('it''s','O')"},
        {"(1, 2 ,3)", InPredicate, SqlInteger, "(1,2,3)"},
        {"()", InPredicate, SqlInteger, "()"},
    };
    for (const FormatCase& c : cases) {
        CString result;
        KvlConditionBuilder::FormatField(c.value, c.type, c.sqlType, result);
        EXPECT_EQ(Str(result), c.expected) << c.value;
    }
}

TEST(ConditionFormat, OperatorEntriesNameTheirKind)
{
    // An entry is either a bare operator or a label, a tab and the SQL part. The operator must
    // match as a whole: "=>=" is made of valid operators but is none itself, so it gives
    // NoPredicate, as does an empty entry.
    const std::pair<const char*, PredicateType> cases[] = {
        {"=", ComparisonPredicate},        {"<>", ComparisonPredicate},
        {"Is not between\tNOT BETWEEN", BetweenPredicate}, {"Is in\tIN", InPredicate},
        {"Is not like\tNOT LIKE", LikePredicate},          {"Has a value\tIS NOT NULL", NullPredicate},
        {"Has any values\tEXISTS", ExistsPredicate},       {"Is not < any of\t>= ALL", QuantifiedPredicate},
        {"", NoPredicate},                                 {"=>=", NoPredicate},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(KvlConditionBuilder::GetPredicateType(text), type) << text;
}

// Rows are compared instead of SQL text, so the builder may add aliases or write its literals
// differently as long as the condition selects the same orders.
TEST_F(ConditionsTest, EveryOperatorBuiltFromTheControlsSelectsTheRowsOfTheHandWrittenQuery)
{
    // The operator is given by its SQL part, and value2 is filled only for BETWEEN. The where text
    // can use bare column names because the query it goes into reads ORDERS alone.
    struct Case {
        const char* column;
        const char* op;
        const char* value1;
        const char* value2;
        const char* where;
    };
    // The IN lists are typed without parentheses, which the finished condition must have. The
    // quoted 'a,b' has to stay one item, and the unclosed 'abc must still end as a complete
    // literal.
    const Case cases[] = {
        {"ORDERS.STATUS", "=", "O", "", "STATUS = 'O'"},
        {"ORDERS.QTY", "<>", "2", "", "QTY <> 2"},
        {"ORDERS.QTY", "BETWEEN", "1", "4", "QTY BETWEEN 1 AND 4"},
        {"ORDERS.STATUS", "IN", "O, C", "", "STATUS IN ('O', 'C')"},
        {"ORDERS.STATUS", "IN", "'a,b', O", "", "STATUS IN ('a,b', 'O')"},
        {"ORDERS.STATUS", "NOT IN", "'abc", "", "STATUS NOT IN ('abc')"},
        {"ORDERS.STATUS", "LIKE", "%X", "", "STATUS LIKE '%X'"},
        {"ORDERS.QTY", "IS NULL", "", "", "QTY IS NULL"},
        // The sub-select's table gets an alias, so its own name is written as that alias.
        {"ORDERS.ORDERNO", "EXISTS", "SELECT LINE FROM ORDER_LINES WHERE ORDER_LINES.ORDERNO = ORDERS.ORDERNO", "",
         "EXISTS (SELECT LINE FROM ORDER_LINES WHERE ORDER_LINES.ORDERNO = ORDERS.ORDERNO)"},
    };
    for (const Case& c : cases) {
        // Each row needs its own statement; otherwise the conditions of earlier rows would stay in
        // the WHERE clause and narrow the result.
        NewStatement();
        Query({"ORDERS"}, {"ORDERS.ORDERNO"});
        EXPECT_EQ(AddCondition(c.column, c.op, c.value1, c.value2), "") << c.op;
        EXPECT_EQ(StatementRows(), QueryRows(std::string("SELECT ORDERNO FROM ORDERS WHERE ") + c.where)) << c.op;
    }
}

// Each hostile value ends as one literal of its condition (no row, or the
// rows of that literal) or is refused with the model's message; the
// tables stay as they were.
TEST_F(ConditionsTest, HostileValuesEndAsOneLiteralOrAreRefused)
{
    // The value is a std::string because one row builds 10000 characters at run time, while where
    // stays a pointer so that null can differ from an empty text.
    struct Case {
        const char* column;
        const char* op;
        std::string value;
        const char* where; // null: refused; empty: refused or no row
    };
    // Text for the character column NAME can always be quoted, so those rows are accepted; the
    // numeric CUSTNO has no quotes to hide behind, so text that is no number is refused. NAME =
    // 'x' stands for a condition that finds nobody. The literal "\x01" "d" is split because the
    // hex escape would otherwise take the d as another digit. The last two values exceed a 64-bit
    // integer and a double, where either a refusal or an empty result will do.
    const Case cases[] = {
        {"CUSTOMERS.NAME", "=", "O'Brien", "NAME = 'O''Brien'"},
        {"CUSTOMERS.NAME", "=", "'; DROP TABLE ORDERS; --", "NAME = '''; DROP TABLE ORDERS; --'"},
        {"CUSTOMERS.NAME", "=", "'x' OR 'a'='a'", "NAME = '''x'' OR ''a''=''a'''"},
        {"CUSTOMERS.NAME", "IN", "'a') OR (1=1", "NAME IN ('''a'') OR (1=1')"},
        {"CUSTOMERS.NAME", "LIKE", "'a' || (SELECT MAX(NAME) FROM CUSTOMERS) || 'b'", "NAME LIKE 'x'"},
        {"CUSTOMERS.NAME", "=", "a\tb\nc\x01" "d", "NAME = 'x'"},
        {"CUSTOMERS.NAME", "=", std::string(10000, 'n'), "NAME = 'x'"},
        {"CUSTOMERS.CUSTNO", "=", "1 OR 1=1", nullptr},
        {"CUSTOMERS.CUSTNO", "=", "1) OR (1=1", nullptr},
        {"CUSTOMERS.CUSTNO", "IN", "(SELECT CUSTNO FROM ORDERS) OR (1=1", nullptr},
        {"CUSTOMERS.CUSTNO", "IN", "1, 2) OR (1=1", nullptr},
        {"CUSTOMERS.CUSTNO", "=", "99999999999999999999", ""},
        {"CUSTOMERS.CUSTNO", "=", "1E400", ""},
    };
    // Taken before the first hostile value and compared after the last, so a DROP or change of
    // ORDERS by any row shows up at the end.
    const std::string before = QueryRows("SELECT ORDERNO, STATUS FROM ORDERS");
    for (const Case& c : cases) {
        NewStatement();
        Query({"CUSTOMERS"}, {"CUSTOMERS.CUSTNO"});
        const std::string refused = AddCondition(c.column, c.op, c.value.c_str());
        // The null check has to come before the next test, which reads the first character of
        // where.
        if (c.where == nullptr) {
            EXPECT_NE(refused, "") << c.value;
            // A refusal must also leave the statement without the condition, not just show a
            // message.
            EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0) << c.value;
            continue;
        }
        if (*c.where == '\0') {
            // The statement is run only if the condition was accepted, since a non-empty refusal
            // already settles the check.
            EXPECT_TRUE(!refused.empty() || StatementRows().empty()) << c.value;
            continue;
        }
        EXPECT_EQ(refused, "") << c.value;
        EXPECT_EQ(StatementRows(), QueryRows(std::string("SELECT CUSTNO FROM CUSTOMERS WHERE ") + c.where)) << c.value;
    }
    EXPECT_EQ(QueryRows("SELECT ORDERNO, STATUS FROM ORDERS"), before);
}

// A condition comparing columns of two tables becomes a join condition: the
// notice is shown and the dialog closes with the join in the statement.
TEST_F(ConditionsTest, AJoinConditionClosesTheDialogWithTheJoinInTheStatement)
{
    Query({"CUSTOMERS", "ORDERS"}, {"CUSTOMERS.NAME", "ORDERS.ORDERNO"});
    // The result is "" because the dialog closed, even though a notice was shown; the notice is
    // therefore looked up in Boxes(). The typed ORDERS.CUSTNO must be read as a column and not
    // quoted as text.
    EXPECT_EQ(AddCondition("CUSTOMERS.CUSTNO", "=", "ORDERS.CUSTNO"), "");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("is a join condition"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(StatementRows(),
              QueryRows("SELECT C.NAME, O.ORDERNO FROM CUSTOMERS C, ORDERS O WHERE C.CUSTNO = O.CUSTNO"));
}

TEST_F(ConditionsTest, EditingALineShowsItsValuesAsTypedAndReplacesIt)
{
    Query({"CUSTOMERS"}, {"CUSTOMERS.CUSTNO"});
    ASSERT_EQ(AddCondition("CUSTOMERS.NAME", "=", "O'Brien"), "");
    ASSERT_EQ(AddCondition("CUSTOMERS.NAME", "IN", "'Ann', 'Cy'"), "");
    DulSearchList list(m_select->GetWhereClause(), m_select->GetHavingClause(), m_select);
    list.SetConjunctionAt(1, ConjunctionOr);
    m_select->ReplaceSearchList(list);
    std::string first, second;
    OnDialog(nullptr, 0, [&](KvlConditionsDialog& dialog) {
        first = Value(dialog.Builder(), 0);
        SetValue(dialog.Builder(), 0, "Cy");
        dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    OnDialog(nullptr, 1, [&](KvlConditionsDialog& dialog) {
        second = Value(dialog.Builder(), 0);
        Picture(&dialog, "conditions-dialog-edit");
    });
    // The value comes back as it was typed, without the outer quotes and the doubled quote of the
    // SQL literal; the list comes back without its parentheses.
    EXPECT_EQ(first, "O'Brien");
    EXPECT_EQ(second, "'Ann', 'Cy'");
    EXPECT_EQ(StatementRows(), QueryRows("SELECT CUSTNO FROM CUSTOMERS WHERE NAME = 'Cy' OR NAME IN ('Ann', 'Cy')"));
}

// A value SQL text cannot hold is refused whole with its reason; a long
// paste is kept whole (never cut to an edit's default length).
TEST_F(ConditionsTest, ValuesSqlTextCannotHoldAreRefusedAndLongPastesStayWhole)
{
    // The length is passed because construction from a plain C string would stop at the NUL and
    // keep only "a".
    const std::string nul("a\0b", 3);
    const std::string longest(70000, 'p');
    for (const std::string& value : {nul, longest}) {
        NewStatement();
        Query({"CUSTOMERS"}, {"CUSTOMERS.CUSTNO"});
        std::string refused;
        // AddCondition takes a C string and would lose everything after the NUL, so the value is
        // put into the control here as a QString with its full size.
        OnDialog("CUSTOMERS.NAME", -1, [&](KvlConditionsDialog& dialog) {
            KvlConditionBuilder& builder = dialog.Builder();
            const QString text = QString::fromUtf8(value.data(), int(value.size()));
            if (builder.CombosShown())
                builder.ValueCombo(0).setEditText(text);
            else
                builder.ValueEdit(0).setText(text);
            dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
            // A message alone does not prove a refusal, as a join notice also shows one; the
            // dialog must still be open as well.
            refused = dialog.isVisible() && !Boxes().empty() ? Boxes().back() : "";
        });
        EXPECT_NE(refused, "") << value.size();
        EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0) << value.size();
    }
    // One message per refused value, in the order of the loop, so the first belongs to the NUL.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find("NUL"), std::string::npos) << Boxes()[0];

    NewStatement();
    Query({"CUSTOMERS"}, {"CUSTOMERS.CUSTNO"});
    // 40000 characters is beyond QLineEdit's default maximum of 32767 but is accepted, while the
    // 70000 above are refused.
    EXPECT_EQ(AddCondition("CUSTOMERS.NAME", "=", std::string(40000, 'p').c_str()), "");
    EXPECT_NE(Where().find(std::string(40000, 'p')), std::string::npos);
    EXPECT_EQ(StatementRows(), "");
}

// Expression... hands the condition to the Expression dialog, whose OK adds
// it through the builder's check; a join typed there closes both dialogs too.
TEST_F(ConditionsTest, TheExpressionPathAddsTheConditionAndAJoinCloses)
{
    Query({"CUSTOMERS", "ORDERS"}, {"CUSTOMERS.NAME", "ORDERS.ORDERNO"});
    // Both texts go into the same statement, so the final query joins them with AND.
    for (const char* text : {"CUSTOMERS.CUSTNO = ORDERS.CUSTNO", "ORDERS.QTY > 3"}) {
        bool closed = false;
        OnDialog("ORDERS.QTY", -1, [&](KvlConditionsDialog& dialog) {
            // The steps for the Expression dialog are set up before the click, because the click
            // opens that dialog modally and does not return until it closes.
            OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* expression) {
                auto* edit = expression->findChild<QPlainTextEdit*>(QString::number(KvlExpressionBuilder::IDC_EXPRESSION));
                edit->setPlainText(text);
                expression->findChild<QPushButton*>(QString::number(IDOK))->click();
                // If OK was refused, the dialog has to be closed here, or its modal loop would
                // never end.
                if (expression->isVisible())
                    expression->reject();
            });
            dialog.findChild<QPushButton*>(QString::number(KvlConditionsDialog::IDC_EXPRESSION))->click();
            // Read inside the steps, because OnDialog cancels a dialog left open and afterwards it
            // would look closed in every case.
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << text;
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("is a join condition"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(StatementRows(), QueryRows("SELECT C.NAME, O.ORDERNO FROM CUSTOMERS C, ORDERS O "
                                         "WHERE C.CUSTNO = O.CUSTNO AND O.QTY > 3"));
}

// With variables in use, OK on a condition whose variable holds another kind
// of value asks whether the variable takes the condition's: Yes changes its
// value type, No keeps it, and the condition is added either way.
TEST_F(ConditionsTest, OKOffersAVariableOfAnotherValueTypeTheConditionsType)
{
    // Both variables start as OneValue, which fits neither BETWEEN nor IN. The pointers are kept
    // to read the value types and set the values later.
    auto* range = new DulVariable("&&QTYS", SqlSmallInt, OneValue);
    auto* list = new DulVariable("&&NOS", SqlInteger, OneValue);
    m_globals->AddVariable(range);
    m_globals->AddVariable(list);
    m_attributes.UsesVariables(1);
    Query({"ORDERS"}, {"ORDERS.ORDERNO"});
    // The answer must be waiting before OK is pressed, since the question appears inside
    // AddCondition.
    Answers() = {IDYES};
    // The second value stays empty: one variable holding a range supplies both ends of the
    // BETWEEN.
    EXPECT_EQ(AddCondition("ORDERS.QTY", "BETWEEN", "&&QTYS"), "");
    Answers() = {IDNO};
    EXPECT_EQ(AddCondition("ORDERS.ORDERNO", "IN", "&&NOS"), "");
    const std::string mismatch = "The value type on the variable does not match the condition you have selected.  "
                                 "Do you want to change the variable's value type to match the condition?";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{mismatch, mismatch}));
    EXPECT_EQ(range->GetValueType(), RangeOfValues) << "Yes";
    EXPECT_EQ(list->GetValueType(), OneValue) << "No";
    // The values are set after the conditions were added and are used when the statement runs: 2
    // and 4 become the range, 13 the single list item.
    range->SetValue("2");
    range->SetValue2("4");
    list->SetValue("13");
    EXPECT_EQ(StatementRows(), QueryRows("SELECT ORDERNO FROM ORDERS WHERE QTY BETWEEN 2 AND 4 AND ORDERNO IN (13)"));
    // Two empty results would also compare equal, so this makes sure that the variables' values
    // select some orders.
    EXPECT_NE(StatementRows(), "");
}

// The model takes no select-all list: a sub-select of all columns is refused
// with its message, and nothing is added.
TEST_F(ConditionsTest, ASubSelectOfAllColumnsIsRefusedWithTheModelsMessage)
{
    ObjectModelTexts texts;
    Query({"ORDERS"}, {"ORDERS.ORDERNO"});
    // AddCondition returns the text of the refusal. The same operator with a named column, SELECT
    // LINE, is accepted in the operator test above.
    EXPECT_EQ(AddCondition("ORDERS.ORDERNO", "EXISTS", "SELECT * FROM ORDER_LINES"), "SELECT * not supported");
    EXPECT_EQ(m_select->WhereClause().GetNumberOfPredicates(), 0);
}
