/*
 * Lets the user pick, add, edit and remove servers, working directly on the caller's ServerList.
 * The list widget holds just the names, and its row number is the index into that vector, so a
 * change to the vector is followed by Fill, which rebuilds the rows and refreshes the buttons.
 * Changes land at once and Cancel does not undo them; the caller learns of them through Modified
 * and the collected removed names.
 */
#include "ConnectionForm.h"

#include "Animated.h"
#include "DbcsFont.h"
#include "PvapiTexts.h"
#include "ServerForm.h"
#include "ThreeDText.h"

#include <KvlShowCommonHelp.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pvapi {

namespace {

constexpr DWORD kHelpContext = 110;

// The names of every server but the one at index.
std::vector<std::string> OtherNames(const ServerList& servers, int index)
{
    std::vector<std::string> names;
    // An index of -1 matches no entry, so adding gets all names, while editing leaves out the
    // server's own: A, B, C with index 1 gives A, C.
    for (size_t i = 0; i < servers.size(); ++i)
        if (static_cast<int>(i) != index)
            names.push_back(servers[i].name);
    return names;
}

} // namespace

TC_IPConnectionForm::TC_IPConnectionForm(ServerList& servers, std::vector<std::string>* removed, QWidget* parent)
    : CDialog(IDD_PVAPI_CONNECTION, parent), m_servers(servers), m_removed(removed),
      m_list(KvControl<QListWidget>(this, IDC_SERVER_LIST))
{
    SetTextSource(&PvapiTextSource());
    auto* title = KvControl<TC_3dText>(this, IDC_LIST_TITLE);
    auto* animation = KvControl<TAnimated>(this, IDC_LIST_ANIMATION);
    animation->SetBitMap(TAnimated::WaitStrip(12, 30));
    animation->SetFrameCount(12);
    auto* explanation = KvControl<QLabel>(this, IDC_EXPLANATION);
    explanation->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(animation);
    auto* side = new QVBoxLayout;
    for (int id : {IDC_ADD, IDC_EDIT, IDC_REMOVE, IDC_REMOVE_ALL})
        side->addWidget(KvControl<QPushButton>(this, id));
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(explanation);
    layout->addLayout(middle);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    ApplyDbcsFont(this, {GetDlgItem(IDOK), GetDlgItem(IDCANCEL)}, title);
}

BOOL TC_IPConnectionForm::OnInitDialog()
{
    CDialog::OnInitDialog();
    Fill(m_servers.empty() ? -1 : 0);
    m_modified = false;
    return TRUE;
}

void TC_IPConnectionForm::Fill(int select)
{
    m_list->clear();
    for (const ServerDefinition& server : m_servers)
        m_list->addItem(QString::fromStdString(server.name));
    m_list->setCurrentRow(select);
    // Called directly as well, because setting row -1 on the emptied list changes no row and need
    // not emit currentRowChanged.
    UpdateButtons();
}

void TC_IPConnectionForm::UpdateButtons()
{
    const bool selected = m_list->currentRow() >= 0;
    GetDlgItem(IDOK)->setEnabled(selected);
    GetDlgItem(IDC_EDIT)->setEnabled(selected);
    GetDlgItem(IDC_REMOVE)->setEnabled(selected && m_removed != nullptr);
    GetDlgItem(IDC_REMOVE_ALL)->setEnabled(m_list->count() > 0 && m_removed != nullptr);
}

BOOL TC_IPConnectionForm::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits of wParam carry the control id, as in WM_COMMAND.
    switch (static_cast<int>(wParam & 0xFFFF)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_REMOVE_ALL: OnRemoveAll(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void TC_IPConnectionForm::OnAdd()
{
    ServerDefinition server;
    server.address = "0.0.0.0";
    server.port = "43419";
    TIPServerForm form(server, OtherNames(m_servers, -1), this);
    if (form.DoModal() != IDOK)
        return;
    m_servers.push_back(server);
    Fill(static_cast<int>(m_servers.size()) - 1);
    m_modified = true;
}

void TC_IPConnectionForm::OnEdit()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // The form gets a copy, so leaving it without OK keeps the stored entry as it was.
    ServerDefinition server = m_servers[static_cast<size_t>(row)];
    TIPServerForm form(server, OtherNames(m_servers, row), this);
    if (form.DoModal() != IDOK)
        return;
    m_servers[static_cast<size_t>(row)] = server;
    Fill(row);
    m_modified = true;
}

void TC_IPConnectionForm::OnRemove()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_removed == nullptr)
        return;
    // The name must be taken before the erase, which destroys the entry.
    m_removed->push_back(m_servers[static_cast<size_t>(row)].name);
    m_servers.erase(m_servers.begin() + row);
    // The selection stays on the same row, or moves to the new last one. Removing row 2 of three
    // gives min(2, 1) = 1; removing the only server gives min(0, -1) = -1, no selection.
    Fill(std::min(row, static_cast<int>(m_servers.size()) - 1));
    m_modified = true;
}

void TC_IPConnectionForm::OnRemoveAll()
{
    if (m_removed == nullptr)
        return;
    for (const ServerDefinition& server : m_servers)
        m_removed->push_back(server.name);
    m_servers.clear();
    Fill(-1);
    m_modified = true;
}

void TC_IPConnectionForm::OnOK()
{
    // A double click also ends here, without going through the OK button, so the row is checked
    // again. Nothing else sets m_selected, so it stays -1 when the dialog is cancelled.
    m_selected = m_list->currentRow();
    if (m_selected >= 0)
        EndDialog(IDOK);
}

void TC_IPConnectionForm::OnHelp()
{
    KvlShowCommonHelp(this, kHelpContext);
}

} // namespace pvapi
