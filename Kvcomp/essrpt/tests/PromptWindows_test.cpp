// The prompt variable, time series and member selection dialogs driven
// offscreen on Sample.Basic: what each shows for a member prompt, a single
// answer, a restriction, a time series and an outline, and what clicks,
// drops, menu commands and OK store or refuse.
#include "EssPromptTexts.h"
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssWindowScript.h"
#include "dialogs/MemberSelectDialog.h"
#include "dialogs/PromptVariableDialog.h"
#include "dialogs/SubstVarDialog.h"
#include "dialogs/TimeSeriesDialog.h"

#include <DulVariablePromptDialog.h>
#include <KvResourceModule.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace EssReportMaker;

// Gives each test a report logged in to Sample.Basic with its dimensions read, plus shortcuts to
// the Year and Market dimensions that the dialogs are opened on.
class EssPromptWindowsTest : public EssSessionTest {
protected:
    // The order matters: the session comes first, then the application object that widgets need,
    // the login, the cube, and last what is read from that cube. Each ASSERT ends the set-up at
    // the first step that fails.
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        OnSample(m_report);
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
        ASSERT_TRUE(m_report.ListSubstitutionVariables());
        ASSERT_TRUE(m_report.RefreshDimensions());
        // These pointers lead into the report's own list, so they are taken only after
        // RefreshDimensions has filled it. A test that moves or removes these entries must not use
        // them afterwards.
        m_year = &m_report.otherDimensions[m_report.otherDimensions.Find("Year")];
        m_market = &m_report.otherDimensions[m_report.otherDimensions.Find("Market")];
    }

    // Declared before the report that is built on it, so it is constructed first and destroyed
    // last.
    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    EssbaseDimension* m_year = nullptr;
    EssbaseDimension* m_market = nullptr;
};

