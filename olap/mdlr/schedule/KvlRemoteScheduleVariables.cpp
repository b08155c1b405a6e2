/*
 * Lists the prompt variables of a query or report, lets the user answer them and writes them to a
 * map. The values live in the statement or report given to SetDefinition, not in the page, so an
 * answered prompt changes the definition itself and FillList only reads it again. Showing and
 * saving walk the variables with the same EachVariable and differ in quoting and separator.
 * SetDefinition must come before the page is initialised, because OnInitDialog fills the list.
 */
#include "KvlRemoteScheduleVariables.h"

#include "MdlrTexts.h"
#include "SchedulePageShow.h"
#include "ScheduleDefinition.h"

#include <CPropertySheet.h>
#include <DulDataSourceReference.h>
#include <DulProfileInfo.h>
#include <DulPromptSqlListVariable.h>
#include <DulSelectStatement.h>
#include <DulVariable.h>
#include <DulVariablePromptDialog.h>
#include <KvEssRpt.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Must stay equal to the number the sheet's event handler compares with, or its copy button is not
// updated when this page becomes active.
const unsigned kVariablesPageChanged = 0x7F1;
const unsigned kTextNameHeading = 2424, kTextValuesHeading = 2425;
// The query components' prompt dialog.
const unsigned kPromptTemplate = 9500;

} // namespace

KvlRemoteScheduleVariables::KvlRemoteScheduleVariables()
    : CPropertyPage(IDD), m_list(KvControl<QTreeWidget>(this, IDC_LIST))
{
    SetTextSource(&mdlr::TextSource());
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(KvControl<QPushButton>(this, IDC_EDIT));
    layout->addLayout(row);
}

// Keeps the pointers only; both objects stay the caller's and must outlive the page's use of them.
void KvlRemoteScheduleVariables::SetDefinition(DulSelectStatement* statement, EssRptReport* report)
{
    m_statement = statement;
    m_report = report;
}

// The separator is a fixed comma, not the locale's, so the stored text does not depend on the
// user's settings. SetAt replaces, so of two variables with one name the later one stays, and
// entries under other names are left alone.
void KvlRemoteScheduleVariables::SaveToMap(CMapStringToString* variables)
{
    mdlr::EachVariable(m_statement, m_report, [&](const CString& name, int index, DulVariable* variable) {
        variables->SetAt(name, mdlr::VariableValues(m_report, index, variable, true, ','));
    });
}

BOOL KvlRemoteScheduleVariables::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list->setHeaderLabels({KvToQString(mdlr::Text(kTextNameHeading)), KvToQString(mdlr::Text(kTextValuesHeading))});
    FillList();
    return TRUE;
}

// Names and values as the user reads them, joined by the locale's list
// separator; each column as wide as its widest text.
void KvlRemoteScheduleVariables::FillList()
{
    m_list->clear();
    const QFontMetrics metrics = m_list->fontMetrics();
    // The four spaces are only measured, as room beside the text, and do not go into the items.
    // With a heading of 90 pixels and names of 70 and 130, the column becomes 130.
    int widths[2] = {metrics.horizontalAdvance(m_list->headerItem()->text(0) + "    "),
                     metrics.horizontalAdvance(m_list->headerItem()->text(1) + "    ")};
    const CString& list = DulProfileInfo::ListSeparator();
    // Only the first character of the locale's separator is used, with a comma when it is empty.
    const char separator = list.IsEmpty() ? ',' : list[0];
    mdlr::EachVariable(m_statement, m_report, [&](const CString& name, int index, DulVariable* variable) {
        // Constructing the item with the list as parent adds the row and gives it to the list,
        // whose clear() deletes it.
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, KvToQString(name));
        item->setText(1, KvToQString(mdlr::VariableValues(m_report, index, variable, false, separator)));
        for (int column = 0; column < 2; ++column)
            widths[column] = std::max(widths[column], metrics.horizontalAdvance(item->text(column) + "    "));
    });
    m_list->header()->resizeSection(0, widths[0]);
    m_list->header()->resizeSection(1, widths[1]);
}

BOOL KvlRemoteScheduleVariables::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    // Back and Next without Finish, because the sheet adds the result options page after this one.
    mdlr::ShowSchedulePage(Sheet(), PSWIZB_BACK | PSWIZB_NEXT, kVariablesPageChanged);
    return TRUE;
}

BOOL KvlRemoteScheduleVariables::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_EDIT)
        return CPropertyPage::OnCommand(wParam, lParam);
    EditValues();
    return TRUE;
}

// A query's prompts answered from a select run on the statement's own data
// source; the list shows the values afterwards whatever the answer.
void KvlRemoteScheduleVariables::EditValues()
{
    // A report has its own prompts, and the statement is not looked at even when they answer 0;
    // the list is filled again only on another answer.
    if (m_report != nullptr) {
        if (EssRpt_ShowVariablePrompts(m_report, this, 1) != 0)
            FillList();
        return;
    }
    CObArray variables;
    if (m_statement != nullptr)
        m_statement->GetVariables(variables);
    // A null statement also ends here, as the array stays empty, so m_statement can be used below.
    if (variables.GetSize() == 0)
        return;
    DulDataSourceReference* reference = m_statement->GetDataSourceAt(0);
    const CString source = reference != nullptr ? (*reference)->Name() : CString();
    for (int i = 0; i < variables.GetSize(); ++i) {
        auto* variable = static_cast<DulVariable*>(variables[i]);
        // The class is checked before the cast down, and the source is set before the prompt
        // dialog is built on these variables.
        if (variable->GetVariableClass() == DulVariable::PromptSqlListVariable)
            static_cast<DulPromptSqlListVariable*>(variable)->SetDataSource(source);
    }
    DulVariablePromptDialog prompts(&variables, 0, 1, kPromptTemplate, nullptr);
    prompts.exec();
    FillList();
}
