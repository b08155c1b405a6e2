// The prompt variable and time series dialogs driven offscreen on Sample.Basic:
// what each shows for a member prompt, a single answer, a restriction and a
// time series, and what OK stores or refuses.
#include "EssPromptTexts.h"
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssWindowScript.h"
#include "dialogs/PromptVariableDialog.h"
#include "dialogs/TimeSeriesDialog.h"

#include <DulVariablePromptDialog.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace EssReportMaker;

class EssPromptWindowsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        OnSample(m_report);
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
        ASSERT_TRUE(m_report.ListSubstitutionVariables());
        ASSERT_TRUE(m_report.RefreshDimensions());
        m_year = &m_report.otherDimensions[m_report.otherDimensions.Find("Year")];
        m_market = &m_report.otherDimensions[m_report.otherDimensions.Find("Market")];
    }

    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    EssbaseDimension* m_year = nullptr;
    EssbaseDimension* m_market = nullptr;
};

QStringList Entries(QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

QStringList Chosen(QListWidget* list)
{
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen << list->item(i)->text();
    return chosen;
}

void Press(QWidget* window, int id) { QTest::mouseClick(Control<QAbstractButton>(window, id), Qt::LeftButton); }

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
    auto prompt = Prompt("Region", "East");
    DulPromptListVariable& variable = *prompt->GetPromptVariable();
    EssWindowScript script({[](QWidget* window) {
        auto* lists = Control<QComboBox>(window, PromptVariableDialog::IDC_LIST_MODE);
        auto* relations = Control<QComboBox>(window, PromptVariableDialog::IDC_RELATION_MODE);
        EXPECT_EQ(Entries(lists), (QStringList{"Children", "Siblings", "Same level", "Same generation", "Ancestors",
                                               "Descendants"}));
        EXPECT_EQ(relations->count(), 8);
        EXPECT_EQ(lists->currentText(), "Children");
        EXPECT_TRUE(relations->isEnabled());
        EXPECT_FALSE(Control<QAbstractButton>(window, PromptVariableDialog::IDC_DEFINE_DEFAULTS)->isEnabled());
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
    CString name;
    variable.Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(std::string(name), "Area");
    EXPECT_EQ(std::string(variable.PromptText()), "Which area?");
    EXPECT_EQ(variable.GetSkipPromptIfVariableHasValue(), 1);
    EXPECT_EQ(variable.GetDefaultPromptAnswerType(), DulPromptVariable::UserDefault);
    EXPECT_EQ(prompt->GetListMode(), kEssSelDescendants);
    EXPECT_EQ(prompt->GetRelationMode(), kEssSelChildren);
}

TEST_F(EssPromptWindowsTest, ASingleAnswerRelatesToNothingButItself)
{
    EssbaseSelectedMbrPrompt prompt(EssbaseMember("East", "", 0), "Region", "Which region?", false);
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
    DulPromptVariable variable("Sales", SqlDouble, OneValue, "Enter the value:", 0, 0, 0, 0, 0,
                               DulPromptVariable::NoAnswerList, DulPromptVariable::CurrentValueDefault, 1, 0, 0);
    EssWindowScript script({[](QWidget* window) {
                                for (int id : {PromptVariableDialog::IDC_LIST_MODE,
                                               PromptVariableDialog::IDC_RELATION_MODE,
                                               PromptVariableDialog::IDC_LIST_MODE_LABEL,
                                               PromptVariableDialog::IDC_RELATION_MODE_LABEL})
                                    EXPECT_TRUE(Control<QWidget>(window, id)->isHidden()) << id;
                                EXPECT_TRUE(
                                    Control<QRadioButton>(window, PromptVariableDialog::IDC_CURRENT_DEFAULT)->isChecked());
                                Control<QLineEdit>(window, PromptVariableDialog::IDC_NAME)->setText("   ");
                                Press(window, IDOK);
                            },
                            Box("Give the prompt variable a name."), [](QWidget* window) {
                                EXPECT_EQ(window->focusWidget(),
                                          Control<QWidget>(window, PromptVariableDialog::IDC_NAME));
                                Press(window, IDCANCEL);
                            }});
    PromptVariableDialog dialog(variable, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(EssPromptWindowsTest, TryingAMemberPromptListsItsAnswersFromTheOutline)
{
    auto prompt = Prompt("Region", "East");
    QStringList listed;
    EssWindowScript script({[](QWidget* window) { Press(window, PromptVariableDialog::IDC_TRY); },
                            [&listed](QWidget* window) {
                                ASSERT_NE(dynamic_cast<DulVariablePromptDialog*>(window), nullptr);
                                for (QListWidget* list : window->findChildren<QListWidget*>())
                                    for (int i = 0; i < list->count(); ++i)
                                        listed << list->item(i)->text();
                                static_cast<QDialog*>(window)->reject();
                            },
                            [](QWidget* window) { Press(window, IDOK); }});
    PromptVariableDialog dialog(*prompt->GetPromptVariable(), &m_report, m_market, prompt.get(), nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(listed.filter("Boston").size() + listed.filter("New York").size(), 2) << listed.join(", ").toStdString();
}

TEST_F(EssPromptWindowsTest, ATimeSeriesShowsItsChoiceAndRefusesAWrongCount)
{
    ASSERT_EQ(m_year->TimeSeriesMembers().GetSize(), 2);
    EssbaseSelectedTimeSeries selection(EssbaseMember("Q-T-D", "", 0));
    selection.SetSource(EssbaseSelectedTimeSeries::kLatestList);
    selection.LatestMembers().Add(EssbaseMember("feb", "", 0));
    EssWindowScript script(
        {[](QWidget* window) {
             auto* series = Control<QListWidget>(window, TimeSeriesDialog::IDC_SERIES);
             EXPECT_EQ(series->currentItem()->text(), "Quarter to date (Q-T-D)");
             auto* latest = Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST);
             EXPECT_EQ(Chosen(latest), QStringList{"Feb"});
             EXPECT_TRUE(latest->isEnabled());
             EXPECT_FALSE(Control<QWidget>(window, TimeSeriesDialog::IDC_SUBSTITUTION)->isEnabled());
             EXPECT_FALSE(Control<QWidget>(window, TimeSeriesDialog::IDC_PROMPT)->isEnabled());
             latest->clearSelection();
             Press(window, IDOK);
         },
         Box("Choose the latest period."),
         [](QWidget* window) {
             auto* latest = Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST);
             latest->item(0)->setSelected(true);
             latest->item(2)->setSelected(true);
             Press(window, IDOK);
         },
         Box("Choose only one member here."),
         [](QWidget* window) {
             Control<QListWidget>(window, TimeSeriesDialog::IDC_LATEST)->item(0)->setSelected(false);
             Control<QListWidget>(window, TimeSeriesDialog::IDC_SERIES)->setCurrentRow(1);
             Press(window, IDOK);
         }});
    TimeSeriesDialog dialog(m_report, *m_year, selection, false, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(selection.GetMemberName()), "Y-T-D");
    ASSERT_EQ(selection.LatestMembers().GetSize(), 1);
    EXPECT_EQ(std::string(selection.LatestMembers()[0].GetName()), "Mar");
}

TEST_F(EssPromptWindowsTest, ATimeSeriesTakesASubstitutionVariableOrAPrompt)
{
    EssbaseSelectedTimeSeries selection(EssbaseMember("Q-T-D", "", 0));
    EssWindowScript byVariable({[](QWidget* window) {
        EXPECT_TRUE(Control<QRadioButton>(window, TimeSeriesDialog::IDC_FROM_PROMPT)->isChecked());
        Press(window, TimeSeriesDialog::IDC_FROM_SUBSTITUTION);
        Control<QComboBox>(window, TimeSeriesDialog::IDC_SUBSTITUTION)->setCurrentText("CurQtr");
        Press(window, IDOK);
    }});
    TimeSeriesDialog dialog(m_report, *m_year, selection, false, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(selection.GetSource(), EssbaseSelectedTimeSeries::kLatestSubVar);
    EXPECT_EQ(std::string(selection.SubVar().GetName()) + "=" + std::string(selection.SubVar().GetValue()),
              "CurQtr=Qtr1");

    m_report.substitutionVariables.RemoveAll();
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
    ASSERT_NE(selection.GetPromptVariable(), nullptr);
    CString name;
    selection.GetPromptVariable()->Name(name, DulVariable::NoPrefix);
    EXPECT_EQ(std::string(name), "Q-T-D");
    EXPECT_EQ(std::string(selection.GetPromptVariable()->PromptText()), "Choose the latest period of Q-T-D:");
    EXPECT_EQ(selection.GetPromptVariable()->GetValueType(), ListOfValues);
}

} // namespace
