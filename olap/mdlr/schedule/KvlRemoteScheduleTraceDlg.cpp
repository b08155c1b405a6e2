/*
 * Shows the runs of one schedule instance at a time, with the details of the run chosen.
 * SetInstances must come before the dialog opens, because OnInitDialog fills the instance box from
 * the pointers it stored. Refresh then asks the server for the instance's runs and fills the run
 * box in the order of m_traces, so a row of the box is also an index into m_traces. ShowRun and
 * SetButtons work from that row. Choices in the boxes arrive by signal and the buttons through
 * OnCommand.
 */
#include "KvlRemoteScheduleTraceDlg.h"

#include "KvlRemoteScheduleMessagesDlg.h"
#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlShowCommonHelp.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const unsigned kTextNoRuns = 2484, kTextRunning = 2485, kTextSucceeded = 2486, kTextFailed = 2487,
               kTextNotRun = 2488, kTextOther = 2489;
const int kLabelInstance = 1119, kLabelRun = 1116, kLabelEnd = 1125, kLabelElapsed = 1126, kLabelStatus = 1127,
          kLabelNote = 1128;

} // namespace

namespace mdlr {

// The end time is tested before the status, so a run without one reads as running whatever its
// number. With an end time, "2" gives text 2487 and "7" falls to 2489. Empty or non-numeric text
// becomes 0 in atoi and so reads as 2488.
unsigned TraceStatusText(const CString& endTime, const CString& status)
{
    if (endTime.IsEmpty())
        return kTextRunning;
    switch (std::atoi(status)) {
    case 0:
        return kTextNotRun;
    case 1:
        return kTextSucceeded;
    case 2:
        return kTextFailed;
    default:
        return kTextOther;
    }
}

} // namespace mdlr

KvlRemoteScheduleTraceDlg::KvlRemoteScheduleTraceDlg(QWidget* parent)
    : CDialog(IDD, parent), m_instanceBox(KvControl<QComboBox>(this, IDC_INSTANCES)),
      m_runBox(KvControl<QComboBox>(this, IDC_RUNS)), m_wait(this)
{
    SetTextSource(&mdlr::TextSource());
    auto* form = new QFormLayout;
    form->addRow(KvControl<QLabel>(this, kLabelInstance), m_instanceBox);
    form->addRow(KvControl<QLabel>(this, kLabelRun), m_runBox);
    for (const auto& [label, field] : {std::pair{kLabelEnd, IDC_END_TIME}, std::pair{kLabelElapsed, IDC_ELAPSED},
                                       std::pair{kLabelStatus, IDC_STATUS}, std::pair{kLabelNote, IDC_NOTE}}) {
        auto* edit = KvControl<QLineEdit>(this, field);
        edit->setReadOnly(true);
        form->addRow(KvControl<QLabel>(this, label), edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(KvButtonRow(this, {IDOK, IDC_MESSAGES, IDC_REFRESH, IDC_CLEAR, IDC_HELP_BUTTON}));
    // The activated signal comes only from a choice by the user, so clearing and filling the boxes
    // in code does not set off another Refresh.
    connect(m_instanceBox, &QComboBox::activated, this, [this](int index) { InstanceChosen(index); });
    connect(m_runBox, &QComboBox::activated, this, [this] { RunChosen(); });
    resize(440, 260);
}

// Only pointers to the records are kept, so the records must live as long as the dialog uses them.
// A null list leaves the dialog without instances, with m_chosen still 0.
void KvlRemoteScheduleTraceDlg::SetInstances(const CString& server, const CPtrList* instances, const char* selected)
{
    m_strServer = server;
    m_instances.clear();
    m_chosen = 0;
    for (POSITION at = instances != nullptr ? instances->GetHeadPosition() : nullptr; at != nullptr;)
        m_instances.push_back(static_cast<const KvlRemoteScheduleInstanceInfo*>(instances->GetNext(at)));
    for (size_t i = 0; i < m_instances.size(); ++i)
        if (selected != nullptr && m_instances[i]->Name == selected) {
            m_chosen = static_cast<int>(i);
            break;
        }
}

BOOL KvlRemoteScheduleTraceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_instanceBox->clear();
    for (const KvlRemoteScheduleInstanceInfo* instance : m_instances)
        m_instanceBox->addItem(KvToQString(mdlr::RecordValue(*instance, PVAPIKeys::INST_NAME)));
    // The rows were added in the order of m_instances, which lets m_chosen serve as row and as
    // index.
    m_instanceBox->setCurrentIndex(m_chosen);
    Refresh();
    return TRUE;
}

BOOL KvlRemoteScheduleTraceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_REFRESH:
        Refresh();
        return TRUE;
    case IDC_MESSAGES:
        OpenMessages();
        return TRUE;
    case IDC_CLEAR:
        ClearRuns();
        return TRUE;
    case IDC_HELP_BUTTON:
        KvlShowCommonHelp(this, IDD);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlRemoteScheduleTraceDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_END_TIME, m_strEnd);
    DDX_Text(pDX, IDC_ELAPSED, m_strElapsed);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
}

