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
    void LoadTree();
    // Extensions cut from a ';'-separated list ("*.dbq;*.rpt"); reload walks
    // back to the selected server, folder or file.
    void SetFilter(const char* filters, int reload);
    // True when the whole path was found; else rest holds the part not found
    // and what follows it. item is the last item found.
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

private:
    QString ColumnText(KvlListItem* item, int column) const;
    void OnExpanded(const QModelIndex& index);
    QModelIndex SelectedIndex() const;
    void Select(const QModelIndex& index);
    // The child of parent named name (servers in any case); invalid when none.
    QModelIndex FindChild(const QModelIndex& parent, const CString& name, bool noCase) const;

    std::unique_ptr<KvQueryRootListItem> fOwnRoot;
    KvlListItem* fCallerRoot = nullptr;
    CStringArray fFilter;
    std::set<const KvlListItem*> fSorted;
};

// A column text cut to fit a buffer of size bytes: whole characters and "...".
KVPVX_EXPORT CString KvCutToBuffer(const CString& text, int size);
