// The models and lookups dialog: its controls, the list filled once shown,
// the selection and the buttons passed to the caller's handler.
#include "KvlPivoraObjectsDlg.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "KvlPVXControlServer.h"
#include "KvlPvxListItems.h"
#include "KvlServerManager.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlListCtrl.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace kvpvx;

// The message number is assigned at run time from this name, so event() compares it with an if and
// not a switch.
const unsigned KvlPivoraObjectsDlg::nPopulateMsg = KvRegisterWindowMessage("KestrovaPVXObjDlgPopulate");

namespace {

// These start disabled in OnInitDialog, before anything is selected; Close, New and Cancel are
// left alone.
constexpr int kActionButtons[] = {KvlPivoraObjectsDlg::IDC_SELECT, KvlPivoraObjectsDlg::IDC_EDIT,
                                  KvlPivoraObjectsDlg::IDC_TEST, KvlPivoraObjectsDlg::IDC_DELETE};

} // namespace

// Bit 1 of mode asks for models and bit 2 for lookups, so 3 lists both and 0 leaves the list
// empty.
KvlPivoraObjectsDlg::KvlPivoraObjectsDlg(KvlPVXControlServer* server, KvlButtonHandler& handler, unsigned long mode,
                                         QWidget* parent)
    : CDialog(IDD, parent), fServer(server), fHandler(handler), fShowModels((mode & 1) != 0),
      fShowLookups((mode & 2) != 0), fList(KvControl<KvlListCtrl>(this, IDC_LIST))
{
    fList->setAccessibleName("Models and lookups");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fList, 1);
    auto* buttons = new QVBoxLayout;
    for (int id : std::initializer_list<int>{IDC_CLOSE, IDC_SELECT, IDC_NEW, IDC_EDIT, IDC_TEST, IDC_DELETE, IDCANCEL}) {
        auto* button = KvControl<QPushButton>(this, id);
        // Qt makes buttons in a dialog auto-default, which would let Enter press one of them while
        // the list has the focus.
        button->setAutoDefault(false);
        button->setVisible(id != IDC_NEW && id != IDC_EDIT && id != IDC_TEST && id != IDC_DELETE);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(560, 300);
    connect(fList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
    connect(fList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index); });
    // Last, so the handler receives a dialog whose controls and connections already exist.
    handler.SetDialog(this);
}

// The list is a child widget that Qt deletes only in the base destructor, so it can still be
// emptied here.
KvlPivoraObjectsDlg::~KvlPivoraObjectsDlg()
{
    KvlListDeleteAllItems(*fList);
}

BOOL KvlPivoraObjectsDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    if (QWidget* over = parentWidget())
        move(over->geometry().center() - rect().center());
    for (int id : kActionButtons)
        GetDlgItem(id)->setEnabled(false);
    // Runs after the buttons are disabled, so what the handler sets here is not undone by that
    // loop.
    fHandler.Init();
    fList->InsertColumn(0, Text(kTextName), 125);
    fList->InsertColumn(1, Text(kTextPath), 200);
    // The third column takes what the first two leave, 125 + 200 = 325: a viewport of 540 gives
    // 215, and one of 340 gives the minimum of 50 instead of 15.
    fList->InsertColumn(2, Text(kTextObjectType), qMax(fList->viewport()->width() - 325, 50));
    fList->Model()->SetColumnIndexes({0, 1, 2});
    return result;
}

// Filling is posted and not called directly, so the show event finishes before the slow listing
// starts. Show events can come again when the dialog is hidden and reshown; fPosted keeps the list
// from being filled twice.
void KvlPivoraObjectsDlg::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    if (!fPosted)
        KvPostMessage(this, nPopulateMsg);
    fPosted = true;
}

bool KvlPivoraObjectsDlg::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message == nullptr || message->Message() != nPopulateMsg)
        return CDialog::event(event);
    Populate();
    message->SetResult(0);
    return true;
}

void KvlPivoraObjectsDlg::Populate()
{
    BeginWaiting();
    // Repainting is held back until the rows are inserted and sorted, so the intermediate states
    // are not drawn.
    fList->setUpdatesEnabled(false);
    KvlListItemArray items;
    KvlServerManager* manager = KvlServerManager::Instance();
    if (fShowModels)
        manager->GetModels(items, fServer);
    if (fShowLookups)
        manager->GetLookups(items, fServer);
    fList->InsertItems(items, -1);
    fList->Model()->SortByItems(0);
    fList->setUpdatesEnabled(true);
    EndWaiting();
    // Selection and focus wait for EndWaiting: BeginWaiting disabled the whole dialog, and a
    // disabled widget cannot take the focus.
    fList->selectAll();
    fList->setFocus();
}

// Calls may nest: only the outermost one changes the cursor and disables the dialog, as Qt keeps
// override cursors on a stack and each needs its own restore.
void KvlPivoraObjectsDlg::BeginWaiting()
{
    if (fWaitDepth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    }
}

void KvlPivoraObjectsDlg::EndWaiting()
{
    // An extra call at depth 0 does nothing, so it cannot remove an override cursor that someone
    // else set.
    if (fWaitDepth > 0 && --fWaitDepth == 0) {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
}
