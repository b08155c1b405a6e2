// Driving the Conditions page offscreen in a test: the page in its sheet,
// its lines and selection, its buttons and bar, and the condition builder's
// controls above it.
#pragma once

#include "BuilderWindows.h"

#include "DulOwnerDrawComboBox.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlConditionBuilder.h"
#include "KvlConditionsPage.h"
#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct ConditionsPageSteps {
    using Lines = std::vector<std::string>;

    // Runs the steps on the page in its sheet, then leaves with OK so that
    // the page writes its conditions back.
    static void OnConditions(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                             const std::function<void(KvlConditionsPage&)>& steps,
                             KvlConditionsPage::PropertiesCallback callback = nullptr)
    {
        KvlConditionsPage page(attributes, statement, callback);
        KvlPropertySheet sheet("Query", nullptr);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            steps(page);
            shown->PressOK();
        });
        sheet.DoModal();
    }

    static Lines Shown(KvlConditionsPage& page)
    {
        Lines lines;
        for (int row = 0; row < page.ConditionList()->count(); ++row)
            lines.push_back(page.ConditionList()->item(row)->text().toStdString());
        return lines;
    }

    static std::vector<int> Selected(KvlConditionsPage& page)
    {
        std::vector<int> rows;
        for (int row = 0; row < page.ConditionList()->count(); ++row)
            if (page.ConditionList()->item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }

    static void ClickLine(KvlConditionsPage& page, int line, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QListWidget* list = page.ConditionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(line)).center());
    }

    static void SelectLines(KvlConditionsPage& page, int first, int last)
    {
        ClickLine(page, first);
        if (last != first)
            ClickLine(page, last, Qt::ShiftModifier);
    }

    static QPushButton* Button(KvlConditionsPage& page, int id)
    {
        return page.findChild<QPushButton*>(QString::number(id));
    }

    static void Click(KvlConditionsPage& page, int id)
    {
        ASSERT_TRUE(Button(page, id)->isEnabled()) << id;
        QTest::mouseClick(Button(page, id), Qt::LeftButton);
    }

    // The bar's button once the bar has asked the page for its state.
    static QAction* BarButton(KvlConditionsPage& page, unsigned command)
    {
        page.Bar().UpdateBar();
        QCoreApplication::sendPostedEvents();
        for (QAction* action : page.Bar().actions())
            if (action->data().toUInt() == command)
                return action;
        return nullptr;
    }

    static void ClickBar(KvlConditionsPage& page, unsigned command)
    {
        QAction* action = BarButton(page, command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        QTest::mouseClick(page.Bar().widgetForAction(action), Qt::LeftButton);
    }

    // The builder's controls: a tables entry (0 for the result columns) and
    // a row of the columns list, an operator by its SQL text, the values.
    static void PickColumn(KvlConditionBuilder& builder, int table, int row)
    {
        builder.TablesCombo().setCurrentIndex(table);
        emit builder.TablesCombo().activated(table);
        builder.ColumnsList().SetCurSel(row);
    }

    static void PickOperator(KvlConditionBuilder& builder, const char* sql)
    {
        DulOwnerDrawComboBox& operators = builder.OperatorsCombo();
        for (int entry = 0; entry < operators.count(); ++entry)
            if (operators.itemText(entry).section('\t', -1) == sql) {
                operators.setCurrentIndex(entry);
                emit operators.activated(entry);
                return;
            }
        ADD_FAILURE() << "no operator " << sql;
    }

    static void Type(KvlConditionBuilder& builder, const char* value1, const char* value2 = "")
    {
        if (builder.CombosShown()) {
            builder.ValueCombo(0).setEditText(value1);
            builder.ValueCombo(1).setEditText(value2);
        } else {
            builder.ValueEdit(0).setText(value1);
            builder.ValueEdit(1).setText(value2);
        }
    }

    // Builds a condition with the controls and presses Add.
    static void AddCondition(KvlConditionsPage& page, int table, int row, const char* op, const char* value1,
                             const char* value2 = "")
    {
        PickColumn(page.Builder(), table, row);
        PickOperator(page.Builder(), op);
        Type(page.Builder(), value1, value2);
        Click(page, KvlConditionsPage::IDC_ADD);
    }

};
