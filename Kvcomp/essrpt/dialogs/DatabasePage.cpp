/*
 * Lets the user pick the application and database a report reads, and an alias table for them.
 * Activating the page asks for a login if needed, fills the rows and reselects the report's own
 * database; leaving it hands the choice to the report through SetActive. Alias tables are fetched
 * for one row at a time and only on demand: m_loaded holds the row whose tables the combo box
 * shows, -1 for none, and has to change with every refill of the box.
 */
#include "DatabasePage.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseReport.h"
#include "ReportSheet.h"
#include "TreeRows.h"

#include <DulWaitCursor.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Stands in the list, blank, until the alias tables of the chosen database are
// asked for, so that choosing it loads them.
constexpr char kPlaceholder[] = "";

} // namespace

void AliasTableCombo::showPopup()
{
    // The callback may refill the box, so it has to run before the base class shows the list.
    if (beforePopup)
        beforePopup();
    QComboBox::showPopup();
}

DatabasePage::DatabasePage(EssbaseReport& report)
    : CPropertyPage(IDD), m_report(report), m_databases(KvControl<QTreeWidget>(this, IDC_DATABASES)),
      m_aliasTables(KvControl<AliasTableCombo>(this, IDC_ALIAS_TABLE))
{
    m_databases->setRootIsDecorated(false);
    m_databases->setColumnCount(2);
    m_databases->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* grid = new QGridLayout(this);
    grid->addWidget(KvControl<QLabel>(this, IDC_DATABASES_LABEL), 0, 0, 1, 2);
    grid->addWidget(m_databases, 1, 0, 1, 2);
    grid->addWidget(KvControl<QLabel>(this, IDC_ALIAS_LABEL), 2, 0);
    grid->addWidget(m_aliasTables, 2, 1);
    grid->setColumnStretch(1, 1);
    connect(m_databases, &QTreeWidget::itemSelectionChanged, this, [this] { OnRowChanged(); });
    connect(m_databases, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Sheet() != nullptr && Sheet()->IsWizard() && SelectedTopRow(m_databases) >= 0)
            Sheet()->PressNext();
    });
    // Opening the list and changing its index without opening it, by keyboard for instance, both
    // lead to the load; only opening passes true.
    m_aliasTables->beforePopup = [this] { OnAliasChosen(true); };
    connect(m_aliasTables, &QComboBox::currentIndexChanged, this, [this] { OnAliasChosen(false); });
}

BOOL DatabasePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_databases->setHeaderLabels({LoadString(kEssRptApplicationHeading), LoadString(kEssRptDatabaseHeading)});
    return TRUE;
}

void DatabasePage::Warn(const CString& text)
{
    if (!text.IsEmpty())
        KvlMessageBox(this, text, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
}


void DatabasePage::ResetAliasTables()
{
    // Refilling changes the current index, and the signal for that would reach OnAliasChosen and
    // fetch the tables at once for a selected row.
    const QSignalBlocker quiet(m_aliasTables);
    m_aliasTables->clear();
    m_aliasTables->addItem(LoadString(kEssRptDefaultAliasTable));
    m_aliasTables->addItem(QString::fromLatin1(kPlaceholder));
    m_aliasTables->setCurrentIndex(0);
    m_loaded = -1;
}

// Each application's databases go in at the application's index, the last first.
void DatabasePage::FillDatabases()
{
    CStringArray applications;
    m_report.Session().GetApplications(applications);
    for (int i = 0; i < applications.GetSize(); ++i) {
        CStringArray databases;
        m_report.Session().GetDatabases(applications[i], databases);
        std::vector<CString> sorted;
        for (int d = 0; d < databases.GetSize(); ++d)
            sorted.push_back(databases[d]);
        // Descending, because each insertion at the same index pushes the previous row down: of X
        // and Y, Y goes in first and ends up below X.
        std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return b < a; });
        for (const CString& database : sorted)
            m_databases->insertTopLevelItem(
                i, new QTreeWidgetItem(QStringList{KvToQString(applications[i]), KvToQString(database)}));
    }
}

