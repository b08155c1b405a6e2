// The prompt dialog offscreen: each value type and answer-list kind, the
// default kinds, answers checked with their message and the focus on the
// control in error, empty answers in Set Value and Set Default, scrolling
// to a variable out of view, and the run-time prompt's choice of variables.
#include "VariableTestSupport.h"

#include "DulPromptListVariable.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "DulVariablePromptDialog.h"

#include <mfc/Arrays.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the real dialog over a list of variables, works its widgets as a user would, calls accept
// and then reads the variables back. Open builds the list and shows the dialog, Control finds a
// widget through the variable it belongs to, and Values gives the stored result as one text. The
// variables are owned by the tests and are declared before the dialog, so that they outlive it.
class PromptDialogTest : public VariableTest {
protected:
    void SetUp() override
    {
        VariableTest::SetUp();
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it exists, so
            // both are static. The object is made once and never deleted here, since later tests
            // in the same process use it again.
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // Opens the dialog over the variables, shown and active.
    std::unique_ptr<DulVariablePromptDialog> Open(std::vector<DulVariable*> variables, int initialization = 0,
                                                  int set = 1)
    {
        // The list is shared by successive calls, so a dialog opened earlier has to be gone before
        // the next Open refills it.
        m_list.RemoveAll();
        for (DulVariable* variable : variables)
            m_list.Add(variable);
        auto dialog = std::make_unique<DulVariablePromptDialog>(&m_list, initialization, set, 9500, nullptr);
        // These are EXPECT checks because ASSERT returns without a value and does not compile in a
        // function that returns the dialog.
        EXPECT_TRUE(dialog->InitDialog());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Keyboard focus exists only in an active window, and several tests check which control
        // has it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    template <class W>
    static W* Control(const DulVariable& variable, int type)
    {
        // The result is null both when the variable has no control of this type and when its
        // widget is of another class, so a wrong W looks the same as a missing control.
        const DulVariableControl* control = variable.GetDulVariableControl(type);
        return control ? qobject_cast<W*>(control->VariableControlWindow()) : nullptr;
    }

    static std::string Values(DulVariable& variable)
    {
        // Text and date values come back in double quotes and integers without, as in "SMITH"
        // against 42.
        return static_cast<const char*>(variable.AllValues(ColumnTextValue, ',', '"', nullptr));
    }

    // Holds bare pointers, which CObArray does not delete. It is a member because the dialog is
    // given its address and must find it there after Open has returned.
    CObArray m_list;
};

} // namespace

TEST_F(PromptDialogTest, EachValueTypeIsAskedAndStored)
{
    // Collects the messages the dialog would show, so that they can be read through Texts() and
    // nothing waits for a click.
    DulMessageBoxes boxes;
    DulVariable single("&Number", SqlInteger, OneValue, 0, 0, 0, 0, 0);
    DulVariable range("&Dates", SqlDate, RangeOfValues);
    range.SetValue("2024-01-01");
    range.SetValue2("2024-12-31");
    DulVariable list("&Names", SqlVarChar, ListOfValues, 10, 0, 0, 1, 0);
    auto dialog = Open({&single, &range, &list});
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Prompt");
    auto* number = Control<QLineEdit>(single, DulVariableControl::SingleEdit);
    ASSERT_NE(number, nullptr);
    // The bounds were set as 2024-01-01 and 2024-12-31, and the controls show them in the display
    // format. On accept they are turned back, as the stored range at the end of the test shows.
    EXPECT_EQ(Control<QLineEdit>(range, DulVariableControl::FirstEdit)->text().toStdString(), "01/01/2024");
    EXPECT_EQ(Control<QLineEdit>(range, DulVariableControl::SecondEdit)->text().toStdString(), "12/31/2024");
    EXPECT_EQ(single.GetDulVariableControl(DulVariableControl::SingleEdit)->GetVariableControlId(), 104);
    EXPECT_EQ(list.GetDulVariableControl(DulVariableControl::ChosenList)->GetVariableControlId(), 307);

    auto* entry = Control<QLineEdit>(list, DulVariableControl::FirstEdit);
    // Each name goes through the entry control and the add button, since the chosen list is what
    // gets stored and not the entry.
    for (const char* name : {"smith", "o'brien"}) {
        entry->setText(name);
        Control<QPushButton>(list, DulVariableControl::AddButton)->click();
    }
    EXPECT_EQ(Control<QListWidget>(list, DulVariableControl::ChosenList)->count(), 2);

    // keyClicks sends real key events, unlike setText, so the wrong letter has to pass through the
    // control as if typed.
    QTest::keyClicks(number, "12x");
    dialog->accept();
    // back() on an empty vector is undefined, so the test stops here if no message came.
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(),
              "The value you entered is not a valid integer.  Enter a value between -2147483647 and 2147483647.");
    EXPECT_TRUE(number->hasFocus()) << "the focus goes to the control in error";
    // Rejected is also the result of a dialog that has not been closed yet, so this shows that the
    // failed accept did not finish it.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // The same dialog is accepted a second time, so a refused answer must leave the other controls
    // and the two chosen names as they were.
    number->setText("42");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Values(single), "42");
    EXPECT_EQ(Values(range), "\"2024-01-01\",\"2024-12-31\"");
    EXPECT_EQ(Values(list), "\"SMITH\",\"O'BRIEN\"") << "an upper-case variable stores upper case";
}

