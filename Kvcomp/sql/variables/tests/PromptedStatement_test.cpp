// A SELECT statement whose variables are answered in the prompt dialog and
// whose run-time text runs on SQLite: a range, a global list and an SQL
// list give the rows expected; whatever is typed, the statement keeps its
// shape or the answer is refused; the host library is refused here.
#include "VariableTestSupport.h"

#include "DulPromptSqlListVariable.h"
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "DulVariablePromptDialog.h"
#include "EngineOdbcFixture.h"
#include "RefsSqliteFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <DulTableReference.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Answer = std::function<void(DulVariablePromptDialog*)>;

const char kRangeListAndSqlList[] =
    "SELECT id, name FROM e2e_orders WHERE id BETWEEN &Ids AND &Ids AND name IN (&&Names) AND region = &Region";

class PromptedStatementTest : public VariableTest {
protected:
    static void SetUpTestSuite()
    {
        EngineTest::Exec("DROP TABLE IF EXISTS e2e_orders");
        EngineTest::Exec("CREATE TABLE e2e_orders (id INTEGER, region VARCHAR(4), name VARCHAR(20))");
        EngineTest::Exec("INSERT INTO e2e_orders VALUES (1, 'N', 'bob'), (2, 'N', 'bob'), (3, 'S', 'cy'), "
                         "(4, 'N', 'dee'), (5, 'N', 'eve'), (6, 'N', 'dee'), (7, 'N', 'x'' OR ''1''=''1')");
    }
    void SetUp() override
    {
        VariableTest::SetUp();
        InstallStatementParser();
        EnsureApplication();
        m_sources = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        ASSERT_EQ(m_sources->SetDefaultDataSource(EngineTest::kDemoDsn, 0), Success);
        m_local = std::make_unique<DulVariableManager>(m_sources.get());
        m_global = std::make_unique<DulVariableManager>(m_sources.get());
        DulTableReference::GlobalVariables(m_global.get());
    }
    void TearDown() override
    {
        DulTableReference::GlobalVariables(nullptr);
        VariableTest::TearDown();
    }

    // The range &Ids, the global list &&Names and the SQL list &Region over
    // the orders' regions.
    void AddVariables()
    {
        m_local->AddVariable(new DulVariable("&Ids", SqlInteger, RangeOfValues));
        m_global->AddVariable(new DulVariable("&&Names", SqlVarChar, ListOfValues, 20));
        auto* region = new DulPromptSqlListVariable("&Region", SqlVarChar, OneValue, "Region?", 4, 0, 0, 0, 1, 1, 0, 0);
        region->SetTable("e2e_orders");
        region->SetValueColumnName("region");
        m_local->AddVariable(region);
    }

    // The run-time text, the prompt answered by `answer` (null: no prompt is
    // expected); `error` holds what refused it.
    std::string RunTimeText(const char* text, const Answer& answer, DulSqlError& error)
    {
        DulSelectStatement statement(m_local.get(), m_global.get(), m_sources.get());
        if (statement.SetText(text)->HasError() || statement.Validate(0)->HasError()) {
            error = *statement.GetSqlError();
            return "";
        }
        bool asked = false;
        if (answer)
            WhenModal<DulVariablePromptDialog>([&](DulVariablePromptDialog* dialog) {
                asked = true;
                answer(dialog);
            });
        CString runTime;
        statement.GetRunTimeText(runTime, error, DulVariableManager::PromptWithoutValue, nullptr, nullptr, 0);
        EXPECT_EQ(asked, static_cast<bool>(answer)) << "the prompt showed as expected";
        return std::string(runTime);
    }

    template <class W>
    W* Control(const char* name, DulVariableControl::VariableControlType type)
    {
        DulVariableManager* manager = name[1] == '&' ? m_global.get() : m_local.get();
        const DulVariableControl* control = manager->GetVariable(name)->GetDulVariableControl(type);
        return control ? qobject_cast<W*>(control->VariableControlWindow()) : nullptr;
    }

