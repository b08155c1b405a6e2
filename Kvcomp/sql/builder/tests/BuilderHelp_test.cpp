// Help on the builder's pages and dialogs: the sheet's Help button, and F1
// where a window takes it, open the program's help at the window's own
// topic (the test program's hook takes the request in place of a help file).
#include "BuilderTestSupport.h"

#include "DulIfThenElse.h"
#include "DulSubstitution.h"
#include "KvlAddColumnsPage.h"
#include "KvlCaseGrid.h"
#include "KvlChangeLinkDialog.h"
#include "KvlConditionsDialog.h"
#include "KvlConditionsPage.h"
#include "KvlDialogAttributes.h"
#include "KvlExpAssistantsDlg.h"
#include "KvlExpressionDialog.h"
#include "KvlIfThenElsePage.h"
#include "KvlJoinsDialog.h"
#include "KvlPropertySheet.h"
#include "KvlSortPage.h"
#include "KvlSubstitutePage.h"
#include "KvlTablesPage.h"
#include "KvlValuePage.h"

#include <DulSelectStatement.h>

#include <QApplication>
#include <QLineEdit>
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
        bool f1; // F1 reaches the dialog's help too
    };
    CString text = "H.ID";
    const Dialog dialogs[] = {
        {"Expression", [&] { return std::make_unique<KvlExpressionDialog>(m_attributes, *m_statement, text, nullptr); },
         61, true},
        {"Joins", [&] { return std::make_unique<KvlJoinsDialog>(m_attributes, *m_statement, -1, nullptr); }, 63,
         false},
        {"Conditions", [&] { return std::make_unique<KvlConditionsDialog>(m_attributes, *m_statement, -1, nullptr); },
         64, false},
        {"Change Link",
         [&] { return std::make_unique<KvlChangeLinkDialog>(m_attributes, *m_statement, "", "", 0, nullptr); }, 60,
         false},
        {"Assistants", [] { return std::make_unique<KvlExpAssistantsDlg>(); }, 71, true},
    };
    for (const Dialog& d : dialogs) {
        std::unique_ptr<CDialog> dialog = d.make();
        const AskedTopics expected(d.f1 ? 2 : 1, d.topic);
        EXPECT_EQ(PressHelp(*dialog, d.f1), expected) << d.name;
    }
    EXPECT_TRUE(Boxes().empty());
}

// F1 on the If-then-else page looks up the function under the caret of the
// open cell editor, or the selection there; any other word gives the
// functions' topic, and with no editor open the page's Help answers.
TEST_F(BuilderHelp, IfThenElseF1LooksUpTheWordInTheOpenCell)
{
    struct Case {
        const char* text;
        int caret;          // a position in characters
        int selected;       // characters selected from the caret on (0: none)
        const char* lookup; // the keyword searched for; "" the functions' topic
    };
    const Case cases[] = {
        {"COUNT(SUM(x))", 2, 0, "COUNT"},
        {"COUNT(SUM(x))", 5, 0, "SUM"}, // COUNT ends at the caret
        {"\u00e9 COUNT(SUM(x))", 7, 0, "SUM"}, // the caret counts characters, not bytes
        {"x +  SUM (y)", 3, 6, "SUM"},
        {"x + y", 0, 0, ""},
        {"SUM(", 4, 0, ""},
    };
    std::vector<std::string> macros;
    std::string withoutEditor;
    KvlIfThenElsePage page(m_attributes, *m_statement, m_ifThenElse, nullptr, 0);
    KvlPropertySheet sheet("Query", nullptr);
    sheet.AddPage(&page);
    OnModal<QDialog>([&](QDialog* shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        KvlCaseGrid* grid = page.Grid();
        grid->SetCurrentCell(1, KvlCaseGrid::kIfValueColumn);
        grid->setFocus();
        withoutEditor = Str(page.HelpMacro());
        for (const Case& c : cases) {
            auto* editor = qobject_cast<QLineEdit*>(page.GetExpressionEdit());
            ASSERT_NE(editor, nullptr) << c.text;
            // The editor puts its caret back as it takes the focus.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }, 5000)) << c.text;
            editor->setText(QString::fromUtf8(c.text));
            editor->setCursorPosition(c.caret);
            if (c.selected > 0)
                editor->setSelection(c.caret, c.selected);
            macros.push_back(Str(page.HelpMacro()));
        }
        // No help file here: the page's own topic, and no message.
        HelpTopics().clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(HelpTopics(), AskedTopics{KvlIfThenElsePage::IDD});
        shown->reject();
    });
    sheet.DoModal();
    EXPECT_EQ(withoutEditor, "") << "the page's Help answers";
    ASSERT_EQ(macros.size(), std::size(cases));
    for (std::size_t i = 0; i < macros.size(); ++i) {
        const std::string lookup = cases[i].lookup;
        if (lookup.empty())
            EXPECT_EQ(macros[i].rfind("JI(`", 0), 0u) << cases[i].text << ": " << macros[i];
        else
            EXPECT_EQ(macros[i], "AL(`" + lookup + "',1,`hid_ODBC_functions',`bigwin')") << cases[i].text;
    }
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
