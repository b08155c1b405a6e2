// The prompt attributes dialog and the user-entered list offscreen: source
// switching changes the variable's class, details are insisted on, and the
// caller's variable stays untouched.
#include "VariableTestSupport.h"

#include "DulAddVariableDialog.h"
#include "DulDefaultValuesFromDistinctDialog.h"
#include "DulPromptSqlListVariable.h"
#include "EngineOdbcFixture.h"
#include "DulDefaultsFromFileDialog.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptPropertiesDialog.h"
#include "DulPromptUserListVariable.h"
#include "DulUserDefaultValueDialog.h"
#include "DulVariablePromptDialog.h"
#include "DulVariableManager.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlError.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Looks for an active modal dialog of class W each time the event loop turns, and queues itself
// again until one is there. Another modal dialog on top only makes it wait longer, and there is no
// time limit. Each registration serves one dialog, so a dialog expected twice needs two. Queue it
// before the call that opens the dialog, since that call may block until the dialog closes. The
// action is captured by value because it runs after this function has returned.
template <class W>
void OnModal(std::function<void(W*)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto* dialog = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(dialog);
        else
            OnModal<W>(action);
    });
}

// Supplies the application object and a variable manager without data sources. Tests that list
// values from a database build their own source and variable managers instead. Dialogs are driven
// through their child widgets, found by class and position, so the order in which a dialog creates
// its combo boxes, edits and buttons matters to these tests.
class PromptPropertiesTest : public VariableTest {
protected:
    void SetUp() override
    {
        VariableTest::SetUp();
        // Qt allows one application object per process, and another suite in the same program may
        // have made it already.
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both are static. The object is not deleted here and serves the later tests too.
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    // Chooses a source as the user does and waits for what it opens.
    static void ChooseSource(DulPromptPropertiesDialog& dialog, int source)
    {
        // The source list is the dialog's first combo box, and its rows are in the order of the
        // source enum, so the enum value serves as the index.
        auto* combo = dialog.findChildren<QComboBox*>().at(0);
        combo->setCurrentIndex(source);
        // Setting the index does not emit activated; the dialog opens the details in answer to
        // this signal.
        emit combo->activated(source);
    }
    DulVariableManager m_manager;
};

} // namespace

// Goes both ways: a plain prompt becomes a user list with its values, and that list becomes a
// plain prompt again once its source is set to no list.
TEST_F(PromptPropertiesTest, ChoosingAUserListOpensItsDetailsAndNoListDropsIt)
{
    DulPromptVariable plain("Code", SqlChar, OneValue, "", 5, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                            DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
    DulPromptPropertiesDialog dialog(&m_manager, "", &plain, nullptr, 1, "", nullptr);
    // The offered prompt text is built from the variable's name, here Code.
    EXPECT_EQ("Prompt Text For Variable 'Code':", dialog.findChild<QLineEdit*>()->text().toStdString());
    bool opened = false;
    OnModal<DulUserDefaultValueDialog>([&opened](DulUserDefaultValueDialog* list) {
        auto* value = list->findChild<QLineEdit*>();
        // The first push button adds the typed value to the list. B goes in before A, so that the
        // order of the result can be told from the order of entry.
        for (const char* answer : {"B", "A"}) {
            value->setText(answer);
            QTest::mouseClick(list->findChildren<QPushButton*>().at(0), Qt::LeftButton);
        }
        opened = true;
        list->accept();
    });
    ChooseSource(dialog, DulPromptVariable::UserList);
    // Waits for both conditions: opened is set while the details dialog is still up, and accepting
    // the outer dialog before the inner one has gone would be too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }));
    dialog.accept();
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* list = dynamic_cast<DulPromptUserListVariable*>(result.get());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->GetNumberOfUserValues());
    CString first;
    list->UserValue(first, 0);
    // A is at index 0 although B was entered first.
    EXPECT_EQ("A", std::string(first));
    // The dialog hands back a new object of another class, and the variable it was given is still
    // a plain prompt.
    EXPECT_EQ(DulVariable::PromptVariable, plain.GetVariableClass());

    // Here list is only borrowed from result, which still owns it, so result must live as long as
    // this dialog.
    DulPromptPropertiesDialog again(&m_manager, "", list, nullptr, 1, "", nullptr);
    ChooseSource(again, DulPromptVariable::NoAnswerList);
    again.accept();
    std::unique_ptr<DulVariable> dropped(again.GetNewDulVariable());
    EXPECT_EQ(DulVariable::PromptVariable, dropped->GetVariableClass());
}

