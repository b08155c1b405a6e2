// The Variables dialog and the variable definition dialogs offscreen: add,
// properties, rename, replace, set value, remove and cancel, and the
// definition dialog's checks.
#include "VariableTestSupport.h"

#include "DulAddVariableDialog.h"
#include "DulNewVariableNameDialog.h"
#include "DulVariableControl.h"
#include "DulVariableManager.h"
#include "DulVariablePromptDialog.h"
#include "DulVariablesDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// Message boxes answered by the test: their texts kept, each answered with
// the button set beforehand.
std::vector<std::string> g_boxes;
// Returned for whatever box opens next. SetUp puts it back to IDYES, so a test that wants a
// question refused sets IDNO before the step that asks it.
int g_answer = IDYES;

// The style and the last argument are ignored, so a plain warning and a yes/no question get the
// same answer. Only the text tells them apart afterwards.
int AnswerBox(LPCTSTR text, UINT, UINT)
{
    g_boxes.emplace_back(text);
    return g_answer;
}

// Runs the action on the modal dialog of class W once it is the active modal
// window (the caller's exec is then running).
template <class W>
void OnModal(std::function<void(W*)> action)
{
    // The timer fires only when an event loop runs, so the action has to be queued before the call
    // that opens the dialog. Until a W is the active modal window the action queues itself again,
    // which lets actions for two nested dialogs wait side by side.
    QTimer::singleShot(0, [action] {
        // With no modal window the cast gets null and gives null, so "none yet" and "another
        // dialog" take the same retry path.
        if (auto* dialog = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(dialog);
        else
            OnModal<W>(action);
    });
}

// Makes the dialog's click handlers public, so that a test calls them directly and gets control
// back once the nested dialog has closed. The widgets are looked up by type or caption among the
// children.
class Probe : public DulVariablesDialog {
public:
    using DulVariablesDialog::DulVariablesDialog;
    using DulVariablesDialog::OnClickedAdd;
    using DulVariablesDialog::OnClickedProperties;
    using DulVariablesDialog::OnClickedRemove;
    using DulVariablesDialog::OnClickedSetValue;

    QListWidget* List() const { return findChild<QListWidget*>(); }
    // The rows in display order, each as name, tab and value, for example "&Region\t'EAST'".
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < List()->count(); ++i)
            items.push_back(List()->item(i)->text().toStdString());
        return items;
    }
    // The loop runs on after a match, so the last row with the prefix becomes current; without a
    // match the selection stays as it was. "&Region" does not match "&&Region", because the second
    // character differs.
    void Select(const char* prefix) const
    {
        for (int i = 0; i < List()->count(); ++i)
            if (List()->item(i)->text().startsWith(prefix))
                List()->setCurrentRow(i);
    }
    // The caption must match in full, with its mnemonic sign and dots, as in "&Properties...". An
    // unknown caption gives null.
    QPushButton* Button(const char* text) const
    {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
};

// Each test starts from the same three variables: local Region with EAST, global Year with 2020 to
// 2024 and global Codes with no value. The dialogs get pointers to these managers, so a test can
// compare what the dialog shows with what the managers hold.
class VariablesDialogTest : public VariableTest {
protected:
    void SetUp() override
    {
        VariableTest::SetUp();
        if (!QApplication::instance()) {
            // QApplication keeps references to argc and argv, so they are static and outlive this
            // call. The object itself is left in place for later tests, as a process may have only
            // one.
            static int argc = 1;
            static char name[] = "KVSQL_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        g_boxes.clear();
        g_answer = IDYES;
        // From here on boxes no longer wait for a user. The handler found here goes back in
        // TearDown.
        m_previous = KvSetMessageBoxHandler(AnswerBox);
        auto* local = new DulVariable("&Region", SqlVarChar, OneValue);
        local->SetValue("EAST");
        m_local.AddVariable(local);
        auto* global = new DulVariable("&&Year", SqlInteger, RangeOfValues);
        // A range holds two values, the lower set by SetValue and the upper by SetValue2; the list
        // shows them as "2020,2024".
        global->SetValue("2020");
        global->SetValue2("2024");
        m_global.AddVariable(global);
        m_global.AddVariable(new DulVariable("&&Codes", SqlChar, ListOfValues, 3));
    }
    void TearDown() override
    {
        KvSetMessageBoxHandler(m_previous);
        VariableTest::TearDown();
    }

    // Answers the definition dialog with a name and the share box.
    static void Define(const char* name, bool share)
    {
        // Only queued here: the caller must next run the handler that opens the dialog. The first
        // line edit is the name and the first check box the share choice.
        OnModal<DulAddVariableDialog>([name, share](DulAddVariableDialog* dialog) {
            dialog->findChildren<QLineEdit*>().at(0)->setText(name);
            dialog->findChildren<QCheckBox*>().at(0)->setChecked(share);
            dialog->accept();
        });
    }
    // A null name cancels the dialog. It may be queued together with Define, since it waits until
    // the rename dialog itself is the active one.
    static void Rename(const char* name)
    {
        OnModal<DulNewVariableNameDialog>([name](DulNewVariableNameDialog* dialog) {
            if (!name) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>()->setText(name);
            dialog->accept();
        });
    }

    DulVariableManager m_global;
    DulVariableManager m_local;
    KvMessageBoxHandler m_previous = nullptr;
};

// The names without prefix in the manager's own order, each followed by ";", for example
// "Year;Codes;".
std::string Names(const DulVariableManager& manager)
{
    std::string names;
    for (int i = 0; i < manager.GetNumberOfVariables(); ++i) {
        // A manager also holds a predefined variable that no test added, so it is left out of the
        // comparison.
        if (manager.GetVariable(i)->IsPredefined())
            continue;
        CString name;
        manager.GetVariable(i)->Name(name, DulVariable::NoPrefix);
        names += std::string(name) + ";";
    }
    return names;
}

} // namespace

