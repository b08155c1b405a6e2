/*
 * Shows the sheet's application lists in a combo box whose row number doubles as the index into
 * configured, so both must keep the same order. Choosing a row loads that entry's switches, and a
 * command from a check box stores all three back. Adding and removing store first, change the
 * lists and then rebuild the box through ShowLists. The lists are reached by reference, so changes
 * land in the sheet's own data at once.
 */
#include "applicationsetuppage.h"

#include "addapplicationdialog.h"
#include "datasourcesheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// The position here is the index into ApplicationEntry::switches, so reordering would attach the
// boxes to the wrong values.
constexpr int kSwitchIds[] = {ApplicationSetupPage::IDC_JOURNALS, ApplicationSetupPage::IDC_COLLECTION_REQUIRED,
                              ApplicationSetupPage::IDC_LIBRARY_PROMPT};
} // namespace

ApplicationSetupPage::ApplicationSetupPage()
    : SetupPage(IDD, IDS_CAPTION), m_list(KvControl<QComboBox>(this, IDC_APPLICATIONS))
{
    m_list->setMinimumContentsLength(20);  // the sheet is sized before the list is filled
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addWidget(KvControl<QPushButton>(this, IDC_ADD));
    row->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
    AddRow(IDC_APPLICATIONS_LABEL, row, m_list);
    for (int id : kSwitchIds)
        AddWide(KvControl<QCheckBox>(this, id));
    // Qt emits activated only for a choice by the user, which is why ShowLists calls LoadSwitches
    // itself.
    connect(m_list, &QComboBox::activated, this, [this] { LoadSwitches(); });
}

ApplicationLists& ApplicationSetupPage::Lists() const { return Owner().Applications(); }

BOOL ApplicationSetupPage::OnInitDialog()
{
    BOOL result = SetupPage::OnInitDialog();
    ShowLists(0);
    return result;
}

// The list as the lists hold it, that entry chosen; the default entry
// under its own name.
void ApplicationSetupPage::ShowLists(int selected)
{
    m_list->clear();
    for (int i = 0; i < Lists().configured.size(); ++i)
        m_list->addItem(i == 0 ? LoadString(IDS_DEFAULT_ENTRY) : Lists().configured[i].name);
    m_list->setCurrentIndex(selected);
    LoadSwitches();
}

void ApplicationSetupPage::LoadSwitches()
{
    const int index = m_list->currentIndex();
    // An empty box reports -1; the switches are then shown cleared.
    const bool valid = index >= 0 && index < Lists().configured.size();
    for (int i = 0; i < 3; ++i)
        GetDlgItem<QCheckBox>(kSwitchIds[i])->setChecked(valid && Lists().configured[index].switches[i]);
    // The data source's own defaults cannot be removed.
    GetDlgItem(IDC_REMOVE)->setEnabled(m_list->count() > 1 && index > 0);
}

void ApplicationSetupPage::StoreSwitches()
{
    const int index = m_list->currentIndex();
    if (index < 0 || index >= Lists().configured.size())
        return;
    for (int i = 0; i < 3; ++i)
        Lists().configured[index].switches[i] = GetDlgItem<QCheckBox>(kSwitchIds[i])->isChecked();
}

BOOL ApplicationSetupPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam carries the control's id.
    switch (wParam & 0xFFFF) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_JOURNALS:
    case IDC_COLLECTION_REQUIRED:
    case IDC_LIBRARY_PROMPT: StoreSwitches(); return TRUE;
    default: return SetupPage::OnCommand(wParam, lParam);
    }
}

void ApplicationSetupPage::OnAdd()
{
    // Saved first because a new entry copies the default entry's switches and ShowLists reloads
    // the boxes from the lists.
    StoreSwitches();
    AddApplicationDialog dialog(Lists().others, this);
    dialog.SetTextSource(OwnTextSource());
    if (dialog.DoModal() != IDOK || dialog.m_application.isEmpty())
        return;
    // Add returns an existing entry's index for a name already configured, so that entry is just
    // selected.
    ShowLists(Lists().Add(dialog.m_application));
}

void ApplicationSetupPage::OnRemove()
{
    StoreSwitches();
    ShowLists(Lists().Remove(m_list->currentIndex()));
}
