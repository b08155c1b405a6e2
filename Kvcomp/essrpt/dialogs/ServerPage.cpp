/*
 * Lets the user type or pick a server and holds the page until the report has connected to it.
 * OnInitDialog fills the box from the saved logins, OnKillActive checks the connection through the
 * report and remembers a new name in the box, and OnCommand passes the remove button to OnRemove.
 */
#include "ServerPage.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssSavedLogins.h"
#include "EssbaseReport.h"
#include "ReportSheet.h"

#include <DulWaitCursor.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ServerPage::ServerPage(EssbaseReport& report)
    : CPropertyPage(IDD), m_report(report), m_server(KvControl<QComboBox>(this, IDC_SERVER))
{
    m_server->setEditable(true);
    auto* row = new QHBoxLayout;
    row->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL));
    row->addWidget(m_server, 1);
    row->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
}

BOOL ServerPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CStringArray known;
    EssSavedLogins::GetKnownServers(known);
    for (int i = 0; i < known.GetSize(); ++i)
        m_server->addItem(KvToQString(known[i]));
    const CString name = m_report.server.IsEmpty() ? EssSavedLogins::GetLastServer() : m_report.server;
    // Selecting an index rewrites the edit text, and -1 empties it, so the text is set afterwards;
    // a server missing from the known ones still shows.
    m_server->setCurrentIndex(m_server->findText(KvToQString(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_server->setEditText(KvToQString(name));
    return TRUE;
}

BOOL ServerPage::OnSetActive()
{
    if (Sheet() != nullptr && Sheet()->IsWizard())
        Sheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

BOOL ServerPage::OnKillActive()
{
    const QString typed = m_server->currentText().trimmed();
    if (typed.isEmpty()) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptNoServer), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        // FALSE keeps the page active, so a blank name never reaches CheckConnection.
        return FALSE;
    }
    int connected = 0;
    {
        DulWaitCursor wait;
        EssbaseReport::WindowScope scope(m_report, this);
        connected = m_report.CheckConnection(KvToCString(typed), "", "");
    }
    // Any result but 0 puts a new name in the box, yet only 2 lets the user leave the page. The
    // search is case-sensitive, so "Srv" and "srv" become two entries.
    if (connected != 0 && m_server->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_server->addItem(typed);
        m_server->setCurrentIndex(m_server->count() - 1);
    }
    if (ReportSheet* sheet = ReportSheet::Of(this))
        sheet->UpdateRunButton();
    return connected == 2 ? TRUE : FALSE;
}

void ServerPage::OnRemove()
{
    const int chosen = m_server->currentIndex();
    if (chosen < 0)
        return;
    // The name is copied before its item goes, then put back as plain text, so the user can still
    // connect to the server just removed from the list.
    const QString name = m_server->itemText(chosen);
    EssSavedLogins::RemoveKnownServer(KvToCString(name));
    m_server->removeItem(chosen);
    m_server->setCurrentIndex(-1);
    m_server->setEditText(name);
    m_server->setFocus();
}

BOOL ServerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) != IDC_REMOVE)
        return CPropertyPage::OnCommand(wParam, lParam);
    OnRemove();
    return TRUE;
}
