// The tree of the remote file dialogs: a root of analysis servers (or the
// caller's root), servers, folders and files in the columns Name, Type and
// Modified, filtered by extension; it walks to a remote path and collects the
// query or report files of the selected folder.
#pragma once

#include "KvpvxExport.h"

#include <KvlSECTreeCtrl.h>

#include <memory>
#include <set>

class KvQueryRootListItem;

class KVPVX_EXPORT KvQueryTreeCtrl : public KvlSECTreeCtrl {
public:
    explicit KvQueryTreeCtrl(QWidget* parent = nullptr);
    // Saves the column widths.
    ~KvQueryTreeCtrl() override;

    // Shown at the root instead of the servers' root from the next LoadTree; not owned.
    void SetRootItem(KvlListItem* item) { fCallerRoot = item; }
    // Put off while the tree is busy (a walk or a branch's load under way).
    void LoadTree();
    // Extensions cut from a ';'-separated list ("*.dbq;*.rpt"); reload walks
    // back to the selected server, folder or file (put off as LoadTree).
    void SetFilter(const char* filters, int reload);
    // True when the whole path was found; else rest holds the part not found
    // and what follows it. item is the last item found. A walk asked for while
    // another walks or a branch loads (events run while the server answers)
    // is refused: rest is the whole path.
    bool WalkTree(const char* path, CString& rest, QModelIndex& item);
    int IncludeItem(const KvlListItem* item) override;
    // The full paths of the ".dbq" (kind 1) or ".rpt" (kind 2) files among
    // the selected item and the rows after it, each followed by a tab.
    bool GetAutoList(CString text, CString& list, int kind, int collapse);
    void SortChildren(const QModelIndex& parent) override;

    // The longest column text shown whole, in bytes, its NUL included.
    static constexpr int kTextBuffer = 260;
    static const char* const kAllFiles;
    static const char* const kColumnWidthsEntry;
    // The registered "KestrovaInitializeKvQueryTreeCtrl".
    static const unsigned nInitializeMsg;

protected:
    // Columns, their widths and the "Initializing..." root; the tree is
    // loaded when the posted initialise message arrives.
    void Initialize() override;
    bool event(QEvent* event) override;
    // Loads the tree again and walks back to the selected server, folder or file.
    void Reload() override;

private:
    // WalkTree's steps, once the walk may run.
    bool Walk(const char* path, CString& rest, QModelIndex& item);
    void OnExpanded(const QModelIndex& index);
    // The child of parent named name (servers in any case); invalid when none.
    QModelIndex FindChild(const QModelIndex& parent, const CString& name, bool noCase) const;

    std::unique_ptr<KvQueryRootListItem> fOwnRoot;
    KvlListItem* fCallerRoot = nullptr;
    CStringArray fFilter;
    std::set<const KvlListItem*> fSorted;
};

// A column text cut to fit a buffer of size bytes: whole characters and "...".
KVPVX_EXPORT CString KvCutToBuffer(const CString& text, int size);
// A tree-list column's text: the item's name in column 0, after it the
// item's field under the column's heading, cut to kTextBuffer.
KVPVX_EXPORT QString KvFieldColumnText(const KvlListItemModel& model, KvlListItem* item, int column);
