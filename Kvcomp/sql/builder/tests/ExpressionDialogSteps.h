// The Expression dialog driven the way the user drives it, for the tests on
// the host stand-in: the dialog run modally with steps, its controls, the
// texts of its lists, and an entry or a column picked before Add.
#pragma once

#include "BuilderWindows.h"
#include "SqlObjectTestSupport.h"

#include "DulOwnerDrawComboBox.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlOwnerDrawListBox.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

struct ExpressionSteps {
    // Runs the steps on the open dialog, then cancels it unless they ended it.
    static int Run(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& text,
                   const std::function<void(KvlExpressionDialog*)>& steps)
    {
        KvlExpressionDialog dialog(attributes, statement, text, nullptr);
        OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* shown) {
            shown->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
            steps(shown);
            if (shown->isVisible())
                shown->reject();
        });
        return static_cast<int>(dialog.DoModal());
    }

    static QPlainTextEdit* Edit(QWidget* w) { return w->findChild<QPlainTextEdit*>(); }
    static QComboBox* Categories(QWidget* w)
    {
        return w->findChild<QComboBox*>(QString::number(KvlExpressionBuilder::IDC_FUNCTIONS_XC));
    }
    static KvlOwnerDrawListBox* Entries(QWidget* w)
    {
        return w->findChild<KvlOwnerDrawListBox*>(QString::number(KvlExpressionBuilder::IDC_FUNCTIONS_LC));
    }
    static DulOwnerDrawComboBox* Tables(QWidget* w)
    {
        return w->findChild<DulOwnerDrawComboBox*>(QString::number(KvlExpressionBuilder::IDC_TABLES_XC));
    }
    static KvlAllColumnsListCtrl* Columns(QWidget* w)
    {
        return w->findChild<KvlAllColumnsListCtrl*>(QString::number(KvlExpressionBuilder::IDC_COLUMNS_LC));
    }
    static QPushButton* Button(QWidget* w, int id) { return w->findChild<QPushButton*>(QString::number(id)); }

    static std::vector<std::string> Texts(const QComboBox* box)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < box->count(); ++i)
            texts.push_back(box->itemText(i).toStdString());
        return texts;
    }
    static std::vector<std::string> Texts(const KvlOwnerDrawListBox* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i) {
            CString text;
            list->GetText(i, text);
            texts.push_back(Str(text));
        }
        return texts;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Shows the category and returns its entries.
    static std::vector<std::string> EntriesOf(QWidget* w, const std::string& category)
    {
        Categories(w)->setCurrentIndex(Categories(w)->findText(QString::fromStdString(category)));
        return Texts(Entries(w));
    }
    // Leaves the caret at the end of the text, then picks the entry of the
    // category as the user does: the list takes the focus.
    static void PickEntry(QWidget* w, const char* category, const std::string& entry)
    {
        Edit(w)->setFocus();
        Edit(w)->moveCursor(QTextCursor::End);
        const auto texts = EntriesOf(w, category);
        KvlOwnerDrawListBox* list = Entries(w);
        list->setFocus();
        const auto found = std::find(texts.begin(), texts.end(), entry);
        ASSERT_NE(found, texts.end()) << entry;
        list->setCurrentRow(static_cast<int>(found - texts.begin()));
    }
    // Picks the column of the table entry (0 is "<All selected columns>")
    // by its name; the edit keeps its selection for Add.
    static void PickColumn(QWidget* w, int table, const char* column)
    {
        Tables(w)->setCurrentIndex(table);
        KvlAllColumnsListCtrl* columns = Columns(w);
        columns->setFocus();
        for (int i = 0; i < columns->GetItemCount(); ++i) {
            CString name;
            columns->GetNameAt(i, name);
            if (name == column) {
                columns->SetCurSel(i);
                return;
            }
        }
        ADD_FAILURE() << "no column " << column;
    }
    static void PressAdd(QWidget* w)
    {
        QPushButton* add = Button(w, KvlExpressionBuilder::IDC_ADD);
        ASSERT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
    }
    static std::string Text(QWidget* w) { return Edit(w)->toPlainText().toStdString(); }
};