TEST_F(PromptDialogTest, AnswerListsOfEveryKindOfferTheirItems)
{
    DulMessageBoxes boxes;
    // The last argument is 1 here and 0 for typed, and it decides whether the combo box can be
    // edited.
    DulPromptListVariable fixed("&Fixed", SqlInteger, OneValue, "Which size?", 0, 0, 0, 0, 0, 1, 0, 1);
    fixed.AppendAvailableValue("1", "Small");
    fixed.AppendAvailableValue("2", "Large");
    DulPromptUserListVariable typed("&Typed", SqlVarChar, OneValue, "Which region?", 10, 0, 0, 1, 1, 1, 0, 0);
    typed.AppendUserValue("North");
    typed.AppendUserValue("South");
    auto* file = new DulPromptPcListVariable("&File", SqlVarChar, ListOfValues, "Which codes?",
                                             AnswerCsvFile().c_str(), 10,
                                             0, 0, 0, 1, 1, 0, 1);
    // Declared before the dialog, so it is destroyed after it and the dialog does not outlive its
    // variable.
    std::unique_ptr<DulVariable> owned(file);
    auto dialog = Open({&fixed, &typed, file});

    auto* sizes = Control<QComboBox>(fixed, DulVariableControl::SingleCombo);
    ASSERT_NE(sizes, nullptr);
    EXPECT_FALSE(sizes->isEditable()) << "only answers from the list";
    // Items show the description, a tab and the value. Picking "Large\t2" stores 2.
    EXPECT_EQ(sizes->itemText(1).toStdString(), "Large\t2");
    sizes->setCurrentIndex(1);
    auto* regions = Control<QComboBox>(typed, DulVariableControl::SingleCombo);
    ASSERT_TRUE(regions->isEditable());
    // The text is not among the items North and South, which an editable list allows.
    regions->setEditText("east");
    auto* codes = Control<QListWidget>(*file, DulVariableControl::EntryList);
    ASSERT_NE(codes, nullptr);
    // item(2) is null in a shorter list, so the count has to hold before the items are used.
    ASSERT_EQ(codes->count(), 3);
    EXPECT_EQ(codes->item(0)->text().toStdString(), "Alpha\tA1");
    // The first and third items are chosen and the second is skipped, which gives A1 and c3. The
    // small c stays, as this variable is not upper-case.
    codes->item(0)->setSelected(true);
    codes->item(2)->setSelected(true);
    Control<QPushButton>(*file, DulVariableControl::AddButton)->click();
    dialog->accept();
    // On failure the last message is printed, which tells which answer was refused.
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << (boxes.Texts().empty() ? "" : boxes.Texts().back());
    EXPECT_EQ(Values(fixed), "2");
    EXPECT_EQ(Values(typed), "\"EAST\"") << "a typed answer of an upper-case variable";
    EXPECT_EQ(Values(*file), "\"A1\",\"c3\"");
}