// The details dialog opens three times: on choosing the source, on the first OK and on the second
// OK. It is cancelled twice and filled in the third time, and only then does the outer dialog
// close.
TEST_F(PromptPropertiesTest, AFileListWithoutDetailsIsAskedForThemAgainOnOk)
{
    DulMessageBoxes boxes;
    DulPromptVariable plain("Region", SqlChar, OneValue, "", 5, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                            DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
    DulPromptPropertiesDialog dialog(&m_manager, "", &plain, nullptr, 1, "", nullptr);
    // A QComboBox uses a QStandardItemModel unless given another model, and its items tell whether
    // a row can be chosen.
    auto* model = static_cast<QStandardItemModel*>(dialog.findChildren<QComboBox*>().at(0)->model());
    EXPECT_TRUE(model->item(DulPromptVariable::DataSourceList)->isEnabled());
    // The dialog has to be on screen, or isVisible could not tell a refused OK from an accepted
    // one.
    dialog.show();
    int opened = 0;
    const auto cancel = [&opened](DulDefaultsFromFileDialog* file) {
        ++opened;
        file->reject();
    };
    OnModal<DulDefaultsFromFileDialog>(cancel);
    ChooseSource(dialog, DulPromptVariable::PcFileList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; }));
    // The earlier registration was used up by the first opening. This one must be queued before
    // accept, which runs the details dialog inside itself; the count is already 2 when the next
    // line reads it.
    OnModal<DulDefaultsFromFileDialog>(cancel);
    dialog.accept();
    EXPECT_EQ(2, opened);
    EXPECT_TRUE(dialog.isVisible());
    OnModal<DulDefaultsFromFileDialog>([](DulDefaultsFromFileDialog* file) {
        const auto edits = file->findChildren<QLineEdit*>();
        edits.at(0)->setText("/data/Regions.csv");
        // Columns are typed from one and stored from zero, so 2 becomes 1. The description field
        // stays blank, which makes it follow the value column, so both numbers are 1 below.
        edits.at(1)->setText("2");
        file->accept();
    });
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // Two messages for three openings of the details dialog.
    EXPECT_EQ(std::vector<std::string>(2, "You must specify 'Source Details' information before continuing."),
              boxes.Texts());
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* file = dynamic_cast<DulPromptPcListVariable*>(result.get());
    ASSERT_NE(nullptr, file);
    CString name;
    file->PcListFileName(name);
    EXPECT_EQ("/data/Regions.csv", std::string(name));
    EXPECT_EQ(1, file->ValueColumnNumber());
    EXPECT_EQ(1, file->DescriptionColumnNumber());
}

// Covers both the display of stored column numbers and the refusal of bad input. A blank
// description is allowed, but a typed 0 or -4 is not, and each field has its own message.
TEST_F(PromptPropertiesTest, TheFileDialogChecksItsFieldsAndShowsColumnsFromOne)
{
    DulPromptPcListVariable source;
    source.SetPcListFileName("/data/a.csv");
    // Stored from zero, so column 2 has to show as 3. The description has the same number and is
    // therefore shown blank.
    source.SetValueColumnNumber(2);
    source.SetDescriptionColumnNumber(2);
    struct Case {
        const char* file;
        const char* value;
        const char* description;
        const char* message;
    };
    const Case cases[] = {
        {"", "1", "", "You must specify a PC file name"},
        {"/data/a.csv", "1", "0", "Invalid description column number."},
        {"/data/a.csv", "1", "-4", "Invalid description column number."},
        {"/data/a.csv", "0", "", "Please enter an integer between 1 and 32767."},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so exactly one message is expected and none carries over from
        // the case before.
        DulMessageBoxes boxes;
        DulDefaultsFromFileDialog dialog(&source, "", nullptr);
        const auto edits = dialog.findChildren<QLineEdit*>();
        EXPECT_EQ("3", edits.at(1)->text().toStdString());
        EXPECT_EQ("", edits.at(2)->text().toStdString());
        edits.at(0)->setText(c.file);
        edits.at(1)->setText(c.value);
        edits.at(2)->setText(c.description);
        // Shown first, so that being visible after accept means the input was refused.
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(std::vector<std::string>{c.message}, boxes.Texts());
    }
}

