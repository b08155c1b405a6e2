/*
 * Lists the known servers with an icon for each one's connection state, and decides which toolbar
 * commands are available. OnInitDialog builds the toolbar, shows the buttons for either managing
 * or selecting, and then fills the list. Each row carries the address of its server object, which
 * Selected() turns back into a pointer; CommandState starts from that pointer. Changes of the
 * current row end in UpdateButtons, and event() answers the bar's questions with CommandState.
 */
#include "KvlPvxServers.h"

#include "KvlPVXControlServerMgr.h"
#include "PvxDialogTexts.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlDlgToolBar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kImageSize = 16;

QIcon ServerImage(int image)
{
    // The images stand side by side in one strip, so image 2 is cut from x = 32 to 47.
    const QImage strip = KvResources::LoadBitmap(KvlPvxServers::IDB_SERVERS);
    return QIcon(QPixmap::fromImage(strip.copy(image * kImageSize, 0, kImageSize, kImageSize)));
}

} // namespace

KvlPvxServers::KvlPvxServers(int selectMode, QWidget* parent)
    : CDialog(IDD, parent), m_selectMode(selectMode), m_list(KvControl<QListWidget>(this, IDC_SERVER_LIST)),
      m_toolBar(new KvlDlgToolBar)
{
    m_list->setIconSize(QSize(kImageSize, kImageSize));
    auto* top = new QHBoxLayout;
    top->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL), 0, Qt::AlignBottom);
    top->addStretch(1);
    // The row is high enough for the toolbar, which stands above the list at its right.
    top->addStrut(m_toolBar->iconSize().height() + 10);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(KvButtonRow(this, {IDC_CLOSE, IDC_SELECT, IDCANCEL, IDHELP}));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
}

KvlPvxServers::~KvlPvxServers()
{
    // The bar was created without a parent. Deleting it here, before the base class destroys the
    // dialog's children, also takes it out of any parent it has gained.
    delete m_toolBar;
}

BOOL KvlPvxServers::OnInitDialog()
{
    CDialog::OnInitDialog();
    BuildToolBar();
    const bool selecting = m_selectMode != 0;
    GetDlgItem(IDC_CLOSE)->setVisible(!selecting);
    GetDlgItem(IDC_SELECT)->setVisible(selecting);
    GetDlgItem(IDCANCEL)->setVisible(selecting);
    GetDlgItem<QPushButton>(selecting ? IDC_SELECT : IDC_CLOSE)->setDefault(true);
    if (selecting) {
        setWindowTitle(LoadString(kvpvx::kTextSelectServer));
        m_toolBar->hide();
    }
    FillList();
    m_list->setFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

void KvlPvxServers::BuildToolBar()
{
    static const UINT buttons[] = {ID_CONNECT, ID_DISCONNECT, KvlDlgToolBar::kSeparator, ID_ADD, ID_REMOVE,
                                   ID_PROPERTIES, KvlDlgToolBar::kSeparator, ID_MODELS};
    // Without models the count of 6 ends the bar at ID_PROPERTIES, which drops both the last
    // separator and ID_MODELS.
    const UINT count = m_models ? static_cast<UINT>(std::size(buttons)) : 6;
    m_toolBar->CreateBoxBar(m_list, IDB_SERVERS, buttons, count, KvlDlgToolBar::kStandardBarId);
}

void KvlPvxServers::FillList()
{
    // Read before clear(), which loses the current row; -1 for no row becomes 0.
    const int remembered = std::max(m_list->currentRow(), 0);
    m_list->clear();
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    for (int i = 0; i < servers->ServerCount(); ++i) {
        KvlPVXControlServer* server = servers->ServerAt(i);
        // Giving the list to the constructor appends the item, so server i stands in row i and
        // SetImage can use the same index.
        auto* item = new QListWidgetItem(QString::fromUtf8(static_cast<const char*>(server->ServerName())), m_list);
        // Only the address is kept, so a row is valid no longer than its server object; the list
        // must be filled again after a removal.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(server)));
        SetImage(i, server->IsConnected() ? kImageConnected : kImageDisconnected);
    }
    // With row 2 remembered and two servers left, min(2, 1) selects row 1, the new last one.
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(remembered, m_list->count() - 1));
    UpdateButtons();
}

KvlPVXControlServer* KvlPvxServers::Selected() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item != nullptr ? reinterpret_cast<KvlPVXControlServer*>(item->data(Qt::UserRole).value<quintptr>())
                           : nullptr;
}

void KvlPvxServers::SetImage(int row, int image)
{
    if (QListWidgetItem* item = m_list->item(row))
        item->setIcon(ServerImage(image));
}

// Gives 1 for enabled, 2 for disabled and 0 for an id that is not one of this dialog's toolbar
// commands.
int KvlPvxServers::CommandState(UINT id) const
{
    const KvlPVXControlServer* server = Selected();
    bool enabled = false;
    switch (id) {
    case ID_CONNECT:
        enabled = server != nullptr && !server->IsConnected();
        break;
    case ID_DISCONNECT:
        enabled = server != nullptr && server->IsConnected();
        break;
    case ID_ADD:
        enabled = true;
        break;
    case ID_REMOVE:
    case ID_PROPERTIES:
        enabled = server != nullptr;
        break;
    case ID_MODELS:
        enabled = server != nullptr && m_models != 0;
        break;
    default:
        return 0;
    }
    return enabled ? 1 : 2;
}

void KvlPvxServers::UpdateButtons()
{
    m_toolBar->UpdateBar();
}

bool KvlPvxServers::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        UpdateButtons();
    if (auto* message = KvWindowMessage::From(event))
        if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT id) { return CommandState(id); }))
            return true;
    return CDialog::event(event);
}