// The range check matters for an empty list, where m_chosen is 0 but there is no element 0; the
// name is then empty.
CString KvlRemoteScheduleTraceDlg::ChosenName() const
{
    return m_chosen >= 0 && m_chosen < static_cast<int>(m_instances.size()) ? m_instances[size_t(m_chosen)]->Name
                                                                             : CString();
}

// The old runs go before the server is asked. If no logged-in server is found, the dialog shows
// the no-runs note instead of the runs of the instance shown before.
void KvlRemoteScheduleTraceDlg::Refresh()
{
    mdlr::ScheduleWaitLevel busy(m_wait);
    m_traces.clear();
    if (KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer)) {
        mdlr::ScheduleWaitLevel asking(m_wait);
        CPtrList records;
        server->GetInstanceTraces(ChosenName(), records);
        m_traces = mdlr::TakeRecords<KvlRemoteScheduleInstanceTrace>(records);
    }
    m_runBox->clear();
    for (const auto& trace : m_traces)
        m_runBox->addItem(KvToQString(mdlr::RecordValue(*trace, PVAPIKeys::START_TIME)));
    // The row must be set before ShowRun and SetButtons, since both read it from the box; -1
    // stands for no runs.
    m_runBox->setCurrentIndex(m_traces.empty() ? -1 : 0);
    ShowRun();
    SetButtons();
}

// All four texts are emptied first so that nothing of the former run stays when there is none to
// show. The note field then carries the no-runs text, and UpdateData(FALSE) moves the strings into
// the edits.
void KvlRemoteScheduleTraceDlg::ShowRun()
{
    m_strEnd.Empty();
    m_strElapsed.Empty();
    m_strStatus.Empty();
    m_strNote.Empty();
    const int run = m_runBox->currentIndex();
    if (m_traces.empty() || run < 0) {
        m_strNote = mdlr::Text(kTextNoRuns);
    } else {
        const KvlRemoteRecord& trace = *m_traces[static_cast<size_t>(run)];
        m_strEnd = mdlr::RecordValue(trace, PVAPIKeys::END_TIME);
        m_strElapsed = mdlr::RecordValue(trace, PVAPIKeys::ELAPSED_TIME);
        m_strNote = mdlr::RecordValue(trace, PVAPIKeys::ACTIVITY_NOTE);
        // Needs m_strEnd from above, as an empty end time decides the status text.
        m_strStatus = mdlr::Text(mdlr::TraceStatusText(m_strEnd, mdlr::RecordValue(trace, PVAPIKeys::STATUS)));
    }
    UpdateData(FALSE);
}

// Messages belong to the latest run, the first of the list.
void KvlRemoteScheduleTraceDlg::SetButtons()
{
    GetDlgItem(IDC_CLEAR)->setEnabled(!m_traces.empty());
    // With three runs and the second chosen, Clear is enabled and Messages is not.
    GetDlgItem(IDC_MESSAGES)->setEnabled(!m_traces.empty() && m_runBox->currentIndex() == 0);
}

// Choosing the same instance again does not ask the server; the Refresh button does that.
void KvlRemoteScheduleTraceDlg::InstanceChosen(int index)
{
    if (index == m_chosen || index < 0)
        return;
    m_chosen = index;
    Refresh();
}

void KvlRemoteScheduleTraceDlg::RunChosen()
{
    mdlr::ScheduleWaitLevel busy(m_wait);
    ShowRun();
    SetButtons();
}

void KvlRemoteScheduleTraceDlg::OpenMessages()
{
    KvlRemoteScheduleMessagesDlg messages;
    messages.SetInstance(m_strServer, ChosenName());
    messages.DoModal();
}

void KvlRemoteScheduleTraceDlg::ClearRuns()
{
    mdlr::ScheduleWaitLevel busy(m_wait);
    KvlPVXControlServer* server = mdlr::LoggedInServer(m_strServer);
    // The call gets the instance's name and not the run shown in the box. Only an answer of 0
    // reloads the list; otherwise the runs on display stay.
    if (server != nullptr && server->ClearInstanceTraces(ChosenName()) == 0)
        Refresh();
}