// Follows the prompt text through two dialogs: the inner one passes its variable to the definition
// dialog, whose own OK then has to give out a prompt variable with that text.
TEST_F(PromptPropertiesTest, TheDefinitionDialogTakesThePromptAttributes)
{
    DulAddVariableDialog dialog(&m_manager, "", nullptr, DulVariableManager::LocalScope, "", nullptr);
    // The Prompt Attributes button has to be enabled once the fourth check box is ticked.
    dialog.findChildren<QCheckBox*>().at(3)->setChecked(true);
    auto* button = dialog.findChild<QPushButton*>();
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
        if (candidate->text() == "Prompt &Attributes...")
            button = candidate;
    ASSERT_TRUE(button->isEnabled());
    OnModal<DulPromptPropertiesDialog>([](DulPromptPropertiesDialog* prompt) {
        prompt->findChild<QLineEdit*>()->setText("Which code?");
        prompt->accept();
    });
    // The attributes dialog runs inside the click, so its text has been taken over by the time the
    // outer dialog is accepted.
    QTest::mouseClick(button, Qt::LeftButton);
    dialog.accept();
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* prompt = dynamic_cast<DulPromptVariable*>(result.get());
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ("Which code?", std::string(prompt->PromptText()));
}

// Starts from a default that needs no typed value, so that the Set Default button can be seen to
// change from disabled to enabled when the user default is chosen.
TEST_F(PromptPropertiesTest, AUserSpecifiedDefaultIsAskedAtOnceAndStored)
{
    DulPromptVariable plain("Code", SqlChar, OneValue, "", 5, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                            DulPromptVariable::CurrentValueDefault, 1, 0, 0);
    DulPromptPropertiesDialog dialog(&m_manager, "", &plain, nullptr, 1, "", nullptr);
    // The second combo box holds the kind of default; its rows follow the enum as those of the
    // source list do.
    auto* kind = dialog.findChildren<QComboBox*>().at(1);
    QPushButton* setDefault = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "S&et Default...")
            setDefault = button;
    ASSERT_NE(nullptr, setDefault);
    EXPECT_FALSE(setDefault->isEnabled());
    bool asked = false;
    OnModal<DulVariablePromptDialog>([&asked](DulVariablePromptDialog* prompt) {
        EXPECT_EQ("Set Default", prompt->windowTitle().toStdString());
        prompt->findChild<QLineEdit*>()->setText("AB");
        prompt->accept();
        asked = true;
    });
    kind->setCurrentIndex(DulPromptVariable::UserDefault);
    // This signal opens the value prompt without a click on Set Default.
    emit kind->activated(DulPromptVariable::UserDefault);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(setDefault->isEnabled());
    dialog.accept();
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* prompt = dynamic_cast<DulPromptVariable*>(result.get());
    CString value;
    ASSERT_EQ(1, prompt->GetDefaultValue(value, 0, ColumnTextValue));
    // The typed value is stored as the first default, index 0, and the kind of default is stored
    // along with it.
    EXPECT_EQ("AB", std::string(value));
    EXPECT_EQ(DulPromptVariable::UserDefault, prompt->GetDefaultPromptAnswerType());
}