    // The node kinds of the text parsed as a statement, without its words.
    std::string Shape(const std::string& text)
    {
        PlainSqlObject object(nullptr, m_local.get(), m_global.get(), nullptr);
        if (object.SetTextAt(text.c_str(), DulSqlObject::kSqlStatementEntry)->HasError())
            return "unparsed";
        return Shape(object.GetParse());
    }
    static std::string Shape(const DulAbstractSyntaxTree* node)
    {
        std::string shape = std::to_string(node->GetType());
        if (node->GetNumberOfChildNodes() == 0)
            return shape;
        shape += "(";
        for (int i = 0; i < node->GetNumberOfChildNodes(); ++i)
            shape += Shape(node->GetChildNode(i)) + " ";
        return shape + ")";
    }

    std::unique_ptr<DulDataSourceManager> m_sources;
    std::unique_ptr<DulVariableManager> m_local;
    std::unique_ptr<DulVariableManager> m_global;
};

} // namespace

TEST_F(PromptedStatementTest, ARangeAGlobalListAndAnSqlListAnsweredInTheDialogSelectTheRowsExpected)
{
    AddVariables();
    QStringList regions;
    DulSqlError error;
    const std::string text = RunTimeText(kRangeListAndSqlList, [&](DulVariablePromptDialog* dialog) {
        Control<QLineEdit>("&Ids", DulVariableControl::FirstEdit)->setText("2");
        Control<QLineEdit>("&Ids", DulVariableControl::SecondEdit)->setText("6");
        for (const char* name : {"bob", "dee", "cy"}) {
            Control<QLineEdit>("&&Names", DulVariableControl::FirstEdit)->setText(name);
            Control<QPushButton>("&&Names", DulVariableControl::AddButton)->click();
        }
        auto* region = Control<QComboBox>("&Region", DulVariableControl::SingleCombo);
        for (int i = 0; i < region->count(); ++i)
            regions << region->itemText(i);
        region->setCurrentIndex(region->findText("N"));
        dialog->accept();
    }, error);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_EQ(regions, (QStringList{"N", "S"})) << "the SQL list offers the column's values";
    EXPECT_EQ(RefsRows(text, EngineTest::kDemoDsn), "2|bob;4|dee;6|dee;") << text;
}

TEST_F(PromptedStatementTest, TheHostLibraryIsRefusedOffTheSuitesServerBeforeAnyPrompt)
{
    AddVariables();
    DulSqlError error;
    const std::string text = RunTimeText(
        "SELECT id FROM e2e_orders WHERE id BETWEEN &Ids AND &Ids AND name <> &&&KvServerLibrary", nullptr, error);
    EXPECT_EQ(text, "");
    EXPECT_EQ(error.Message(), 22209u) << MessageOf(error);
}

// Typed into a character variable that takes no null, any text stays one
// literal: the statement has the shape it has for a plain name and selects
// only rows of that very name.
TEST_F(PromptedStatementTest, TypedTextStaysOneCharacterValue)
{
    const struct {
        const char* typed;
        const char* rows;
    } cases[] = {
        {"bob", "1;2;"},
        {"x' OR '1'='1", "7;"},
        {"'bob", ""},
        {"null", ""},
        {"bob'--", ""},
    };
    m_local->AddVariable(new DulVariable("&Name", SqlVarChar, OneValue, 20, 0, 0, 0, 0));
    std::string plainShape;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_local->GetVariable("&Name")->DeleteAllValues();
        DulSqlError error;
        const Answer typed = [&](DulVariablePromptDialog* d) {
            Control<QLineEdit>("&Name", DulVariableControl::SingleEdit)->setText(c.typed);
            d->accept();
        };
        const std::string text = RunTimeText("SELECT id FROM e2e_orders WHERE name = &Name", typed, error);
        ASSERT_FALSE(error.HasError()) << MessageOf(error);
        if (plainShape.empty())
            plainShape = Shape(text);
        EXPECT_EQ(Shape(text), plainShape) << text;
        EXPECT_EQ(RefsRows(text, EngineTest::kDemoDsn), c.rows) << text;
    }
}

