// Asking for a report's prompts offscreen: the answer list comes from the
// outline, the user's answer goes into the next run's script; a variable that
// may be skipped and has a value is not asked.
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssbaseResultSet.h"

#include <DulVariableControl.h>
#include <DulVariablePromptDialog.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

class EssPromptsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "ESSRPT_report_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        ASSERT_TRUE(LoggedInOnSample(m_report));
        m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}}));
        m_report.rowDimensions.Add(Dimension("Market"));
        m_report.rowDimensions[0].AddSelection(Prompt("Region", "East"));
        m_report.RebuildPromptVariables();
    }

    // Answers the prompt dialog, once it is open, with the listed entries whose texts end so.
    void AnswerWith(std::vector<std::string> picks)
    {
        QTimer::singleShot(0, [this, picks] {
            auto* dialog = dynamic_cast<DulVariablePromptDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            DulPromptListVariable* variable = m_report.rowDimensions[0].GetSelection(0).GetPromptVariable();
            auto* entries = qobject_cast<QListWidget*>(
                variable->GetDulVariableControl(DulVariableControl::EntryList)->VariableControlWindow());
            for (int i = 0; i < entries->count(); ++i)
                m_listed.push_back(entries->item(i)->text().toStdString());
            for (const std::string& pick : picks)
                for (QListWidgetItem* item : entries->findItems(QString::fromStdString(pick), Qt::MatchEndsWith))
                    item->setSelected(true);
            qobject_cast<QPushButton*>(
                variable->GetDulVariableControl(DulVariableControl::AddButton)->VariableControlWindow())
                ->click();
            dialog->accept();
        });
    }

    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    std::vector<std::string> m_listed;
};

TEST_F(EssPromptsTest, TheAnswersGoIntoTheScript)
{
    AnswerWith({"Boston"});
    ASSERT_EQ(m_report.AskPromptVariables(nullptr, false), 1);
    EXPECT_EQ(m_listed.size(), 2u) << "the children of East";
    EssbaseResultSet* result = nullptr;
    CString message;
    ASSERT_EQ(m_report.Run(true, result, message), 1) << message;
    EXPECT_NE(result->finalScript.Find("<ROW ( \"Market\") <SORTNONE \"Boston\" !"), -1) << result->finalScript;
    ASSERT_EQ(result->GetRowCount(), 1);
    EXPECT_EQ(std::string(result->CellText(0, 0)), "Boston");
    result->Release();

    DulPromptListVariable* variable = m_report.rowDimensions[0].GetSelection(0).GetPromptVariable();
    variable->SetSkipPromptIfVariableHasValue(1);
    Folder().ClearCalls();
    EXPECT_EQ(m_report.AskPromptVariables(nullptr, false), 1) << "answered already, so not asked";
    EXPECT_EQ(Folder().Calls(), std::vector<std::string>{});
}

} // namespace