BOOL DatabasePage::OnSetActive()
{
    m_databases->clear();
    ResetAliasTables();
    m_aliasTables->setEnabled(false);
    if (!m_report.Session().IsLoggedIn()) {
        Warn(EssRptTexts::Load(kEssRptNotLoggedIn));
        EssbaseReport::WindowScope scope(m_report, this);
        const CString server = m_report.server;
        // Without a login the page still opens, with no rows and the alias box disabled.
        if (!m_report.LoginWithDialog(server, "", ""))
            return CPropertyPage::OnSetActive();
    }
    FillDatabases();
    for (int row = 0; row < m_databases->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_databases->topLevelItem(row);
        // The names match in any case. Selecting the row fires OnRowChanged, which enables the
        // alias box.
        item->setSelected(KvToCString(item->text(0)).CompareNoCase(m_report.application) == 0 &&
                          KvToCString(item->text(1)).CompareNoCase(m_report.database) == 0);
    }
    if (SelectedTopRow(m_databases) >= 0 && !m_report.aliasTable.IsEmpty()) {
        LoadAliasTables(SelectedTopRow(m_databases));
        const QSignalBlocker quiet(m_aliasTables);
        // Unlike the database names, the alias table has to match in case; one that is not listed
        // falls back to the default in item 0.
        const int alias = m_aliasTables->findText(KvToQString(m_report.aliasTable), Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_aliasTables->setCurrentIndex(alias >= 0 ? alias : 0);
    }
    if (Sheet() != nullptr && Sheet()->IsWizard())
        Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void DatabasePage::OnRowChanged()
{
    const int row = SelectedTopRow(m_databases);
    m_aliasTables->setEnabled(row >= 0);
    // Coming back to the loaded row keeps its tables and the chosen alias.
    if (row != m_loaded)
        ResetAliasTables();
}

void DatabasePage::OnAliasChosen(bool dropDown)
{
    const int row = SelectedTopRow(m_databases);
    if (row < 0 || row == m_loaded)
        return;
    const QSignalBlocker quiet(m_aliasTables);
    LoadAliasTables(row);
    // A user who stepped onto the blank item 1 gets the first real table in its place; an opened
    // list starts at the default, as does a database with no other table.
    m_aliasTables->setCurrentIndex(!dropDown && m_aliasTables->count() > 1 ? 1 : 0);
}

// "Default" is the entry the first item stands for; another spelling is another table.
void DatabasePage::LoadAliasTables(int row)
{
    DulWaitCursor wait;
    // Set before the request, so a failed one leaves just the default entry and is not repeated
    // until another row is chosen or the page is activated again.
    m_loaded = row;
    const QSignalBlocker quiet(m_aliasTables);
    m_aliasTables->clear();
    m_aliasTables->addItem(LoadString(kEssRptDefaultAliasTable));
    QTreeWidgetItem* item = m_databases->topLevelItem(row);
    EssbaseReport::WindowScope scope(m_report, this);
    CStringArray tables;
    CString message;
    if (!m_report.SetActive(KvToCString(item->text(0)), KvToCString(item->text(1)), nullptr) ||
        !m_report.ListAliasTables(tables, message)) {
        Warn(message.IsEmpty() ? m_report.TakeMessage() : message);
        return;
    }
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i] != "Default")
            m_aliasTables->addItem(KvToQString(tables[i]));
}

BOOL DatabasePage::OnKillActive()
{
    DulWaitCursor wait;
    const int row = SelectedTopRow(m_databases);
    QTreeWidgetItem* item = row >= 0 ? m_databases->topLevelItem(row) : nullptr;
    const CString application = item != nullptr ? KvToCString(item->text(0)) : CString();
    const CString database = item != nullptr ? KvToCString(item->text(1)) : CString();
    // Item 0 goes to the report as an empty name, not as its displayed text.
    const CString alias = m_aliasTables->currentIndex() > 0 ? KvToCString(m_aliasTables->currentText()) : CString();
    EssbaseReport::WindowScope scope(m_report, this);
    const bool active = m_report.SetActive(application, database, alias);
    if (active) {
        m_report.ListSubstitutionVariables();
        // A failed member check only warns; a failed SetActive returns FALSE, which keeps the user
        // on this page.
        if (!m_report.CheckMembers())
            Warn(m_report.TakeMessage());
    } else {
        Warn(m_report.TakeMessage());
    }
    if (ReportSheet* sheet = ReportSheet::Of(this))
        sheet->UpdateRunButton();
    return active ? TRUE : FALSE;
}