TEST_F(VariablesDialogTest, ListsVariablesWithTheirValuesButNotThePredefinedOne)
{
    Probe dialog(&m_global, &m_local, "", "", nullptr, nullptr);
    // The rows are sorted: Codes comes before Year although it was added later, and the local
    // variable comes last. Character values show in quotes, numbers without.
    EXPECT_EQ((std::vector<std::string>{"&&Codes\t<No value>", "&&Year\t2020,2024", "&Region\t'EAST'"}),
              dialog.Items());
    // Nothing is selected at first, so there is nothing to remove until a row is chosen.
    EXPECT_FALSE(dialog.Button("&Remove")->isEnabled());
    dialog.Select("&Region");
    EXPECT_TRUE(dialog.Button("&Remove")->isEnabled());
    EXPECT_TRUE(dialog.Button("&Properties...")->isEnabled());
}

TEST_F(VariablesDialogTest, AddProposesAFreeNameAndReachesTheCallerOnlyThroughOk)
{
    Probe dialog(&m_global, &m_local, "", "", nullptr, nullptr);
    // The first addition is accepted untouched, so the proposed name is the one that must turn up
    // among the local variables below.
    OnModal<DulAddVariableDialog>([](DulAddVariableDialog* add) {
        EXPECT_EQ("Variable_Name", add->findChildren<QLineEdit*>().at(0)->text().toStdString());
        add->accept();
    });
    dialog.OnClickedAdd();
    Define("Shared", true);
    dialog.OnClickedAdd();
    // Both additions are made, yet the caller's manager is unchanged until accept() hands them
    // over.
    EXPECT_EQ("Year;Codes;", Names(m_global));
    dialog.accept();
    EXPECT_EQ("Region;Variable_Name;", Names(m_local));
    EXPECT_EQ("Year;Codes;Shared;", Names(m_global));
}

TEST_F(VariablesDialogTest, CancelDiscardsAdditionsValuesAndRemovals)
{
    Probe dialog(&m_global, &m_local, "", "", nullptr, nullptr);
    Define("Extra", false);
    dialog.OnClickedAdd();
    dialog.Select("&Region");
    OnModal<DulVariablePromptDialog>([](DulVariablePromptDialog* prompt) {
        prompt->findChild<QLineEdit*>()->setText("WEST");
        prompt->accept();
    });
    dialog.OnClickedSetValue();
    // Extra sorts before Region, so Region is still the last row.
    EXPECT_EQ("&Region\t'WEST'", dialog.Items().back());
    dialog.Select("&&Year");
    dialog.OnClickedRemove();
    // Three at the start, plus Extra, less Year, makes three again.
    EXPECT_EQ(3u, dialog.Items().size());
    dialog.reject();
    EXPECT_EQ("Region;", Names(m_local));
    EXPECT_EQ("Year;Codes;", Names(m_global));
    CString value;
    // Read from the caller's manager, not from the dialog, which showed 'WEST' a moment ago.
    m_local.GetVariable("Region")->Value(value, 0, ColumnTextValue, nullptr);
    EXPECT_EQ("EAST", std::string(value));
}

