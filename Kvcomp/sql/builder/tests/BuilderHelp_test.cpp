// Help on the builder's pages and dialogs: the sheet's Help button, and F1
// where a window takes it, open the program's help at the window's own
// topic (the test program's hook takes the request in place of a help file).
#include "BuilderTestSupport.h"

#include "DulIfThenElse.h"
#include "DulSubstitution.h"
#include "KvlAddColumnsPage.h"
#include "KvlConditionsDialog.h"
#include "KvlConditionsPage.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlIfThenElsePage.h"
#include "KvlJoinsDialog.h"
#include "KvlPropertySheet.h"
#include "KvlSortPage.h"
#include "KvlSubstitutePage.h"
#include "KvlTablesPage.h"
#include "KvlValuePage.h"

#include <DulSelectStatement.h>

#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AskedTopics = std::vector<unsigned long>;

class BuilderHelp : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        static bool made = false;
        if (!made) {
            RefsExec("CREATE TABLE HELP_ORDERS (ID INTEGER, STATUS VARCHAR(4))");
            made = true;
        }
        AddTable("HELP_ORDERS", "H");
        AddTable("HELP_ORDERS", "G");
        // The Sort and Conditions pages apply from the first result column on.
        ASSERT_FALSE(m_statement->AddSelectItem("H.ID", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
        m_attributes.ExpressionTitle("Status");
        // The Joins dialog finds its two tables through the apply parameter.
        m_attributes.ApplyParam(reinterpret_cast<unsigned long>(&m_joinTarget));
    }

    // Presses the window's Help button, then F1 on its focus when asked;
    // the topics asked for, with the window closed again.
    template <class W>
    static AskedTopics PressHelp(W& window, bool f1)
    {
        AskedTopics topics;
        OnModal<QDialog>([&](QDialog* shown) {
            HelpTopics().clear();
            auto* help = shown->findChild<QPushButton*>(QString::number(IDHELP));
            EXPECT_TRUE(help != nullptr && help->isVisible());
            if (help != nullptr)
                QTest::mouseClick(help, Qt::LeftButton);
            // F1 is a shortcut of the active window.
            if (f1 && QTest::qWaitForWindowActive(shown))
                QTest::keyClick(shown->focusWidget() != nullptr ? shown->focusWidget() : shown, Qt::Key_F1);
            topics = HelpTopics();
            shown->reject();
        });
        window.DoModal();
        return topics;
    }

    static AskedTopics& HelpTopics() { return BuilderWindows::HelpTopics(); }

    KvlDialogAttributes m_attributes;
    KvlJoinTarget m_joinTarget{-1, 1};
    DulIfThenElse m_ifThenElse{CString()};
    DulSubstitution m_substitution{CString()};
};

TEST_F(BuilderHelp, EachPageAndDialogOpensItsOwnTopic)
{
    struct Page {
        const char* name;
        std::function<std::unique_ptr<CPropertyPage>()> make;
        unsigned long topic;
        bool f1; // F1 reaches the page's help too
    };
    const Page pages[] = {
        {"Columns", [&] { return std::make_unique<KvlAddColumnsPage>(m_attributes, *m_statement, nullptr, 0); }, 53,
         false},
        {"Conditions", [&] { return std::make_unique<KvlConditionsPage>(m_attributes, *m_statement, nullptr); }, 54,
         false},
        {"Sort", [&] { return std::make_unique<KvlSortPage>(m_attributes, *m_statement, nullptr); }, 55, false},
        {"If-then-else",
         [&] { return std::make_unique<KvlIfThenElsePage>(m_attributes, *m_statement, m_ifThenElse, nullptr, 0); }, 69,
         true},
        {"Value Substitution",
         [&] { return std::make_unique<KvlSubstitutePage>(m_attributes, *m_statement, m_substitution, nullptr, 0); },
         70, true},
        {"Value",
         [&] { return std::make_unique<KvlValuePage>(m_attributes, *m_statement, m_substitution, 2, nullptr, 0); }, 72,
         true},
    };
    for (const Page& p : pages) {
        std::unique_ptr<CPropertyPage> page = p.make();
        KvlPropertySheet sheet("Query", nullptr);
        sheet.AddPage(page.get());
        const AskedTopics expected(p.f1 ? 2 : 1, p.topic);
        EXPECT_EQ(PressHelp(sheet, p.f1), expected) << p.name;
    }

    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        unsigned long topic;
    };
    CString text = "H.ID";
    const Dialog dialogs[] = {
        {"Expression", [&] { return std::make_unique<KvlExpressionDialog>(m_attributes, *m_statement, text, nullptr); },
         61},
        {"Joins", [&] { return std::make_unique<KvlJoinsDialog>(m_attributes, *m_statement, -1, nullptr); }, 63},
        {"Conditions", [&] { return std::make_unique<KvlConditionsDialog>(m_attributes, *m_statement, -1, nullptr); },
         64},
    };
    for (const Dialog& d : dialogs) {
        std::unique_ptr<CDialog> dialog = d.make();
        EXPECT_EQ(PressHelp(*dialog, false), AskedTopics{d.topic}) << d.name;
    }
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
