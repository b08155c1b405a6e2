// The query tree's set-up, loading, expansion and column texts.
#include "KvQueryTreeCtrl.h"

#include "BrowserIds.h"
#include "ItemFields.h"
#include "KvlPvxListItems.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlWinApp.h>


using namespace kvpvx;

// This is what SetFilter makes of "*.*": the text from its last dot.
const char* const KvQueryTreeCtrl::kAllFiles = ".*";
const char* const KvQueryTreeCtrl::kColumnWidthsEntry = "FileOpenPVXColumns";
const unsigned KvQueryTreeCtrl::nInitializeMsg = KvRegisterWindowMessage("KestrovaInitializeKvQueryTreeCtrl");

KvQueryTreeCtrl::KvQueryTreeCtrl(QWidget* parent)
    : KvlSECTreeCtrl(parent),
      fOwnRoot(std::make_unique<KvQueryRootListItem>(KvQueryRootListItem::kServers, Text(kTextInitializing),
                                                     kImageLoading))
{
    Model()->SetTextSource([this](KvlListItem* item, int column) { return KvFieldColumnText(*Model(), item, column); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { OnExpanded(index); });
}

KvQueryTreeCtrl::~KvQueryTreeCtrl()
{
    KvlSECTreeSaveColumnWidths(*this, kColumnWidthsEntry);
    // The own root is a member and is destroyed before the base class, so the model must let go of
    // its items here. The widths are saved before that.
    Model()->Clear();
}

void KvQueryTreeCtrl::Initialize()
{
    KvlSECTreeSetUpColumns(*this, {KvToQString(Text(kTextName)), KvToQString(Text(kTextType)),
                                   KvToQString(Text(kTextModified))},
                           {250, 150, 150}, kColumnWidthsEntry);
    // The placeholder with the loading text stands in the tree until the message posted below is
    // handled; Initialize itself returns without loading.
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
    // A running walk holds indexes into this model, and clearing it would leave them pointing at
    // nothing.
    if (IsBusy())
        return PutOffReload();
    Model()->Clear();
    // The set holds item addresses, which new items may reuse; an old entry would keep a new
    // branch from being sorted.
    fSorted.clear();
    // A root given by the caller goes first; otherwise the placeholder becomes the servers' root
    // with its own text and image.
    KvlListItem* root = fCallerRoot;
    if (root == nullptr) {
        fOwnRoot->SetString(Text(kTextServersRoot));
        fOwnRoot->SetResource(kImageServersRoot);
        root = fOwnRoot.get();
    }
    const QModelIndex index = Model()->InsertItem(root, -1);
    expand(index);
    SortChildren(index);
    SelectRow(index);
}

// A branch whose children did not load (a cancelled login) closes again, so
// that the next opening asks once more.
void KvQueryTreeCtrl::OnExpanded(const QModelIndex& index)
{
    // A loaded branch is sorted the first time it opens, and reopening leaves its rows alone. One
    // that did not load is not noted in fSorted, so it is still sorted later.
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

// Columns after the first are the item's fields under their headings.
QString KvFieldColumnText(const KvlListItemModel& model, KvlListItem* item, int column)
{
    if (column == 0)
        return KvToQString(item->GetString());
    CString text;
    // The heading itself is the field's name, so headings and field names must stay the same. The
    // result is not checked: a field that is not there leaves the text empty.
    item->GetField(KvToCString(model.headerData(column, Qt::Horizontal).toString()), text);
    return KvToQString(KvCutToBuffer(text, KvQueryTreeCtrl::kTextBuffer));
}

// Makes the text fit a buffer of size bytes, its null included. With size 10, nine bytes pass
// unchanged, while longer text keeps at most six and gains "...".
CString KvCutToBuffer(const CString& text, int size)
{
    if (text.GetLength() < size)
        return text;
    // If the first byte to go is a UTF-8 continuation byte, the cut moves back to that character's
    // lead byte, so no character is halved. With size 10 and a two-byte character at 5 and 6, five
    // bytes are kept.
    int length = size - 4;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.Left(length) + "...";
}