TEST_F(PromptPropertiesTest, ChoosingADataSourceListAsksForItsTableAtOnce)
{
    EngineTest::Exec("CREATE TABLE IF NOT EXISTS pp_regions (code VARCHAR(4), name VARCHAR(20))");
    // The fixture's manager has no data sources, so this test needs its own pair. The sources come
    // first because the variable manager and the finished list both point to them.
    DulDataSourceManager sources("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulVariableManager manager(&sources);
    DulPromptVariable plain("Region", SqlVarChar, OneValue, "", 4, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                            DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
    DulPromptPropertiesDialog dialog(&manager, EngineTest::kDemoDsn, &plain, nullptr, 1, "", nullptr);
    bool asked = false;
    OnModal<DulDefaultValuesFromDistinctDialog>([&asked](DulDefaultValuesFromDistinctDialog* d) {
        using D = DulDefaultValuesFromDistinctDialog;
        // This dialog names its widgets by control id, so they can be found exactly and not by
        // position. Typed text is enough; nothing has to be picked from the catalog.
        d->findChild<QComboBox*>(QString::number(D::IDC_TABLE))->setEditText("pp_regions");
        d->findChild<QComboBox*>(QString::number(D::IDC_VALUE))->setEditText("code");
        asked = true;
        d->accept();
    });
    ChooseSource(dialog, DulPromptVariable::DataSourceList);
    // The details may open only after ChooseSource has returned, so the event loop is run until
    // they have been filled in and closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked && !QApplication::activeModalWidget(); }));
    dialog.accept();
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* list = dynamic_cast<DulPromptSqlListVariable*>(result.get());
    ASSERT_NE(list, nullptr);
    CString source, table, column;
    list->DataSource(source);
    list->Table(table);
    list->ValueColumnName(column);
    EXPECT_EQ(std::string(source), EngineTest::kDemoDsn);
    EXPECT_EQ(std::string(table), "pp_regions");
    EXPECT_EQ(std::string(column), "code");
    // The list must point to the very manager the test made, not to a copy or to null.
    EXPECT_EQ(list->GetDataSourceManager(), &sources);
}

// The column a prompt is made for gives a new list of a data source's values
// its table and value column, which the distinct-values dialog shows.
TEST_F(PromptPropertiesTest, ADataSourceListForAResultColumnStartsFromItsTableAndColumn)
{
    InstallStatementParser();
    EngineTest::Exec("CREATE TABLE IF NOT EXISTS pp_regions (code VARCHAR(4), name VARCHAR(20))");
    DulDataSourceManager sources("Report", "4.5", 0, "", 30000L, 0, "", 1);
    // The statement takes its tables from the default data source, so this has to succeed before
    // the text is validated.
    ASSERT_EQ(sources.SetDefaultDataSource(EngineTest::kDemoDsn, 0), Success);
    DulVariableManager manager(&sources);
    DulSelectStatement statement(nullptr, nullptr, &sources);
    ASSERT_FALSE(statement.SetText("SELECT name FROM pp_regions")->HasError());
    ASSERT_FALSE(statement.Validate(0)->HasError());
    DulPromptVariable plain("Region", SqlVarChar, OneValue, "", 20, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                            DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
    // The column is owned by the statement, which is declared earlier and so outlives the dialog.
    DulPromptPropertiesDialog dialog(&manager, EngineTest::kDemoDsn, &plain, statement.SelectClause(0).ColumnAt(0), 1,
                                     "", nullptr);
    EXPECT_EQ(dialog.findChildren<QComboBox*>().at(0)->count(), 4) << "the column allows a value list";
    std::string shownTable, shownValue;
    OnModal<DulDefaultValuesFromDistinctDialog>([&](DulDefaultValuesFromDistinctDialog* d) {
        using D = DulDefaultValuesFromDistinctDialog;
        // The boxes are read before anything is typed, so what they hold can only have come from
        // the column. Accepting them unchanged shows that these starting values are complete
        // enough for OK.
        shownTable = d->findChild<QComboBox*>(QString::number(D::IDC_TABLE))->currentText().toStdString();
        shownValue = d->findChild<QComboBox*>(QString::number(D::IDC_VALUE))->currentText().toStdString();
        d->accept();
    });
    ChooseSource(dialog, DulPromptVariable::DataSourceList);
    // A non-empty table name doubles as the sign that the callback has run, so an empty table box
    // also ends in a failure here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownTable.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(shownTable, "pp_regions");
    EXPECT_EQ(shownValue, "name");
    dialog.accept();
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    auto* list = dynamic_cast<DulPromptSqlListVariable*>(result.get());
    ASSERT_NE(list, nullptr);
    CString table, column;
    list->Table(table);
    list->ValueColumnName(column);
    EXPECT_EQ(std::string(table), "pp_regions");
    EXPECT_EQ(std::string(column), "name");
}
