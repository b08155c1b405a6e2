// The query tree's set-up, loading, expansion and column texts.
#include "KvQueryTreeCtrl.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "KvlPvxListItems.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlWinApp.h>

#include <QHeaderView>

using namespace kvpvx;

const char* const KvQueryTreeCtrl::kAllFiles = ".*";
const char* const KvQueryTreeCtrl::kColumnWidthsEntry = "FileOpenPVXColumns";
const unsigned KvQueryTreeCtrl::nInitializeMsg = KvRegisterWindowMessage("KestrovaInitializeKvQueryTreeCtrl");

KvQueryTreeCtrl::KvQueryTreeCtrl(QWidget* parent)
    : KvlSECTreeCtrl(parent),
      fOwnRoot(std::make_unique<KvQueryRootListItem>(KvQueryRootListItem::kServers, Text(kTextInitializing),
                                                     kImageLoading))
{
    Model()->SetTextSource([this](KvlListItem* item, int column) { return ColumnText(item, column); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { OnExpanded(index); });
}

KvQueryTreeCtrl::~KvQueryTreeCtrl()
{
    KvlSECTreeSaveColumnWidths(*this, kColumnWidthsEntry);
    Model()->Clear();
}

void KvQueryTreeCtrl::Initialize()
{
    Model()->SetColumnCount(3);
    const unsigned headings[] = {kTextName, kTextType, kTextModified};
    const int widths[] = {250, 150, 150};
    for (int column = 0; column < 3; ++column) {
        Model()->SetHeader(column, KvToQString(Text(headings[column])));
        header()->resizeSection(column, widths[column]);
    }
    KvlWinApp* app = KvlWinApp::App();
    if (app != nullptr && !app->GetProfileString("PreviousValues", kColumnWidthsEntry).IsEmpty())
        KvlSECTreeRestoreColumnWidths(*this, kColumnWidthsEntry);
    Model()->InsertItem(fOwnRoot.get(), 0);
    KvPostMessage(this, nInitializeMsg);
}

bool KvQueryTreeCtrl::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message == nullptr || message->Message() != nInitializeMsg)
        return KvlSECTreeCtrl::event(event);
    KvlWinApp* app = KvlWinApp::App();
    if (app != nullptr)
        app->BeginWaitCursor();
    setUpdatesEnabled(false);
    LoadTree();
    setUpdatesEnabled(true);
    if (app != nullptr)
        app->EndWaitCursor();
    message->SetResult(0);
    return true;
}

void KvQueryTreeCtrl::LoadTree()
{
    if (IsBusy())
        return PutOffReload();
    Model()->Clear();
    fSorted.clear();
    KvlListItem* root = fCallerRoot;
    if (root == nullptr) {
        fOwnRoot->SetString(Text(kTextServersRoot));
        fOwnRoot->SetResource(kImageServersRoot);
        root = fOwnRoot.get();
    }
    const QModelIndex index = Model()->InsertItem(root, -1);
    expand(index);
    SortChildren(index);
    Select(index);
}

// A branch whose children did not load (a cancelled login) closes again, so
// that the next opening asks once more.
void KvQueryTreeCtrl::OnExpanded(const QModelIndex& index)
{
    KvlListItem* item = Model()->Item(index);
    if (!Model()->ChildrenLoaded(index))
        collapse(index);
    else if (item != nullptr && fSorted.insert(item).second)
        SortChildren(index);
}

void KvQueryTreeCtrl::SortChildren(const QModelIndex& parent)
{
    Model()->SortByItems(0, Qt::AscendingOrder, parent);
}

QModelIndex KvQueryTreeCtrl::SelectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void KvQueryTreeCtrl::Select(const QModelIndex& index)
{
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// Columns 1 and 2 are the fields under their headings.
QString KvQueryTreeCtrl::ColumnText(KvlListItem* item, int column) const
{
    if (column == 0)
        return KvToQString(item->GetString());
    CString text;
    item->GetField(KvToCString(Model()->headerData(column, Qt::Horizontal).toString()), text);
    return KvToQString(KvCutToBuffer(text, kTextBuffer));
}

CString KvCutToBuffer(const CString& text, int size)
{
    if (text.GetLength() < size)
        return text;
    int length = size - 4;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.Left(length) + "...";
}