// Typed into a number variable that takes no null, text that is no number
// is refused with the variable's message, and the dialog stays open until
// it is cancelled.
TEST_F(PromptedStatementTest, TypedTextThatIsNoNumberIsRefused)
{
    const std::string digits(10000, '9');
    const char* const cases[] = {"x' OR '1'='1", "'1", "null", digits.c_str(), "1 OR 1=1"};
    m_local->AddVariable(new DulVariable("&Id", SqlInteger, OneValue, 0, 0, 0, 0, 0));
    for (const char* typed : cases) {
        SCOPED_TRACE(std::string(typed).substr(0, 20));
        bool stayed = false;
        std::vector<std::string> messages;
        DulSqlError error;
        const Answer typeThenCancel = [&](DulVariablePromptDialog* d) {
            {
                DulMessageBoxes boxes;
                Control<QLineEdit>("&Id", DulVariableControl::SingleEdit)->setText(typed);
                d->accept();
                stayed = d->isVisible();
                messages = boxes.Texts();
            }
            d->reject();
        };
        const std::string text = RunTimeText("SELECT id FROM e2e_orders WHERE id = &Id", typeThenCancel, error);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(text, "");
        EXPECT_EQ(error.Message(), 22066u) << "the cancelled prompt";
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(),
                  "The value you entered is not a valid integer.  Enter a value between -2147483647 and 2147483647.");
    }
}

// NULL answers a variable that takes nulls with no value, and a variable
// without a value drops its condition: every row is selected.
TEST_F(PromptedStatementTest, NullTypedForAVariableThatTakesNullsDropsItsCondition)
{
    m_local->AddVariable(new DulVariable("&Name", SqlVarChar, OneValue, 20));
    DulSqlError error;
    const std::string text = RunTimeText("SELECT id FROM e2e_orders WHERE name = &Name AND id < 3",
                                         [&](DulVariablePromptDialog* d) {
        Control<QLineEdit>("&Name", DulVariableControl::SingleEdit)->setText("null");
        d->accept();
    }, error);
    ASSERT_FALSE(error.HasError()) << MessageOf(error);
    EXPECT_EQ(RefsRows(text, EngineTest::kDemoDsn), "1;2;") << text;
}

namespace {

class ListItems : public DulPromptSqlListVariable {
public:
    ListItems(const char* table, const char* column)
        : DulPromptSqlListVariable("&Odd", SqlVarChar, OneValue, "Odd?", 4, 0, 0, 0, 1, 1, 0, 0)
    {
        SetDataSource(EngineTest::kDemoDsn);
        SetTable(table);
        SetValueColumnName(column);
    }
    // The items, or "error: " and the message.
    std::string Items()
    {
        DulAnswerItems items;
        if (FillAnswerItems(items) != DulVariableError::VariableOk) {
            CString message;
            VariableError().Message(message);
            return "error: " + std::string(message);
        }
        std::string shown;
        for (int i = 0; i < items.items.GetSize(); ++i)
            shown += std::string(items.items[i]) + ";";
        return shown;
    }
};

} // namespace

// The names of an SQL list reach the SELECT DISTINCT quoted: a table and
// column whose names hold a quote, a semicolon and a comment mark are read
// as they are, and a name written as a second statement names no table.
TEST_F(PromptedStatementTest, SqlListNamesNeverChangeTheStatementThatReadsTheList)
{
    EngineTest::Exec("DROP TABLE IF EXISTS \"e2e odd'; --\"");
    EngineTest::Exec("CREATE TABLE \"e2e odd'; --\" (\"v;al--\" VARCHAR(4))");
    EngineTest::Exec("INSERT INTO \"e2e odd'; --\" VALUES ('B'), ('A'), ('B')");
    const struct {
        const char *table, *column, *items;
    } cases[] = {
        {"e2e odd'; --", "v;al--", "A;B;"},
        {"\"e2e odd'; --\"", "\"v;al--\"", "A;B;"},
        {"e2e_orders; DROP TABLE e2e_orders; --", "region", "error: "},
        // SQLite reads a quoted name that names no column as a text: one item.
        {"e2e_orders", "region FROM e2e_orders; DROP TABLE e2e_orders; --",
         "region FROM e2e_orders; DROP TABLE e2e_orders; --;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ListItems list(c.table, c.column);
        list.SetDataSourceManager(m_sources.get());
        const std::string items = list.Items();
        EXPECT_EQ(items.substr(0, std::string(c.items).size()), c.items) << items;
        EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM e2e_orders", EngineTest::kDemoDsn), "7;");
    }
}
