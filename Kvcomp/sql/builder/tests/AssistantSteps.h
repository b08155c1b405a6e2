// Steps a test takes on the expression assistants the Columns page opens:
// the chooser, the If-then-else sheet and the Value Substitution wizard.
#pragma once

#include "BuilderWindows.h"
#include "KvlCaseGrid.h"
#include "KvlExpAssistantsDlg.h"
#include "KvlIfThenElsePage.h"
#include "KvlPropertySheet.h"
#include "KvlSubstitutePage.h"
#include "KvlValuePage.h"

#include <CPropertySheet.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

// Runs the action on the assistant's sheet once it is open over `outer`.
inline void OnAssistant(QWidget* outer, std::function<void(KvlPropertySheet*)> action)
{
    QTimer::singleShot(0, [outer, action] {
        auto* sheet = dynamic_cast<KvlPropertySheet*>(QApplication::activeModalWidget());
        if (sheet != nullptr && sheet != outer)
            action(sheet);
        else
            OnAssistant(outer, action);
    });
}

// Picks entry `which` of the assistants chooser.
inline void ChooseAssistant(int which)
{
    OnModal<KvlExpAssistantsDlg>([which](KvlExpAssistantsDlg* chooser) {
        chooser->findChild<QListWidget*>(QString::number(KvlExpAssistantsDlg::IDC_ASSISTANTS))->setCurrentRow(which);
        chooser->OnOK();
    });
}

// The If-then-else sheet: the first condition and its value, the Otherwise, OK.
inline void FillCase(KvlPropertySheet* sheet, const char* condition, const char* value, const char* otherwise)
{
    auto* page = dynamic_cast<KvlIfThenElsePage*>(sheet->GetActivePage());
    if (page == nullptr) {
        ADD_FAILURE() << "the If-then-else assistant opens, not " << typeid(*sheet->GetActivePage()).name();
        sheet->PressCancel();
        return;
    }
    KvlCaseGrid* grid = page->Grid();
    grid->SetCellText(1, KvlCaseGrid::kIfValueColumn, condition);
    grid->SetCellText(1, KvlCaseGrid::kThenValueColumn, value);
    grid->SetCellText(grid->LastRow(), KvlCaseGrid::kThenValueColumn, otherwise);
    sheet->PressOK();
}

// The Value Substitution wizard: the value on its first page, Next, the
// first row's value and substitute and the Otherwise, Finish. A null text
// leaves what the wizard shows.
inline void FillSubstitution(KvlPropertySheet* sheet, const char* value, const char* when, const char* then,
                             const char* otherwise)
{
    auto* valuePage = dynamic_cast<KvlValuePage*>(sheet->GetActivePage());
    if (valuePage == nullptr) {
        ADD_FAILURE() << "the Value Substitution assistant opens, not " << typeid(*sheet->GetActivePage()).name();
        sheet->PressCancel();
        return;
    }
    if (value != nullptr)
        valuePage->findChild<QPlainTextEdit*>()->setPlainText(value);
    QTest::mouseClick(sheet->GetDlgItem<QPushButton>(ID_WIZNEXT), Qt::LeftButton);
    // The wizard's buttons follow the page once the sheet has run its events.
    QCoreApplication::processEvents();
    auto* page = dynamic_cast<KvlSubstitutePage*>(sheet->GetActivePage());
    if (page == nullptr) {
        ADD_FAILURE() << "Next leads to the substitution rows";
        sheet->PressCancel();
        return;
    }
    KvlCaseGrid* grid = page->Grid();
    if (when != nullptr)
        grid->SetCellText(1, KvlCaseGrid::kIfValueColumn, when);
    if (then != nullptr)
        grid->SetCellText(1, KvlCaseGrid::kThenValueColumn, then);
    if (otherwise != nullptr)
        grid->SetCellText(grid->LastRow(), KvlCaseGrid::kThenValueColumn, otherwise);
    QTest::mouseClick(sheet->GetDlgItem<QPushButton>(ID_WIZFINISH), Qt::LeftButton);
}