// ">>" and "<<" are offered only while they have something to move; a
// value taken back returns to the entry; a picked item of an editable list
// box gives its value, not its description.
TEST_F(PromptDialogTest, ListButtonsMoveValuesOnlyWhileThereIsSomethingToMove)
{
    DulVariable names("&Names", SqlVarChar, ListOfValues, 10);
    DulPromptListVariable sizes("&Sizes", SqlVarChar, ListOfValues, "Sizes?", 10, 0, 0, 0, 1, 1, 0, 0);
    sizes.AppendAvailableValue("S", "Small");
    sizes.AppendAvailableValue("L", "Large");
    DulPromptListVariable size("&Size", SqlVarChar, OneValue, "Size?", 10, 0, 0, 0, 1, 1, 0, 0);
    size.AppendAvailableValue("S", "Small");
    auto dialog = Open({&names, &sizes, &size});
    auto* entry = Control<QLineEdit>(names, DulVariableControl::FirstEdit);
    auto* add = Control<QPushButton>(names, DulVariableControl::AddButton);
    auto* remove = Control<QPushButton>(names, DulVariableControl::RemoveButton);
    auto* chosen = Control<QListWidget>(names, DulVariableControl::ChosenList);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    for (const char* name : {"ann", "bob", "cy"}) {
        entry->setText(name);
        // Text in the entry is what enables the add button and makes it the default. The click
        // empties the entry and so disables the button again.
        EXPECT_TRUE(add->isEnabled() && add->isDefault());
        add->click();
        EXPECT_EQ(entry->text(), "");
        EXPECT_FALSE(add->isEnabled());
    }
    // Selects bob and cy, which leaves ann alone in the list.
    chosen->item(1)->setSelected(true);
    chosen->item(2)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled() && remove->isDefault());
    remove->click();
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(entry->text(), "bob") << "the first value taken back returns to the entry";
    EXPECT_FALSE(remove->isEnabled());

    auto* entryCombo = Control<QComboBox>(sizes, DulVariableControl::EntryCombo);
    // findText needs the full item text with its tab. Once picked, the editable box shows just the
    // value, so what is added is L and not the description.
    entryCombo->setCurrentIndex(entryCombo->findText("Large\tL"));
    EXPECT_EQ(entryCombo->currentText(), "L");
    Control<QPushButton>(sizes, DulVariableControl::AddButton)->click();
    auto* single = Control<QComboBox>(size, DulVariableControl::SingleCombo);
    single->setCurrentIndex(0);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The entry still holds bob when the dialog is accepted, but a value that was not added to the
    // list is not stored.
    EXPECT_EQ(Values(names), "\"ann\"");
    EXPECT_EQ(Values(sizes), "\"L\"");
    EXPECT_EQ(Values(size), "\"S\"");
}

TEST_F(PromptDialogTest, DefaultAnswersFillTheControls)
{
    DulPromptVariable user("&U", SqlVarChar, OneValue, "U?", 10, 0, 0, 0, 1, DulPromptVariable::NoAnswerList,
                           DulPromptVariable::UserDefault, 1, 0, 0);
    user.SetDefaultValue("   ");
    user.SetValue("current");
    // The copies are taken after the default and the value are set, so the three variables hold
    // the same data and differ in nothing but the kind of default answer.
    DulPromptVariable current(user);
    current.SetDefaultPromptAnswerType(DulPromptVariable::CurrentValueDefault);
    DulPromptVariable none(user);
    none.SetDefaultPromptAnswerType(DulPromptVariable::NoDefaultAnswer);
    auto dialog = Open({&user, &current, &none});
    EXPECT_EQ(Control<QLineEdit>(user, 4)->text().toStdString(), "'   '") << "blanks only keep their quotes";
    EXPECT_EQ(Control<QLineEdit>(current, 4)->text().toStdString(), "current");
    EXPECT_EQ(Control<QLineEdit>(none, 4)->text().toStdString(), "");
    // The first dialog must go before Open empties and refills the list that it points to.
    dialog.reset();
    // With initialization 1 the control shows the value "current", although the same variable was
    // shown empty in the prompt because it has no default answer.
    auto setValue = Open({&none}, 1, 1);
    EXPECT_EQ(setValue->windowTitle().toStdString(), "Set Value");
    EXPECT_EQ(Control<QLineEdit>(none, 4)->text().toStdString(), "current") << "Set Value shows the values";
}