// The texts come in the order of the box, so a comparison checks the order of the choices too.
QStringList Entries(QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Goes through the rows from the top, so the result is in list order whatever order the rows were
// selected in.
QStringList Chosen(QListWidget* list)
{
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen << list->item(i)->text();
    return chosen;
}

// Sends a mouse click to the middle of the control instead of calling its slot, so a disabled
// button does not react, just as for a user.
void Press(QWidget* window, int id) { QTest::mouseClick(Control<QAbstractButton>(window, id), Qt::LeftButton); }

// The names are matched with their case: "Q-T-D" gets its period's name, while "q-t-d" comes back
// unchanged, as does a name that is no time series.
TEST(EssPromptTexts, TimeSeriesAreShownWithTheirPeriodsNames)
{
    EssLoadTexts();
    const std::pair<const char*, const char*> cases[] = {
        {"Q-T-D", "Quarter to date (Q-T-D)"}, {"H-T-D", "History to date (H-T-D)"}, {"D-T-D", "Day to date (D-T-D)"},
        {"q-t-d", "q-t-d"}, {"Quarter", "Quarter"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(std::string(EssPromptTexts::TimeSeriesText(name)), shown) << name;
}

TEST_F(EssPromptWindowsTest, AMemberPromptStoresItsFieldsAndModes)
{
    // The dialog edits the prompt's own variable through this reference, so the test can read the
    // results from both objects after OK.
    auto prompt = Prompt("Region", "East");
    DulPromptListVariable& variable = *prompt->GetPromptVariable();
    // The script has to exist before DoModal, which does not return until the window closes; the
    // checks and clicks in it run while DoModal waits.
    EssWindowScript script({[](QWidget* window) {
        auto* lists = Control<QComboBox>(window, PromptVariableDialog::IDC_LIST_MODE);
        auto* relations = Control<QComboBox>(window, PromptVariableDialog::IDC_RELATION_MODE);
        EXPECT_EQ(Entries(lists), (QStringList{"Children", "Siblings", "Same level", "Same generation", "Ancestors",
                                               "Descendants"}));
        // There are two more ways to relate to an answer than there are ways to list the answers,
        // which are the six above.
        EXPECT_EQ(relations->count(), 8);
        EXPECT_EQ(lists->currentText(), "Children");
        EXPECT_TRUE(relations->isEnabled());
        // The button for defining defaults depends on the user default being chosen: it is
        // disabled here and enabled after the press of IDC_USER_DEFAULT below.
        EXPECT_FALSE(Control<QAbstractButton>(window, PromptVariableDialog::IDC_DEFINE_DEFAULTS)->isEnabled());
        // The blanks around the name are there to be trimmed: "  Area " is stored as "Area".
        Control<QLineEdit>(window, PromptVariableDialog::IDC_NAME)->setText("  Area ");
        Control<QLineEdit>(window, PromptVariableDialog::IDC_PROMPT_TEXT)->setText("Which area?");
        Press(window, PromptVariableDialog::IDC_SKIP);
        Press(window, PromptVariableDialog::IDC_USER_DEFAULT);
        EXPECT_TRUE(Control<QAbstractButton>(window, PromptVariableDialog::IDC_DEFINE_DEFAULTS)->isEnabled());
        lists->setCurrentText("Descendants");
        relations->setCurrentText("Children");
        Press(window, IDOK);
    }});
    PromptVariableDialog dialog(variable, &m_report, m_market, prompt.get(), nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // NoPrefix asks for the name alone, without the mark that a variable reference may carry.
    CString name;
    variable.Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(std::string(name), "Area");
    EXPECT_EQ(std::string(variable.PromptText()), "Which area?");
    EXPECT_EQ(variable.GetSkipPromptIfVariableHasValue(), 1);
    EXPECT_EQ(variable.GetDefaultPromptAnswerType(), DulPromptVariable::UserDefault);
    // The two modes are kept apart: "Descendants" sets what is listed for the answer, "Children"
    // what the answer stands for in the report.
    EXPECT_EQ(prompt->GetListMode(), kEssSelDescendants);
    EXPECT_EQ(prompt->GetRelationMode(), kEssSelChildren);
}

TEST_F(EssPromptWindowsTest, ASingleAnswerRelatesToNothingButItself)
{
    // The last argument, false, makes this a prompt for one answer, unlike the prompt in the test
    // above, whose relation box is enabled.
    EssbaseSelectedMbrPrompt prompt(EssbaseMember("East", "", 0), "Region", "Which region?", false);
    // Sets a mode that a single answer cannot have. The dialog must show "Member" instead, and OK
    // must write that back over kEssSelChildren.
    prompt.SetRelationMode(kEssSelChildren);
    EssWindowScript script({[](QWidget* window) {
        auto* relations = Control<QComboBox>(window, PromptVariableDialog::IDC_RELATION_MODE);
        EXPECT_FALSE(relations->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, PromptVariableDialog::IDC_RELATION_MODE_LABEL)->isEnabled());
        EXPECT_EQ(relations->currentText(), "Member");
        Press(window, IDOK);
    }});
    PromptVariableDialog dialog(*prompt.GetPromptVariable(), &m_report, m_market, &prompt, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(prompt.GetRelationMode(), kEssSelMember);
}

TEST_F(EssPromptWindowsTest, ARestrictionsPromptHasNoModesAndNeedsAName)
{
    // A plain variable for a value, tied to no member or dimension. The dialog therefore gets null
    // for the report, the dimension and the member prompt.
    DulPromptVariable variable("Sales", SqlDouble, OneValue, "Enter the value:", 0, 0, 0, 0, 0,
                               DulPromptVariable::NoAnswerList, DulPromptVariable::CurrentValueDefault, 1, 0, 0);
    EssWindowScript script({[](QWidget* window) {
                                // isHidden() tells whether the control itself was hidden, whereas
                                // isVisible() would also be false if only its window were not
                                // shown.
                                for (int id : {PromptVariableDialog::IDC_LIST_MODE,
                                               PromptVariableDialog::IDC_RELATION_MODE,
                                               PromptVariableDialog::IDC_LIST_MODE_LABEL,
                                               PromptVariableDialog::IDC_RELATION_MODE_LABEL})
                                    EXPECT_TRUE(Control<QWidget>(window, id)->isHidden()) << id;
                                EXPECT_TRUE(
                                    Control<QRadioButton>(window, PromptVariableDialog::IDC_CURRENT_DEFAULT)->isChecked());
                                // A name of blanks only counts as no name. OK then shows the
                                // message and leaves the dialog open, so the next step finds the
                                // same window again.
                                Control<QLineEdit>(window, PromptVariableDialog::IDC_NAME)->setText("   ");
                                Press(window, IDOK);
                            },
                            Box("Give the prompt variable a name."), [](QWidget* window) {
                                // After the refusal the focus is put back in the name field, so
                                // that the user can type at once.
                                EXPECT_EQ(window->focusWidget(),
                                          Control<QWidget>(window, PromptVariableDialog::IDC_NAME));
                                // The name is still blank, so the dialog can only be left by
                                // Cancel, which does not check it.
                                Press(window, IDCANCEL);
                            }});
    PromptVariableDialog dialog(variable, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Three windows take turns: the prompt dialog, the trial dialog that its Try button opens on top,
// and the prompt dialog again once the trial is closed.
TEST_F(EssPromptWindowsTest, TryingAMemberPromptListsItsAnswersFromTheOutline)
{
    auto prompt = Prompt("Region", "East");
    QStringList listed;
    EssWindowScript script({[](QWidget* window) { Press(window, PromptVariableDialog::IDC_TRY); },
                            [&listed](QWidget* window) {
                                ASSERT_NE(dynamic_cast<DulVariablePromptDialog*>(window), nullptr);
                                // Collects the rows of every list in the trial dialog, so the test
                                // does not depend on which list holds the available answers.
                                for (QListWidget* list : window->findChildren<QListWidget*>())
                                    for (int i = 0; i < list->count(); ++i)
                                        listed << list->item(i)->text();
                                // Closes the trial without an answer; control goes back to the
                                // prompt dialog, which the third step then accepts.
                                static_cast<QDialog*>(window)->reject();
                            },
                            [](QWidget* window) { Press(window, IDOK); }});
    PromptVariableDialog dialog(*prompt->GetPromptVariable(), &m_report, m_market, prompt.get(), nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // "Boston" and "New York" are members under East, the prompt's own member. Two matches in all
    // are expected; on failure the whole list is printed.
    EXPECT_EQ(listed.filter("Boston").size() + listed.filter("New York").size(), 2) << listed.join(", ").toStdString();
}

TEST_F(EssPromptWindowsTest, ATimeSeriesShowsItsChoiceAndRefusesAWrongCount)
{
    // A precondition for the steps below: setCurrentRow(1) picks the second of these two series,
    // which is Y-T-D.
    ASSERT_EQ(m_year->TimeSeriesMembers().GetSize(), 2);
    EssbaseSelectedTimeSeries selection(EssbaseMember("Q-T-D", "", 0));
    selection.SetSource(EssbaseSelectedTimeSeries::kLatestList);
    // Written in lower case, yet the dialog must select the row "Feb", so the stored name is
    // matched to the outline without regard to case.
    selection.LatestMembers().Add(EssbaseMember("feb", "", 0));
    EssWindowScript script(
        {[](QWidget* window) {
             auto* series = Control<QListWidget>(window, TimeSeriesDialog::IDC_SERIES);
             EXPECT_EQ(series->currentItem()->text(), "Quarter to date (Q-T-D)");
             auto* latest = Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST);
             EXPECT_EQ(Chosen(latest), QStringList{"Feb"});
             EXPECT_TRUE(latest->isEnabled());
             // Only the control that belongs to the chosen source is enabled; the latest list is
             // the source here, so the other two are not.
             EXPECT_FALSE(Control<QWidget>(window, TimeSeriesDialog::IDC_SUBSTITUTION)->isEnabled());
             EXPECT_FALSE(Control<QWidget>(window, TimeSeriesDialog::IDC_PROMPT)->isEnabled());
             // The first wrong count: with no period selected, OK is refused and the dialog stays
             // open for another try.
             latest->clearSelection();
             Press(window, IDOK);
         },
         Box("Choose the latest period."),
         [](QWidget* window) {
             auto* latest = Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST);
             // The second wrong count: two rows are selected and, with false as the dialog's
             // fourth argument, only one is accepted.
             latest->item(0)->setSelected(true);
             latest->item(2)->setSelected(true);
             Press(window, IDOK);
         },
         Box("Choose only one member here."),
         [](QWidget* window) {
             // Row 2 stays selected and is the one that is stored, "Mar". Changing the series as
             // well shows that the chosen period survives a change of series.
             Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST)->item(0)->setSelected(false);
             Control<QListWidget>(window, TimeSeriesDialog::IDC_SERIES)->setCurrentRow(1);
             Press(window, IDOK);
         }});
    TimeSeriesDialog dialog(m_report, *m_year, selection, false, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(selection.GetMemberName()), "Y-T-D");
    // The old entry "feb" has been replaced, not added to: the count is 1 and the name is the
    // outline's own "Mar".
    ASSERT_EQ(selection.LatestMembers().GetSize(), 1);
    EXPECT_EQ(std::string(selection.LatestMembers()[0].GetName()), "Mar");
}

TEST_F(EssPromptWindowsTest, ATimeSeriesTakesASubstitutionVariableOrAPrompt)
{
    // No source is set here, and the dialog opens with the prompt button checked, so a prompt is
    // what a new selection starts with.
    EssbaseSelectedTimeSeries selection(EssbaseMember("Q-T-D", "", 0));
    EssWindowScript byVariable({[](QWidget* window) {
        EXPECT_TRUE(Control<QRadioButton>(window, TimeSeriesDialog::IDC_FROM_PROMPT)->isChecked());
        // The source has to be pressed before the variable is chosen, since the box for it is
        // disabled while another source is in use.
        Press(window, TimeSeriesDialog::IDC_FROM_SUBSTITUTION);
        Control<QComboBox>(window, TimeSeriesDialog::IDC_SUBSTITUTION)->setCurrentText("CurQtr");
        Press(window, IDOK);
    }});
    TimeSeriesDialog dialog(m_report, *m_year, selection, false, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(selection.GetSource(), EssbaseSelectedTimeSeries::kLatestSubVar);
    // Both the name and the value are copied from the report's variable, so "CurQtr=Qtr1" is
    // complete without looking it up again.
    EXPECT_EQ(std::string(selection.SubVar().GetName()) + "=" + std::string(selection.SubVar().GetValue()),
              "CurQtr=Qtr1");

    // With the report's variables gone, the next dialog has nothing to offer, which leads to the
    // case where OK must keep the earlier choice.
    m_report.substitutionVariables.RemoveAll();
    // One script serves the two dialogs that follow: its first step handles the dialog named
    // unchanged, its second the one named prompted.
    EssWindowScript byPrompt({[](QWidget* window) {
                                  Press(window, TimeSeriesDialog::IDC_FROM_SUBSTITUTION);
                                  Press(window, IDOK);
                              },
                              [](QWidget* window) {
                                  Press(window, TimeSeriesDialog::IDC_FROM_PROMPT);
                                  Press(window, IDOK);
                              }});
    TimeSeriesDialog unchanged(m_report, *m_year, selection, true, nullptr);
    ASSERT_EQ(unchanged.DoModal(), IDOK);
    EXPECT_EQ(std::string(selection.SubVar().GetName()), "CurQtr") << "no variable to choose, so kept";
    TimeSeriesDialog prompted(m_report, *m_year, selection, true, nullptr);
    ASSERT_EQ(prompted.DoModal(), IDOK);
    // The prompt variable is made by OK, named after the series, with a text that mentions it.
    ASSERT_NE(selection.GetPromptVariable(), nullptr);
    CString name;
    selection.GetPromptVariable()->Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(std::string(name), "Q-T-D");
    EXPECT_EQ(std::string(selection.GetPromptVariable()->PromptText()), "Choose the latest period of Q-T-D:");
    // The dialog was opened with true as its fourth argument, and the prompt it makes takes a list
    // of values.
    EXPECT_EQ(selection.GetPromptVariable()->GetValueType(), ListOfValues);
}

// Needs no session or window: ModeOffered decides from its arguments alone, and a null selection
// stands for an item of the tree.
TEST(EssMemberSelect, TheMenuOffersWhatTheSelectionAndTheAxisAllow)
{
    const EssbaseSelectedMember member(kEssSelMember, EssbaseMember("East", "", 0));
    const EssbaseSelectedTimeSeries series(EssbaseMember("Q-T-D", "", 0));
    const EssbaseSelectedSubVar variable(EssbaseSubstitutionVariable("CurQtr", "Qtr1"));
    const struct {
        const char* name;
        const EssbaseMemberSelection* selection;
        bool multiple;
        bool timeSeries;
        const char* offered; // modes 0 .. 10, "+" offered
    } cases[] = {
        {"a row's member", &member, true, false, "++++++++-++"},
        {"a page's member", &member, false, false, "+--------++"},
        {"a tree member with time series", nullptr, true, true, "+++++++++++"},
        {"a time series", &series, true, true, "--------+--"},
        {"a time series without any", &series, true, false, "-----------"},
        {"a substitution variable", &variable, false, false, "----------+"},
    };
    // Character n of offered is the answer for mode n. In "++++++++-++" only mode 8 is missing,
    // the one for time series, as that row has timeSeries false.
    for (const auto& c : cases) {
        std::string offered;
        // kEssSelSubVar is the last mode, so the loop includes it, giving eleven characters for
        // each case.
        for (int mode = 0; mode <= kEssSelSubVar; ++mode)
            offered += MemberSelectDialog::ModeOffered(mode, c.selection, c.multiple, c.timeSeries) ? '+' : '-';
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

// The tree's items by their texts, each with its mark (+ selected).
QStringList Marks(QTreeWidget* tree)
{
    // Walks the tree level by level: an item is taken from the front and its children are added at
    // the end. Marked items therefore come out with East and West before Boston.
    QStringList marks;
    std::vector<QTreeWidgetItem*> items{tree->topLevelItem(0)};
    while (!items.empty()) {
        QTreeWidgetItem* item = items.front();
        items.erase(items.begin());
        // The mark is kept in the item's data under the role after Qt::UserRole, not in its
        // selection state, so selectedItems() would not tell it.
        if (item->data(0, Qt::UserRole + 1).toInt() == 1)
            marks << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            items.push_back(item->child(i));
    }
    return marks;
}

// Joins both columns of a row with "|": "East|Children" is East's children, and "East|" with an
// empty second column is the member itself.
QStringList Listed(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << (list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1));
    return rows;
}

// Looks only one level down, so Boston takes two calls, first for East and then below it. Null
// means that no child has this text.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// The item must be visible, with every parent expanded, because its place is worked out from its
// rectangle on screen. The click goes to the viewport, which is the widget that gets a tree's
// mouse events.
void Click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Runs the menu command on the row (or the tree item) as the context menu does.
void Command(MemberSelectDialog* dialog, int row, QTreeWidgetItem* item, unsigned command)
{
    // The caller owns the menu, and the pointer frees it at the end. The commands are in the first
    // submenu, so that is the one searched.
    std::unique_ptr<QMenu> bar(dialog->ContextMenu(row, item));
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->actions().front()->menu()->actions())
        if (KvMenuCommand(action) == command) {
            // trigger() works without the menu being opened, so the enabled state that a user
            // would depend on is checked first.
            ASSERT_TRUE(action->isEnabled()) << command;
            action->trigger();
        }
}

TEST_F(EssPromptWindowsTest, MembersAreClickedOnAndOffAndAMemberFunctionTakesTheirPlace)
{
    // The dialog is given a copy, so what OK stores does not reach the report's own Market
    // dimension.
    EssbaseDimension copy = *m_market;
    EssWindowScript script({[](QWidget* window) {
        auto* dialog = dynamic_cast<MemberSelectDialog*>(window);
        QTreeWidget* tree = dialog->Outline();
        QTreeWidgetItem* market = tree->topLevelItem(0);
        // East and then Boston must be opened up to before they can be clicked; the parent is
        // expanded first, then the child.
        tree->expandItem(market);
        tree->expandItem(Child(market, "East"));
        QTreeWidgetItem* boston = Child(Child(market, "East"), "Boston");
        ASSERT_NE(boston, nullptr);
        Click(tree, boston);
        SavePicture(window, "Members_opened");
        EXPECT_EQ(Marks(tree), QStringList{"Boston"});
        EXPECT_EQ(Listed(dialog->Selections()), QStringList{"Boston|"});
        // The same click again takes the member back out, and the mark in the tree and the row in
        // the list go together.
        Click(tree, boston);
        EXPECT_TRUE(Marks(tree).isEmpty());
        EXPECT_TRUE(Listed(dialog->Selections()).isEmpty());
        Click(tree, Child(market, "East"));
        Click(tree, Child(market, "West"));
        // East's children in place of East, its mark kept.
        Command(dialog, 0, Child(market, "East"), 5001);
        // The command changes row 0 where it stands: there are still two rows in the same order,
        // and only East's second column is new.
        EXPECT_EQ(Listed(dialog->Selections()), (QStringList{"East|Children", "West|"}));
        EXPECT_EQ(Marks(tree), (QStringList{"East", "West"}));
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    MemberSelectDialog dialog(m_report, copy, true, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // OK writes the list into the dimension in row order, so selection 0 is East with its new
    // mode.
    ASSERT_EQ(copy.GetSelectionCount(), 2);
    EXPECT_EQ(copy.GetSelection(0).GetSelectionMode(), kEssSelChildren);
}

// Calls the dialog's drag functions directly, as no real drag is run. StartDrag notes the source
// and the item, and Drop uses what was noted, so each Drop needs its own StartDrag.
TEST_F(EssPromptWindowsTest, MembersAreDraggedBetweenTreeAndListAndWithinTheList)
{
    EssbaseDimension copy = *m_market;
    EssWindowScript script({[](QWidget* window) {
        auto* dialog = dynamic_cast<MemberSelectDialog*>(window);
        QTreeWidget* tree = dialog->Outline();
        QTreeWidget* list = dialog->Selections();
        QTreeWidgetItem* market = tree->topLevelItem(0);
        tree->expandItem(market);
        for (const char* name : {"East", "West", "Top Markets"}) {
            // Row -1 says that the item comes from the tree, not from a row of the list.
            dialog->StartDrag(tree, -1, Child(market, name));
            dialog->Drop(list, 0, QModelIndex());
        }
        // Each member was dropped at row 0, above the ones before it, so the list is in the
        // reverse of the order of the drops.
        EXPECT_EQ(Listed(list), (QStringList{"Top Markets|", "West|", "East|"}));
        dialog->StartDrag(tree, -1, Child(market, "West"));
        dialog->Drop(list, -1, QModelIndex());
        EXPECT_EQ(Listed(list).size(), 3) << "a selected member is not added twice";
        dialog->StartDrag(tree, -1, Child(market, "West"));
        EXPECT_EQ(dialog->AcceptDrop(tree), 0) << "tree to tree";
        // A drop within the list moves the row. Row 0 goes in front of what was row 2, East, so it
        // ends up at row 1, not at row 2.
        dialog->StartDrag(list, 0, Child(market, "Top Markets"));
        dialog->Drop(list, 2, QModelIndex());
        EXPECT_EQ(Listed(list), (QStringList{"West|", "Top Markets|", "East|"}));
        // Dragging a row out onto the tree removes it from the list and clears its mark.
        dialog->StartDrag(list, 2, Child(market, "East"));
        dialog->Drop(tree, -1, QModelIndex());
        EXPECT_EQ(Listed(list), (QStringList{"West|", "Top Markets|"}));
        EXPECT_EQ(Marks(tree), (QStringList{"West", "Top Markets"}));
        // The Delete key acts on the current row, so row 1, "Top Markets", is made current first.
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(Listed(list), QStringList{"West|"});
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    MemberSelectDialog dialog(m_report, copy, true, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(copy.GetSelectionCount(), 1);
}

// The third argument of the dialog is false here, which limits the dimension to one member. The
// limit is checked at OK, not at the click, so two members can be listed for a while.
TEST_F(EssPromptWindowsTest, APageTakesOneMemberAndASubstitutionVariableIsChosen)
{
    EssbaseDimension copy = *m_market;
    EssWindowScript script({[](QWidget* window) {
                                auto* dialog = dynamic_cast<MemberSelectDialog*>(window);
                                QTreeWidget* tree = dialog->Outline();
                                QTreeWidgetItem* market = tree->topLevelItem(0);
                                tree->expandItem(market);
                                Click(tree, Child(market, "East"));
                                Click(tree, Child(market, "West"));
                                Control<QAbstractButton>(window, IDOK)->click();
                            },
                            Box("Choose only one member here."),
                            [](QWidget* window) {
                                auto* dialog = dynamic_cast<MemberSelectDialog*>(window);
                                // Row 1 is West, and there is no tree item as the command is for
                                // the list. It opens the window for variables, which the next step
                                // handles.
                                Command(dialog, 1, nullptr, 5010);
                            },
                            [](QWidget* window) {
                                auto* variables = Control<QListWidget>(window, SubstVarDialog::IDC_VARIABLES);
                                // Guards front() in the next line, which must not be called on an
                                // empty result.
                                ASSERT_FALSE(variables->findItems("CurQtr", Qt::MatchExactly).isEmpty());
                                variables->setCurrentItem(variables->findItems("CurQtr", Qt::MatchExactly).front());
                                Control<QAbstractButton>(window, IDOK)->click();
                            },
                            [](QWidget* window) {
                                auto* dialog = dynamic_cast<MemberSelectDialog*>(window);
                                // The variable has taken West's place in row 1, shown with "&"
                                // before its name.
                                EXPECT_EQ(Listed(dialog->Selections()),
                                          (QStringList{"East|", "&CurQtr|Substitution variable"}));
                                // West lost its mark when it was replaced, and a variable is no
                                // member of the outline, so only East is still marked.
                                EXPECT_EQ(Marks(dialog->Outline()), QStringList{"East"});
                                dialog->Selections()->setCurrentItem(dialog->Selections()->topLevelItem(0));
                                Control<QAbstractButton>(window, MemberSelectDialog::IDC_REMOVE)->click();
                                Control<QAbstractButton>(window, IDOK)->click();
                            },
                            Box("Choose only one member here.")  , [](QWidget* window) {
                                Control<QAbstractButton>(window, IDCANCEL)->click();
                            }});
    MemberSelectDialog dialog(m_report, copy, false, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Renaming happens with or without a window; only the message depends on one having been set for
// the report.
TEST_F(EssPromptWindowsTest, APromptRenamedToKeepNamesUniqueIsToldOnlyAtAWindow)
{
    m_report.rowDimensions.Add(Dimension("Market"));
    m_report.rowDimensions[0].AddSelection(Prompt("Region", "East"));
    m_report.rowDimensions[0].AddSelection(Prompt("Region", "West"));
    // No window is set yet, and the second "Region" becomes "Region1" while no script stands ready
    // to answer a box.
    m_report.RebuildPromptVariables();
    EXPECT_EQ(std::string(m_report.PromptVariables().GetAt(1)->StoredName()), "Region1") << "no window, no box";

    // Puts the clash back, since the first rebuild has already settled it and a second one would
    // find nothing to rename.
    m_report.rowDimensions[0].GetSelection(1).GetPromptVariable()->SetName("Region");
    QWidget window;
    // The report knows the window only while this scope lasts. The window is declared before it
    // and so outlives it.
    const EssbaseReport::WindowScope scope(m_report, &window);
    EssWindowScript script({Box("The prompt variable Region was renamed to Region1, so that every name is used once.")});
    m_report.RebuildPromptVariables();
    // Done() shows that the expected box did appear; without this check a rebuild that says
    // nothing would pass.
    EXPECT_TRUE(script.Done());
}

} // namespace