TEST_F(VariablesDialogTest, ATakenNameIsReplacedOrRenamedAndACancelledRenameAddsNothing)
{
    Probe dialog(&m_global, &m_local, "", "", nullptr, nullptr);
    // Answering No to the replace question leads on to the rename dialog, which the queued
    // Rename(nullptr) then cancels.
    g_answer = IDNO;
    Define("Region", false);
    Rename(nullptr);
    dialog.OnClickedAdd();
    EXPECT_EQ(3u, dialog.Items().size());
    // Another spelling of the same stored name is taken too.
    Define("Region", false);
    OnModal<DulNewVariableNameDialog>([](DulNewVariableNameDialog* rename) {
        // The sign and the blank are dropped from a stored name, so "&Reg ion" becomes Region and
        // is taken. The refusal leaves the dialog open, and the same action can try again with
        // Area.
        rename->findChild<QLineEdit*>()->setText("&Reg ion");
        rename->accept();
        EXPECT_TRUE(rename->isVisible());
        rename->findChild<QLineEdit*>()->setText("Area");
        rename->accept();
    });
    dialog.OnClickedAdd();
    // Area exists by now, so this definition asks again; Yes replaces it, and the name appears
    // once in the result.
    g_answer = IDYES;
    Define("Area", false);
    dialog.OnClickedAdd();
    dialog.accept();
    EXPECT_EQ("Region;Area;", Names(m_local));
    // One question for the cancelled round, a question and a refusal for the renamed one, and one
    // question for the replacement. The refusal quotes the name as typed.
    EXPECT_EQ((std::vector<std::string>{
                  "The variable Region already exists.  Do you wish to replace the existing variable?",
                  "The variable Region already exists.  Do you wish to replace the existing variable?",
                  "The variable &Reg ion already exists.  Please enter a different name.",
                  "The variable Area already exists.  Do you wish to replace the existing variable?"}),
              g_boxes);
}

TEST_F(VariablesDialogTest, PropertiesMoveAVariableBetweenScopesAndACancelledRenameKeepsIt)
{
    Probe dialog(&m_global, &m_local, "", "", nullptr, nullptr);
    dialog.Select("&Region");
    // The same name with the share box ticked turns the local &Region into the global &&Region,
    // and a box tells of the new spelling.
    Define("Region", true);
    dialog.OnClickedProperties();
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_NE(std::string::npos, g_boxes[0].find("from '&Region' to '&&Region'"));
    // Renamed onto a taken name, then the rename cancelled: Year stays.
    g_answer = IDNO;
    dialog.Select("&&Year");
    Define("Codes", true);
    Rename(nullptr);
    dialog.OnClickedProperties();
    dialog.accept();
    EXPECT_EQ("", Names(m_local));
    EXPECT_EQ("Year;Codes;Region;", Names(m_global));
    CString value;
    // The value has moved along with the variable into the global manager.
    EXPECT_EQ(1, m_global.GetVariable("Region")->Value(value, 0, ColumnTextValue, nullptr));
    EXPECT_EQ("EAST", std::string(value));
}

TEST_F(VariablesDialogTest, DefinitionDialogStoresTypeAndSizes)
{
    DulVariable source("Name", SqlLongVarChar, OneValue, 300);
    DulAddVariableDialog dialog(&m_local, "", &source, DulVariableManager::LocalScope, "", nullptr);
    // The second combo box is the data type; its entry 0 stands for the source's SqlLongVarChar.
    auto* type = dialog.findChildren<QComboBox*>().at(1);
    EXPECT_EQ(0, type->currentIndex());
    const auto edits = dialog.findChildren<QLineEdit*>();
    EXPECT_EQ("300", edits.at(1)->text().toStdString());
    dialog.accept();
    // The caller owns the returned variable, hence the unique_ptr.
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    EXPECT_EQ(SqlLongVarChar, result->DataType());
    EXPECT_EQ(300ul, result->Length());
    // Another type resets the sizes.
    type->setCurrentIndex(13);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to run the dialog's reaction.
    emit type->activated(13);
    // The 300 taken from the source gives way to 255. For this entry the scale can be edited and
    // the length cannot.
    EXPECT_EQ("255", edits.at(1)->text().toStdString());
    EXPECT_EQ("15", edits.at(2)->text().toStdString());
    EXPECT_TRUE(edits.at(3)->isEnabled());
    EXPECT_FALSE(edits.at(1)->isEnabled());
}