TEST_F(PromptDialogTest, EmptyRequiredAnswersPassOnlyInSetValueAndSetDefault)
{
    DulMessageBoxes boxes;
    struct Case {
        int initialization;
        int set;
        int result;
    };
    // In order: the run-time prompt, Set Value and Set Default. An empty answer to a required
    // variable is refused in the first alone.
    for (const Case& c : {Case{0, 1, QDialog::Rejected}, Case{1, 1, QDialog::Accepted}, Case{0, 0, QDialog::Accepted}}) {
        // A new variable is made in each round, so that nothing set in one round can help the
        // next.
        DulPromptVariable required("&R", SqlInteger, OneValue, "R?", 0, 0, 0, 0, 0, DulPromptVariable::NoAnswerList,
                                   DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
        auto dialog = Open({&required}, c.initialization, c.set);
        dialog->accept();
        EXPECT_EQ(dialog->result(), c.result) << c.initialization << c.set;
    }
    // The first round is the one that is refused, so its message is at the front.
    EXPECT_EQ(boxes.Texts().front(), "A value for the variable is required.  Please enter a value before pressing OK.");
}

TEST_F(PromptDialogTest, VariablesOutOfViewScrollIntoViewWithTheFocus)
{
    // The unique pointers own the variables and the second vector passes bare pointers to Open.
    // Both are declared before the dialog, so the variables live longer than it.
    std::vector<std::unique_ptr<DulVariable>> owned;
    std::vector<DulVariable*> variables;
    for (int i = 0; i < 12; ++i) {
        owned.push_back(std::make_unique<DulVariable>(("&V" + std::to_string(i)).c_str(), SqlInteger, OneValue));
        variables.push_back(owned.back().get());
    }
    auto dialog = Open(variables);
    auto* scroll = dialog->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Without an overflow the scroll bar would stay at 0 and the scrolling checks below would mean
    // nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "twelve variables do not fit";
    QWidget* first = variables.front()->GetWindow(0);
    EXPECT_TRUE(first->hasFocus());
    // Goes three steps backwards from the first variable and out of the top of the list, so the
    // way to the last one starts from a place where the focus has wrapped. The focus widget is
    // asked for again at each key, as it changes.
    QTest::keyClick(first, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QWidget* last = variables.back()->GetWindow(1);
    // The limit of 40 steps ends the loop if the focus never reaches the last control, and the
    // assertion after it then reports the failure.
    for (int i = 0; i < 40 && !last->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(last->hasFocus());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    QTest::keyClick(last, Qt::Key_Tab);
    for (int i = 0; i < 5 && !first->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus()) << "Tab from the buttons wraps to the first variable";
    // Giving the focus to the first variable must also scroll the area back to the top.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(PromptDialogTest, TheRunTimePromptAsksOnlyWhatItMust)
{
    DulVariable valued("&V", SqlInteger, OneValue);
    valued.SetValue("1");
    CObArray variables;
    variables.Add(&valued);
    // Nothing in this test would answer a dialog, so the result 1 has to come without one.
    EXPECT_EQ(DulVariableManager::DisplayVariablePromptDialog(&variables, nullptr, DulVariableManager::PromptAgain,
                                                              nullptr),
              1)
        << "a plain variable with a value is not asked again";
    DulPromptPcListVariable fromFile("&F", SqlVarChar, OneValue, "F?",
                                     AnswerCsvFile().c_str(), 10, 0, 0, 0,
                                     1, 1, 0, 1);
    fromFile.SetDoNotPrompt(1);
    variables.Add(&fromFile);
    EXPECT_EQ(DulVariableManager::DisplayVariablePromptDialog(&variables, nullptr,
                                                              DulVariableManager::PromptWithoutValue, nullptr),
              1);
    // A1 is the value of the first item in the same answer file that the list test reads.
    EXPECT_EQ(Values(fromFile), "\"A1\"") << "do-not-prompt fills the variable from its file";
    DulVariable empty("&E", SqlInteger, OneValue);
    variables.Add(&empty);
    // The variable without a value would have to be asked for, so this object must exist before
    // the call for the silent mode to apply.
    DulMessageBoxes silent;
    EXPECT_EQ(DulVariableManager::DisplayVariablePromptDialog(&variables, nullptr,
                                                              DulVariableManager::PromptWithoutValue, nullptr),
              1)
        << "nothing is shown in silent mode";
}