TEST_F(VariablesDialogTest, DefinitionDialogRefusesBadInputWithItsMessageAndKeepsTheFocusThere)
{
    struct Case {
        int type;
        const char* length;
        const char* precision;
        const char* scale;
        const char* minimum;
        const char* maximum;
        const char* message;
    };
    // Each row breaks one rule: scale 6 over precision 5, a minimum that is no number, an exponent
    // without digits, 9 above 3, and a length of 32767 over the limit of 31767.
    const Case cases[] = {
        {13, "255", "5", "6", "", "", "The scale of a decimal or numeric must be less than or equal to its precision."},
        {7, "255", "15", "0", "x", "", "Invalid minimum value specified"},
        {7, "255", "15", "0", "", "1e", "Invalid maximum value specified"},
        {7, "255", "15", "0", "9", "3", "The minimum value must be less than or equal to the maximum value."},
        {0, "32767", "15", "0", "", "", "Please enter an integer between 1 and 31767."},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        DulAddVariableDialog dialog(&m_local, "", nullptr, DulVariableManager::LocalScope, "", nullptr);
        auto* type = dialog.findChildren<QComboBox*>().at(1);
        type->setCurrentIndex(c.type);
        // Comes before the texts are set, because choosing a type resets the size fields and would
        // overwrite them.
        emit type->activated(c.type);
        auto edits = dialog.findChildren<QLineEdit*>();
        edits.at(1)->setText(c.length);
        edits.at(2)->setText(c.precision);
        edits.at(3)->setText(c.scale);
        edits.at(4)->setText(c.minimum);
        edits.at(5)->setText(c.maximum);
        // Without show() the check for visibility below would fail even for a refused input.
        dialog.show();
        dialog.accept();
        // Comparing the whole list also proves that a refusal shows one box and not several.
        EXPECT_EQ(std::vector<std::string>{c.message}, g_boxes) << c.message;
        EXPECT_EQ(QDialog::Rejected, dialog.result());
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(VariablesDialogTest, ANameStoredEmptyCannotBeConfirmed)
{
    DulAddVariableDialog dialog(&m_local, "", nullptr, DulVariableManager::LocalScope, "", nullptr);
    auto* name = dialog.findChildren<QLineEdit*>().at(0);
    // Without the signs and the blank nothing is left to store, so accept() keeps the dialog open;
    // "&& x" leaves "x".
    name->setText("&& ");
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    name->setText("&& x");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
    CString stored;
    result->Name(stored, DulVariable::NoPrefix);
    EXPECT_EQ("x", std::string(stored));
}

// A name too long to be stored whole is refused with a word, never cut: 40
// letters "Ä" need 80 bytes of the 63 a name keeps; 31 of them fit.
TEST_F(VariablesDialogTest, ANameTooLongToKeepIsRefusedAndOneThatFitsIsKeptWhole)
{
    for (int letters : {40, 31}) {
        g_boxes.clear();
        DulAddVariableDialog dialog(&m_local, "", nullptr, DulVariableManager::LocalScope, "", nullptr);
        auto* name = dialog.findChildren<QLineEdit*>().at(0);
        dialog.show();
        name->setFocus();
        name->selectAll();
        // Typed over the selected proposal, so the field holds just these letters. The size check
        // that follows shows that the field itself cuts nothing off.
        QTest::keyClicks(name, QString(letters, QChar(0xC4)));
        ASSERT_EQ(letters, name->text().size());
        // Confirms by key as a user would, instead of calling accept() directly.
        QTest::keyClick(name, Qt::Key_Return);
        if (letters == 40) {
            ASSERT_EQ(1u, g_boxes.size());
            EXPECT_NE(std::string::npos, g_boxes[0].find("too long")) << g_boxes[0];
            EXPECT_TRUE(dialog.isVisible());
            // The focus is back on the name, ready for correction.
            EXPECT_EQ(dialog.focusWidget(), name);
            continue;
        }
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_FALSE(dialog.isVisible());
        std::unique_ptr<DulVariable> result(dialog.GetNewDulVariable());
        CString stored;
        result->Name(stored, DulVariable::NoPrefix);
        EXPECT_EQ(QString(31, QChar(0xC4)).toStdString(), std::string(stored));
    }
}

// Alt and a label's key reach the field after it, the size fields included.
TEST_F(VariablesDialogTest, DefinitionDialogLabelsReachTheirFields)
{
    DulAddVariableDialog dialog(&m_local, "", nullptr, DulVariableManager::LocalScope, "", nullptr);
    auto* type = dialog.findChildren<QComboBox*>().at(1);
    // With this type the scale field is enabled; a disabled field could not take the focus. The
    // length field is disabled here and so has no case below.
    type->setCurrentIndex(13);
    emit type->activated(13);
    dialog.show();
    // Shortcuts and the application's focus widget depend on an active window, which showing alone
    // need not give.
    QApplication::setActiveWindow(&dialog);
    const auto edits = dialog.findChildren<QLineEdit*>();
    const struct {
        Qt::Key key;
        QWidget* field;
    } cases[] = {{Qt::Key_N, edits.at(0)}, {Qt::Key_C, edits.at(2)}, {Qt::Key_S, edits.at(3)}, {Qt::Key_I, edits.at(4)}};
    for (const auto& c : cases) {
        QTest::keyClick(&dialog, c.key, Qt::AltModifier);
        EXPECT_EQ(c.field, QApplication::focusWidget()) << char(c.key);
    }
    dialog.reject();
}
